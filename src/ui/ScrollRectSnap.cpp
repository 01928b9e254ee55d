/*
 * Keeps a current page and a target scroll position, and lets Update glide towards that target
 * each frame. Page j of Pages sits at the normalized position j / (Pages - 1). Drags choose the
 * target through FindSnapPosition, while buttons and page marks choose it through JumpPage; both
 * set nowPage at once, before the glide ends. Pages is counted only in ResetScroll, so that has to
 * be called after the content is filled or changed.
 */
#include "ui/ScrollRectSnap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Selectable.h"

namespace hl {

HL_REGISTER_COMPONENT(ScrollRectSnap);

void ScrollRectSnap::Configure(const nlohmann::json& j) {
  ScrollRect::Configure(j);
  if (j.contains("smooth") && j["smooth"].is_number()) smooth = j["smooth"].get<float>();
  if (j.contains("loop") && j["loop"].is_boolean()) isLoop = j["loop"].get<bool>();
}

void ScrollRectSnap::Awake() {
  ScrollRect::Awake();
  // Page marks bind "OnMarkButtonClicked:<page>" in their layouts.
  RegisterHandler("OnMarkButtonClicked", [this](const std::string& arg) { OnMarkButtonClicked(std::atoi(arg.c_str())); });
}

int ScrollRectSnap::CountPages() const {
  int n = 0;
  if (content)
    for (auto& ch : content->Children())
      if (!ch->IsDestroying()) ++n;
  return n;
}

void ScrollRectSnap::ChangePageDelegateAddCallback(std::function<void(int32_t)> callback) {
  if (callback) changepages.push_back(std::move(callback));
}

void ScrollRectSnap::NotifyPage() {
  auto copy = changepages;  // a callback may add another
  for (auto& cb : copy) cb(nowPage);
}

void ScrollRectSnap::ResetScroll(Button* prev, Button* next, bool loop) {
  isLoop = loop;
  Pages = CountPages();
  targetPosition = {0, 0};
  if (content) SetNormalizedPosition(content->pivot);
  nowPage = 0;
  // Reported even if the page was 0 before, so listeners added earlier get the starting page.
  NotifyPage();
  if (prev) {
    prevButton = prev;
    // Without this a second reset would stack another listener, and one press would move two
    // pages. It also drops listeners that others put on the button.
    prev->onClick.RemoveAllListeners();
    prev->onClick.AddListener([this] {
      int32_t p = nowPage - 1;
      if (p < 0) p = Pages - 1;
      JumpPage(p);
    });
  }
  if (next) {
    nextButton = next;
    next->onClick.RemoveAllListeners();
    next->onClick.AddListener([this] {
      int32_t p = nowPage + 1;
      if (p > Pages - 1) p = 0;
      JumpPage(p);
    });
  }
  UpdateButtons();
  // One watcher at a time; the restarted one sizes the present pages again.
  if (watch_.Running()) StopRoutine(watch_);
  watch_ = StartRoutine(WatchViewport());
}

void ScrollRectSnap::Update(float dt) {
  if (isDrag || !content) return;
  Vec2 now = NormalizedPosition();
  if (now == targetPosition) return;
  // The clamp stops a slow frame from overshooting: with smooth 10, a dt of 0.016 moves 16% of the
  // way, and a dt of 0.2 gives 2, cut to 1, which lands on the target.
  float k = std::clamp(smooth * dt, 0.f, 1.f);
  Vec2 next = Vec2::Lerp(now, targetPosition, k);
  // Close enough is there: a lerp never quite arrives.
  if (std::abs(next.x - targetPosition.x) < 1e-4f && std::abs(next.y - targetPosition.y) < 1e-4f) next = targetPosition;
  SetNormalizedPosition(next);
  // An axis that does not scroll keeps its position; stop chasing it.
  Vec2 after = NormalizedPosition();
  if (!horizontal) targetPosition.x = after.x;
  if (!vertical) targetPosition.y = after.y;
}

void ScrollRectSnap::OnBeginDrag(PointerEvent& e) {
  ScrollRect::OnBeginDrag(e);
  isDrag = true;
}

void ScrollRectSnap::OnEndDrag(PointerEvent& e) {
  ScrollRect::OnEndDrag(e);
  Vec2 snap = FindSnapPosition();
  // Cleared once the snap page is known; until then Update leaves the position to the drag.
  isDrag = false;
  targetPosition = snap;
}

Vec2 ScrollRectSnap::FindSnapPosition() {
  Vec2 pos = NormalizedPosition();
  Vec2 result = pos;
  int32_t before = nowPage;
  if (Pages > 1) {
    float* axis = horizontal ? &result.x : (vertical ? &result.y : nullptr);
    float current = horizontal ? pos.x : pos.y;
    if (axis) {
      for (int32_t j = 0; j < Pages; ++j) {
        // Thresholds lie halfway between neighbouring pages, and the last one reached wins. With 3
        // pages they are -0.25, 0.25 and 0.75, so a position of 0.3 picks page 1 at 0.5.
        float threshold = static_cast<float>(2 * j - 1) / static_cast<float>(2 * (Pages - 1));
        if (current >= threshold) {
          nowPage = j;
          *axis = static_cast<float>(j) / static_cast<float>(Pages - 1);
        }
      }
    }
  }
  // Unlike JumpPage, which reports every call, a drag that falls back to the same page reports
  // nothing.
  if (nowPage != before) {
    NotifyPage();
    UpdateButtons();
  }
  return result;
}

void ScrollRectSnap::JumpPage(int32_t page) {
  if (Pages > 0) page = std::clamp(page, 0, Pages - 1);
  float t = Pages > 1 ? static_cast<float>(page) / static_cast<float>(Pages - 1) : 0.f;
  // The axis that isn't paged keeps its present position as its target.
  Vec2 now = NormalizedPosition();
  if (horizontal)
    targetPosition = {t, now.y};
  else if (vertical)
    targetPosition = {now.x, t};
  nowPage = page;
  NotifyPage();
  UpdateButtons();
}

void ScrollRectSnap::MovePage(int32_t move) {
  int32_t p = nowPage + move;
  // Going past an end lands on the opposite end page, whatever the distance: with 4 pages, page 1
  // moved by -3 gives page 3. This wraps whether or not isLoop is set.
  if (p < 0) p = Pages - 1;
  if (p > Pages - 1) p = 0;
  JumpPage(p);
}

void ScrollRectSnap::UpdateButtons() {
  if (isLoop) {
    // Looping pagers never disable their buttons, also when an earlier reset without looping did.
    if (prevButton) prevButton->interactable = true;
    if (nextButton) nextButton->interactable = true;
    return;
  }
  if (prevButton) prevButton->interactable = nowPage != 0;
  if (nextButton) nextButton->interactable = nowPage + 1 != Pages;
}

// Pages stay as wide as the viewport, also when the window (and so the canvas) changes size.
Routine ScrollRectSnap::WatchViewport() {
  // Starting from 0 makes the first pass size the pages; after that only a changed width does.
  float lastWidth = 0;
  for (;;) {
    Node* view = viewport ? viewport : node();
    float width = view->RectSize().x;
    if (width != lastWidth && content) {
      for (auto& page : content->Children()) page->SetSize({width, page->RectSize().y});
      lastWidth = width;
    }
    co_await WaitSeconds(0.2f);
  }
}

}  // namespace hl
