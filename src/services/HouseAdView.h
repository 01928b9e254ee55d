#pragma once
// The card the house-ad service shows: a full-screen piece of the demo story (its picture, one of
// its characters bobbing and a line of text) with a countdown; when it has run out the reward is
// earned and the close button appears. It counts real time, since the game's clock stands still
// while an advertisement is shown.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "services/HouseAdService.h"

namespace hl {

class Image;
class Text;

class HouseAdView : public Behaviour, public HouseAdPresenter {
 public:
  Image* card = nullptr;
  Image* character = nullptr;
  Text* caption = nullptr;
  Text* countdownLabel = nullptr;
  Node* closeButton = nullptr;
  Node* screen = nullptr;  // the card, shown while an advertisement plays

  void Present(const HouseAdPlay& play, std::function<void()> earned, std::function<void()> closed) override;
  void OnCloseButtonCliked();
  bool IsShowing() const { return showing_; }
  float SecondsLeft() const { return left_; }

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "HouseAdView"; }

 private:
  void ShowCountdown();
  bool showing_ = false;
  float left_ = 0, shown_ = 0;
  int lastWhole_ = -1;
  std::function<void()> earned_, closed_;
};

}  // namespace hl
