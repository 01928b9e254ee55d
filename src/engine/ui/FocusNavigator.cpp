#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace hl {

namespace {

std::vector<FocusNavigator*>& Enabled() {
  // Never destroyed: nodes still alive when the process ends (a scene held by a static) remove
  // themselves from it as they go.
  static auto* list = new std::vector<FocusNavigator*>;
  return *list;
}

// Drawn on a root of its own above every popup, so nothing covers the ring of a focused control.
class FocusRing : public Component {
 public:
  Ref<Node> target;
  const char* TypeName() const override { return "FocusRing"; }
  void Draw(DrawList& list) override {
    Node* n = target.get();
    if (!n || !n->ActiveInHierarchy()) return;
    const Rect r = n->WorldRect();
    if (r.w <= 0 || r.h <= 0) return;
    // A bright ring with a dark edge inside it reads on light and dark pictures alike.
    Edge(list, r, FocusNavigator::kRingWidth, Color{1.f, 0.78f, 0.1f, 1});
    Edge(list, Rect{r.x + FocusNavigator::kRingWidth, r.y + FocusNavigator::kRingWidth,
                    r.w - 2 * FocusNavigator::kRingWidth, r.h - 2 * FocusNavigator::kRingWidth},
         2, Color{0.16f, 0.07f, 0.13f, 1});
  }

 private:
  static void Edge(DrawList& list, Rect r, float w, Color c) {
    if (r.w <= 2 * w || r.h <= 2 * w) return;
    const Rect sides[] = {{r.x, r.y, r.w, w}, {r.x, r.y + r.h - w, r.w, w}, {r.x, r.y + w, w, r.h - 2 * w},
                          {r.x + r.w - w, r.y + w, w, r.h - 2 * w}};
    for (const Rect& s : sides) {
      DrawCommand cmd;
      cmd.kind = DrawCommand::Kind::Quad;
      cmd.dst = s;
      cmd.color = c;
      list.Add(std::move(cmd));
    }
  }
};

constexpr int kRingSortingOrder = 900;  // above popups and alerts, below a screen change's fade

bool Contains(const std::vector<Ref<Node>>& nodes, const Node* n) {
  for (const Ref<Node>& r : nodes)
    if (r.get() == n) return true;
  return false;
}

bool IsUnder(const Node* n, const Node* ancestor) {
  for (; n; n = n->Parent())
    if (n == ancestor) return true;
  return false;
}

// Moves the scroll areas holding `n` (the nearest first) so that it lies inside each one's view: a
// row focused below the view comes up to its bottom edge, one above it down to its top edge.
void ScrollIntoView(Node* n) {
  for (Node* up = n->Parent(); up; up = up->Parent()) {
    auto* scroll = up->GetComponent<ScrollRect>();
    if (!scroll || !scroll->IsActiveAndEnabled() || !scroll->content || !IsUnder(n, scroll->content)) continue;
    Node* view = scroll->viewport ? scroll->viewport : scroll->node();
    float scale = scroll->node()->WorldTransform().scale.x;
    if (scale <= 0) scale = 1;
    const Rect v = view->WorldRect();
    const Rect r = n->WorldRect();
    const Vec2 range = scroll->ScrollRange();
    Vec2& at = scroll->content->anchoredPosition;
    const Vec2 before = at;
    // Canvas y grows upwards; content moved up (a larger y) shows what lies further down.
    if (scroll->vertical) {
      if (r.y < v.y && r.y + r.h <= v.y + v.h) at.y += std::min(v.y - r.y, v.y + v.h - (r.y + r.h)) / scale;
      else if (r.y + r.h > v.y + v.h && r.y >= v.y) at.y -= std::min(r.y + r.h - (v.y + v.h), r.y - v.y) / scale;
      at.y = std::clamp(at.y, 0.f, range.y);
    }
    if (scroll->horizontal) {
      if (r.x < v.x && r.x + r.w <= v.x + v.w) at.x += std::min(v.x - r.x, v.x + v.w - (r.x + r.w)) / scale;
      else if (r.x + r.w > v.x + v.w && r.x >= v.x) at.x -= std::min(r.x + r.w - (v.x + v.w), r.x - v.x) / scale;
      at.x = std::clamp(at.x, -range.x, 0.f);
    }
    if (at.x != before.x || at.y != before.y) {
      scroll->StopMovement();
      scroll->onValueChanged.Invoke(scroll->node(), scroll->NormalizedPosition());
    }
  }
}

}  // namespace

FocusNavigator::~FocusNavigator() {
  // However it goes, the event system must not reach it afterwards.
  Enabled().erase(std::remove(Enabled().begin(), Enabled().end(), this), Enabled().end());
}

FocusNavigator* FocusNavigator::Active() { return Enabled().empty() ? nullptr : Enabled().back(); }

