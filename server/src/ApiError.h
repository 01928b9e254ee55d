#pragma once

#include <stdexcept>
#include <string>

namespace hlserver {

// Error actions the client acts on (the envelope's "act").
enum ErrorAct : int {
  kActError = 1,
  kActMaintenance = 2,
  kActVersion = 3,
  kActDataTransferred = 4,
  kActFreezed = 99,
};

// A refused request: answered with status 200 and an envelope whose msg is shown to the player.
// Thrown inside a request, it also rolls back everything the request had changed.
class ApiError : public std::runtime_error {
 public:
  explicit ApiError(const std::string& message, int act = kActError)
      : std::runtime_error(message), act_(act) {}
  int act() const { return act_; }

 private:
  int act_;
};

}  // namespace hlserver
