// The home and scenario settings: the saved options shown and changed, the tabs, the ruby totals,
// and where each button of the other tab leads.
#include "SettingsFixture.h"
#include "core/SaveFile.h"
#include "engine/audio/AudioSource.h"
#include "title/settings/SettingMypagePopup.h"
#include "title/settings/SettingWidgets.h"
#include "services/PushNotifications.h"
#include "ui/SoundManager.h"

namespace hl::test {
namespace {

// Keeps the opened popup in a member so that the helpers and the tests can search its nodes, and
// gives each test a known first tab and a known list of pages. Tests mostly act through taps and
// then compare three places: the widget, the record in memory and the record read back from disk.
class SettingMypage : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The tab index is static and outlives the popup, and it decides which tab the next popup
    // opens on. It is set back both before and after a test so that no test depends on the one
    // that ran earlier.
    SettingMypagePopup::tabIndex = 0;
    // Each kind has its own page, so a button that opens the wrong kind is noticed. The pages
    // point at the local machine, so no outside site is needed.
    AppManager::saveData.urlDatas = {{"agreement", 1, "http://127.0.0.1:1/agreement"},
                                     {"privacy", 1, "http://127.0.0.1:1/privacy"},
                                     {"faq", 1, "http://127.0.0.1:1/faq"},
                                     {"shikin", 1, "http://127.0.0.1:1/shikin"}};
  }
  void TearDown() override {
    SettingMypagePopup::tabIndex = 0;
    SettingsTest::TearDown();
  }
  // Replaces the stored popup on each call. After closing and reopening, the component pointer
  // from the earlier call is stale and has to be taken from the new return value, which is null
  // when the popup did not open.
  SettingMypagePopup* OpenSettings() {
    popup = Open(SettingMypagePopup::kName);
    return popup ? popup->GetComponent<SettingMypagePopup>() : nullptr;
  }
  // The names of the content panels shown.
  std::vector<std::string> ShownPanels() const {
    // Returns a list and not a single name, so a test sees both a panel left visible and one that
    // is missing.
    std::vector<std::string> out;
    for (auto& panel : Child(popup, "Content")->Children())
      if (panel->ActiveSelf()) out.push_back(panel->name);
    return out;
  }
  Node* popup = nullptr;
};

using Names = std::vector<std::string>;

std::string ReadAll(const std::string& path) {
  std::string bytes;
  SaveFile::ReadAll(path, bytes);
  return bytes;
}

TEST_F(SettingMypage, OpensOnTheSettingsTabShowingTheSavedOptionsWithoutWritingThem) {
  // The two volumes differ, and so do the two switches, so controls wired to each other's option
  // would show up.
  AppManager::saveData.bgm_volume = 0.3f;
  AppManager::saveData.se_volume = 0.8f;
  AppManager::saveData.is_push_notification = true;
  AppManager::saveData.is_text_show_at_once = false;
  AppManager::DataSave();
  // Taken after the save, so the file already holds these values and any later write that changes
  // a byte is seen.
  const std::string before = ReadAll(AppManager::SAVEDATA_PATH);
  SettingMypagePopup* s = OpenSettings();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->nowTabIndex, 0);
  EXPECT_EQ(ShownPanels(), Names{"0"});
  EXPECT_FLOAT_EQ(s->bgmSlider->value, 0.3f);
  EXPECT_FLOAT_EQ(s->seSlider->value, 0.8f);
  EXPECT_TRUE(s->pushOnToggle->isOn);
  EXPECT_FALSE(s->pushOffToggle->isOn);
  EXPECT_FALSE(s->textOnToggle->isOn);
  EXPECT_TRUE(s->textOffToggle->isOn);
  // Setting a slider or toggle while filling the popup could run the same handlers as a user's
  // change; these checks make sure the record stays as it was.
  EXPECT_TRUE(AppManager::saveData.is_push_notification) << "showing a value is no change";
  EXPECT_FALSE(AppManager::saveData.is_text_show_at_once);
  EXPECT_EQ(ReadAll(AppManager::SAVEDATA_PATH), before) << "opening writes nothing";
  EXPECT_EQ(TextOf(popup, "BgmLabel"), L("settingMypagePopup_bgm"));
  // Searched inside the toggle, so that the label found is the one belonging to the off half.
  EXPECT_EQ(TextOf(Child(popup, "PushOffToggle"), "Label"), L("common_off"));
}

