#pragma once
// Events of controls: code listeners plus handlers named in layout documents, which are looked up
// on the behaviours of the control's node and its ancestors when the event fires.
#include <functional>
#include <string>
#include <vector>

namespace hl {

class Node;
class Behaviour;

struct NamedHandler {
  std::string name;
  std::string arg;     // passed as the handler's argument when set
  bool hasArg = false;
};

// Finds a behaviour on `from` or an ancestor that publishes `name`; null when none does.
Behaviour* ResolveHandler(Node* from, const std::string& name);

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() { listeners_.clear(); }
  void AddNamed(NamedHandler h) { named_.push_back(std::move(h)); }
  const std::vector<NamedHandler>& Named() const { return named_; }
  bool Empty() const { return listeners_.empty() && named_.empty(); }
  void Invoke(Node* from, Args... args, const std::string& valueText = "") {
    auto copy = listeners_;  // a listener may change the list
    for (auto& l : copy) l(args...);
    for (auto& h : named_) InvokeNamed(from, h, valueText);
  }

 private:
  static void InvokeNamed(Node* from, const NamedHandler& h, const std::string& valueText);
  std::vector<Listener> listeners_;
  std::vector<NamedHandler> named_;
};

void InvokeNamedHandler(Node* from, const NamedHandler& h, const std::string& valueText);

template <class... Args>
void Signal<Args...>::InvokeNamed(Node* from, const NamedHandler& h, const std::string& valueText) {
  InvokeNamedHandler(from, h, valueText);
}

}  // namespace hl
