#pragma once
// The node tree: every visible or logical thing of a scene is a Node with a rect transform and components.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace hl {

class Component;
class Scene;

// 2D transform from a node's local space to canvas space: canvas = offset + scale * local.
struct Transform2D {
  Vec2 offset{0, 0};
  Vec2 scale{1, 1};
  Vec2 Apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  Vec2 Inverse(Vec2 p) const {
    return {scale.x != 0 ? (p.x - offset.x) / scale.x : 0, scale.y != 0 ? (p.y - offset.y) / scale.y : 0};
  }
  Rect Apply(const Rect& r) const {
    Vec2 a = Apply(r.Min()), b = Apply(r.Max());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
};

class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  // --- identity and hierarchy ---
  std::string name;
  Node* Parent() const { return parent_; }
  Scene* GetScene() const;
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Node* Child(int index) const;
  // Finds a descendant by a "/"-separated path of names ("Panel/OKButton"); first match in sibling order.
  Node* Find(const std::string& path) const;
  // Depth-first search for the first descendant with this name.
  Node* FindDeep(const std::string& childName) const;
  std::string Path() const;  // names from the root, "/"-separated

  Node* AddChild(std::unique_ptr<Node> child, int index = -1);
  Node* CreateChild(const std::string& childName);
  std::unique_ptr<Node> Detach();  // removes this node from its parent and hands over ownership
  void SetParent(Node* newParent, int index = -1);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // Destroys the node, its children and components at the end of the frame.
  void Destroy();
  bool IsDestroying() const { return destroying_; }

  // --- activity ---
  void SetActive(bool value);
  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;

  // --- rect transform (y up, in canvas units) ---
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  Vec2 localScale{1, 1};
  float rotation = 0;  // degrees, drawn around the pivot; does not affect children or hit tests

  // Stretches to fill the parent with the given insets (left, bottom, right, top).
  void SetStretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Size of the node's rect in its own units.
  Vec2 RectSize() const;
  // The node's rect in its own local space (origin at the pivot).
  Rect LocalRect() const;
  // The rect in canvas space, and the transform from local to canvas space.
  Rect WorldRect() const;
  Transform2D WorldTransform() const;
  // Position of the pivot in the parent's local space.
  Vec2 LocalPosition() const;
  void SetSize(Vec2 size);  // sets sizeDelta so that RectSize() == size

  // --- components ---
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  void AttachComponent(std::unique_ptr<Component> c);
  void RemoveComponent(Component* c);  // at the end of the frame

  // Engine internals.
  void SetSceneInternal(Scene* s);
  void SweepDestroyed();  // removes components and children marked for destruction
  void NotifyActiveChanged();
  // Queues the pending starts of this active subtree (it was activated or attached to an active tree).
  void QueuePendingStarts();

 private:
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots; children ask their root
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroying_ = false;
};

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !ActiveInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& ch : children_) {
    if (!includeInactive && !ch->ActiveSelf()) continue;
    if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !active_) return;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
}

// The component T on the descendant of `root` named `name` (depth first, as FindDeep), or null; a
// null root finds nothing. How screens and popups find their widgets by their layout names.
template <class T>
T* FindWidget(const Node* root, const char* name) {
  Node* n = root ? root->FindDeep(name) : nullptr;
  return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace hl
