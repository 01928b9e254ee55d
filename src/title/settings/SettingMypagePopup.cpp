/*
 * Runs a settings popup whose controls edit the shared record AppManager::saveData. Awake finds
 * the widgets by node name, registers the handlers by name and copies the saved values into the
 * controls; Start then sets the labels and the currency counts and opens the first tab. A
 * control's change arrives as text, is parsed, and reaches an OnChange method that updates the
 * record in memory and marks a save as pending. LateUpdate writes the record at most once per
 * frame, and OnDestroy writes a change still waiting. The remaining handlers open pages or other
 * popups, start an inquiry mail, close the popup or go back to the title scene.
 */
#include "title/settings/SettingMypagePopup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "services/PushNotifications.h"
#include "title/settings/ChangeUserNamePopup.h"
#include "title/settings/DataSaveAndLoadPopup.h"
#include "title/settings/SelfVoiceSetting.h"
#include "title/settings/SettingWidgets.h"
#include "ui/ContentTab.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/SoundManager.h"

namespace hl {

HL_REGISTER_COMPONENT(SettingMypagePopup);

using namespace SettingWidgets;

namespace {

// A value handler gets the control's value as text; a bound argument comes the same way.
float ParseFloat(const std::string& text, float fallback) {
  // strtof leaves `end` at the start of the text when it finds no number, so "" or "abc" gives the
  // fallback, while "0.5x" still gives 0.5.
  char* end = nullptr;
  float v = std::strtof(text.c_str(), &end);
  return end && end != text.c_str() ? v : fallback;
}

void ApplyVolumes() {
  // ChangeVolume is given no value, so callers store the new volume in the save record before they
  // come here. Without a sound manager the setting is still stored.
  if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->ChangeVolume();
}

// The texts of a toggle of an on/off pair: one on its plain face, one on its chosen face.
void SetToggleKey(Toggle* toggle, const std::string& key) {
  if (!toggle) return;
  std::vector<Text*> labels;
  toggle->node()->GetComponentsInChildren<Text>(labels, true);
  for (Text* label : labels) SetKey(label, key);
}

constexpr Color kTabTextOn{1.f, 0.984f, 0.965f, 1};  // warm white on the chosen tab
constexpr Color kTabTextOff{0.29f, 0.149f, 0.251f, 1};  // plum

}  // namespace

// A widget missing from the layout leaves its pointer null, and the other methods test each
// pointer before use, so a layout may leave controls out.
void SettingMypagePopup::Awake() {
  Node* root = node();
  contentArea = root->FindDeep("Content");
  // Looks for "Tab0" to "Tab3". The number is the tab's index and also the name of its panel under
  // the content area, so the two must be kept in step.
  for (int32_t i = 0; i < kTabCount; ++i)
    tabs[i] = Find<ContentTab>(root, ("Tab" + std::to_string(i)).c_str());
  bgmSlider = Find<Slider>(root, "BgmSlider");
  seSlider = Find<Slider>(root, "SeSlider");
  voiceSlider = Find<Slider>(root, "VoiceSlider");
  textSpeedSlider = Find<Slider>(root, "TextSpeedSlider");
  autoSpeedSlider = Find<Slider>(root, "AutoSpeedSlider");
  pushOnToggle = Find<Toggle>(root, "PushOnToggle");
  pushOffToggle = Find<Toggle>(root, "PushOffToggle");
  textOnToggle = Find<Toggle>(root, "TextOnToggle");
  textOffToggle = Find<Toggle>(root, "TextOffToggle");
  autoVoiceOnToggle = Find<Toggle>(root, "AutoVoiceOnToggle");
  autoVoiceOffToggle = Find<Toggle>(root, "AutoVoiceOffToggle");
  skipReadOnToggle = Find<Toggle>(root, "SkipReadOnToggle");
  skipReadOffToggle = Find<Toggle>(root, "SkipReadOffToggle");
  totalValue = Find<Text>(root, "TotalValue");
  paidValue = Find<Text>(root, "PaidValue");
  freeValue = Find<Text>(root, "FreeValue");

  // atoi gives 0 for text that is not a number, so such an argument selects the first tab.
  RegisterHandler("OnChangeTabButtonClicked",
                  [this](const std::string& arg) { OnChangeTabButtonClicked(std::atoi(arg.c_str())); });
  RegisterHandler("OnChangeBgmSlider", [this](const std::string& arg) {
    // Unreadable text falls back to what the slider shows now, so the setting is not reset by it.
    // The 0 counts only when there is no slider. The other sliders follow the same pattern.
    OnChangeBgmSlider(ParseFloat(arg, bgmSlider ? bgmSlider->value : 0));
  });
  RegisterHandler("OnChangeSeSlider", [this](const std::string& arg) {
    OnChangeSeSlider(ParseFloat(arg, seSlider ? seSlider->value : 0));
  });
  // Only the exact text "true" means on; any other argument switches the option off. This holds
  // for all the toggle handlers here.
  RegisterHandler("OnChangePushToggle", [this](const std::string& arg) { OnChangePushToggle(arg == "true"); });
  RegisterHandler("OnChangeTextSpeedToggle",
                  [this](const std::string& arg) { OnChangeTextSpeedToggle(arg == "true"); });
  RegisterHandler("OnChangeVoiceSlider", [this](const std::string& arg) {
    OnChangeVoiceSlider(ParseFloat(arg, voiceSlider ? voiceSlider->value : 0));
  });
  RegisterHandler("OnChangeTextSpeedSlider", [this](const std::string& arg) {
    OnChangeTextSpeedSlider(ParseFloat(arg, textSpeedSlider ? textSpeedSlider->value : 0));
  });
  RegisterHandler("OnChangeAutoSpeedSlider", [this](const std::string& arg) {
    // The last fallback is 0.5 here, not 0: the middle of this slider is a wait of 3 seconds,
    // while 0 would be the longest wait.
    OnChangeAutoSpeedSlider(ParseFloat(arg, autoSpeedSlider ? autoSpeedSlider->value : 0.5f));
  });
  RegisterHandler("OnChangeAutoVoiceToggle",
                  [this](const std::string& arg) { OnChangeAutoVoiceToggle(arg == "true"); });
  RegisterHandler("OnChangeSkipReadToggle", [this](const std::string& arg) { OnChangeSkipReadToggle(arg == "true"); });
  RegisterHandler("OnClickLawButton", [this] { OnClickLawButton(); });
  RegisterHandler("OnClickTermsButton", [this] { OnClickTermsButton(); });
  RegisterHandler("OnClickPolicyButton", [this] { OnClickPolicyButton(); });
  RegisterHandler("OnClickFAQButton", [this] { OnClickFAQButton(); });
  RegisterHandler("OnClickGoogleButton", [this] { OnClickGoogleButton(); });
  RegisterHandler("OnClickChangeNameButton", [this] { OnClickChangeNameButton(); });
  RegisterHandler("OnClickBackTitleButton", [this] { OnClickBackTitleButton(); });
  RegisterHandler("OnInquiryButtonClicked", [this] { OnInquiryButtonClicked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });

  // Before the toggles start: a toggle group switching a pair later would report the change.
  ShowValues();
}

void SettingMypagePopup::Start() {
  Node* root = node();
  PopupParts::PlaceTitle(root->FindDeep("TitleArea"), "settingMypagePopup_title");
  Node* row = PopupParts::PlaceButtonRow(root->FindDeep("ButtonArea"));
  // The handler name must match the one registered in Awake letter for letter, unusual spelling
  // included, because the two are joined only by this string.
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");

  // The order is that of the tab indices: 0 settings, 1 rubies, 2 other, 3 reading. A reordered
  // entry would put a title on the wrong panel.
  const char* tabKeys[kTabCount] = {"settingMypagePopup_titleSettingTab", "settingMypagePopup_titleRubyTab",
                                    "settingMypagePopup_titleOtherTab", "settingMypagePopup_titleReadingTab"};
  for (int32_t i = 0; i < kTabCount; ++i)
    if (tabs[i]) SetKey(tabs[i]->label, tabKeys[i]);

  // The settings tab.
  SetKey(Find<Text>(root, "SoundSettingLabel"), "settingMypagePopup_soundSetting");
  SetKey(Find<Text>(root, "BgmLabel"), "settingMypagePopup_bgm");
  SetKey(Find<Text>(root, "SeLabel"), "settingMypagePopup_se");
  SetKey(Find<Text>(root, "VoiceLabel"), "settingMypagePopup_voice");
  SetKey(Find<Text>(root, "UserSettingLabel"), "settingMypagePopup_userSetting");
  SetKey(Find<Text>(root, "PushLabel"), "settingMypagePopup_push");
  SetToggleKey(pushOnToggle, "common_on");
  SetToggleKey(pushOffToggle, "common_off");
  SetKey(Find<Text>(root, "TextSpeedSettingLabel"), "settingMypagePopup_textSpeedSetting");
  SetKey(Find<Text>(root, "TextShowOnceLabel"), "settingMypagePopup_textShowOnce");
  SetToggleKey(textOnToggle, "common_on");
  SetToggleKey(textOffToggle, "common_off");

  // The reading tab (the text display rows above are on it too).
  SetKey(Find<Text>(root, "TextSpeedLabel"), "settingMypagePopup_textSpeed");
  SetKey(Find<Text>(root, "AutoSpeedLabel"), "settingMypagePopup_autoSpeed");
  SetKey(Find<Text>(root, "AutoVoiceLabel"), "settingMypagePopup_autoVoice");
  SetToggleKey(autoVoiceOnToggle, "common_on");
  SetToggleKey(autoVoiceOffToggle, "common_off");
  SetKey(Find<Text>(root, "SkipReadLabel"), "settingMypagePopup_skipReadOnly");
  SetToggleKey(skipReadOnToggle, "common_on");
  SetToggleKey(skipReadOffToggle, "common_off");
  // Panel "3" is the reading tab, so this row is added beside the reading options.
  SelfVoiceSetting::AddRow(contentArea ? contentArea->Find("3") : nullptr);

  // The ruby tab.
  SetKey(Find<Text>(root, "TotalCaption"), "settingMypagePopup_totalCurrency");
  SetKey(Find<Text>(root, "PaidCaption"), "settingMypagePopup_paidCurrency");
  SetKey(Find<Text>(root, "FreeCaption"), "settingMypagePopup_freeCurrency");
  SetKey(Find<Text>(root, "AttentionLabel"), "settingMypagePopup_currencyAttention");
  ShowRubies();

  // The other tab.
  const std::pair<const char*, const char*> buttons[] = {
      {"LawButton", "common_shikin"},           {"FAQButton", "common_faq"},
      {"TermsButton", "common_agreement"},      {"PolicyButton", "common_privacy"},
      {"InquiryButton", "settingMypagePopup_buttonInquiry"}, {"BackTitleButton", "common_title"},
  };
  for (const auto& [name, key] : buttons) SetKey(PopupParts::LabelOf(root->FindDeep(name)), key);

  // tabIndex is shared by the whole class, so a caller sets it before the popup opens. nowTabIndex
  // is still -1 at this point, which lets the call get past the test for an unchanged tab.
  OnChangeTabButtonClicked(tabIndex);
}

void SettingMypagePopup::LateUpdate(float) {
  // However many changes a frame brings, they only set the same flag, so a drag that reports five
  // values leads to one write with the last of them.
  if (savePending_) SaveNow();
}

void SettingMypagePopup::OnDestroy() {
  // If the popup goes away before the next LateUpdate, the last change would otherwise stay in
  // memory without being written.
  if (savePending_) SaveNow();
  // With the pointers cleared, the null tests in the other methods also hold once the widgets are
  // gone.
  contentArea = nullptr;
  for (auto& tab : tabs) tab = nullptr;
  bgmSlider = seSlider = voiceSlider = textSpeedSlider = autoSpeedSlider = nullptr;
  pushOnToggle = pushOffToggle = textOnToggle = textOffToggle = nullptr;
  autoVoiceOnToggle = autoVoiceOffToggle = nullptr;
  skipReadOnToggle = skipReadOffToggle = nullptr;

  totalValue = paidValue = freeValue = nullptr;
}

void SettingMypagePopup::SaveNow() {
  // Cleared before the write, so a change made while DataSave runs marks a new save instead of
  // being wiped out afterwards.
  savePending_ = false;
  AppManager::DataSave();
}

void SettingMypagePopup::ShowValues() {
  const SaveData& save = AppManager::saveData;
  // Both toggles of a pair are set, to opposite values, so the pair matches the record whatever
  // state the layout gave it.
  if (bgmSlider) bgmSlider->SetValue(save.bgm_volume, false);
  if (seSlider) seSlider->SetValue(save.se_volume, false);
  if (pushOnToggle) pushOnToggle->SetIsOn(save.is_push_notification, false);
  if (pushOffToggle) pushOffToggle->SetIsOn(!save.is_push_notification, false);
  if (textOnToggle) textOnToggle->SetIsOn(save.is_text_show_at_once, false);
  if (textOffToggle) textOffToggle->SetIsOn(!save.is_text_show_at_once, false);
  if (voiceSlider) voiceSlider->SetValue(save.voice_volume, false);
  if (textSpeedSlider) textSpeedSlider->SetValue(save.text_speed, false);
  // The record holds seconds, not a slider position, so the value is converted back: 3 s gives (5
  // - 3) / (5 - 1) = 0.5.
  if (autoSpeedSlider) autoSpeedSlider->SetValue(SliderOfAutoWait(save.auto_wait_sec), false);
  auto pair = [](Toggle* on, Toggle* off, bool value) {
    if (on) on->SetIsOn(value, false);
    if (off) off->SetIsOn(!value, false);
  };
  pair(autoVoiceOnToggle, autoVoiceOffToggle, save.is_auto_wait_voice);
  pair(skipReadOnToggle, skipReadOffToggle, save.is_skip_read_only);
}

void SettingMypagePopup::ShowRubies() {
  const PlayerData& player = MypageViewController::mypageData.player;
  // In 64 bits: two large 32-bit counts must not overflow their sum.
  int64_t paid = player.paid_currency, free = player.free_currency;
  // The total is derived here, not stored: 1200 paid and 300 free show as "1,500", "1,200" and
  // "300".
  if (totalValue) totalValue->text = FormatCount(paid + free);
  if (paidValue) paidValue->text = FormatCount(paid);
  if (freeValue) freeValue->text = FormatCount(free);
}

void SettingMypagePopup::OnChangeTabButtonClicked(int32_t index) {
  // Pressing the chosen tab again does nothing, so its panel is not switched or arranged a second
  // time.
  if (index == nowTabIndex) return;
  nowTabIndex = index;
  const std::string name = std::to_string(index);
  if (contentArea)
    for (auto& panel : contentArea->Children()) {
      // Panels are matched by node name, not by their position among the children: index 3
      // activates the panel named "3" and deactivates the others. The children may therefore be
      // reordered, but not renamed.
      panel->SetActive(panel->name == name);
      if (panel->name != name) continue;
      // Laid out now, not at the end of the frame: the panel must not show one frame unarranged.
      std::vector<LayoutGroup*> groups;
      panel->GetComponentsInChildren<LayoutGroup>(groups);
      for (LayoutGroup* group : groups) group->Arrange();
    }
  for (int32_t i = 0; i < kTabCount; ++i) {
    if (!tabs[i]) continue;
    tabs[i]->SetOn(i == index);
    if (tabs[i]->label) tabs[i]->label->style.color = i == index ? kTabTextOn : kTabTextOff;
  }
}

void SettingMypagePopup::OnChangeBgmSlider(float value) {
  // The record must be updated before ApplyVolumes, which passes no value on. The two other volume
  // handlers keep the same order.
  AppManager::saveData.bgm_volume = value;
  ApplyVolumes();
  SaveSoon();
}

void SettingMypagePopup::OnChangeSeSlider(float value) {
  AppManager::saveData.se_volume = value;
  ApplyVolumes();
  SaveSoon();
}

void SettingMypagePopup::OnChangePushToggle(bool isOn) {
  // Switching on only stores the choice here; switching off also removes the two kinds of reminder
  // already scheduled.
  AppManager::saveData.is_push_notification = isOn;
  if (!isOn) {
    // Off means no reminder at all, also none scheduled the last time the game went to the background.
    PushNotifications::DeleteScheduledNotificationByType(PushNotifications::TYPE::day1);
    PushNotifications::DeleteScheduledNotificationByType(PushNotifications::TYPE::ticket_full);
  }
  SaveSoon();
}

void SettingMypagePopup::OnChangeTextSpeedToggle(bool isOn) {
  // Despite the handler's name, this sets the separate flag for showing text at once; the typing
  // pace belongs to OnChangeTextSpeedSlider.
  AppManager::saveData.is_text_show_at_once = isOn;
  SaveSoon();
}

float SettingMypagePopup::AutoWaitOfSlider(float value) {
  // strtof also accepts "nan" and "inf", and clamp does not turn a NaN into a usable number, so a
  // value that is not finite becomes the middle of the slider.
  const float v = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : 0.5f;
  // The scale runs backwards, since a faster setting means a shorter wait: 0 gives 5 s, 0.25 gives
  // 5 - 4 * 0.25 = 4 s, and 1 gives 1 s.
  return kAutoWaitLongest - (kAutoWaitLongest - kAutoWaitShortest) * v;
}

float SettingMypagePopup::SliderOfAutoWait(float seconds) {
  if (!std::isfinite(seconds)) return 0.5f;
  // The inverse of AutoWaitOfSlider: 2 s gives (5 - 2) / 4 = 0.75. Stored waits outside 1 to 5 s
  // are held at the ends, so 10 s gives -1.25 and is shown as 0.
  return std::clamp((kAutoWaitLongest - seconds) / (kAutoWaitLongest - kAutoWaitShortest), 0.f, 1.f);
}

void SettingMypagePopup::OnChangeVoiceSlider(float value) {
  AppManager::saveData.voice_volume = value;
  ApplyVolumes();
  SaveSoon();
}

void SettingMypagePopup::OnChangeTextSpeedSlider(float value) {
  // Here a value that is not finite falls back to 0, the classic typing pace, and not to the
  // middle as for the auto-play wait.
  AppManager::saveData.text_speed = std::isfinite(value) ? std::clamp(value, 0.f, 1.f) : 0.f;
  SaveSoon();
}

void SettingMypagePopup::OnChangeAutoSpeedSlider(float value) {
  AppManager::saveData.auto_wait_sec = AutoWaitOfSlider(value);
  SaveSoon();
}

void SettingMypagePopup::OnChangeAutoVoiceToggle(bool isOn) {
  AppManager::saveData.is_auto_wait_voice = isOn;
  SaveSoon();
}

void SettingMypagePopup::OnChangeSkipReadToggle(bool isOn) {
  AppManager::saveData.is_skip_read_only = isOn;
  SaveSoon();
}

// OpenPage's answer is ignored in these four handlers, so a press does nothing visible when the
// page is not in the list.
void SettingMypagePopup::OnClickLawButton() { OpenPage("shikin", "common_shikin"); }
void SettingMypagePopup::OnClickTermsButton() { OpenPage("agreement", "common_agreement"); }
void SettingMypagePopup::OnClickPolicyButton() { OpenPage("privacy", "common_privacy"); }
void SettingMypagePopup::OnClickFAQButton() { OpenPage("faq", "common_faq"); }

void SettingMypagePopup::OnClickGoogleButton() {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup(DataSaveAndLoadPopup::kName);
}

void SettingMypagePopup::OnClickChangeNameButton() {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup(ChangeUserNamePopup::kName);
}

void SettingMypagePopup::OnClickBackTitleButton() {
  // The flag is not reset, so a second press on this popup cannot start another scene load.
  if (leaving_) return;
  leaving_ = true;
  // Every popup goes, not only this one: a scenario menu under it must not stay over the title.
  if (PopupManager* popups = PopupManager::Instance()) popups->CloseAllPopup();
  if (NavigationManager* navigation = NavigationManager::Instance()) navigation->LoadScene("TopScene", false);
}

void SettingMypagePopup::OnInquiryButtonClicked() { AppManager::OpenInquiryMail(); }

void SettingMypagePopup::OnCloseButtonCliked() { Close(); }

}  // namespace hl