TEST_F(SettingMypage, TabsShowExactlyTheirPanelAndAClassWideTabPicksTheFirst) {
  SettingMypagePopup* s = OpenSettings();
  ASSERT_NE(s, nullptr);
  struct Step {
    int tap;
    Names panels;
  };
  // Tab 1 is tapped twice in a row to show that tapping the active tab leaves it active and its
  // panel visible.
  for (const Step& step : {Step{1, {"1"}}, Step{1, {"1"}}, Step{2, {"2"}}, Step{0, {"0"}}}) {
    // Through the real input path: the tab must be the top thing under the pointer.
    Tap(Child(popup, "Tab" + std::to_string(step.tap)));
    EXPECT_EQ(s->nowTabIndex, step.tap);
    EXPECT_EQ(ShownPanels(), step.panels);
    // Looks at all the tabs and not just the tapped one, so a highlight left on the previous tab
    // fails.
    for (int i = 0; i < SettingMypagePopup::kTabCount; ++i)
      EXPECT_EQ(Shown(Child(popup, "Tab" + std::to_string(i))->FindDeep("activeBgImage")), i == step.tap);
  }
  Popups()->CloseAllPopup();
  ASSERT_TRUE(WaitClosed(SettingMypagePopup::kName));
  // Set while no popup is open, because the index is read at opening.
  SettingMypagePopup::tabIndex = 2;
  s = OpenSettings();
  EXPECT_EQ(s->nowTabIndex, 2);
  EXPECT_EQ(ShownPanels(), Names{"2"});
}

TEST_F(SettingMypage, DraggingAVolumeAppliesItToThePlayingSoundAndStoresIt) {
  SoundManager* sound = SoundManager::Instance();
  ASSERT_NE(sound, nullptr);
  SettingMypagePopup* s = OpenSettings();
  ASSERT_NE(s, nullptr);
  // The pointer positions below are fractions of this rectangle's width at half its height, so the
  // test holds wherever the layout puts the slider.
  Rect track = s->bgmSlider->node()->WorldRect();
  // A press at a quarter of the track, then a drag to three quarters.
  InputEvent e;
  e.type = InputEvent::Type::PointerDown;
  e.position = ScreenPoint({track.x + track.w * 0.25f, track.y + track.h / 2});
  Engine::Get().InjectEvent(e);
  // The injected event takes effect when the engine runs a frame.
  Frames(1);
  EXPECT_NEAR(sound->bgmSource->volume, 0.25f, 0.01f) << "applied at the press";
  for (float t : {0.4f, 0.6f, 0.75f}) {
    e.type = InputEvent::Type::PointerMove;
    e.position = ScreenPoint({track.x + track.w * t, track.y + track.h / 2});
    Engine::Get().InjectEvent(e);
    Frames(1);
    EXPECT_NEAR(sound->bgmSource->volume, t, 0.01f) << "applied while dragging";
    // Read back from the file after each single frame: a drag is stored as it goes, without
    // waiting for the release.
    EXPECT_NEAR(SavedRecord().bgm_volume, t, 0.01f) << "stored by the end of the frame";
  }
  // The event still carries the last move's position, so the release happens at three quarters and
  // must not change the value.
  e.type = InputEvent::Type::PointerUp;
  Engine::Get().InjectEvent(e);
  Frames(1);
  EXPECT_NEAR(AppManager::saveData.bgm_volume, 0.75f, 0.01f);
  // The effects volume still has its starting 0.5, which shows that the music slider touches only
  // its own channel.
  EXPECT_NEAR(sound->seSource->volume, 0.5f, 0.01f) << "the effects keep theirs";

  // Sets the value without the pointer, hence the tighter tolerance than for the dragged slider.
  s->seSlider->SetValue(0.2f);
  Frames(1);
  EXPECT_NEAR(sound->seSource->volume, 0.2f, 0.001f);
  EXPECT_NEAR(SavedRecord().se_volume, 0.2f, 0.001f);

  Popups()->CloseAllPopup();
  ASSERT_TRUE(WaitClosed(SettingMypagePopup::kName));
  // Replaces the record in memory with the one on disk, so the values checked below can only have
  // come through the file.
  AppManager::saveData = SavedRecord();  // as after a restart
  s = OpenSettings();
  EXPECT_NEAR(s->bgmSlider->value, 0.75f, 0.01f);
  EXPECT_NEAR(s->seSlider->value, 0.2f, 0.001f);
}

