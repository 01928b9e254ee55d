#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "Json.h"

namespace hlserver {

// Failures on demand for tests (POST/DELETE /_faults with --faults). Each rule fails the next
// `count` requests whose path (without the leading "/") equals `path`, or any request when no
// path was given; with `every` N it fails only each Nth of them (the Nth, the 2Nth...), so a run
// meets its faults spread over its length. Rules are tried in the order they were added; a rule
// that lets a request pass hands it on to the next. "lost" runs the handler and then drops the
// connection: the server acted, the answer never arrives.
class FaultControl {
 public:
  enum class Kind { kHttp500, kDrop, kStall, kNotJson, kEmpty, kEnvelope, kLost };

  struct Rule {
    Kind kind = Kind::kHttp500;
    std::optional<std::string> path;
    int count = 1;
    int every = 1;
    int seen = 0;  // matching requests so far, for `every`
    int act = 1;
    std::string msg;
  };

  // Adds the rule a POST body describes; on a bad body fills `error` and returns false.
  bool Add(const std::string& body, std::string& error);
  void Clear();
  // The rule that applies to a request of `path`, counted as used.
  std::optional<Rule> Take(const std::string& path);
  // {"rules":[...]} as they stand, for a look while debugging a test.
  Json Describe() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Rule> rules_;
};

}  // namespace hlserver
