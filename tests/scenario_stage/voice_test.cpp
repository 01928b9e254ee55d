// Self-voicing and the keyboard focus on the real "ScenarioScene", on the recording audio backend:
// silent by default; V turns it on and off and says so; each page is spoken with its speaker and cuts
// off the page before; the choices follow their page and the focused choice is spoken; the sound is
// recorded, not silent, and longer for a longer page; and the keys move the focus through the screen,
// its menu and a popup opened from it, Enter pressing what has the focus.
#include <gtest/gtest.h>

#include <mutex>

#include "StageTestSupport.h"
#include "engine/Input.h"
#include "engine/audio/RecorderAudioBackend.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Selectable.h"
#include "home/MypageViewController.h"
#include "scenario/ScenarioViewController.h"
#include "ui/AlertView.h"
#include "ui/PopupManager.h"
#include "ui/SelfVoicing.h"

namespace hl::test {
namespace {

// Says every text as a tone of ten samples per byte at 1 kHz, and keeps the texts it was given.
class TextLogEngine : public SpeechEngine {
 public:
  inline static std::mutex mutex;
  inline static std::vector<std::string> texts;
  inline static int samplesPerByte = 10;
  bool Synthesize(const std::string& text, const std::atomic<bool>&, Sound& out) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      texts.push_back(text);
    }
    out.rate = 1000;
    out.samples.resize(text.size() * static_cast<size_t>(samplesPerByte));
    for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = i % 2 ? 8000 : -8000;
    return true;
  }
  static std::vector<std::string> Said() {
    std::lock_guard<std::mutex> lock(mutex);
    return texts;
  }
};

class VoiceTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    MypageViewController::mypageData.current_story = StoryData{};
    ScenarioViewController::flagDatas.clear();
    ScenarioViewController::choicesDatas.clear();
    ScenarioViewController::isDataSave = true;
    ScenarioViewController::trace = &trace;
    ScenarioViewController::sendEndReport = [](const ScenarioEndReport&) {};
    AppManager::saveData.voice_volume = 0.6f;
    TextLogEngine::texts.clear();
    TextLogEngine::samplesPerByte = 10;
    UseEngine(false);
  }
  void TearDown() override {
    SelfVoicing::makeEngine = &SpeechEngine::System;
    if (auto* voicing = SelfVoicing::InstanceIfExists()) voicing->ResetEngine();
    ScenarioViewController::trace = nullptr;
    ScenarioViewController::sendEndReport = nullptr;
    StageTest::TearDown();
  }
  // The system's engine (false when this build has none) or the test's own.
  bool UseEngine(bool system) {
    if (system) SelfVoicing::makeEngine = &SpeechEngine::System;
    else SelfVoicing::makeEngine = [] { return std::unique_ptr<SpeechEngine>(new TextLogEngine); };
    SelfVoicing* voicing = SelfVoicing::Instance();
    if (!voicing) return false;
    voicing->ResetEngine();
    return voicing->CanSpeak();
  }
  void Open(const std::string& script) {
    ScenarioViewController::scriptText = script;
    SceneManager::LoadScene("ScenarioScene");
    Frames(3);
    vc = ScenarioViewController::Current();
    ASSERT_NE(vc, nullptr);
    focus = vc->node()->GetComponent<FocusNavigator>();
    ASSERT_NE(focus, nullptr);
  }
  // Lets the synthesis thread finish what it was given, then a frame plays it.
  static void Spoken() {
    SelfVoicing::Instance()->FinishSynthesis();
    Frames(1);
  }
  std::vector<AudioBackend::Record> SpeechPlays() const {
    std::vector<AudioBackend::Record> out;
    for (const auto& r : NewRecords("play"))
      if (r.clip == "speech") out.push_back(r);
    return out;
  }
  // Writes a screenshot to $HL_SCREENSHOT_DIR/<name>.png when that is set (to look at the ring).
  static void Shot(const std::string& name) {
    const char* out = std::getenv("HL_SCREENSHOT_DIR");
    if (!out || !*out) return;
    Frames(2);
    std::filesystem::create_directories(out);
    Engine::Get().Screenshot(std::string(out) + "/" + name + ".png");
  }
  std::string FocusedName() const { return focus->Focused() ? focus->Focused()->node()->name : ""; }
  // Presses Tab until the control named `name` has the focus (false when a round passes without it).
  bool TabTo(const std::string& name) {
    for (int i = 0; i < 20; ++i) {
      if (FocusedName() == name) return true;
      Press(hl::Key::Tab);
    }
    return false;
  }

  ScenarioViewController* vc = nullptr;
  FocusNavigator* focus = nullptr;
};