TEST_F(SettingMypage, TheOnOffPairsStoreTheirOption) {
  struct Case {
    const char* toggle;
    bool push, text;  // stored afterwards
  };
  // Both options start on, so the first tap on an off half is a real change.
  AppManager::saveData.is_push_notification = true;
  AppManager::saveData.is_text_show_at_once = true;
  SettingMypagePopup* s = OpenSettings();
  ASSERT_NE(s, nullptr);
  // A row lists both options, so a tap that changes the other pair's option is caught as well.
  // From on/on, the stored push and text values go off/on, off/on again, off/off, on/off and
  // on/on. The repeated PushOffToggle shows that tapping the half that is already on does not flip
  // the pair back.
  const Case steps[] = {
      {"PushOffToggle", false, true}, {"PushOffToggle", false, true}, {"TextOffToggle", false, false},
      {"PushOnToggle", true, false},  {"TextOnToggle", true, true},
  };
  for (const Case& c : steps) {
    SCOPED_TRACE(c.toggle);
    // The text display pair is on the reading tab.
    Tap(Child(popup, std::string(c.toggle).starts_with("Text") ? "Tab3" : "Tab0"));
    Tap(Child(popup, c.toggle));
    EXPECT_EQ(AppManager::saveData.is_push_notification, c.push);
    EXPECT_EQ(AppManager::saveData.is_text_show_at_once, c.text);
    // The record in memory is checked above and the one on disk here, since a handler could update
    // the first and fail to save.
    SaveData saved = SavedRecord();
    EXPECT_EQ(saved.is_push_notification, c.push);
    EXPECT_EQ(saved.is_text_show_at_once, c.text);
    EXPECT_NE(s->pushOnToggle->isOn, s->pushOffToggle->isOn) << "exactly one of a pair is on";
    EXPECT_EQ(s->pushOnToggle->isOn, c.push);
    EXPECT_EQ(s->textOnToggle->isOn, c.text);
  }
}

TEST_F(SettingMypage, TheReadingOptionsOpenAsBeforeAndEachControlStoresItsOption) {
  SoundManager* sound = SoundManager::Instance();
  ASSERT_NE(sound, nullptr);
  SettingMypagePopup* s = OpenSettings();
  ASSERT_NE(s, nullptr);
  // A fresh record: the classic typing pace, the 3 s wait in the slider's middle, no voice wait.
  EXPECT_FLOAT_EQ(s->textSpeedSlider->value, 0);
  EXPECT_FLOAT_EQ(s->autoSpeedSlider->value, 0.5f);
  EXPECT_FLOAT_EQ(s->voiceSlider->value, 0.5f);
  EXPECT_FALSE(s->autoVoiceOnToggle->isOn);
  EXPECT_TRUE(s->autoVoiceOffToggle->isOn);
  EXPECT_FALSE(s->skipReadOnToggle->isOn) << "skip passes every page unless asked";
  EXPECT_TRUE(s->skipReadOffToggle->isOn);
  Tap(Child(popup, "Tab3"));
  EXPECT_EQ(ShownPanels(), Names{"3"});
  EXPECT_EQ(TextOf(popup, "TextSpeedLabel"), L("settingMypagePopup_textSpeed"));

  // The slider is set to a value other than the effects' 0.5, so the two channels can be told
  // apart in the next checks.
  s->voiceSlider->SetValue(0.2f);
  Frames(1);
  EXPECT_NEAR(sound->voiceSource->volume, 0.2f, 0.001f) << "applied to the voice channel";
  EXPECT_NEAR(sound->seSource->volume, 0.5f, 0.001f);
  EXPECT_NEAR(SavedRecord().voice_volume, 0.2f, 0.001f);

  struct Step {
    float autoSlider;
    float wait;  // stored seconds
  };
  // The slider runs against the wait: full left is the longest, full right the shortest, and the
  // wait is 5 - 4 * slider seconds. So 0.25 gives 5 - 1 = 4. That row comes last on purpose, as
  // 0.25 is the value the reopened popup is checked against below.
  for (const Step& step : {Step{0, 5}, Step{1, 1}, Step{0.5f, 3}, Step{0.25f, 4}}) {
    s->autoSpeedSlider->SetValue(step.autoSlider);
    Frames(1);
    EXPECT_NEAR(SavedRecord().auto_wait_sec, step.wait, 0.001f) << step.autoSlider;
  }
  s->textSpeedSlider->SetValue(1);
  // These taps work because the reading tab was opened above; a toggle on a hidden panel could not
  // be reached by the pointer.
  Tap(Child(popup, "AutoVoiceOnToggle"));
  Tap(Child(popup, "SkipReadOnToggle"));
  Frames(1);
  SaveData saved = SavedRecord();
  EXPECT_FLOAT_EQ(saved.text_speed, 1);
  EXPECT_TRUE(saved.is_auto_wait_voice);
  EXPECT_TRUE(saved.is_skip_read_only);
  EXPECT_EQ(TextOf(popup, "SkipReadLabel"), L("settingMypagePopup_skipReadOnly"));
  EXPECT_FALSE(s->autoVoiceOffToggle->isOn) << "exactly one of a pair is on";

  Popups()->CloseAllPopup();
  ASSERT_TRUE(WaitClosed(SettingMypagePopup::kName));
  AppManager::saveData = SavedRecord();  // as after a restart
  s = OpenSettings();
  EXPECT_FLOAT_EQ(s->textSpeedSlider->value, 1);
  // The record keeps seconds, so this also checks the way back: a stored wait of 4 must place the
  // slider at 0.25 again.
  EXPECT_NEAR(s->autoSpeedSlider->value, 0.25f, 0.001f);
  EXPECT_NEAR(s->voiceSlider->value, 0.2f, 0.001f);
  EXPECT_TRUE(s->autoVoiceOnToggle->isOn);
  EXPECT_TRUE(s->skipReadOnToggle->isOn);
  EXPECT_FALSE(s->skipReadOffToggle->isOn);
}

