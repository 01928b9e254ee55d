/*
 * Finds handlers by name on a node or its ancestors and calls them for controls' events.
 */
#include "engine/ui/Signal.h"

#include <cstdio>

#include "engine/Component.h"
#include "engine/Node.h"

namespace hl {

// The nearest node wins, then the first match among its components; behaviours being destroyed are
// passed over.
Behaviour* ResolveHandler(Node* from, const std::string& name) {
  for (Node* n = from; n; n = n->Parent())
    for (auto& c : n->Components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->IsDestroying() && b->FindHandler(name)) return b;
  return nullptr;
}

void InvokeNamedHandler(Node* from, const NamedHandler& h, const std::string& valueText) {
  Behaviour* b = ResolveHandler(from, h.name);
  if (!b) {
    std::fprintf(stderr, "heartline: no handler \"%s\" for \"%s\"\n", h.name.c_str(), from ? from->Path().c_str() : "?");
    return;
  }
  // Copy: the handler may destroy the behaviour that owns it.
  Handler fn = *b->FindHandler(h.name);
  // A set argument wins, even an empty one.
  fn(h.hasArg ? h.arg : valueText);
}

}  // namespace hl