void FocusNavigator::OnEnable() {
  Behaviour::OnEnable();
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void FocusNavigator::OnDisable() {
  Behaviour::OnDisable();
  Enabled().erase(std::remove(Enabled().begin(), Enabled().end(), this), Enabled().end());
}

void FocusNavigator::OnDestroy() {
  Enabled().erase(std::remove(Enabled().begin(), Enabled().end(), this), Enabled().end());
  if (Node* ring = ring_.get()) ring->Destroy();
  ring_.reset();
  focused_.reset();
  stack_.clear();
}

void FocusNavigator::AddLayer(Node* layer) {
  if (layer && !Contains(layers_, layer)) layers_.emplace_back(layer);
}

void FocusNavigator::Skip(Node* control) {
  if (control && !Contains(skipped_, control)) skipped_.emplace_back(control);
}

void FocusNavigator::AddToScreen(Node* part) {
  if (part && !Contains(parts_, part)) parts_.emplace_back(part);
}

Selectable* FocusNavigator::Focused() const { return focused_.get(); }

Node* FocusNavigator::CurrentLayer() const {
  if (overlay)
    if (Node* top = overlay()) return top;
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
    if (Node* n = it->get(); n && n->ActiveInHierarchy() && !n->IsDestroying()) return n;
  return node();
}

bool FocusNavigator::IsFocusable(const Selectable* control, Node* layer) const {
  if (!control || !control->enabled || control->IsDestroying() || !control->IsInteractable()) return false;
  Node* n = control->node();
  bool inLayer = IsUnder(n, layer);
  if (!inLayer && layer == node())
    for (const Ref<Node>& part : parts_)
      if (part.get() && IsUnder(n, part.get())) inLayer = true;
  if (!n->ActiveInHierarchy() || n->IsDestroying() || !inLayer) return false;
  const Rect r = n->WorldRect();
  if (r.w <= 0 || r.h <= 0 || !GroupBlocksRaycasts(n)) return false;
  for (const Node* up = n; up && up != layer; up = up->Parent())
    if (Contains(skipped_, up)) return false;
  // The screen's own panels are layers of their own: their controls are not the screen's.
  if (layer == node())
    for (const Ref<Node>& l : layers_)
      if (l.get() && IsUnder(n, l.get())) return false;
  return true;
}

std::vector<Selectable*> FocusNavigator::Controls() const {
  Node* layer = CurrentLayer();
  std::vector<Selectable*> all;
  if (!layer) return all;
  layer->GetComponentsInChildren<Selectable>(all, false);
  if (layer == node())
    for (const Ref<Node>& part : parts_)
      if (Node* p = part.get(); p && !IsUnder(p, layer)) p->GetComponentsInChildren<Selectable>(all, false);
  std::vector<Selectable*> out;
  for (Selectable* s : all)
    if (IsFocusable(s, layer)) out.push_back(s);
  // Rows from the top of the screen (y grows upwards); a control whose middle lies within half a
  // height of the row's first one belongs to its row; each row from the left.
  struct Item {
    Selectable* control;
    Rect rect;
  };
  std::vector<Item> items;
  for (Selectable* s : out) items.push_back({s, s->node()->WorldRect()});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.rect.y + a.rect.h / 2 > b.rect.y + b.rect.h / 2;
  });
  std::vector<Selectable*> ordered;
  for (size_t i = 0; i < items.size();) {
    const float rowMiddle = items[i].rect.y + items[i].rect.h / 2;
    size_t j = i + 1;
    while (j < items.size() &&
           std::fabs(items[j].rect.y + items[j].rect.h / 2 - rowMiddle) < std::min(items[i].rect.h, items[j].rect.h) / 2)
      ++j;
    std::stable_sort(items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(j),
                     [](const Item& a, const Item& b) { return a.rect.x < b.rect.x; });
    for (size_t k = i; k < j; ++k) ordered.push_back(items[k].control);
    i = j;
  }
  // A scrolled list is read whole where its first row comes: two lists side by side are walked one
  // after the other, not a row of each in turn.
  // Each control's place is that of the first control of its list (its own when in none).
  std::vector<std::pair<size_t, Selectable*>> placed;
  std::vector<std::pair<const Node*, size_t>> firstOfList;
  for (Selectable* s : ordered) {
    const Node* list = nullptr;
    for (const Node* up = s->node()->Parent(); up && up != layer && !list; up = up->Parent())
      if (up->GetComponent<ScrollRect>()) list = up;
    size_t place = placed.size();
    if (list) {
      auto at = std::find_if(firstOfList.begin(), firstOfList.end(), [list](const auto& f) { return f.first == list; });
      if (at == firstOfList.end()) firstOfList.emplace_back(list, place);
      else place = at->second;
    }
    placed.emplace_back(place, s);
  }
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < placed.size(); ++i) ordered[i] = placed[i].second;
  return ordered;
}

void FocusNavigator::Give(Selectable* control) {
  if (focused_.get() == control) return;
  focused_ = control;
  if (control) ScrollIntoView(control->node());
  PlaceRing();
  if (control && onFocusChanged) onFocusChanged(*control);
}

