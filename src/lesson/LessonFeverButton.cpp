/*
 * Runs the fever gauge through charging, fever and interval, and draws the glow and the speech
 * balloon. feverData holds the current state; ApplyStyle turns it, with the fill drawn at that
 * moment, into pictures, timer and glow. A press on a full gauge asks the server for a fever, and
 * the answer starts FeverRoutine. Once that has drained the gauge it sets status 2, and Update
 * counts the interval down to status 0. While isFever is set, Update and presses do nothing and no
 * new GaugeRoutine starts, so FeverRoutine has the gauge to itself.
 */
#include "lesson/LessonFeverButton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/AppManager.h"
#include "core/ExtensionTimeSpan.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lesson/LessonClock.h"
#include "lesson/LessonRules.h"
#include "net/WebManager.h"
#include "records/ShopProductData.h"
#include "shop/CommonBuyPopup.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(LessonFeverButton);
HL_REGISTER_COMPONENT(GlowAnimeImage);
HL_REGISTER_COMPONENT(LessonMessage);

namespace {
float Dt() { return Engine::Get().DeltaTime(); }
}  // namespace

void LessonFeverButton::Awake() {
  Node* root = node();
  gaugeBack = FindWidget<Image>(root, "GaugeBack");
  gauge = FindWidget<Image>(root, "Gauge");
  icon = FindWidget<Image>(root, "Icon");
  timeImage = root->FindDeep("TimeImage");
  timelabel = FindWidget<Text>(root, "TimeLabel");
  RegisterHandler("OnFeverButtonClicked", [this] { OnClick(); });
}

// The slot must be a member of this component: the callback writes through its address later,
// which is valid only while the component lives. That is why self is tested before the write.
void LessonFeverButton::Load(std::shared_ptr<Sprite>& slot, const char* file) {
  Ref<LessonFeverButton> self(this);
  std::shared_ptr<Sprite>* at = &slot;
  if (AppManager* app = AppManager::Instance())
    app->LoadSprite(this, [self, at](std::shared_ptr<Sprite> sprite) {
      if (!self) return;
      *at = std::move(sprite);
      // Until its pictures are here the button shows the layout's; each arrival redraws the look.
      self->ApplyStyle();
    }, file);
}

void LessonFeverButton::Init(const LessonFeverData& data, std::function<void()> feverStart,
                             std::function<void()> feverFinish) {
  feverStartCallback = std::move(feverStart);
  feverFinishCallback = std::move(feverFinish);
  feverData = data;
  UiSprites::LoadInto(this, gaugeBack, "circle_gauge_fever_frame.png");
  Load(gaugeOff, "circle_gauge_fever_gauge_off.png");
  Load(gaugeOn, "circle_gauge_fever_gauge_on.png");
  Load(gaugeInterval, "circle_gauge_fever_gauge_interval.png");
  Load(iconOff, "circle_gauge_fever_off.png");
  Load(iconOn, "circle_gauge_fever_on.png");
  Load(iconInterval, "circle_gauge_fever_interval.png");
  if (timeImage) {
    UiSprites::LoadInto(this, timeImage->GetComponent<Image>(), "gauge_mainicon_indication.png");
    timeImage->SetActive(false);
  }
  if (gauge) {
    gauge->type = Image::Type::Filled;
    gauge->fillAmount = LessonRules::Fill(data.fever, data.fever_max);
  }
  if (auto glow = Layout::Instantiate("Prefab/View/GlowAnimeImage")) {
    Node* g = node()->AddChild(std::move(glow));
    glowAnimeImage = g->GetComponent<GlowAnimeImage>();
  }
  // Has to follow the fill and the glow set up above: the fill decides between the off and on
  // looks, and the glow is switched here.
  ApplyStyle();
  // A fever can still be running when the screen opens. It is then resumed as if it had just been
  // started, with only the remaining time left to drain.
  if (static_cast<double>(feverData.fever_end_sec) > LessonClock::NowSeconds()) {
    if (feverStartCallback) feverStartCallback();
    StartRoutine(FeverRoutine());
  }
}

