#pragma once
// Lenient reading and ordered writing of the plain records stored in the save file and received from
// the server. Reading never throws: a missing key, a null or a value of the wrong type leaves the
// field at its default, extra keys are ignored, and list elements of the wrong type are skipped.
// Records take part by declaring FromJson(const Json&, Record&) and ToJson(const Record&) in hl.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace hl {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace jsonfield {

inline bool ReadValue(const Json& v, bool& out) {
  if (!v.is_boolean()) return false;
  out = v.get<bool>();
  return true;
}

// Integers; an integral floating-point value (3.0) is accepted, anything out of range is not.
template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
bool ReadValue(const Json& v, I& out) {
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
    out = static_cast<I>(u);
    return true;
  }
  if (v.is_number_integer()) {
    auto s = v.get<int64_t>();
    if constexpr (std::is_signed_v<I>) {
      if (s < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
          s > static_cast<int64_t>(std::numeric_limits<I>::max()))
        return false;
    } else {
      if (s < 0 || static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
    }
    out = static_cast<I>(s);
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) return false;
    if (d < static_cast<double>(std::numeric_limits<I>::min()) ||
        d >= static_cast<double>(std::numeric_limits<I>::max()))
      return false;
    out = static_cast<I>(d);
    return true;
  }
  return false;
}

template <class F>
  requires std::is_floating_point_v<F>
bool ReadValue(const Json& v, F& out) {
  if (!v.is_number()) return false;
  out = static_cast<F>(v.get<double>());
  return true;
}

inline bool ReadValue(const Json& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get_ref<const std::string&>();
  return true;
}

template <class E>
  requires std::is_enum_v<E>
bool ReadValue(const Json& v, E& out) {
  std::underlying_type_t<E> raw{};
  if (!ReadValue(v, raw)) return false;
  out = static_cast<E>(raw);
  return true;
}

template <class R>
concept JsonRecord = requires(const Json& j, R& r) { FromJson(j, r); };

template <JsonRecord R>
bool ReadValue(const Json& v, R& out) {
  if (!v.is_object()) return false;
  R fresh{};
  FromJson(v, fresh);
  out = std::move(fresh);
  return true;
}

template <class T>
bool ReadValue(const Json& v, std::vector<T>& out) {
  if (!v.is_array()) return false;
  std::vector<T> items;
  items.reserve(v.size());
  for (const auto& e : v) {
    T item{};
    if (ReadValue(e, item)) items.push_back(std::move(item));
  }
  out = std::move(items);
  return true;
}

// Writing. A 32-bit float is written by its shortest decimal form (0.1f as 0.1, not 0.10000000149).
inline OrderedJson WriteValue(bool b) { return b; }
inline OrderedJson WriteValue(const std::string& s) { return s; }
inline OrderedJson WriteValue(float f) {
  if (!std::isfinite(f)) return 0.0;
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  *r.ptr = '\0';
  return std::strtod(buf, nullptr);
}
inline OrderedJson WriteValue(double d) { return std::isfinite(d) ? d : 0.0; }
template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
OrderedJson WriteValue(I i) {
  return i;
}
template <class E>
  requires std::is_enum_v<E>
OrderedJson WriteValue(E e) {
  return static_cast<std::underlying_type_t<E>>(e);
}
template <class R>
  requires requires(const R& r) { ToJson(r); }
OrderedJson WriteValue(const R& r) {
  return ToJson(r);
}
template <class T>
OrderedJson WriteValue(const std::vector<T>& items) {
  OrderedJson a = OrderedJson::array();
  for (const auto& e : items) a.push_back(WriteValue(e));
  return a;
}

}  // namespace jsonfield

// Reads obj[key] into out when it is there and of the right type.
template <class T>
void ReadField(const Json& obj, const char* key, T& out) {
  if (!obj.is_object()) return;
  auto it = obj.find(key);
  if (it != obj.end()) jsonfield::ReadValue(*it, out);
}

// Appends key: value to an ordered object, so the keys come out in the order they are written.
template <class T>
void WriteField(OrderedJson& obj, const char* key, const T& value) {
  obj[key] = jsonfield::WriteValue(value);
}

// Compact JSON text; invalid UTF-8 in a text is replaced instead of failing the whole record.
inline std::string DumpCompact(const OrderedJson& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Parses a JSON text without exceptions; answers a discarded value on failure.
inline Json ParseJson(const std::string& text) { return Json::parse(text, nullptr, false); }

}  // namespace hl