void FocusNavigator::SetFocus(Selectable* control) {
  SyncLayer();
  if (control && !IsFocusable(control, CurrentLayer())) return;
  Give(control);
  if (!stack_.empty()) stack_.back().wantsFocus = false;
}

void FocusNavigator::SyncLayer() {
  Node* now = CurrentLayer();
  // Layers that closed (or went away) give the focus back to the one below.
  auto at = std::find_if(stack_.begin(), stack_.end(), [now](const Entry& e) { return e.layer.get() == now; });
  if (at != stack_.end() && at + 1 != stack_.end()) {
    Selectable* back = at->saved.get();
    const bool wasFocused = focused_.get() != nullptr;
    stack_.erase(at + 1, stack_.end());
    at = stack_.end() - 1;
    at->saved.reset();
    if (back && IsFocusable(back, now)) {
      Give(back);
    } else {
      Give(nullptr);
      at->wantsFocus = wasFocused;
    }
  } else if (at == stack_.end()) {
    const bool engaged = focused_.get() != nullptr || (focusOnOpen && focusOnOpen());
    if (!stack_.empty()) stack_.back().saved = focused_.get();
    stack_.push_back(Entry{Ref<Node>(now), nullptr, engaged && !stack_.empty()});
    Give(nullptr);
  }
  Entry& top = stack_.back();
  // A control that went away (a choice taken, a panel hidden) takes the ring with it.
  if (focused_ && !IsFocusable(focused_.get(), now)) Give(nullptr);
  // A popup still opening may show its controls a few frames later.
  if (top.wantsFocus && !focused_) {
    std::vector<Selectable*> controls = Controls();
    if (!controls.empty()) {
      top.wantsFocus = false;
      Give(controls.front());
    }
  }
}

void FocusNavigator::Move(int step) {
  std::vector<Selectable*> controls = Controls();
  if (controls.empty()) return;
  auto it = std::find(controls.begin(), controls.end(), focused_.get());
  long index = 0;
  const long count = static_cast<long>(controls.size());
  if (it == controls.end()) index = step > 0 ? 0 : count - 1;
  else index = ((it - controls.begin()) + step + count) % count;
  Give(controls[static_cast<size_t>(index)]);
  stack_.back().wantsFocus = false;
}

void FocusNavigator::Press(Selectable& control) {
  PointerEvent e;
  e.position = e.pressPosition = control.node()->WorldRect().Center();
  if (auto* button = dynamic_cast<Button*>(&control)) button->Click();
  else if (auto* toggle = dynamic_cast<Toggle*>(&control)) toggle->OnPointerClick(e);
}

void FocusNavigator::HandleKeys() {
  if (!IsActiveAndEnabled()) return;
  SyncLayer();
  // Typing into a field keeps every key.
  if (EventSystem::Focus()) return;
  if (EventSystem::GetPointerDown()) {
    Give(nullptr);
    stack_.back().wantsFocus = false;
    return;
  }
  const bool shift = EventSystem::GetKey(Key::LShift) || EventSystem::GetKey(Key::RShift);
  auto* slider = dynamic_cast<Slider*>(focused_.get());
  for (Key k : {Key::Tab, Key::Up, Key::Down, Key::Left, Key::Right}) {
    if (!EventSystem::GetKeyDown(k)) continue;
    EventSystem::UseKey(k);
    if (slider && (k == Key::Left || k == Key::Right)) {
      const float step = (slider->maxValue - slider->minValue) / 10;
      slider->SetValue(slider->value + (k == Key::Right ? step : -step));
      if (onFocusChanged) onFocusChanged(*slider);  // says the new value
      continue;
    }
    const bool back = k == Key::Up || k == Key::Left || (k == Key::Tab && shift);
    Move(back ? -1 : 1);
  }
  if (Selectable* control = focused_.get()) {
    for (Key k : {Key::Return, Key::Space}) {
      if (!EventSystem::GetKeyDown(k)) continue;
      EventSystem::UseKey(k);
      Press(*control);
      break;
    }
  }
}

void FocusNavigator::PlaceRing() {
  Selectable* control = focused_.get();
  if (!control) {
    if (Node* ring = ring_.get()) ring->SetActive(false);
    return;
  }
  if (!ring_) {
    Scene* scene = node()->GetScene();
    if (!scene) return;
    Node* ring = scene->CreateRoot("FocusRing");
    ring->AddComponent<Canvas>()->sortingOrder = kRingSortingOrder;
    ring->AddComponent<FocusRing>();
    ring_ = ring;
  }
  ring_->GetComponent<FocusRing>()->target = control->node();
  ring_->SetActive(true);
}

void FocusNavigator::LateUpdate(float) {
  // A control that went away during the frame takes the ring with it at once.
  if (ring_ && ring_->ActiveSelf() && !focused_) ring_->SetActive(false);
}

}  // namespace hl
