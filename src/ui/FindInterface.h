#pragma once
// Passes a pointer event on to the handlers of the same kind in an object's ancestors, so a widget
// that does not consume a drag lets the scroll area around it scroll.
#include <functional>

#include "engine/Component.h"
#include "engine/Node.h"

namespace hl {

class FindInterface {
 public:
  enum class Kind { BeginDrag, Drag, EndDrag };

  // From the object's parent up to the root: the action for every component of type T.
  template <class T>
  static void DoParentEventSystemHandler(Node* object, const std::function<void(T*)>& action) {
    if (!object) return;
    for (Node* n = object->Parent(); n; n = n->Parent())
      for (auto& c : n->Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled && !c->IsDestroying()) action(t);
  }

  // The same for the engine's drag handlers: every ancestor component that handles drags gets the event.
  static void PassDragToParents(Node* object, Kind kind, PointerEvent& e) {
    DoParentEventSystemHandler<Component>(object, [&](Component* c) {
      if (!c->HandlesDrag()) return;
      switch (kind) {
        case Kind::BeginDrag: c->OnBeginDrag(e); break;
        case Kind::Drag: c->OnDrag(e); break;
        case Kind::EndDrag: c->OnEndDrag(e); break;
      }
    });
  }
};

}  // namespace hl