const char* kChoiceScript =
    "#Mika\nShall we go?\n@select,q\n@selectadd,To the harbor,left\n@selectadd,Up the hill,right\n@selectend\n"
    "*left\nWent left.\n@end\n*right\nWent right.\n";

TEST_F(VoiceTest, OffByDefaultNothingIsSpoken) {
  EXPECT_FALSE(AppManager::saveData.is_self_voicing);
  Open("One.\nTwo.\n");
  Press(hl::Key::Return);
  Spoken();
  Press(hl::Key::Tab);
  Spoken();
  EXPECT_TRUE(TextLogEngine::Said().empty());
  EXPECT_TRUE(SpeechPlays().empty());
}

TEST_F(VoiceTest, VTurnsItOnAndOffSayingSoAndIsSaved) {
  Open("One.\nTwo.\nThree.\n");
  Press(hl::Key::V);
  Spoken();
  EXPECT_TRUE(AppManager::saveData.is_self_voicing);
  EXPECT_TRUE(AppManager::DataLoad().is_self_voicing) << "written to the save file";
  Press(hl::Key::Return);
  Spoken();
  Press(hl::Key::V);
  Spoken();
  EXPECT_FALSE(AppManager::saveData.is_self_voicing);
  Press(hl::Key::Return);
  Spoken();
  EXPECT_EQ(TextLogEngine::Said(), (std::vector<std::string>{"Self-voicing on", "One.", "Two.", "Self-voicing off"}))
      << "the page on screen follows the announcement; the page after turning it off is not spoken";
  const auto plays = SpeechPlays();
  ASSERT_FALSE(plays.empty());
  EXPECT_FLOAT_EQ(plays.back().volume, 0.6f) << "at the voice volume";
}

TEST_F(VoiceTest, EachPageIsSpokenWithItsSpeakerAndCutsOffThePageBefore) {
  AppManager::saveData.is_self_voicing = true;
  Open("#Mika\nThe rain has[r]stopped.[p]\n#\nA long page that is still being spoken when the reader goes on.\nShort.\n");
  Spoken();
  Press(hl::Key::Return);
  Spoken();
  // The second page is still sounding: the next one stops it before it starts.
  const auto before = SpeechPlays();
  ASSERT_EQ(before.size(), 2u);
  Press(hl::Key::Return);
  Spoken();
  EXPECT_EQ(TextLogEngine::Said(),
            (std::vector<std::string>{"Mika: The rain has stopped.",
                                      "A long page that is still being spoken when the reader goes on.", "Short."}));
  bool stopped = false;
  for (const auto& r : NewRecords("stop")) stopped |= r.voice == before.back().voice;
  EXPECT_TRUE(stopped);
}

