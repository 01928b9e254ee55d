/*
 * Keeps the log listeners in one list and passes each message to them in the order they
 * subscribed.
 */
#include "core/Debug.h"

#include <utility>
#include <vector>

namespace hl {

namespace {
struct Subscription {
  int id;
  Debug::Listener listener;
};
std::vector<Subscription>& Listeners() {
  static std::vector<Subscription> listeners;
  return listeners;
}
int nextId = 1;
}  // namespace

int Debug::Subscribe(Listener listener) {
  int id = nextId++;
  Listeners().push_back({id, std::move(listener)});
  return id;
}

void Debug::Unsubscribe(int id) {
  auto& l = Listeners();
  // An unknown id changes nothing. The loop ends right after the erase, which makes the iterator
  // invalid.
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it->id == id) {
      l.erase(it);
      return;
    }
  }
}

bool Debug::HasListeners() { return !Listeners().empty(); }

void Debug::Emit(LogType type, std::string_view message) {
  if (Listeners().empty()) return;
  // A listener may unsubscribe itself while it runs: call a snapshot.
  auto snapshot = Listeners();
  std::string text(message);
  // A listener removed by an earlier one during this loop still gets this message.
  for (auto& s : snapshot) s.listener(type, text);
}

}  // namespace hl
