/*
 * Shows the advertisement card and runs its countdown, frame by frame. Present stores the two
 * callbacks and resets the state, Update counts down and reports the reward, and the close handler
 * hides the card and reports the close. The showing_ flag gates both Update and the handler, so
 * neither acts before Present or after a close.
 */
#include "services/HouseAdView.h"

#include <cmath>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(HouseAdView);

// Parts are looked up by node name, and one that is absent stays null, which is why later uses
// test the pointers. The screen starts hidden until Present shows it.
void HouseAdView::Awake() {
  Node* root = node();
  auto image = [root](const char* name) {
    Node* n = root->FindDeep(name);
    return n ? n->GetComponent<Image>() : nullptr;
  };
  auto text = [root](const char* name) {
    Node* n = root->FindDeep(name);
    return n ? n->GetComponent<Text>() : nullptr;
  };
  card = image("Card");
  character = image("Character");
  caption = text("Caption");
  countdownLabel = text("Countdown");
  closeButton = root->FindDeep("CloseButton");
  screen = root->FindDeep("Screen");
  if (screen) screen->SetActive(false);
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void HouseAdView::Present(const HouseAdPlay& play, std::function<void()> earned, std::function<void()> closed) {
  earned_ = std::move(earned);
  closed_ = std::move(closed);
  left_ = play.countdown;
  shown_ = 0;
  // No whole second equals -1, so the first ShowCountdown always writes the label, even when the
  // last show ended on the same number.
  lastWhole_ = -1;
  showing_ = true;
  UiSprites::LoadInto(this, card, "house_ad_card.jpg");
  UiSprites::LoadInto(this, character, "house_ad_chara.png");
  if (caption) PopupParts::SetKey(caption, "houseAd_caption");
  if (closeButton) closeButton->SetActive(play.closeEarly || left_ <= 0);
  if (screen) screen->SetActive(true);
  ShowCountdown();
}

void HouseAdView::ShowCountdown() {
  if (!countdownLabel) return;
  if (left_ > 0) {
    // Rounded up, so 4.2 seconds left reads 5 and the last fraction reads 1, not 0. The label is
    // rewritten only when this number changes.
    int whole = static_cast<int>(std::ceil(left_));
    if (whole == lastWhole_) return;
    lastWhole_ = whole;
    countdownLabel->SetText(AppManager::GetLocalizeText("houseAd_countdown").empty()
                                ? std::to_string(whole)
                                : [&] {
                                    std::string t = AppManager::GetLocalizeText("houseAd_countdown");
                                    size_t at = t.find("{data1}");
                                    // 7 is the length of "{data1}". A text without that mark is
                                    // shown as it stands.
                                    if (at != std::string::npos) t.replace(at, 7, std::to_string(whole));
                                    return t;
                                  }());
  } else {
    lastWhole_ = 0;
    countdownLabel->SetText(AppManager::GetLocalizeText("houseAd_earned"));
  }
}

void HouseAdView::Update(float) {
  if (!showing_) return;
  float dt = Engine::Get().UnscaledDeltaTime();
  shown_ += dt;
  // The character sways on the card so that it reads as a moving picture.
  if (character) character->node()->anchoredPosition.y = -40 + 14 * std::sin(shown_ * 3.0f);
  if (left_ > 0) {
    left_ -= dt;
    if (left_ <= 0) {
      // Set to exactly zero so that SecondsLeft is not negative and ShowCountdown below switches
      // to the earned text.
      left_ = 0;
      if (closeButton) closeButton->SetActive(true);
      if (auto earned = std::move(earned_)) {
        // A moved-from std::function has no specified state, so it is cleared by hand, and before
        // the call, so that the reward is reported once.
        earned_ = nullptr;
        earned();
      }
    }
    ShowCountdown();
  }
}

void HouseAdView::OnCloseButtonCliked() {
  if (!showing_) return;
  showing_ = false;
  earned_ = nullptr;  // closed before the end: no reward
  if (screen) screen->SetActive(false);
  if (auto closed = std::move(closed_)) {
    // Cleared before the call, so callbacks stored by a Present made from inside closed() would
    // survive.
    closed_ = nullptr;
    closed();
  }
}

void HouseAdView::OnDestroy() {
  UiSprites::Release(this);
  card = character = nullptr;
  caption = countdownLabel = nullptr;
  closeButton = screen = nullptr;
}

}  // namespace hl