// "Wait for voice" holds auto play while the page is still being read aloud, as it does for a voice line.
TEST_F(VoiceTest, AutoPlayWaitingForVoiceWaitsForThePageToBeReadOut) {
  const std::string page = "This page is read aloud for five seconds";  // 40 bytes
  TextLogEngine::samplesPerByte = 125;                                // 5 s at 1 kHz
  struct Case {
    bool waitForVoice;
    float leaves;  // seconds after the page is shown
  };
  for (const Case& c : {Case{false, 3}, Case{true, 5}}) {
    SCOPED_TRACE(c.waitForVoice ? "waiting for the voice" : "not waiting");
    AppManager::saveData.currentScenarioData = CurrentScenarioData{};
    AppManager::saveData.is_self_voicing = true;
    AppManager::saveData.is_auto_wait_voice = c.waitForVoice;
    Open(page + "\nNext.\n");
    Spoken();
    ASSERT_EQ(SpeechPlays().size(), 1u);
    const float started = SpeechPlays().back().time;
    vc->OnSelectMenuAuto();
    ASSERT_TRUE(SecondsUntil([&] { return vc->Reader()->currentMessage == "Next."; }, 10) >= 0);
    const float left = static_cast<RecorderAudioBackend*>(AudioBackend::Current())->Time() - started;
    EXPECT_NEAR(left, c.leaves, 0.15f);
    vc->OnSelectMenuAuto();
    recordStart = Records().size();
  }
}

TEST_F(VoiceTest, TheSystemVoiceIsRecordedAudibleAndLongerForLongerPages) {
  if (!UseEngine(true)) GTEST_SKIP() << "built without a speech engine";
  AppManager::saveData.is_self_voicing = true;
  const std::vector<std::string> pages = {
      "Yes.",
      "The last train has gone.",
      "The last train has gone, and the platform is empty but for the two of us and the gulls.",
  };
  std::string script;
  for (const std::string& page : pages) script += page + "\n";
  Open(script);
  float previous = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(pages[i]);
    if (i > 0) Press(hl::Key::Return);
    Spoken();
    const auto plays = SpeechPlays();
    ASSERT_EQ(plays.size(), i + 1);
    EXPECT_GT(plays.back().level, 0.01f) << "not silent";
    EXPECT_GT(plays.back().length, previous * 1.3f);
    previous = plays.back().length;
  }
}

TEST_F(VoiceTest, ChoicesFollowTheirPageAndTheFocusedChoiceIsSpokenAndPressedWithEnter) {
  // The test's engine shows what is said; the system's (when the build has one) that it is heard.
  for (const bool system : {false, true}) {
    SCOPED_TRACE(system ? "the system's engine" : "the test's engine");
    if (system && !UseEngine(true)) continue;
    TextLogEngine::texts.clear();
    recordStart = Records().size();
    AppManager::saveData.currentScenarioData = CurrentScenarioData{};  // from the top, not where the last run ended
    AppManager::saveData.is_self_voicing = true;
    Open(kChoiceScript);
    Spoken();
    // The block comes with the page after it was read.
    for (int i = 0; i < 5 && vc->ChoiceButtons().empty(); ++i) Press(hl::Key::Return);
    ASSERT_EQ(vc->ChoiceButtons().size(), 2u);
    EXPECT_EQ(FocusedName(), vc->ChoiceButtons()[0]->node()->name) << "the first choice takes the focus";
    // The choices are said once their page has been said.
    ASSERT_TRUE(SecondsUntil([&] {
      Spoken();
      return SpeechPlays().size() >= 2;
    }, 10) >= 0);
    const auto said = SpeechPlays();
    EXPECT_GE(said[1].time, said[0].time + said[0].length - kFrame);

    Press(hl::Key::Down);
    Spoken();
    ASSERT_EQ(focus->Focused(), vc->ChoiceButtons()[1]);
    Shot("scenario_focus_choice");
    const auto plays = SpeechPlays();
    ASSERT_FALSE(plays.empty());
    EXPECT_GT(plays.back().length, 0.1f);
    EXPECT_GT(plays.back().level, 0.01f) << "the focused choice is heard";
    if (!system) {
      EXPECT_EQ(TextLogEngine::Said(),
                (std::vector<std::string>{"Mika: Shall we go?", "2 choices: To the harbor. Up the hill.", "Up the hill, button"}));
    }

    Press(hl::Key::Return);
    ASSERT_TRUE(SecondsUntil([&] { return vc->Reader()->currentMessage == "Went right."; }, 3) >= 0);
    EXPECT_EQ(FocusedName(), "") << "the choice went away, and the ring with it";
  }
}

