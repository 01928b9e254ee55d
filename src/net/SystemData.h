#pragma once
// The envelope of every server answer: "msg" (error text, empty on success), "act" (error action,
// read only when msg is not empty) and, for requests that return data, "data".
//   SystemData<>   the envelope without payload (Post)
//   SystemData<T>  the envelope with the endpoint's record (GetJson, GetJsonWithPost)
#include <cstdint>
#include <string>

#include "core/JsonFields.h"

namespace hl {

template <class T = void>
struct SystemData {
  std::string msg;
  int32_t act = 0;
  T data{};
};

template <>
struct SystemData<void> {
  std::string msg;
  int32_t act = 0;
};

template <class T>
void FromJson(const Json& j, SystemData<T>& r) {
  ReadField(j, "msg", r.msg);
  ReadField(j, "act", r.act);
  if constexpr (!std::is_void_v<T>) ReadField(j, "data", r.data);
}

}  // namespace hl
