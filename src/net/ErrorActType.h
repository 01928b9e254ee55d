#pragma once
// The error actions the server (or the client itself) puts in an answer's "act", and the detail a
// request passes along to say what a refused operation ("error") should lead to.
#include <cstdint>

namespace hl {

// Kept as plain values: the server may send numbers outside this list, and they must survive
// parsing so the error handling can treat them as unknown instead of as something else.
struct ERROR_ACT_TYPE {
  static constexpr int32_t error = 1;             // the server refused the operation
  static constexpr int32_t maintenance = 2;       // the service is under maintenance
  static constexpr int32_t version = 3;           // the app is too old
  static constexpr int32_t data_transferred = 4;  // the account moved to another device
  static constexpr int32_t resource = 97;         // the client: the resource list could not be fetched
  static constexpr int32_t network = 98;          // the client: transport, HTTP or parse failure
  static constexpr int32_t freezed = 99;          // the account is suspended
};

enum class ERROR_ACT_DETAIL_TYPE : int32_t { retry = 0, none = 1, title = 2 };

}  // namespace hl
