#pragma once
// The scenario interpreter: runs the kept lines of a script one at a time, stopping at message pages,
// timed pauses, choice blocks and the end. It knows nothing of the engine: it shows things through a
// ScenarioScreen and is driven by Update(dt) once per frame and by the screen's tap and choice calls,
// so a test can run a whole script at full speed against a fake screen.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ReadPages.h"
#include "core/SaveData.h"
#include "scenario/ScenarioChoices.h"
#include "scenario/ReplaceName.h"
#include "scenario/ScenarioRecords.h"
#include "scenario/ScenarioScreen.h"
#include "scenario/ScenarioTrace.h"
#include "scenario/ScriptReader.h"

namespace hl {

// Everything the interpreter works on, set once by its owner (the screen controller hands over its
// static inputs here).
struct ScenarioContext {
  ScenarioScreen* screen = nullptr;
  SaveData* saveData = nullptr;                 // settings and `currentScenarioData`
  std::function<void()> dataSave{};             // writes the save file
  std::vector<ScenarioFlagData>* flagDatas = nullptr;             // the live flag list
  const std::vector<ScenarioChoicesData>* choicesDatas = nullptr;  // the server's view of the blocks
  bool isDataSave = true;                       // false: view mode, nothing saved or reported
  std::function<const PlayerData&()> cachedPlayer{};  // the cached player record, for its names
  ScenarioTrace* trace = nullptr;               // optional
  std::function<void(int line)> lineRun{};      // optional: each kept line's index as it runs
  ReadPages* readPages = nullptr;  // optional: each page shown is marked read; skip may stop at new ones
  int32_t paragraphId = 0;         // the story paragraph the pages belong to
};

class ScenarioInterpreter {
 public:
  explicit ScenarioInterpreter(ScenarioContext context);

  // Cuts `scriptText` into `scriptData` (normalising it in place) and indexes the labels.
  void ReadScriptFile(std::string& scriptText);

  // The read loop: runs lines from `readLineCount` until one stops reading.
  void ReadAction();
  // Once per frame: timed pauses, the delayed re-show of the text window, typing, the next-page icon.
  void Update(float dt);

  bool TextCommand(const std::string& text);
  void SetMessageText(const std::string& message);
  void SetNameText(const std::string& name);
  void DeleteMessageText();
  void StartWaiting();
  void OnNextPageButtonClicked();
  bool GotoCommand(const std::string& label);
  void ChangeNovelMode(int mode);
  void OnSelectChoice(const ScenarioChoiceData& choice);
  // Auto play and skip: shows the stop button and the auto icon and starts their routines (DoAutoPlay,
  // AutoIconAnime) for the mode in `autoSpeed`; a second start while they run changes nothing.
  void AutoPlayStart();
  void AutoPlayStop();
  void FinishScenario();
  // Reads on as skip's routine does when a page's time is up (the writers' fast path of `play --skip`
  // reads many pages a frame this way, leaving the routine as it would have been).
  void ReadOnAsSkip();
  std::string ReplaceName(const std::string& text) const;
  // The identity of a page of this scenario in its ReadPages, as its backlog entry knows it.
  uint64_t PageKey(const std::string& name, const std::string& message) const {
    return ReadPages::PageKey(context_.paragraphId, name, message);
  }
  // A skip switched on over a page shown before it started (carried over from the last scenario)
  // stops there when the page is new to the player and skip passes read text only.
  void HoldSkipAtShownPage();

  bool IsChoiceBlockOpen() const { return currentChoices.has_value(); }
  // A resumed scenario that stops at a choice before showing any page: the last page of the saved
  // backlog goes back into the text window under the buttons, as when the block was first shown
  // (unless the lines read since then cleared or wrote the window themselves).
  void RestorePageUnderChoice(const std::vector<BacklogData>& backlog);
  const std::vector<ScenarioChoiceData>& VisibleChoices() const { return visibleChoices_; }
  bool IsTyping() const { return typing_.running; }
  bool IsNextIconShown() const { return icon_.running; }
  bool IsAutoPlayRunning() const { return autoPlay_.running; }
  bool IsAutoIconRunning() const { return autoIcon_.running; }
  // Seconds auto play has counted on the page waiting now (0 while it is not counting).
  float AutoPlayWaited() const { return autoPlay_.counting ? autoPlay_.elapsed : 0; }
  // Writes the save file now, or with the read in progress when one runs (the stage saves this way).
  void RequestSave() { Save(); }
  // The text the typing has put into the label so far.
  const std::string& TypedText() const { return typing_.label; }
  const std::string& DisplayedName() const { return displayedName_; }
  // The line where reading goes on after the open block when its chosen label does not exist.
  int ChoiceContinueLine() const { return choiceContinueLine_; }

  // Reading stops when one read passes more jumps than this without stopping: the script loops. A
  // warning naming the script line goes to the standard error.
  static constexpr long kMaxJumpsPerRead = 100000;
  // The 1-based line of the source text that kept line `line` came from.
  int SourceLine(int line) const;

