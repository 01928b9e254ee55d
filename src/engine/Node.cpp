/*
 * Keeps the node tree: ownership, activity, rect geometry and component lifetime. A parent owns
 * its children and components, and just the root knows its scene, so scene lookups climb. Sizes,
 * positions and transforms are computed from the ancestors on each call, with nothing cached.
 * Destruction has two steps: Destroy and RemoveComponent mark and schedule a sweep, and
 * SweepDestroyed later frees what was marked.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cassert>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"

namespace hl {

Node::Node(std::string n) : name(std::move(n)) {}

Node::~Node() {
  // Children first, then our components, so OnDestroy of a parent sees a tree that is going away.
  children_.clear();
  for (auto& c : components_) {
    // A node freed without Destroy still has its components marked before OnDestroy runs.
    if (!c->IsDestroying()) c->MarkDestroying();
    c->OnDestroy();
  }
  components_.clear();
}

Scene* Node::GetScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n->scene_;
}

Node* Node::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

// Backtracks between siblings of the same name: for "Panel/OKButton", a first Panel without that
// button does not end the search, and the next Panel is tried. Nodes being destroyed are skipped.
Node* Node::Find(const std::string& path) const {
  if (path.empty()) return const_cast<Node*>(this);
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (auto& ch : children_) {
    if (ch->name != head || ch->destroying_) continue;
    if (slash == std::string::npos) return ch.get();
    if (Node* found = ch->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// Checks all direct children before descending, so a direct child wins over a deeper match under
// an earlier sibling.
Node* Node::FindDeep(const std::string& childName) const {
  for (auto& ch : children_) {
    if (ch->destroying_) continue;
    if (ch->name == childName) return ch.get();
  }
  for (auto& ch : children_) {
    if (ch->destroying_) continue;
    if (Node* found = ch->FindDeep(childName)) return found;
  }
  return nullptr;
}

std::string Node::Path() const {
  if (!parent_) return name;
  return parent_->Path() + "/" + name;
}

// The child must have no parent yet. An index that is negative or beyond the end appends.
Node* Node::AddChild(std::unique_ptr<Node> child, int index) {
  assert(child && !child->parent_);
  Node* raw = child.get();
  raw->parent_ = this;
  raw->scene_ = nullptr;
  if (index < 0 || index > ChildCount())
    children_.push_back(std::move(child));
  else
    children_.insert(children_.begin() + index, std::move(child));
  // A subtree moved under an active tree may hold components that slept until now.
  if (raw->active_ && ActiveInHierarchy() && GetScene()) raw->QueuePendingStarts();
  return raw;
}

Node* Node::CreateChild(const std::string& childName) { return AddChild(std::make_unique<Node>(childName)); }

// The caller receives ownership, and dropping the result destroys the node. Null means it had
// neither a parent nor a scene to be taken from.
std::unique_ptr<Node> Node::Detach() {
  if (parent_) {
    auto& sib = parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it) {
      if (it->get() == this) {
        // Ownership moves out before the erase; erasing the slot while it still held the node
        // would delete it.
        std::unique_ptr<Node> self = std::move(*it);
        sib.erase(it);
        parent_ = nullptr;
        return self;
      }
    }
  }
  if (scene_) return scene_->DetachRoot(this);
  return nullptr;
}

void Node::SetParent(Node* newParent, int index) {
  if (newParent == parent_ && index < 0) return;
  // Read before detaching, since the scene can't be reached through the old root afterwards. A
  // null parent then makes the node a root of that same scene.
  Scene* scene = GetScene();
  std::unique_ptr<Node> self = Detach();
  if (!self) return;
  if (newParent)
    newParent->AddChild(std::move(self), index);
  else if (scene)
    scene->AddRoot(std::move(self));
}

int Node::SiblingIndex() const {
  if (!parent_) return scene_ ? scene_->RootIndex(this) : 0;
  for (int i = 0; i < parent_->ChildCount(); ++i)
    if (parent_->children_[static_cast<size_t>(i)].get() == this) return i;
  return 0;
}

// The index counts positions after the node has been taken out: moving A to 1 in A, B, C gives B,
// A, C. A negative or too large index means last.
void Node::SetSiblingIndex(int index) {
  if (!parent_) {
    if (scene_) scene_->SetRootIndex(this, index);
    return;
  }
  auto& sib = parent_->children_;
  int cur = SiblingIndex();
  std::unique_ptr<Node> self = std::move(sib[static_cast<size_t>(cur)]);
  sib.erase(sib.begin() + cur);
  if (index < 0 || index > static_cast<int>(sib.size())) index = static_cast<int>(sib.size());
  sib.insert(sib.begin() + index, std::move(self));
}

// Marks the whole subtree but frees nothing, so pointers to it stay valid until the sweep. A
// node's OnBeforeDestroy calls come before those of its children.
void Node::Destroy() {
  if (destroying_) return;
  destroying_ = true;
  for (auto& c : components_) {
    if (c->IsDestroying()) continue;
    c->OnBeforeDestroy();
    c->MarkDestroying();
  }
  for (auto& ch : children_) ch->Destroy();
  Engine::Get().ScheduleSweep();
}

void Node::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  NotifyActiveChanged();
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

// The pending and queued flags keep a component from entering the start queue twice. Inactive
// branches are left out until they are activated.
void Node::QueuePendingStarts() {
  if (!active_ || destroying_) return;
  for (auto& c : components_)
    if (c->startPending && !c->startQueued && !c->IsDestroying()) Engine::Get().NoteNewComponent(c.get());
  for (auto& ch : children_) ch->QueuePendingStarts();
}

// `enabledSeen` holds the state a component was last told, so OnEnable and OnDisable alternate and
// repeated calls do nothing. It is set before the callback in case that changes activity again.
void Node::NotifyActiveChanged() {
  bool on = ActiveInHierarchy();
  for (auto& c : components_) {
    if (on && c->startPending && !c->startQueued && !c->IsDestroying()) Engine::Get().NoteNewComponent(c.get());
    if (!c->awakeDone) continue;
    bool want = on && c->enabled;
    if (want && !c->enabledSeen) {
      c->enabledSeen = true;
      c->OnEnable();
    } else if (!want && c->enabledSeen) {
      c->enabledSeen = false;
      c->OnDisable();
    }
  }
  // A child that is itself inactive is off whatever its ancestors do, so its branch has nothing to
  // report.
  for (auto& ch : children_)
    if (ch->active_) ch->NotifyActiveChanged();
}

// In a parent 200 wide, left 10 and right 30 give sizeDelta -40 and position -10: a rect 160 wide
// from 10 to 170.
void Node::SetStretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  sizeDelta = {-(left + right), -(bottom + top)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

namespace {
// The rect a root node fills: its canvas in canvas units, or the whole screen.
Rect RootParentRect(const Node& root) {
  Vec2 screen = Engine::Get().ScreenSize();
  if (auto* canvas = root.GetComponent<Canvas>()) {
    Vec2 size = canvas->CanvasSize();
    return {0, 0, size.x, size.y};
  }
  return {0, 0, screen.x, screen.y};
}
}  // namespace

// A root canvas takes its canvas size and ignores its anchors. Otherwise the size is the anchor
// span plus sizeDelta, so with both anchors on one point it is sizeDelta alone.
Vec2 Node::RectSize() const {
  if (!parent_ && GetComponent<Canvas>()) return RootParentRect(*this).Size();
  Rect p = parent_ ? parent_->LocalRect() : RootParentRect(*this);
  Vec2 anchorSpan = (anchorMax - anchorMin).Scale(p.Size());
  return anchorSpan + sizeDelta;
}

// The pivot is the origin: a centred pivot on a 100 by 40 node gives {-50, -20, 100, 40}.
Rect Node::LocalRect() const {
  Vec2 s = RectSize();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The pivot fraction picks a point between the two anchors, and anchoredPosition is added to it. A
// root canvas is placed with its lower left corner at the origin.
Vec2 Node::LocalPosition() const {
  if (!parent_ && GetComponent<Canvas>()) {
    Vec2 s = RectSize();
    return {pivot.x * s.x, pivot.y * s.y};
  }
  Rect p = parent_ ? parent_->LocalRect() : RootParentRect(*this);
  Vec2 aMin = p.Min() + anchorMin.Scale(p.Size());
  Vec2 aMax = p.Min() + anchorMax.Scale(p.Size());
  return aMin + (aMax - aMin).Scale(pivot) + anchoredPosition;
}

// Solves RectSize for sizeDelta with the parent's present size; with spread anchors the result
// changes when the parent is resized later.
void Node::SetSize(Vec2 size) {
  Rect p = parent_ ? parent_->LocalRect() : RootParentRect(*this);
  sizeDelta = size - (anchorMax - anchorMin).Scale(p.Size());
}

Transform2D Node::WorldTransform() const {
  Transform2D parentT;
  if (parent_) {
    parentT = parent_->WorldTransform();
  } else if (auto* canvas = GetComponent<Canvas>()) {
    // A root canvas maps its canvas units onto the screen.
    float s = canvas->ScaleFactor();
    Vec2 lp = LocalPosition();
    return {{lp.x * s, lp.y * s}, {s * localScale.x, s * localScale.y}};
  }
  // The position goes through the parent's transform; this node's own scale affects its contents
  // and descendants, not where its pivot lies.
  Vec2 lp = LocalPosition();
  return {parentT.Apply(lp), {parentT.scale.x * localScale.x, parentT.scale.y * localScale.y}};
}

Rect Node::WorldRect() const { return WorldTransform().Apply(LocalRect()); }

// Outside document instantiation the component is awake, and enabled if the tree is active, before
// this returns. The node link is set first so Awake can use it.
void Node::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->AttachInternal(this);
  components_.push_back(std::move(c));
  Engine::Get().NoteNewComponent(raw);
  if (LayoutInstantiating()) return;  // woken when the whole document exists
  raw->awakeDone = true;
  raw->Awake();
  // Checked after Awake, which may have disabled or destroyed the component or deactivated the
  // node.
  if (raw->enabled && ActiveInHierarchy() && !raw->IsDestroying()) {
    raw->enabledSeen = true;
    raw->OnEnable();
  }
}

void Node::RemoveComponent(Component* c) {
  if (!c) return;
  c->MarkDestroying();
  Engine::Get().ScheduleSweep();
}

void Node::SetSceneInternal(Scene* s) { scene_ = s; }

// The index advances only when nothing was erased, because the next element moves into the freed
// slot.
void Node::SweepDestroyed() {
  for (size_t i = 0; i < children_.size();) {
    if (children_[i]->destroying_) {
      // Taken out of the list before it is freed, so OnDestroy callbacks see a child list without
      // the dead node.
      std::unique_ptr<Node> dead = std::move(children_[i]);
      children_.erase(children_.begin() + static_cast<long>(i));
      dead.reset();
    } else {
      children_[i]->SweepDestroyed();
      ++i;
    }
  }
  for (size_t i = 0; i < components_.size();) {
    // Components of a node that is itself being destroyed are left to its destructor, which calls
    // their OnDestroy after the children are gone.
    if (components_[i]->IsDestroying() && !destroying_) {
      std::unique_ptr<Component> dead = std::move(components_[i]);
      components_.erase(components_.begin() + static_cast<long>(i));
      dead->OnDestroy();
    } else {
      ++i;
    }
  }
}

}  // namespace hl
