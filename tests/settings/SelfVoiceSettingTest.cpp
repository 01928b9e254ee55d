// The self-voicing row of the settings popup's reading tab: below the tab's other rows and inside the
// panel, showing the save record's switch, turning it through the real input path and saving it, and
// saying when the build has no speech engine.
#include "SettingsFixture.h"
#include "title/settings/SettingMypagePopup.h"
#include "ui/SelfVoicing.h"

namespace hl::test {
namespace {

class SelfVoiceSetting : public SettingsTest {
 protected:
  void TearDown() override {
    SelfVoicing::makeEngine = &SpeechEngine::System;
    if (auto* voicing = SelfVoicing::InstanceIfExists()) voicing->ResetEngine();
    SettingsTest::TearDown();
  }
  Node* OpenReadingTab() {
    Node* popup = Open(SettingMypagePopup::kName);
    if (!popup) return nullptr;
    Tap(Child(popup, "Tab3"));
    return popup;
  }
};

TEST_F(SelfVoiceSetting, TheRowSitsBelowTheOtherRowsInsideThePanelAndTurnsTheSwitch) {
  Node* popup = OpenReadingTab();
  ASSERT_NE(popup, nullptr);
  Node* panel = Child(popup, "Content")->Find("3");
  Node* row = Child(popup, "SelfVoiceRow");
  ASSERT_NE(row, nullptr);
  const Rect rowRect = row->WorldRect();
  const Rect panelRect = panel->WorldRect();
  for (auto& other : panel->Children()) {
    if (other.get() == row) continue;
    EXPECT_GE(other->WorldRect().y, rowRect.y + rowRect.h) << other->name << " is not overlapped";
  }
  EXPECT_GE(rowRect.y, panelRect.y) << "inside the panel";
  EXPECT_EQ(TextOf(popup, "SelfVoiceLabel"), L("settingMypagePopup_selfVoicing"));

  auto* on = Child(popup, "SelfVoiceOnToggle")->GetComponent<Toggle>();
  auto* off = Child(popup, "SelfVoiceOffToggle")->GetComponent<Toggle>();
  EXPECT_FALSE(on->isOn) << "off by default";
  EXPECT_TRUE(off->isOn);
  Tap(on->node());
  EXPECT_TRUE(AppManager::saveData.is_self_voicing);
  EXPECT_TRUE(SavedRecord().is_self_voicing);
  Shot("SettingMypage_selfVoicing");
  Tap(off->node());
  EXPECT_FALSE(SavedRecord().is_self_voicing);
  EXPECT_FALSE(on->isOn);

  // Opened again with it on: the pair shows it.
  AppManager::saveData.is_self_voicing = true;
  Popups()->CloseAllPopup();
  ASSERT_TRUE(WaitClosed(SettingMypagePopup::kName));
  popup = OpenReadingTab();
  EXPECT_TRUE(Child(popup, "SelfVoiceOnToggle")->GetComponent<Toggle>()->isOn);
  EXPECT_EQ(panel = Child(popup, "Content")->Find("3"), Child(popup, "SelfVoiceRow")->Parent());
}

TEST_F(SelfVoiceSetting, ABuildWithoutASpeechEngineSaysSoBesideThePair) {
  struct Case {
    bool engine;
    bool noteShown;
  };
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.engine ? "with an engine" : "without one");
    if (c.engine) {
      // Any engine will do: the row only asks whether there is one.
      struct Quiet : SpeechEngine {
        bool Synthesize(const std::string&, const std::atomic<bool>&, Sound&) override { return false; }
      };
      SelfVoicing::makeEngine = [] { return std::unique_ptr<SpeechEngine>(new Quiet); };
    } else {
      SelfVoicing::makeEngine = [] { return std::unique_ptr<SpeechEngine>(); };
    }
    SelfVoicing::Instance()->ResetEngine();
    Node* popup = OpenReadingTab();
    ASSERT_NE(popup, nullptr);
    Node* note = Child(popup, "SelfVoiceMissing");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->ActiveInHierarchy(), c.noteShown);
    if (c.noteShown) {
      EXPECT_EQ(TextOf(popup, "SelfVoiceMissing"), L("settingMypagePopup_selfVoicingMissing"));
      Shot("SettingMypage_selfVoicingMissing");
    }
    Popups()->CloseAllPopup();
    ASSERT_TRUE(WaitClosed(SettingMypagePopup::kName));
  }
}

}  // namespace
}  // namespace hl::test
