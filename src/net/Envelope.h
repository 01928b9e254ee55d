#pragma once
// How a finished request becomes an outcome: success with the envelope, the server's own error,
// or a network error (transport, HTTP status, or a body that is no envelope).
#include <string>

#include "core/JsonFields.h"
#include "net/SystemData.h"

namespace hl {

enum class AnswerKind {
  Success,       // msg empty: hand data to the callback
  ServerError,   // a 200 envelope whose msg is not empty: act on its act
  NetworkError,  // transport failure, timeout, or a status other than 200
  BadBody,       // status 200 but the body is not an envelope (or is empty where data is expected)
};

// What the transport reports about a finished request.
struct ResponseFacts {
  bool transportFailed = false;  // connection, timeout, or write failure
  long responseCode = 0;
  std::string body;
};

// Reads the answer into `envelope`, which starts fresh. `expectData` is true for the requests that
// return a record (GetJson, GetJsonWithPost): for them an empty body is a BadBody, since there is no
// record to hand on; for Post an empty body is a success.
template <class T>
AnswerKind ReadEnvelope(const ResponseFacts& facts, bool expectData, SystemData<T>& envelope) {
  envelope = SystemData<T>{};
  if (facts.transportFailed || facts.responseCode != 200) return AnswerKind::NetworkError;
  if (facts.body.empty()) return expectData ? AnswerKind::BadBody : AnswerKind::Success;
  Json j = ParseJson(facts.body);
  if (!j.is_object()) return AnswerKind::BadBody;
  FromJson(j, envelope);
  return envelope.msg.empty() ? AnswerKind::Success : AnswerKind::ServerError;
}

}  // namespace hl
