#pragma once
// The life of one scenario on "ScenarioScene": its start (the story's content group first, the saved
// record kept within a chapter), the resume of a scenario left midway (`DoRestore`), the finish with
// the route help and the end report, and what follows (the next story at once, "StoryFinish" or
// "StoryEndingFinish"). The host of the scenario screen: one per screen, beside its
// ScenarioViewController on the scene's root, which calls PrepareStart, StartReading and FinishScenario.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "engine/Component.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioTrace.h"

namespace hl {

class ScenarioViewController;
struct MypageData;
struct ScriptData;

class ScenarioLifecycle : public Behaviour, public ScenarioHost {
 public:
  static constexpr int32_t kRouteChoiceParagraph = 51;  // the route help comes before its end report

  // Told when an album replay (view mode) has ended and its scene is being unloaded; the album sets it.
  inline static std::function<void()> didFinishViewMode;

  // Pages of the route-choice explanation.
  std::vector<std::string> helpImages{"help_route_01.jpg"};

  bool isSend = false;    // the end report is in flight
  bool isEnding = false;  // the story just read ended a route
  std::optional<StoryData> nextStoryData;    // from the end report's answer
  std::optional<StoryData> readedStoryData;  // the story just read, once the answer came

  void Bind(ScenarioViewController* screen) override { screen_ = screen; }

  // Start-up up to the reading: sends the player to the download screen first when the story's
  // content group is missing (answers false: the screen must not read), stops the music and keeps
  // or renews the saved record.
  bool PrepareStart() override;
  // Reads the script and starts reading: the resume when saving is on, else line 0.
  void StartReading() override;
  // The rebuild of a saved scenario: backlog, characters, background, cut-ins, music, flags; then
  // the read loop from the saved line.
  Routine DoRestore();
  bool IsRestoring() const { return restore_.Running(); }

  // Every finish of the script and every attempt to read on after it (the interpreter has set
  // `isFinish` and stopped auto play first).
  void FinishScenario() override;
  bool IsSkipOffered() const override { return !CurrentStory().use_ticket; }
  int32_t ParagraphId() const override { return CurrentStory().paragraph_id; }
  void DidStoryFinish(const MypageData& data);
  void NextStory();
  void DidCloseRouteHelp();
  void FinishScenarioWithViewMode();

  // The answer of "api/story/start.json": the scenario player's inputs, the player record, and the
  // scenario screen (re)loaded. Used by the ticket check and by the free next story.
  static void DidGetScriptData(const ScriptData& data);
  // Sets the scenario player's static inputs from a script answer.
  static void SetScenarioInputs(const ScriptData& data, bool isDataSave);
  // The story-finish popup's cancel action: every popup closed, home.
  static void OnFinishPopupCancel();
  // The story the player is at (the cached home record's current story).
  static StoryData& CurrentStory();

  const char* TypeName() const override { return "ScenarioLifecycle"; }
  void OnDestroy() override;

 private:
  void SendEndReport();
  // The saved record after the server took the report: the next paragraph starts with an empty
  // backlog, flags and choices, while the stage and the music stay.
  static void ClearReportedRecord();

  ScenarioViewController* screen_ = nullptr;
  RoutineHandle restore_;
  RoutineHandle helpClosed_;
  bool startRequested_ = false;
  bool viewModeFinished_ = false;
};

}  // namespace hl
