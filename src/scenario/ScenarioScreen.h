#pragma once
// What the scenario interpreter asks of its screen. The interpreter owns every rule of reading
// (which line runs, when reading stops, typing, waiting, choices); the screen only shows things and
// reports taps back. `ScenarioViewController` implements it on the real scene; tests use a fake.
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "scenario/ScenarioRecords.h"
#include "scenario/ScriptReader.h"

namespace hl {

class ScenarioScreen {
 public:
  virtual ~ScenarioScreen() = default;

  // --- text window; `mode` is a layout index (the novel mode) ---
  // Shows only the layout whose index is `mode` (-1: none) and the hide-window button only in 0.
  virtual void ShowNovelMode(int mode) = 0;
  // Whether layout `mode` has a "TextPanel" with a label (no layout: false).
  virtual bool HasTextPanel(int mode) const = 0;
  // Sets the label under "TextPanel" of layout `mode`; `text` is ready to show (tokens replaced).
  virtual void SetMessageLabel(int mode, const std::string& text) = 0;
  // Empties the "TextPanel" label of every layout.
  virtual void ClearMessageLabels() = 0;
  // Sets the label under "NamePanel" of layout `mode` and shows the panel only when `name` is not empty.
  virtual void SetNameText(int mode, const std::string& name) = 0;
  // The next-page icon: shown or hidden, and which of its frames.
  virtual void SetNextPageIcon(bool shown, int frame) = 0;
  virtual int NextIconFrameCount() const { return 1; }
  // The screen's input dispatcher; off for the whole of a timed pause.
  virtual void SetInputEnabled(bool enabled) = 0;

  // --- choices ---
  // Builds the buttons of the visible choices ("Prefab/View/NovelChoice_" + count), labels as
  // written; a pressed button calls ScenarioInterpreter::OnSelectChoice with its choice.
  virtual void ShowChoices(const std::vector<ScenarioChoiceData>& visible) = 0;
  // Hides the choice panel and destroys the buttons.
  virtual void HideChoices() = 0;

  // --- backlog view (entries carry unreplaced tokens) ---
  virtual void AddBacklog(const BacklogData& /*entry*/) {}

  // --- stage, sound and effects, forwarded by command word with the split line ---
  // `word` is the main-vocabulary word ("ch", "removeImage", "cutin", "00cutin", "bgm", "se",
  // "voice", "effect" for "quake" and "black") or "$" for a background line; `line` is the raw line.
  // Answers true when reading must stop at the next line; the callee then sets the interpreter's
  // `effectWait` (a time, or the 1000 placeholder until its work reports its length).
  virtual bool StageCommand(const std::string& /*word*/, const ScriptRow& /*row*/, const std::string& /*line*/) {
    return false;
  }

  // The voice line of the page still plays (auto play that waits for voices asks).
  virtual bool IsVoicePlaying() const { return false; }

  // --- modes and lifecycle ---
  // Auto play or skip started: show the stop button and the auto icon.
  virtual void OnAutoPlayStart() {}
  // Auto play and skip were stopped: hide the stop button, its markers and the auto icon.
  virtual void OnAutoPlayStop() {}
  // The animated auto-play icon: which of its frames.
  virtual void SetAutoIcon(int /*frame*/) {}
  virtual int AutoIconFrameCount() const { return 1; }
  // Skip, set to pass only read text, stopped at a page the player has not read: say why (and end
  // the loading indicator of a jump that was skipping).
  virtual void OnSkipStoppedAtUnread() {}
  // A choice block ended a jump: the jump's loading indicator goes.
  virtual void HideLoadingIndicator() {}
  // The script finished (the interpreter has set `isFinish`); the lifecycle reports the end. Called
  // again for every later attempt to read on, so it must be safe to repeat.
  virtual void OnFinishScenario() = 0;
};

}  // namespace hl
