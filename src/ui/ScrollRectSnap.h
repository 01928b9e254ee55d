#pragma once
// A scroll area that pages: after a drag it glides to the nearest page, jumps to a page from the
// previous and next buttons or page marks, optionally wraps around, reports page changes and keeps
// every page as wide as the viewport.
#include <functional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/ui/ScrollRect.h"

namespace hl {

class Button;

class ScrollRectSnap : public ScrollRect {
 public:
  int32_t Pages = 0;
  int32_t nowPage = 0;
  bool isLoop = false;
  Button* prevButton = nullptr;
  Button* nextButton = nullptr;
  Vec2 targetPosition{0, 0};
  bool isDrag = false;
  float smooth = 10;
  std::vector<std::function<void(int32_t)>> changepages;

  void ChangePageDelegateAddCallback(std::function<void(int32_t)> callback);
  void ResetScroll(Button* prev, Button* next, bool loop);
  void JumpPage(int32_t page);
  void MovePage(int32_t move);
  void OnMarkButtonClicked(int32_t page) { JumpPage(page); }
  Vec2 FindSnapPosition();

  void OnBeginDrag(PointerEvent& e) override;
  void OnEndDrag(PointerEvent& e) override;
  void Awake() override;
  void Update(float dt) override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "ScrollRectSnap"; }

 private:
  void NotifyPage();
  void UpdateButtons();
  Routine WatchViewport();
  int CountPages() const;
  RoutineHandle watch_;
};

}  // namespace hl