float LessonFeverButton::Fill() const { return gauge ? gauge->fillAmount : 0; }

// The interval wins over the fill. A charging gauge (status 0) looks on as soon as it is drawn
// full, before a fever is started: fill 0.99 gives 0, fill 1 gives 1.
int LessonFeverButton::StyleOf(const LessonFeverData& data, float fill) {
  if (data.status == 2) return 2;
  if (data.status == 1 || (data.status == 0 && fill >= 1)) return 1;
  return 0;
}

void LessonFeverButton::ApplyStyle() {
  int style = StyleOf(feverData, Fill());
  auto set = [](Image* image, const std::shared_ptr<Sprite>& sprite) {
    if (image && sprite) image->sprite = sprite;
  };
  set(gauge, style == 2 ? gaugeInterval : style == 1 ? gaugeOn : gaugeOff);
  set(icon, style == 2 ? iconInterval : style == 1 ? iconOn : iconOff);
  if (timeImage) timeImage->SetActive(style == 2);
  if (glowAnimeImage) glowAnimeImage->node()->SetActive(style == 1);
}

// Counts down the interval. Its end is decided here on LessonClock, without asking the server: the
// state returns to charging and the gauge shows the points in feverData, which FeverRoutine has
// set to 0 after a fever.
void LessonFeverButton::Update(float) {
  if (isFever || feverData.status != 2) return;
  double left = static_cast<double>(feverData.fever_recast_sec) - LessonClock::NowSeconds();
  if (left < 0) {
    feverData.status = 0;
    if (gauge) gauge->fillAmount = LessonRules::Fill(feverData.fever, feverData.fever_max);
    ApplyStyle();
    return;
  }
  if (timelabel) {
    // Rounded up, so that 0.2 seconds left still reads as one second and the label does not show
    // zero while the interval lasts.
    std::string text = ExtensionTimeSpan::ToPattern(TimeSpan::FromSeconds(std::ceil(left)), ":", ":");
    // This runs each frame, but the text changes about once a second; the label is left alone in
    // between.
    if (timelabel->text != text) timelabel->SetText(text);
  }
}

void LessonFeverButton::SetInteractable(bool on) {
  if (auto* button = node()->GetComponentInChildren<Button>(true)) button->interactable = on;
}

// A full gauge requests a fever, and a gauge in its interval requests the product that ends the
// interval. In the other states a press does nothing. requesting_ stays set from the call to its
// answer or its drop, so repeated presses cannot send a second request.
void LessonFeverButton::OnClick() {
  WebManager* web = WebManager::Instance();
  if (!web || requesting_ || isFever) return;
  // A request that failed and was given up (its alert answered) frees the button, as an answer does.
  auto freeOnDrop = [this] { return WebManager::Guard(this, [this] { requesting_ = false; }); };
  if (feverData.status == 0 && feverData.fever >= feverData.fever_max) {
    requesting_ = true;
    web->Call(ApiPaths::LessonFever, WebManager::Guard(this, [this](const LessonFeverStartData& answer) {
                requesting_ = false;
                if (!feverStartCallback) return;
                // Stored before the routine starts, because FeverRoutine reads fever_end_sec and
                // fever_sec from feverData.
                feverData = answer.fever;
                feverStartCallback();
                StartRoutine(FeverRoutine());
              }),
              ERROR_ACT_DETAIL_TYPE::none, freeOnDrop());
    return;
  }
  if (feverData.status == 2) {
    requesting_ = true;
    web->Call(ApiPaths::ShopLessonRecast, WebManager::Guard(this, [this](const ShopsData& shops) {
                requesting_ = false;
                // Without a product there is nothing to offer. requesting_ is already cleared, so
                // the button can be pressed again.
                if (shops.shops.empty() || shops.shops[0].products.empty()) return;
                const ShopProductData& product = shops.shops[0].products[0];
                BuyPopupData data = ProductPurchase(product, "shopBuy_title", "shopBuy_info",
                                                    "shopBuyComplete_title", "shopBuyComplete_info");
                // The popup may outlive this button, so its callback holds a Ref and does nothing
                // once the button is gone.
                Ref<LessonFeverButton> self(this);
                data.callback = [self] {
                  if (LessonFeverButton* b = self.get()) b->DidBuySkipRecast();
                };
                if (PopupManager* popups = PopupManager::Instance())
                  popups->OpenPopupWithData(CommonBuyPopup::kName, data);
              }),
              ERROR_ACT_DETAIL_TYPE::none, freeOnDrop());
  }
}