TEST_F(SettingMypage, RemindersSwitchedOffAreCancelledAndNoneIsScheduledAgain) {
  PushNotifications::Init();  // as the game's start-up does
  PushNotifications::RecordingScheduler* scheduler = PushNotifications::Recording();
  // The test needs the scheduler that records its entries, since it reads the list of pending
  // reminders directly.
  ASSERT_NE(scheduler, nullptr);
  // Drops whatever start-up scheduled, so the counts below belong to this test alone.
  scheduler->scheduled.clear();
  AppManager::saveData.is_push_notification = true;
  // A fixed recovery time is supplied through this static hook so that the tickets reminder is
  // scheduled next to the come-back one. The hook is cleared at the end, or later tests would
  // inherit it.
  AppManager::ticketRecoverTime = [] { return int64_t{4102444800}; };
  // Going to the background is what schedules the reminders, so this must come before the switch
  // is turned off; otherwise there would be nothing to cancel.
  AppManager::OnApplicationPause(true);  // the last time the game went to the background
  ASSERT_EQ(scheduler->scheduled.size(), 2u) << "a come-back and a tickets-full reminder";
  AppManager::OnApplicationFocus(true);
  EXPECT_EQ(scheduler->scheduled.size(), 2u) << "coming back keeps them scheduled";

  OpenSettings();
  Tap(Child(popup, "PushOffToggle"));
  EXPECT_TRUE(scheduler->scheduled.empty()) << "switched off, the pending ones go too";
  // The stored list of reminders has to be emptied as well as the scheduler, because the record is
  // what survives a restart.
  EXPECT_TRUE(SavedRecord().pushDatas.empty());
  AppManager::saveData = SavedRecord();  // even after a restart
  // Pausing scheduled two reminders above; with the switch loaded as off from disk, the same call
  // must add none.
  AppManager::OnApplicationPause(true);
  EXPECT_TRUE(scheduler->scheduled.empty());
  AppManager::ticketRecoverTime = nullptr;
}

TEST_F(SettingMypage, TheRubyTabAddsPaidAndFreeFromTheHomeRecord) {
  MypageViewController::mypageData.player.paid_currency = 1000;
  MypageViewController::mypageData.player.free_currency = 250;
  OpenSettings();
  Tap(Child(popup, "Tab1"));
  // The total is computed from the two amounts, 1000 + 250, and all three are shown with
  // separators.
  EXPECT_EQ(TextOf(popup, "TotalValue"), "1,250");
  EXPECT_EQ(TextOf(popup, "PaidValue"), "1,000");
  EXPECT_EQ(TextOf(popup, "FreeValue"), "250");
  EXPECT_EQ(TextOf(popup, "AttentionLabel"), L("settingMypagePopup_currencyAttention"));
}

// Needs no fixture, as the formatter is called directly without a popup.
TEST(SettingCounts, ThousandsSeparators) {
  struct Case {
    int64_t value;
    const char* text;
  };
  // 999 and 1000 lie on either side of the first separator, and -1250 shows that the sign is not
  // counted as a digit. INT64_MIN has no positive counterpart in int64_t, so a formatter that
  // simply negated the value would overflow on it.
  for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{4294967294, "4,294,967,294"},
                        Case{-1250, "-1,250"}, Case{INT64_MIN, "-9,223,372,036,854,775,808"}})
    EXPECT_EQ(SettingWidgets::FormatCount(c.value), c.text) << c.value;
}

