#pragma once
// "SettingMypage", the settings of home and of the scenario menu, in three tabs: settings (music and
// effect volumes, reminders, text shown at once), possessed rubies, and other (legal pages, help,
// inquiry, backup, renaming, back to the title). Every option change is written to the save record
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
  static constexpr int32_t kTabCount = 3;

  // The tab to open on; class-wide, 0 unless a caller sets it.
  inline static int32_t tabIndex = 0;
  int32_t nowTabIndex = -1;  // -1 before the first tab is shown

  Node* contentArea = nullptr;  // panels "0", "1", "2"
  ContentTab* tabs[kTabCount] = {};
  Slider* bgmSlider = nullptr;
  Slider* seSlider = nullptr;
  Toggle* pushOnToggle = nullptr;
  Toggle* pushOffToggle = nullptr;
  Toggle* textOnToggle = nullptr;
  Toggle* textOffToggle = nullptr;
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