void LessonFeverButton::DidBuySkipRecast() {
  feverData.fever = feverData.fever_max;
  feverData.status = 0;
  ApplyStyle();
}

// New values during a fever do not disturb the drain, because FeverRoutine took its duration at
// the start. They still count afterwards: the interval that follows uses the newest
// fever_recast_sec.
void LessonFeverButton::UpdateFever(const LessonFeverData& data) {
  feverData = data;
  if (feverData.status == 0 && !isFever) StartRoutine(GaugeRoutine());
}

// Moves the fill from where it is drawn now to the new value within kGaugeSeconds. From 0.2 to 3
// of 10 points, it stands at 0.225 after 0.1 of the 0.4 seconds. The divisor is at least 1, so a
// fever_max of 0 does not divide by zero.
Routine LessonFeverButton::GaugeRoutine() {
  float from = Fill(), target = static_cast<float>(feverData.fever) / std::max(feverData.fever_max, 1);
  float t = 0;
  while (gauge && t < kGaugeSeconds) {
    t += Dt();
    gauge->fillAmount = std::clamp(from + (target - from) * std::min(t / kGaugeSeconds, 1.0f), 0.0f, 1.0f);
    co_await NextFrame();
  }
  // StyleOf judges a charging gauge by its drawn fill, so the change to the on look waits until
  // the animation has arrived.
  if (gauge && target >= 1) ApplyStyle();
}

// Drains the gauge from the share of the fever still left down to 0. With fever_sec 30 and 15
// seconds left it starts at 0.5, and 5 seconds later it shows 0.5 * (1 - 5/15), about 0.33. The
// clock is read once; after that, frame times are added up.
Routine LessonFeverButton::FeverRoutine() {
  isFever = true;
  SetInteractable(false);
  float duration = static_cast<float>(static_cast<double>(feverData.fever_end_sec) - LessonClock::NowSeconds());
  float startFill = LessonRules::FeverStartFill(duration, feverData.fever_sec);
  float elapsed = 0;
  while (gauge) {
    // Written before the end test, so the last pass leaves the gauge at exactly 0. A fever that is
    // already over gets 0 too and ends without waiting for a frame.
    gauge->fillAmount = duration > 0 ? startFill * (1 - std::min(elapsed / duration, 1.0f)) : 0;
    if (elapsed >= duration) break;
    elapsed += Dt();
    co_await NextFrame();
  }
  // Clearing isFever and setting status 2 together hand the gauge over to Update. The callback
  // comes last, so it finds the button already in its interval look.
  isFever = false;
  SetInteractable(true);
  feverData.status = 2;
  feverData.fever = 0;
  ApplyStyle();
  if (feverFinishCallback) feverFinishCallback();
}

void LessonFeverButton::OnDestroy() {
  UiSprites::Release(this);
  gaugeBack = gauge = icon = nullptr;
  timeImage = nullptr;
  timelabel = nullptr;
  glowAnimeImage = nullptr;
  gaugeOff = gaugeOn = gaugeInterval = iconOff = iconOn = iconInterval = nullptr;
}

// --- glow ---

