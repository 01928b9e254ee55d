#pragma once
// A fake screen that records what the interpreter shows, and a harness that plays a script the way
// `heartline play` does (tap whenever reading waits, press the next pick at each choice), frame by
// frame on a fixed 1/60 s clock, with no engine at all.
#include <algorithm>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "scenario/ScenarioInterpreter.h"
#include "scenario/ScenarioRecords.h"
#include "scenario/ScenarioScreen.h"
#include "scenario/ScenarioTrace.h"

namespace hl::test {

inline constexpr float kFrame = 1.0f / 60;

class FakeScreen : public ScenarioScreen {
 public:
  // Layouts 0..layoutCount-1 exist; those in `withoutTextPanel` have no "TextPanel".
  int layoutCount = 3;
  std::set<int> withoutTextPanel;

  int shownMode = -1;
  std::map<int, std::string> labels;
  std::map<int, std::string> names;
  bool iconShown = false;
  int iconFrame = 0;
  bool inputEnabled = true;
  int inputDisabledCount = 0;
  bool choicesShown = false;
  std::vector<ScenarioChoiceData> choices;
  std::vector<int> choiceLayoutCounts;  // the count of each "NovelChoice_" layout loaded
  std::vector<BacklogData> backlog;
  std::vector<std::string> stageLog;  // "word|field0,field1,..."
  int finishCount = 0;
  int autoStops = 0;
  int loadingHides = 0;
  std::function<bool(const std::string&, const ScriptRow&)> onStage;
  std::function<void()> onFinish;

  void ShowNovelMode(int mode) override { shownMode = mode; }
  bool HasTextPanel(int mode) const override {
    return mode >= 0 && mode < layoutCount && !withoutTextPanel.count(mode);
  }
  void SetMessageLabel(int mode, const std::string& text) override { labels[mode] = text; }
  void ClearMessageLabels() override {
    for (auto& [mode, text] : labels) text.clear();
  }
  void SetNameText(int mode, const std::string& name) override { names[mode] = name; }
  void SetNextPageIcon(bool shown, int frame) override {
    iconShown = shown;
    iconFrame = frame;
  }
  int NextIconFrameCount() const override { return 4; }
  void SetInputEnabled(bool enabled) override {
    if (!enabled) ++inputDisabledCount;
    inputEnabled = enabled;
  }
  void ShowChoices(const std::vector<ScenarioChoiceData>& visible) override {
    choicesShown = true;
    choices = visible;
    choiceLayoutCounts.push_back(static_cast<int>(visible.size()));
  }
  void HideChoices() override {
    choicesShown = false;
    choices.clear();
  }
  void AddBacklog(const BacklogData& entry) override { backlog.push_back(entry); }
  bool StageCommand(const std::string& word, const ScriptRow& row, const std::string&) override {
    std::string joined;
    for (size_t i = 0; i < row.size(); ++i) joined += (i ? "," : "") + row[i];
    stageLog.push_back(word + "|" + joined);
    return onStage ? onStage(word, row) : false;
  }
  void OnAutoPlayStop() override { ++autoStops; }
  bool voicePlaying = false;  // what the voice channel answers
  bool IsVoicePlaying() const override { return voicePlaying; }
  void HideLoadingIndicator() override { ++loadingHides; }
  void OnFinishScenario() override {
    ++finishCount;
    if (onFinish) onFinish();
  }

  // The visible message of the shown layout.
  std::string Message() const {
    auto it = labels.find(shownMode);
    return it == labels.end() ? std::string() : it->second;
  }
};

// Everything a scenario run needs, wired like the real screen wires it.
struct ScenarioHarness {
  FakeScreen screen;
  SaveData saveData;
  int saves = 0;
  bool isDataSave = true;
  std::vector<ScenarioFlagData> flagDatas;
  std::vector<ScenarioChoicesData> choicesDatas;
  PlayerData player;
  std::vector<std::string> trace;
  bool ended = false;
  ScenarioTrace tracer{[this](const std::string& line) {
    if (!ended) trace.push_back(line);
  }};
  std::unique_ptr<ScenarioInterpreter> interp;

  ScenarioHarness() {
    player.firstname = "Hana";
    player.lastname = "Sato";
    player.nickname = "Hanachan";
    // The text appears letter by letter unless a test asks for the setting.
    saveData.is_text_show_at_once = false;
    screen.onFinish = [this] {
      if (ended) return;
      tracer.End(MakeEndReport(flagDatas, saveData.currentScenarioData));
      ended = true;
    };
  }

  ScenarioInterpreter& Load(std::string script) {
    interp = std::make_unique<ScenarioInterpreter>(ScenarioContext{
        .screen = &screen,
        .saveData = &saveData,
        .dataSave = [this] { ++saves; },
        .flagDatas = &flagDatas,
        .choicesDatas = &choicesDatas,
        .isDataSave = isDataSave,
        .cachedPlayer = [this]() -> const PlayerData& { return player; },
        .trace = &tracer,
    });
    interp->ReadScriptFile(script);
    return *interp;
  }

  // Starts reading at line 0, as a start without anything to resume.
  ScenarioInterpreter& Start(std::string script) {
    Load(std::move(script));
    interp->ChangeNovelMode(-1);
    interp->ReadAction();
    return *interp;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) interp->Update(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  // A tap reaches the page only while the input dispatcher is on.
  void Tap() {
    if (screen.inputEnabled) interp->OnNextPageButtonClicked();
  }

  // Plays like `heartline play`: taps whenever reading waits, presses picks at choices (1-based among
  // the visible buttons; above their number the last; 1 once the list is used up). Answers false when
  // `maxSeconds` of game time pass first.
  bool Play(const std::vector<int>& picks = {}, float maxSeconds = 600) {
    size_t nextPick = 0;
    long maxFrames = static_cast<long>(maxSeconds * 60);
    for (long f = 0; f < maxFrames && !ended; ++f) {
      if (screen.choicesShown && screen.inputEnabled) {
        int pick = nextPick < picks.size() ? picks[nextPick++] : 1;
        int count = static_cast<int>(screen.choices.size());
        pick = std::clamp(pick, 1, count);
        interp->OnSelectChoice(screen.choices[pick - 1]);
      } else if (interp->isWaitClick) {
        Tap();
      }
      if (ended) break;
      interp->Update(kFrame);
    }
    return ended;
  }
};

inline std::vector<int> ParsePicks(const std::string& list) {
  std::vector<int> picks;
  std::stringstream ss(list);
  std::string item;
  while (std::getline(ss, item, ',')) picks.push_back(std::stoi(item));
  return picks;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

}  // namespace hl::test
