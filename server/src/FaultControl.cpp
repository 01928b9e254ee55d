/*
 * Turns JSON descriptions into a queue of failure rules and picks the rule, if there is one, that
 * applies to a request. Add checks a whole body before it touches the queue, Take spends the rules
 * one match at a time, and Describe writes them back under the key names Add reads. The queue is
 * shared between threads, so every access to it holds mutex_.
 */
#include "FaultControl.h"

#include <array>
#include <utility>

namespace hlserver {

namespace {

// Read in both directions: Add finds a kind by its text and KindName finds the text of a kind, so
// a new Kind needs an entry here to be accepted and shown.
constexpr std::array<std::pair<const char*, FaultControl::Kind>, 7> kKinds = {{
    {"http500", FaultControl::Kind::kHttp500},
    {"drop", FaultControl::Kind::kDrop},
    {"stall", FaultControl::Kind::kStall},
    {"not_json", FaultControl::Kind::kNotJson},
    {"empty", FaultControl::Kind::kEmpty},
    {"envelope", FaultControl::Kind::kEnvelope},
    {"lost", FaultControl::Kind::kLost},
}};

const char* KindName(FaultControl::Kind kind) {
  for (const auto& [name, value] : kKinds) {
    if (value == kind) return name;
  }
  return "?";
}

}  // namespace

bool FaultControl::Add(const std::string& body, std::string& error) {
  // With exceptions off, malformed text gives a discarded value instead of a throw, and so takes
  // the same error path as a body that is not an object.
  Json json = Json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "the body must be a JSON object";
    return false;
  }
  Rule rule;
  auto kind = json.find("kind");
  if (kind == json.end() || !kind->is_string()) {
    error = "\"kind\" is required";
    return false;
  }
  bool known = false;
  for (const auto& [name, value] : kKinds) {
    if (*kind == name) {
      rule.kind = value;
      known = true;
    }
  }
  if (!known) {
    error = "unknown kind " + kind->dump();
    return false;
  }
  if (auto path = json.find("path"); path != json.end() && !path->is_null()) {
    if (!path->is_string()) {
      error = "\"path\" must be text";
      return false;
    }
    std::string text = path->get<std::string>();
    // Written as the client appends it to the base URL; a leading "/" is forgiven.
    if (!text.empty() && text[0] == '/') text.erase(0, 1);
    rule.path = text;
  }
  if (auto count = json.find("count"); count != json.end() && !count->is_null()) {
    if (!count->is_number_integer() || count->get<int>() < 1) {
      error = "\"count\" must be a whole number of at least 1";
      return false;
    }
    rule.count = count->get<int>();
  }
  if (auto every = json.find("every"); every != json.end() && !every->is_null()) {
    if (!every->is_number_integer() || every->get<int>() < 1) {
      error = "\"every\" must be a whole number of at least 1";
      return false;
    }
    rule.every = every->get<int>();
  }
  if (auto act = json.find("act"); act != json.end() && !act->is_null()) {
    if (!act->is_number_integer()) {
      error = "\"act\" must be a whole number";
      return false;
    }
    rule.act = act->get<int>();
  }
  if (auto msg = json.find("msg"); msg != json.end() && !msg->is_null()) {
    if (!msg->is_string()) {
      error = "\"msg\" must be text";
      return false;
    }
    rule.msg = msg->get<std::string>();
  } else {
    // Without a message an envelope would read as success; an explicit "" is taken as asked.
    rule.msg = "An error occurred. (fault " + std::to_string(rule.act) + ")";
  }
  // Taken only once the rule is complete: a refused body leaves the queue as it was.
  std::lock_guard lock(mutex_);
  rules_.push_back(std::move(rule));
  return true;
}

void FaultControl::Clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

std::optional<FaultControl::Rule> FaultControl::Take(const std::string& path) {
  std::lock_guard lock(mutex_);
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (it->path && *it->path != path) continue;
    // Only requests that match the path reach this count. With every 3 and count 2, the 3rd and
    // the 6th match fail, and then the rule is gone.
    if (++it->seen % it->every != 0) continue;
    // Copied first, because erasing a spent rule destroys what the iterator points to.
    Rule rule = *it;
    if (--it->count <= 0) rules_.erase(it);
    return rule;
  }
  return std::nullopt;
}

Json FaultControl::Describe() const {
  std::lock_guard lock(mutex_);
  Json list = Json::array();
  for (const Rule& rule : rules_) {
    list.push_back(Json{{"kind", KindName(rule.kind)},
                        {"path", rule.path ? Json(*rule.path) : Json()},
                        {"count", rule.count},
                        {"every", rule.every},
                        {"act", rule.act},
                        {"msg", rule.msg}});
  }
  return Json{{"rules", list}};
}

}  // namespace hlserver