  // --- reading state, as the screen controller's members ---
  std::vector<std::string> scriptData;
  bool selectionInScenario = false;
  int32_t novelMode = 0;
  int32_t readLineCount = 0;
  bool isWaitClick = false;
  int32_t autoSpeed = 0;  // 0 manual, 1 auto, 2 skip
  bool jumpScenario = false;
  float textSpeed = 0.02f;
  float autoWaitTime = 3;     // seconds auto play leaves a fully shown page, unless the save record sets it
  // The wait of auto play: the save record's choice, or `autoWaitTime` when that is not a usable time.
  float AutoWaitTime() const;
  static constexpr float kSkipWaitTime = 0.01f;
  static constexpr float kAutoIconHold = 1.2f;
  static constexpr float kAutoIconFrameTime = 0.1f;
  std::string showingText;
  bool textSkip = false;
  bool isDecided = false;
  std::string currentName;     // tokens unreplaced
  std::string currentMessage;  // tokens unreplaced
  std::string currentVoice;
  std::optional<ScenarioChoicesData> currentChoices;
  float effectWait = -1;  // -1 none; above 0 seconds left; 0 the pause has just ended
  bool startWait = true;
  bool restoreWait = false;
  bool autoFreeze = false;
  float delTextTime = -1;
  bool isFinish = false;
  bool nextStoryKnown = false;  // the end report's answer has come: a tap continues

 private:
  // Where the choice blocks and branches end, found once per script (see IndexBlockEnds).
  void IndexBlockEnds();
  size_t indexedLines_ = static_cast<size_t>(-1);  // scriptData's size when indexed
  int lastSelectEnd_ = -1;                         // the last "@selectend" line
  int lastOtherEnd_ = -1;                          // the last "%cm,0" line
  std::vector<int> nextOtherEnd_;                  // per line: the next "%cm,0" at or after it
  enum class FlowKind { GoOn, StopAtNext, Stop, Jump };
  struct Flow {
    FlowKind kind = FlowKind::GoOn;
    int to = -1;  // GoOn: the next line to run (-1: the following one); Jump: the label line
  };

  void BeginRead();
  Flow RunCommand(std::string_view word, const ScriptRow& row, const std::string& line, int b);
  Flow RunLine(int b);
  int FindLabel(const std::string& label) const;
  // A missing "start/" label finishes the scenario towards another story.
  void FinishTowards(const std::string& label);
  // Answers -1 when the block's buttons are shown, else the line where reading goes on.
  int SelectCommand(const std::string& code, int line);
  int SelectCommandOther(const std::string& code, int line);
  int OpenChoiceBlock(ChoiceBlockScan& scan);
  void AddBacklog(BacklogData entry);
  // Marks the page being shown read; a skip that reads only read text stops at one that was not.
  void NotePageRead();
  void StopSkipAtUnread();

  // ShowTextAnimation: the typing routine, stepped by Update.
  void StartTyping();
  void StepTyping(float dt);
  void FinishTyping();
  // NextIconAnime: the next-page icon routine, stepped by Update.
  void StartNextIconAnime();
  void StepNextIcon(float dt);
  void HideNextIcon();
  // DoAutoPlay and AutoIconAnime: stepped by Update.
  void StepAutoPlay(float dt);
  void StepAutoIcon(float dt);

  bool Saving() const { return context_.isDataSave; }
  CurrentScenarioData& Record() { return saveData_->currentScenarioData; }
  // Saves are gathered while a read runs and written once when it returns: everything in between
  // is one synchronous step, so the file still holds the state of every stop.
  void Save();
  struct SaveBatch {
    explicit SaveBatch(ScenarioInterpreter& in) : in_(in) { ++in_.saveDepth_; }
    ~SaveBatch();
    ScenarioInterpreter& in_;
  };
  int saveDepth_ = 0;
  bool savePending_ = false;

  ScenarioContext context_;
  ScenarioScreen& screen_;
  // Stand-ins when the owner gives none, so a bare interpreter still runs.
  SaveData ownSaveData_;
  std::vector<ScenarioFlagData> ownFlags_;
  std::vector<ScenarioChoicesData> noChoicesDatas_;
  SaveData* saveData_;
  std::vector<ScenarioFlagData>* flags_;
  const std::vector<ScenarioChoicesData>* choicesDatas_;
  std::unordered_map<std::string, int> labels_;  // label name -> first line "*" + name
  std::vector<int> sourceLines_;                 // kept line -> 1-based source line
  std::vector<ScenarioChoiceData> visibleChoices_;
  int choiceContinueLine_ = -1;
  std::string displayedName_;
  bool windowTouched_ = false;  // a page was written or the window cleared since reading started

  // A routine first steps on the frame after the one it was started in. Taps and other calls from
  // outside Update belong to the coming frame, whose Update has not run yet.
  long StartFrame() const { return inUpdate_ ? frame_ : frame_ + 1; }
  long frame_ = 0;
  bool inUpdate_ = false;
  float lastDt_ = 1.0f / 60;

  struct Typing {
    bool running = false;
    int mode = 0;
    std::u16string text;  // counted in 16-bit units
    size_t shown = 0;
    float elapsed = 0;
    bool finishNextFrame = false;
    long startFrame = 0;
    std::string label;
  } typing_;

  struct AutoPlay {
    bool running = false;
    bool counting = false;  // a page waits and its time is being counted
    float elapsed = 0;
    bool readLastFrame = false;
    long startFrame = 0;
  } autoPlay_;
  struct AutoIcon {
    bool running = false;
    int frame = 0;
    float hold = 0;
    float sinceStep = 0;
    long startFrame = 0;
  } autoIcon_;
  bool autoControlsShown_ = false;  // the stop button is on screen

  struct NextIcon {
    bool running = false;
    int frame = 0;
    float elapsed = 0;
    float delay = 0;
    long startFrame = 0;
  } icon_;
};

}  // namespace hl