void GlowAnimeImage::Awake() { animeImage = node()->GetComponent<Image>(); }

void GlowAnimeImage::Start() {
  Ref<GlowAnimeImage> self(this);
  for (int i = 0; i < 4; ++i) {
    char file[40];
    // The files count from 1: i = 0 loads "gene_anm_glow_menubtn01.png", whose 27 characters and
    // terminator fit the buffer.
    std::snprintf(file, sizeof file, "gene_anm_glow_menubtn%02d.png", i + 1);
    if (AppManager* app = AppManager::Instance())
      app->LoadSprite(this, [self, i](std::shared_ptr<Sprite> sprite) {
        GlowAnimeImage* g = self.get();
        if (!g) return;
        g->sprites[i] = std::move(sprite);
        if (i == 3) g->StartRoutine(g->Glow());
      }, file);
  }
}

// Shows the four sprites in a circle, 0.6 seconds a round or slightly more, since the time beyond
// kFrameSeconds is dropped at each change. OnDestroy clears animeImage, which is also what ends
// the loop.
Routine GlowAnimeImage::Glow() {
  int frame = 0;
  float timer = 0;
  if (animeImage) animeImage->sprite = sprites[0];
  while (animeImage) {
    timer += Dt();
    if (timer >= kFrameSeconds) {
      timer = 0;
      frame = (frame + 1) % 4;
      animeImage->sprite = sprites[frame];
    }
    co_await NextFrame();
  }
}

void GlowAnimeImage::OnDestroy() {
  UiSprites::Release(this);
  animeImage = nullptr;
  for (auto& s : sprites) s = nullptr;
}

// --- balloon ---

void LessonMessage::Awake() {
  Node* root = node();
  image = FindWidget<Image>(root, "Balloon");
  arrow = FindWidget<Image>(root, "Arrow");
  textLbl = FindWidget<Text>(root, "Text");
}

void LessonMessage::Init(const std::string& message, Node* targetTransform) {
  target = targetTransform;
  UiSprites::LoadInto(this, image, "gene_base_balloon.png", 105, 80, 105, 80);
  if (image) image->node()->SetActive(false);
  UiSprites::LoadInto(this, arrow, "gene_balloon_bottom.png");
  if (image) image->node()->SetActive(true);
  if (textLbl) textLbl->SetText(message);
  Ref<Node> self(node());
  Tweens::Delay(this, kSeconds, [self] {
    if (Node* n = self.get()) n->Destroy();
  });
  // Places the balloon at once, so it need not wait for the next LateUpdate to leave its layout
  // position.
  LateUpdate(0);
}

// Shifts the balloon by the distance between the two pivots. If the target is gone, the balloon
// stays where it was until its time runs out.
void LessonMessage::LateUpdate(float) {
  Node* t = target.get();
  if (!t) return;
  // World positions: the balloon's pivot onto the target's pivot.
  Rect tr = t->WorldRect();
  Rect mine = node()->WorldRect();
  Vec2 want{tr.x + tr.w * t->pivot.x, tr.y + tr.h * t->pivot.y};
  Vec2 have{mine.x + mine.w * node()->pivot.x, mine.y + mine.h * node()->pivot.y};
  Transform2D parent = node()->Parent() ? node()->Parent()->WorldTransform() : Transform2D{};
  // anchoredPosition is in the parent's units, so the world distance is divided by the parent's
  // scale: 30 world units under scale 2 move it by 15. A scale of 0 counts as 1 to avoid dividing
  // by zero.
  float sx = parent.scale.x != 0 ? parent.scale.x : 1, sy = parent.scale.y != 0 ? parent.scale.y : 1;
  node()->anchoredPosition.x += (want.x - have.x) / sx;
  node()->anchoredPosition.y += (want.y - have.y) / sy;
}

void LessonMessage::OnDestroy() {
  UiSprites::Release(this);
  image = arrow = nullptr;
  textLbl = nullptr;
}

}  // namespace hl
