/*
 * Drives a character's button with its intimacy gauge, level-up mark and lock. Init stores the
 * room data and takes its level and value as the baseline, and later changes are recognised by
 * comparing roomData with prevLevel and prevFriendly. AddFriendly changes the value locally and
 * lets GaugeAnime move the gauge, while UpdateData replaces the data and starts LevelUp when the
 * level differs. LevelUp moves the baseline forward, which in turn lets GaugeAnime finish.
 */
#include "lesson/LessonCharaButton.h"

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "lesson/LessonFriendlyPopups.h"
#include "lesson/LessonRules.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(LessonCharaButton);

namespace {
Image* ImageOf(Node* root, const char* name) {
  Node* n = root->FindDeep(name);
  return n ? n->GetComponent<Image>() : nullptr;
}
}  // namespace

void LessonCharaButton::Awake() {
  Node* root = node();
  gaugeBack = ImageOf(root, "GaugeBack");
  gauge = ImageOf(root, "Gauge");
  icon = ImageOf(root, "Icon");
  levelUp = root->FindDeep("LevelUp");
  lockImage = root->FindDeep("Lock");
  RegisterHandler("OnCharaButtonClicked", [this] { OnClick(); });
}

void LessonCharaButton::Init(const LessonRoomData& data, std::function<void(LessonCharaButton*)> callback) {
  roomData = data;
  onClickCallback = std::move(callback);
  UiSprites::LoadInto(this, icon, data.icon_filename);
  UiSprites::LoadInto(this, gaugeBack, "circle_gauge_intimacy_frame.png");
  UiSprites::LoadInto(this, gauge, "circle_gauge_intimacy_gauge.png");
  if (levelUp) UiSprites::LoadInto(this, levelUp->GetComponent<Image>(), "icon_lesson_1up.png");
  if (lockImage) UiSprites::LoadInto(this, lockImage->GetComponent<Image>(), "gene_icon_lock.png");
  if (gauge) {
    gauge->type = Image::Type::Filled;
    gauge->fillAmount = LessonRules::Fill(data.friendly.value, data.friendly.max);
  }
  // The baseline must be set before the lock is drawn below, because IsLocked reads prevLevel.
  prevLevel = data.friendly.level;
  prevFriendly = data.friendly.value;
  if (levelUp) levelUp->SetActive(false);
  if (lockImage) lockImage->SetActive(IsLocked());
}

bool LessonCharaButton::IsLocked() const { return LessonRules::IsLocked(roomData.friendly, prevLevel); }

float LessonCharaButton::GaugeFill() const { return gauge ? gauge->fillAmount : 0; }

void LessonCharaButton::AddFriendly(int32_t value) {
  // A locked character gains nothing until its lock is lifted.
  if (IsLocked()) return;
  roomData.friendly.value += value;
  // A running animation reads the value again on each step, so a further gain needs no second
  // routine.
  if (!gaugeAnimeCoroutine.Running()) gaugeAnimeCoroutine = StartRoutine(GaugeAnime());
}

Routine LessonCharaButton::FillTo(float target, float seconds) {
  // Starts from the fill currently shown, so a changed target causes no jump. From 0.5 to 0.8 over
  // 0.2 seconds, the gauge stands at 0.65 after 0.1; the cap at 1 prevents overshooting on a long
  // frame.
  float from = gauge ? gauge->fillAmount : 0, t = 0;
  while (gauge && t < seconds) {
    t += Engine::Get().DeltaTime();
    gauge->fillAmount = from + (target - from) * std::min(t / seconds, 1.0f);
    co_await NextFrame();
  }
}

Routine LessonCharaButton::GaugeAnime() {
  for (;;) {
    const LessonFriendlyData& f = roomData.friendly;
    // Ends when level and value both equal the baseline, or when the gauge is gone. Reaching the
    // target fill alone is not enough.
    if ((f.level == prevLevel && f.value == prevFriendly) || !gauge) {
      prevLevel = f.level;
      break;
    }
    // Until a level-up records the new state the gauge follows the value (the server's answer
    // included) in steps of 0.2 seconds.
    co_await FillTo(LessonRules::Fill(f.value, f.max), kGaugeSeconds);
  }
  gaugeAnimeCoroutine.Clear();
}

void LessonCharaButton::UpdateData(const LessonRoomData& data) {
  roomData = data;
  // Only a different level starts the effect. A new value at the same level is picked up by
  // GaugeAnime if it is running.
  if (roomData.friendly.level != prevLevel) StartRoutine(LevelUp());
}

Routine LessonCharaButton::LevelUp() {
  // The baseline moves before the wait, so another update with the same level does not start the
  // effect twice and GaugeAnime stops chasing the value.
  prevLevel = roomData.friendly.level;
  prevFriendly = roomData.friendly.value;
  if (levelUp) levelUp->SetActive(true);
  co_await WaitSeconds(kLevelUpSeconds);
  if (levelUp) levelUp->SetActive(false);
  if (IsLocked()) {
    if (lockImage) lockImage->SetActive(true);
    ShowLevelPopup();
    // A locked character shows an empty gauge, whatever its stored value.
    if (gauge) gauge->fillAmount = 0;
  } else if (gauge) {
    gauge->fillAmount = LessonRules::Fill(roomData.friendly.value, roomData.friendly.max);
  }
}

void LessonCharaButton::OnClick() {
  // The callback runs for locked characters too, and before the popup, so the lock is judged on
  // the state the callback leaves behind.
  if (onClickCallback) onClickCallback(this);
  if (IsLocked()) ShowLevelPopup();
}

void LessonCharaButton::ShowLevelPopup() {
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return;
  // At the top level there is nothing left to unlock, so the maximum popup opens; below it the
  // popup receives the details of the lock.
  if (prevLevel >= roomData.friendly.level_max) {
    popups->OpenPopup(LessonFriendlyMaxPopup::kName);
  } else {
    popups->OpenPopupWithData(LessonFriendlyLockPopup::kName, roomData.friendly.lock_detail);
  }
}

void LessonCharaButton::OnDestroy() {
  UiSprites::Release(this);
  // Clearing gauge also ends the loops of FillTo and GaugeAnime, which check it on each pass.
  gaugeBack = gauge = icon = nullptr;
  levelUp = lockImage = nullptr;
}

}  // namespace hl