TEST_F(SettingMypage, TheOtherTabOpensPagesMailPopupsAndTheTitle) {
  struct PageCase {
    const char* handler;
    const char* url;
    const char* titleKey;
  };
  const PageCase pages[] = {
      {"OnClickLawButton", "http://127.0.0.1:1/shikin", "common_shikin"},
      {"OnClickTermsButton", "http://127.0.0.1:1/agreement", "common_agreement"},
      {"OnClickPolicyButton", "http://127.0.0.1:1/privacy", "common_privacy"},
      {"OnClickFAQButton", "http://127.0.0.1:1/faq", "common_faq"},
  };
  OpenSettings();
  Tap(Child(popup, "Tab2"));
  for (const PageCase& c : pages) {
    SCOPED_TRACE(c.handler);
    // Cleared for each page so that the size check below counts only the view this button opened.
    webViews.clear();
    Tap(ButtonFor(popup, c.handler)->node());
    ASSERT_EQ(webViews.size(), 1u);
    EXPECT_EQ(webViews[0]->loadedUrls, std::vector<std::string>{c.url});
    auto* view = webViews[0]->node()->GetComponentInParent<WebViewController>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(TextOf(view->titleArea, "Text"), L(c.titleKey));
    view->OnCloseButtonCliked();
    // Gives the closed page time to go away, since the next tap must reach a button of the popup
    // underneath.
    Seconds(0.3f);
  }

  // The list of opened addresses keeps growing, so the test compares its length before and after
  // instead of expecting a fixed number.
  size_t mails = Platform::OpenedUrls().size();
  Press(popup, "OnInquiryButtonClicked");
  ASSERT_EQ(Platform::OpenedUrls().size(), mails + 1);
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test.
  EXPECT_EQ(Platform::OpenedUrls().back().rfind("mailto:", 0), 0u);

  Press(popup, "OnClickGoogleButton");
  EXPECT_TRUE(Popups()->IsOpen("DataSaveAndLoad"));
  // Closed by name so that the settings popup stays open for the next button.
  Popups()->ClosePopup("DataSaveAndLoad");
  Press(popup, "OnClickChangeNameButton");
  EXPECT_TRUE(Popups()->IsOpen("ChangeUserName"));
  // The rename popup is left open on purpose: the title button then has two popups to close and
  // not just its own.
  ASSERT_TRUE(WaitShown("ChangeUserName"));

  Press(popup, "OnClickBackTitleButton");
  // Closing and loading take several frames, so both conditions are awaited together.
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "TopScene" && Popups()->PopupCount() == 0; }))
      << "every popup closed, the title loaded";
}

TEST_F(SettingMypage, APageMissingFromTheListOpensNothing) {
  // Covers two ways of having no page: the faq entry is listed with an empty address, while the
  // law and policy pages are not listed at all.
  AppManager::saveData.urlDatas = {{"faq", 1, ""}, {"agreement", 2, "http://127.0.0.1:1/terms"}};
  OpenSettings();
  Tap(Child(popup, "Tab2"));
  for (const char* handler : {"OnClickLawButton", "OnClickPolicyButton", "OnClickFAQButton"}) {
    Press(popup, handler);
    // The list is not cleared between the handlers, so a view opened by an earlier one would still
    // be seen, and the single view counted at the end must come from the terms button.
    EXPECT_TRUE(webViews.empty()) << handler;
  }
  Press(popup, "OnClickTermsButton");
  EXPECT_EQ(webViews.size(), 1u) << "the one listed page opens";
}

TEST_F(SettingMypage, FitsTheNarrowScenarioScreen) {
  StartScene("ScenarioScene");
  Popups()->ResetPopupManager();
  OpenSettings();
  ASSERT_NE(popup, nullptr);
  // The popup's rectangle is compared with the game area on all four sides; touching an edge
  // counts as fitting.
  Rect area = Popups()->gameArea->WorldRect();
  Rect r = popup->WorldRect();
  EXPECT_LE(area.x, r.x);
  EXPECT_LE(r.x + r.w, area.x + area.w);
  EXPECT_LE(area.y, r.y);
  EXPECT_LE(r.y + r.h, area.y + area.h);
  Tap(Child(popup, "Tab1"));
  EXPECT_EQ(ShownPanels(), Names{"1"}) << "its tabs take taps there too";
}

}  // namespace
}  // namespace hl::test