TEST_F(VoiceTest, TheKeysReachTheMenuAndAPopupTakesTheFocusAndGivesItBack) {
  Open("One.\nTwo.\nThree.\n");
  ASSERT_TRUE(TabTo("MenuButton"));
  Press(hl::Key::Return);
  ASSERT_TRUE(vc->menuButton->isOn);
  EXPECT_EQ(FocusedName(), "AutoButton") << "the menu opened from the keyboard takes the focus";
  std::vector<std::string> walk;
  for (int i = 0; i < 6; ++i) {
    Press(hl::Key::Down);
    walk.push_back(FocusedName());
  }
  // Skip is offered here (no ticket), so every entry is reached, in the menu's order.
  EXPECT_EQ(walk, (std::vector<std::string>{"SkipButton", "JumpButton", "LogButton", "SettingButton", "HomeButton",
                                            "AutoButton"}));
  ASSERT_TRUE(TabTo("SettingButton"));
  Press(hl::Key::Return);
  auto* popups = PopupManager::Instance();
  ASSERT_TRUE(SecondsUntil([&] { return focus->Focused() && popups->IsOpen(ScenarioViewController::kSettingPopup); }, 2) >= 0);
  Node* popup = popups->FindPopup(ScenarioViewController::kSettingPopup);
  bool inside = false;
  for (Node* n = focus->Focused()->node(); n; n = n->Parent()) inside |= n == popup;
  EXPECT_TRUE(inside) << "the popup's own control has the focus, not " << FocusedName();
  Press(hl::Key::Tab);
  Shot("scenario_focus_settings");
  EXPECT_EQ(vc->Reader()->currentMessage, "One.") << "the Enter that pressed the entry did not also read on";

  Press(hl::Key::Escape);
  ASSERT_TRUE(SecondsUntil([&] { return !popups->IsOpen(ScenarioViewController::kSettingPopup); }, 2) >= 0);
  Frames(1);
  EXPECT_EQ(FocusedName(), "MenuButton") << "back to the screen's control the menu was opened from";
  // With the focus put away by the pointer, Enter reads on again.
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerMove, {5, 5}));
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, {5, 5}));
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, {5, 5}));
  Frames(2);
  const std::string page = vc->Reader()->currentMessage;
  Press(hl::Key::Return);
  Frames(2);
  EXPECT_NE(vc->Reader()->currentMessage, page);
}

TEST_F(VoiceTest, AConfirmAlertTakesTheFocusAtOnceWhileSelfVoicingIsOnAndEnterAnswersIt) {
  AppManager::saveData.is_self_voicing = true;
  Open("One.\nTwo.\n");
  Spoken();
  int answered = -1;
  AlertView* alert = AlertView::Init();
  ASSERT_NE(alert, nullptr);
  alert->Create("Go home?", AlertView::AlertType::cancelable_notice, [&](int32_t, int32_t index) { answered = index; });
  ASSERT_TRUE(SecondsUntil([&] { return focus->Focused() != nullptr; }, 2) >= 0) << "no key was needed";
  Node* first = focus->Focused()->node();
  bool inside = false;
  for (Node* n = first; n; n = n->Parent()) inside |= n == alert->node();
  EXPECT_TRUE(inside);
  Spoken();
  const auto said = TextLogEngine::Said();
  ASSERT_FALSE(said.empty());
  EXPECT_TRUE(said.back().ends_with(", button")) << "the focused answer is spoken: " << said.back();
  Press(hl::Key::Tab);
  ASSERT_NE(focus->Focused()->node(), first) << "two answers to move between";
  Press(hl::Key::Return);
  Frames(2);
  EXPECT_GE(answered, 0) << "Enter answered the alert";
  EXPECT_EQ(vc->Reader()->currentMessage, "One.") << "and did not read on";
}

}  // namespace
}  // namespace hl::test
