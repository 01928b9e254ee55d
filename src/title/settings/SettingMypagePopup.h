#pragma once
// "SettingMypage", the settings of home and of the scenario menu, in four tabs: settings (music,
// effect and voice volumes, reminders), possessed rubies, other (legal pages, help, inquiry, backup,
// renaming, back to the title) and reading (text shown at once, text speed, auto-play speed, auto
// play waiting for voices, skip of read text only). Every option change is written to the save record
// at once and the volumes apply to the sound playing.
#include <cstdint>
#include <string>

#include "ui/PopupBase.h"

namespace hl {

class ContentTab;
class Node;
class Slider;
class Text;
class Toggle;

class SettingMypagePopup : public PopupBase {
 public:
  static constexpr const char* kName = "SettingMypage";
  static constexpr int32_t kTabCount = 4;

  // The tab to open on; class-wide, 0 unless a caller sets it.
  inline static int32_t tabIndex = 0;
  int32_t nowTabIndex = -1;  // -1 before the first tab is shown

  Node* contentArea = nullptr;  // panels "0", "1", "2", "3"
  ContentTab* tabs[kTabCount] = {};
  Slider* bgmSlider = nullptr;
  Slider* seSlider = nullptr;
  Slider* voiceSlider = nullptr;
  Slider* textSpeedSlider = nullptr;  // 0 the classic typing pace .. 1 instant
  Slider* autoSpeedSlider = nullptr;  // 0 the longest wait after a page .. 1 the shortest
  Toggle* pushOnToggle = nullptr;
  Toggle* pushOffToggle = nullptr;
  Toggle* textOnToggle = nullptr;
  Toggle* textOffToggle = nullptr;
  Toggle* autoVoiceOnToggle = nullptr;
  Toggle* autoVoiceOffToggle = nullptr;
  Toggle* skipReadOnToggle = nullptr;
  Toggle* skipReadOffToggle = nullptr;

  // The auto-play slider and its wait: the slider's middle is 3 s, its ends 5 s and 1 s.
  static constexpr float kAutoWaitLongest = 5, kAutoWaitShortest = 1;
  static float AutoWaitOfSlider(float value);
  static float SliderOfAutoWait(float seconds);
  Text* totalValue = nullptr;
  Text* paidValue = nullptr;
  Text* freeValue = nullptr;

  void Awake() override;
  void Start() override;
  void LateUpdate(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "SettingMypagePopup"; }

  void OnChangeTabButtonClicked(int32_t index);
  void OnChangeBgmSlider(float value);
  void OnChangeSeSlider(float value);
  void OnChangePushToggle(bool isOn);
  void OnChangeTextSpeedToggle(bool isOn);
  void OnChangeVoiceSlider(float value);
  void OnChangeTextSpeedSlider(float value);
  void OnChangeAutoSpeedSlider(float value);
  void OnChangeAutoVoiceToggle(bool isOn);
  void OnChangeSkipReadToggle(bool isOn);
  void OnClickLawButton();
  void OnClickTermsButton();
  void OnClickPolicyButton();
  void OnClickFAQButton();
  void OnClickGoogleButton();
  void OnClickChangeNameButton();
  void OnClickBackTitleButton();
  void OnInquiryButtonClicked();
  void OnCloseButtonCliked();

 private:
  void ShowValues();
  void ShowRubies();
  // Option changes are written once per frame: a slider being dragged changes many times a frame.
  void SaveSoon() { savePending_ = true; }
  void SaveNow();
  bool savePending_ = false;
  bool leaving_ = false;
};

}  // namespace hl
