#include "scenario/ScenarioInterpreter.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "scenario/Const.h"
#include "scenario/ScenarioChoices.h"
#include "scenario/ScenarioFlags.h"

namespace hl {

namespace {

constexpr float kNextIconFrameTime = 0.3f;
constexpr float kNextIconDelay = 0.5f;

// UTF-8 to UTF-16; a broken byte counts as one unit (U+FFFD), so typing never stalls on it.
std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c, len = 1;
    } else if ((c >> 5) == 0x6) {
      cp = c & 0x1F, len = 2;
    } else if ((c >> 4) == 0xE) {
      cp = c & 0x0F, len = 3;
    } else if ((c >> 3) == 0x1E) {
      cp = c & 0x07, len = 4;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

// The first `count` units as UTF-8. Half of a surrogate pair at the end is left out of the picture
// (it has no glyph), while the count still advances by units.
std::string Utf16PrefixToUtf8(const std::u16string& s, size_t count) {
  std::string out;
  out.reserve(count * 3);
  for (size_t i = 0; i < count && i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= count || i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) continue;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      continue;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace

ScenarioInterpreter::ScenarioInterpreter(ScenarioContext context)
    : context_(std::move(context)),
      screen_(*context_.screen),
      saveData_(context_.saveData ? context_.saveData : &ownSaveData_),
      flags_(context_.flagDatas ? context_.flagDatas : &ownFlags_),
      choicesDatas_(context_.choicesDatas ? context_.choicesDatas : &noChoicesDatas_) {
  assert(context_.screen && "the interpreter needs a screen");
}

void ScenarioInterpreter::Save() {
  if (!Saving() || !context_.dataSave) return;
  if (saveDepth_ > 0) {
    savePending_ = true;
    return;
  }
  context_.dataSave();
}

ScenarioInterpreter::SaveBatch::~SaveBatch() {
  if (--in_.saveDepth_ == 0 && in_.savePending_) {
    in_.savePending_ = false;
    in_.context_.dataSave();
  }
}

std::string ScenarioInterpreter::ReplaceName(const std::string& text) const {
  if (context_.cachedPlayer) return hl::ReplaceName(text, context_.cachedPlayer());
  return hl::ReplaceName(text, PlayerData{});
}

void ScenarioInterpreter::ReadScriptFile(std::string& scriptText) {
  ScriptReadResult read = hl::ReadScriptFile(scriptText);
  scriptData = std::move(read.scriptData);
  sourceLines_ = std::move(read.sourceLines);
  selectionInScenario = read.selectionInScenario;
  labels_.clear();
  const std::string_view label = Const::Novel::LabelCommand;
  for (int i = 0; i < static_cast<int>(scriptData.size()); ++i)
    if (scriptData[i].starts_with(label)) labels_.try_emplace(scriptData[i].substr(label.size()), i);
  IndexBlockEnds();
}

void ScenarioInterpreter::IndexBlockEnds() {
  // Once per script: a block or branch without its end line would otherwise scan the rest of the
  // script each time it is read, which grows with the square of a long script's length.
  const int n = static_cast<int>(scriptData.size());
  indexedLines_ = scriptData.size();
  lastSelectEnd_ = lastOtherEnd_ = -1;
  nextOtherEnd_.assign(static_cast<size_t>(n) + 1, -1);
  for (int i = n - 1; i >= 0; --i) {
    const std::string& text = scriptData[i];
    const bool otherEnd = text == Const::Novel_Other::SelectEndCommand;
    nextOtherEnd_[i] = otherEnd ? i : nextOtherEnd_[i + 1];
    if (otherEnd && lastOtherEnd_ < 0) lastOtherEnd_ = i;
    if (lastSelectEnd_ < 0 && text.starts_with(Const::Novel::ActionCommand) &&
        SplitFields(text)[0].substr(Const::Novel::ActionCommand.size()) == Const::Novel::SelectEndCommand)
      lastSelectEnd_ = i;
  }
}

int ScenarioInterpreter::SourceLine(int line) const {
  if (line >= 0 && line < static_cast<int>(sourceLines_.size())) return sourceLines_[line];
  return line + 1;
}

int ScenarioInterpreter::FindLabel(const std::string& label) const {
  auto it = labels_.find(label);
  return it == labels_.end() ? -1 : it->second;
}

// ---------------------------------------------------------------------------------------------
// The read loop

void ScenarioInterpreter::BeginRead() {
  isWaitClick = false;
  currentVoice.clear();
  currentName.clear();
  SetNameText("");
}

void ScenarioInterpreter::ReadAction() {
  SaveBatch batch(*this);
  const int count = static_cast<int>(scriptData.size());
  if (isFinish || readLineCount > count) {
    FinishScenario();
    return;
  }
  if (IsChoiceBlockOpen()) return;
  BeginRead();

  int b = readLineCount;
  long jumps = 0;
  bool stopped = false;
  while (b < count) {
    Flow flow = RunLine(b);
    if (flow.kind == FlowKind::GoOn) {
      b = flow.to >= 0 ? flow.to : b + 1;
      continue;
    }
    if (flow.kind == FlowKind::StopAtNext) {
      readLineCount = b + 1;
      stopped = true;
      break;
    }
    if (flow.kind == FlowKind::Stop) {
      stopped = true;
      break;
    }
    // A successful jump reads on from the label as a fresh read would, without nesting calls, so a
    // script that jumps many times before its next stop cannot exhaust the stack.
    if (++jumps > kMaxJumpsPerRead) {
      std::fprintf(stderr,
                   "heartline: warning: script line %d: reading jumped %ld times without stopping at a page, a "
                   "pause or a choice (a loop with no stop); the scenario ends here\n",
                   SourceLine(b), kMaxJumpsPerRead);
      FinishScenario();
      stopped = true;
      break;
    }
    readLineCount = flow.to;
    if (isFinish) {
      FinishScenario();
      stopped = true;
      break;
    }
    BeginRead();
    b = readLineCount;
  }
  // Passing over the closing "@end" (a condition or a branch end can) would leave every later tap
  // replaying the same lines; the scenario finishes instead, as the "@end" would have done.
  if (!stopped) FinishScenario();

  if (Saving()) {
    Record().readLineCnt = readLineCount;
    Save();
  }
  if (effectWait <= 0 && !IsChoiceBlockOpen() && showingText.empty()) StartWaiting();
}

ScenarioInterpreter::Flow ScenarioInterpreter::RunLine(int b) {
  const std::string& line = scriptData[b];
  const int next = b + 1;
  if (context_.lineRun) context_.lineRun(b);
  switch (ClassifyLine(line)) {
    case LineKind::Command: {
      ScriptRow row = SplitFields(line);
      return RunCommand(std::string_view(row[0]).substr(Const::Novel::ActionCommand.size()), row, line, b);
    }
    case LineKind::Other: {
      ScriptRow row = SplitFields(line);
      const std::string opener = std::string(Const::Novel_Other::ActionCommand) +
                                 std::string(Const::Novel_Other::SelectStartCommand);
      if (row[0] == opener && row.size() >= 2) {
        int resume = SelectCommandOther(row[1], b);
        if (resume < 0) return {FlowKind::Stop};
        return {FlowKind::GoOn, resume};
      }
      return {};
    }
    case LineKind::SelectEndLabel: {
      if (indexedLines_ != scriptData.size()) IndexBlockEnds();
      int end = next >= 0 && next < static_cast<int>(nextOtherEnd_.size()) ? nextOtherEnd_[next] : -1;
      if (end >= 0) return {FlowKind::GoOn, end + 2};
      return {};
    }
    case LineKind::Background: {
      ScriptRow row = SplitFields(line);
      if (Saving()) {
        Record().backgroundCommands = row;
        Save();
      }
      if (screen_.StageCommand(std::string(Const::Novel::BackGroundCommand), row, line)) return {FlowKind::StopAtNext};
      return {};
    }
    case LineKind::Label:
      readLineCount = next;
      return {};
    case LineKind::NameOrText: {
      if (jumpScenario) return {};
      std::string replaced = ReplaceName(line);
      if (replaced.starts_with(Const::Novel::NameCommand)) {
        std::string name = line.substr(Const::Novel::NameCommand.size());
        if (name == Const::Novel::DeleteWord) name.clear();
        currentName = name;
        SetNameText(ReplaceName(name));
        return {};
      }
      if (TextCommand(line)) return {FlowKind::StopAtNext};
      return {};
    }
  }
  return {};
}

ScenarioInterpreter::Flow ScenarioInterpreter::RunCommand(std::string_view word, const ScriptRow& row,
                                                          const std::string& line, int b) {
  namespace N = Const::Novel;
  const int next = b + 1;
  const Flow passOverNext{FlowKind::GoOn, next + 1};

  if (word == N::CharaCommand) {
    if (screen_.StageCommand(std::string(word), row, line)) return {FlowKind::StopAtNext};
    return {};
  }
  if (word == N::EffectCommand) {
    if (jumpScenario || autoSpeed > 1 || row.size() < 2) return {};
    if (row[1] == N::WaitCommand) {
      if (row.size() >= 3) {
        float seconds = MillisecondsToSeconds(row[2]);
        if (seconds > 0) {
          effectWait = seconds;
          if (context_.trace)
            context_.trace->Emit(OrderedJson{{"event", "wait"}, {"seconds", std::round(seconds * 1000.0) / 1000.0}});
          return {FlowKind::StopAtNext};
        }
      }
      return {};
    }
    if (row[1] == N::QuakeCommand || row[1] == N::BlackCommand) {
      if (screen_.StageCommand(std::string(word), row, line)) return {FlowKind::StopAtNext};
    }
    return {};
  }
  if (word == N::CutInCommand || word == N::CutIn00Command) {
    screen_.StageCommand(std::string(word), row, line);
    return {};
  }
  if (word == N::RemoveImageCommand) {
    if (screen_.StageCommand(std::string(word), row, line)) return {FlowKind::StopAtNext};
    return {};
  }
  if (word == N::SetCommand) {
    if (hl::SetCommand(*flags_, row) && Saving()) {
      Record().flagDatas = *flags_;
      Save();
    }
    return {};
  }
  if (word == N::IfStartCommand) {
    isDecided = IfCommand(*flags_, row);
    return isDecided ? Flow{} : passOverNext;
  }
  if (word == N::IfElseIfCommand) {
    if (isDecided) return {};
    isDecided = IfCommand(*flags_, row);
    return isDecided ? Flow{} : passOverNext;
  }
  if (word == N::IfElseCommand) {
    return isDecided ? passOverNext : Flow{};
  }
  if (word == N::SelectStartCommand) {
    if (row.size() < 2) return {};
    int resume = SelectCommand(row[1], b);
    if (resume < 0) return {FlowKind::Stop};
    return {FlowKind::GoOn, resume};
  }
  if (word == N::GotoCommand) {
    if (row.size() < 2 || row[1].empty()) return {};
    int target = FindLabel(row[1]);
    if (target >= 0) return {FlowKind::Jump, target};
    if (row[1].starts_with(N::StartLabelPrefix)) FinishTowards(row[1]);
    return {};
  }
  if (word == N::TextCommand) {
    if (row.size() < 2) return {};
    if (row[1] == N::DeleteWord) {
      windowTouched_ = true;
      ChangeNovelMode(-1);
      DeleteMessageText();
      if (row.size() >= 3) {
        float seconds = MillisecondsToSeconds(row[2]);
        if (seconds > 0) delTextTime = seconds;
      }
      return {};
    }
    // A page written as a command is passed over while jumping, like a message line.
    if (jumpScenario) return {};
    if (this->TextCommand(row[1])) return {FlowKind::StopAtNext};
    return {};
  }
  if (word.starts_with(N::NovelModeCommand)) {
    if (auto mode = TryParseInt32(word.substr(N::NovelModeCommand.size()))) ChangeNovelMode(*mode);
    return {};
  }
  if (word == N::BgmCommand || word == N::VoiceCommand || word == N::SeCommand) {
    screen_.StageCommand(std::string(word), row, line);
    return {};
  }
  if (word == N::EndNovelCommand) {
    FinishScenario();
    return {FlowKind::Stop};
  }
  return {};
}

void ScenarioInterpreter::FinishTowards(const std::string& label) {
  if (Saving()) {
    Record().gotoLabel = label;
    Save();
  }
  FinishScenario();
}

bool ScenarioInterpreter::GotoCommand(const std::string& label) {
  if (label.empty()) return false;
  int target = FindLabel(label);
  if (target >= 0) {
    readLineCount = target;
    ReadAction();
    return true;
  }
  if (label.starts_with(Const::Novel::StartLabelPrefix)) FinishTowards(label);
  return false;
}

void ScenarioInterpreter::FinishScenario() {
  isFinish = true;
  AutoPlayStop();
  if (selectionInScenario || jumpScenario) {
    saveData_->is_scenario_auto = false;
    saveData_->is_scenario_skip = false;
  }
  screen_.OnFinishScenario();
}

void ScenarioInterpreter::AutoPlayStart() {
  if (autoControlsShown_) return;
  autoControlsShown_ = true;
  screen_.OnAutoPlayStart();
  if (!autoPlay_.running) {
    autoPlay_ = AutoPlay{};
    autoPlay_.running = true;
    autoPlay_.startFrame = StartFrame();
  }
  if (!autoIcon_.running) {
    autoIcon_ = AutoIcon{};
    autoIcon_.running = true;
    autoIcon_.hold = kAutoIconHold;
    autoIcon_.startFrame = StartFrame();
    screen_.SetAutoIcon(0);
  }
  // A routine runs up to its first wait as soon as it is started.
  StepAutoPlay(0);
}

void ScenarioInterpreter::AutoPlayStop() {
  autoSpeed = 0;
  autoControlsShown_ = false;
  autoPlay_.running = false;
  autoIcon_.running = false;
  screen_.OnAutoPlayStop();
  if (isWaitClick) StartWaiting();
}

// DoAutoPlay: once a page waits for a tap, counts the page time (held while a character is being
// built) and then reads on. A page that is left meanwhile (a tap) starts the count again on the next.
void ScenarioInterpreter::StepAutoPlay(float dt) {
  if (autoSpeed <= 0) {
    autoPlay_.running = false;
    return;
  }
  if (autoPlay_.readLastFrame) {
    autoPlay_.readLastFrame = false;
    return;
  }
  if (!autoPlay_.counting) {
    if (!isWaitClick) return;
    autoPlay_.counting = true;
    autoPlay_.elapsed = 0;
    return;
  }
  if (!isWaitClick) {
    autoPlay_.counting = false;
    return;
  }
  if (!autoFreeze) autoPlay_.elapsed += dt;
  const float wait = autoSpeed == 2 ? kSkipWaitTime : AutoWaitTime();
  if (autoPlay_.elapsed + 1e-4f < wait) return;
  // The voice-aware wait: auto play holds the page while its voice line still plays.
  if (autoSpeed == 1 && saveData_->is_auto_wait_voice && screen_.IsVoicePlaying()) return;
  autoPlay_.counting = false;
  autoPlay_.readLastFrame = true;
  ReadAction();
}

float ScenarioInterpreter::AutoWaitTime() const {
  const float chosen = saveData_->auto_wait_sec;
  if (!std::isfinite(chosen) || chosen <= 0) return autoWaitTime;
  return std::min(chosen, 30.f);
}

void ScenarioInterpreter::ReadOnAsSkip() {
  autoPlay_.counting = false;
  autoPlay_.readLastFrame = true;
  ReadAction();
}

// AutoIconAnime: frame 0 held 1.2 s, then a frame every 0.1 s, holding again at each return to 0.
void ScenarioInterpreter::StepAutoIcon(float dt) {
  if (autoSpeed == 0) {
    autoIcon_.running = false;
    return;
  }
  if (autoIcon_.hold > 0) {
    autoIcon_.hold -= dt;
    return;
  }
  autoIcon_.sinceStep += dt;
  if (autoIcon_.sinceStep + 1e-4f < kAutoIconFrameTime) return;
  autoIcon_.sinceStep = 0;
  const int frames = std::max(1, screen_.AutoIconFrameCount());
  autoIcon_.frame = (autoIcon_.frame + 1) % frames;
  screen_.SetAutoIcon(autoIcon_.frame);
  if (autoIcon_.frame == 0) autoIcon_.hold = kAutoIconHold;
}

// ---------------------------------------------------------------------------------------------
// Pages

bool ScenarioInterpreter::TextCommand(const std::string& text) {
  std::string message = text;
  ReplaceAll(message, Const::Novel::EndCommand, "");
  ReplaceAll(message, Const::Novel::NewLineCommand, "\n");
  if (message.empty()) {
    windowTouched_ = true;
    DeleteMessageText();
    return false;
  }
  SetMessageText(message);
  return true;
}

void ScenarioInterpreter::RestorePageUnderChoice(const std::vector<BacklogData>& backlog) {
  if (!IsChoiceBlockOpen() || windowTouched_) return;
  auto page = std::find_if(backlog.rbegin(), backlog.rend(), [](const BacklogData& e) { return !e.isSelect; });
  if (page == backlog.rend()) return;
  // The page as it stood when the block was first shown: whole, with its speaker, and not logged again.
  std::string message = page->message;
  ReplaceAll(message, Const::Novel::EndCommand, "");
  ReplaceAll(message, Const::Novel::NewLineCommand, "\n");
  if (message.empty()) return;
  if (delTextTime < 0) ChangeNovelMode(novelMode);
  currentName = page->name;
  SetNameText(ReplaceName(page->name));
  currentMessage = message;
  typing_.label = ReplaceName(message);
  screen_.SetMessageLabel(novelMode, typing_.label);
}

void ScenarioInterpreter::SetMessageText(const std::string& message) {
  if (!message.empty() && delTextTime < 0) ChangeNovelMode(novelMode);
  if (!screen_.HasTextPanel(novelMode)) return;
  if (message.empty()) return;
  windowTouched_ = true;
  currentMessage = message;
  showingText = ReplaceName(message);
  isWaitClick = false;
  if (context_.trace) context_.trace->Page(displayedName_, showingText);
  NotePageRead();  // before the typing starts: a skip stopped here types the page as usual
  textSkip = autoSpeed == 2;
  StartTyping();
  BacklogData entry;
  entry.name = currentName;
  entry.message = currentMessage;
  entry.voice_filename = currentVoice;
  AddBacklog(std::move(entry));
}

void ScenarioInterpreter::NotePageRead() {
  if (!context_.readPages) return;
  const bool readBefore = context_.readPages->MarkRead(PageKey(currentName, currentMessage));
  if (!readBefore) StopSkipAtUnread();
}

void ScenarioInterpreter::HoldSkipAtShownPage() {
  if (context_.readPages && !currentMessage.empty() &&
      !context_.readPages->WasReadBefore(PageKey(currentName, currentMessage)))
    StopSkipAtUnread();
}

void ScenarioInterpreter::StopSkipAtUnread() {
  if (autoSpeed != 2 || !saveData_->is_skip_read_only) return;
  // The page is new to the player: it is typed and waits for a tap like any other. The skip is over,
  // so the next scenario does not start in it either.
  AutoPlayStop();
  saveData_->is_scenario_skip = false;
  if (context_.trace) context_.trace->Emit(OrderedJson{{"event", "skip_stop"}, {"reason", "unread"}});
  screen_.OnSkipStoppedAtUnread();
}

void ScenarioInterpreter::AddBacklog(BacklogData entry) {
  screen_.AddBacklog(entry);
  if (Saving()) {
    Record().backlogDatas.push_back(std::move(entry));
    Save();
  }
}

void ScenarioInterpreter::SetNameText(const std::string& name) {
  displayedName_ = name;
  screen_.SetNameText(novelMode, name);
}

void ScenarioInterpreter::DeleteMessageText() { screen_.ClearMessageLabels(); }

void ScenarioInterpreter::ChangeNovelMode(int mode) {
  if (mode >= 0) novelMode = mode;
  screen_.ShowNovelMode(mode);
}

// ---------------------------------------------------------------------------------------------
// Typing: one 16-bit unit at a time, at most one a frame, `textSpeed` apart.

void ScenarioInterpreter::StartTyping() {
  typing_ = Typing{};
  typing_.mode = novelMode;
  if (showingText.empty()) {
    FinishTyping();
    return;
  }
  typing_.running = true;
  typing_.text = ToUtf16(showingText);
  typing_.startFrame = StartFrame();
  typing_.label.clear();
  screen_.SetMessageLabel(typing_.mode, typing_.label);
  // A routine runs up to its first wait as soon as it is started.
  StepTyping(lastDt_);
}

void ScenarioInterpreter::StepTyping(float dt) {
  if (typing_.finishNextFrame || textSkip) {
    FinishTyping();
    return;
  }
  if (saveData_->is_text_show_at_once) {
    typing_.finishNextFrame = true;
    return;
  }
  const float pace = std::clamp(saveData_->text_speed, 0.f, 1.f);
  if (pace >= 1) {
    FinishTyping();
    return;
  }
  if (pace <= 0) {
    if (typing_.elapsed > textSpeed && typing_.shown < typing_.text.size()) {
      ++typing_.shown;
      typing_.label = Utf16PrefixToUtf8(typing_.text, typing_.shown);
      screen_.SetMessageLabel(typing_.mode, typing_.label);
      typing_.elapsed = 0;
    }
  } else if (typing_.shown < typing_.text.size()) {
    // Faster than the classic pace: the gap shrinks with the square of the slider, and when it is
    // shorter than a frame several characters come at once (at least one a frame).
    const float gap = textSpeed * (1 - pace) * (1 - pace);
    size_t count = std::max<size_t>(1, static_cast<size_t>((typing_.elapsed + dt) / gap));
    count = std::min(count, typing_.text.size() - typing_.shown);
    typing_.shown += count;
    typing_.label = Utf16PrefixToUtf8(typing_.text, typing_.shown);
    screen_.SetMessageLabel(typing_.mode, typing_.label);
    typing_.elapsed = std::max(0.f, typing_.elapsed + dt - static_cast<float>(count) * gap);
    if (typing_.shown < typing_.text.size()) return;
  }
  if (typing_.shown < typing_.text.size()) {
    typing_.elapsed += dt;
    return;
  }
  FinishTyping();
}

void ScenarioInterpreter::FinishTyping() {
  typing_.running = false;
  typing_.label = showingText;
  screen_.SetMessageLabel(typing_.mode, typing_.label);
  showingText.clear();
  StartWaiting();
  textSkip = false;
}

// ---------------------------------------------------------------------------------------------
// Waiting for a tap

void ScenarioInterpreter::StartWaiting() {
  // The wait is always entered, even while the icon of the page just left is still up: that icon
  // only goes on the next frame, and leaving the flag clear then would ignore every later tap.
  isWaitClick = true;
  if (!icon_.running) StartNextIconAnime();
}

void ScenarioInterpreter::StartNextIconAnime() {
  if (!isWaitClick || autoSpeed != 0) return;  // the icon would go again at once
  icon_ = NextIcon{};
  icon_.running = true;
  icon_.delay = kNextIconDelay;
  icon_.startFrame = StartFrame();
  screen_.SetNextPageIcon(true, 0);
  StepNextIcon(lastDt_);
}

void ScenarioInterpreter::StepNextIcon(float dt) {
  if (!isWaitClick || autoSpeed != 0) {
    HideNextIcon();
    return;
  }
  if (icon_.delay > 0) {
    icon_.delay -= dt;
    return;
  }
  if (icon_.elapsed >= kNextIconFrameTime) {
    int frames = std::max(1, screen_.NextIconFrameCount());
    icon_.frame = (icon_.frame + 1) % frames;
    icon_.elapsed = 0;
    screen_.SetNextPageIcon(true, icon_.frame);
    if (icon_.frame == 0) icon_.delay = kNextIconDelay;
  }
  icon_.elapsed += dt;
}

void ScenarioInterpreter::HideNextIcon() {
  icon_.running = false;
  screen_.SetNextPageIcon(false, 0);
}

void ScenarioInterpreter::OnNextPageButtonClicked() {
  if (nextStoryKnown) {
    FinishScenario();
    return;
  }
  if (!showingText.empty()) {
    textSkip = true;
    return;
  }
  if (isWaitClick) ReadAction();
}

// ---------------------------------------------------------------------------------------------
// The frame

void ScenarioInterpreter::Update(float dt) {
  ++frame_;
  lastDt_ = dt;
  inUpdate_ = true;

  if (effectWait > 0) {
    if (startWait) {
      screen_.SetInputEnabled(false);
      startWait = false;
    }
    effectWait = std::max(0.0f, effectWait - dt);
  }
  if (effectWait == 0) {
    screen_.SetInputEnabled(true);
    startWait = true;
    effectWait = -1;
    autoFreeze = false;
    if (restoreWait)
      restoreWait = false;
    else
      ReadAction();
  }
  if (delTextTime > 0) delTextTime = std::max(0.0f, delTextTime - dt);
  if (delTextTime == 0) {
    ChangeNovelMode(novelMode);
    delTextTime = -1;
  }

  // Routines started during this frame make their first step on the next one.
  if (typing_.running && typing_.startFrame < frame_) StepTyping(dt);
  if (icon_.running && icon_.startFrame < frame_) StepNextIcon(dt);
  if (autoPlay_.running && autoPlay_.startFrame < frame_) StepAutoPlay(dt);
  if (autoIcon_.running && autoIcon_.startFrame < frame_) StepAutoIcon(dt);
  inUpdate_ = false;
}

// ---------------------------------------------------------------------------------------------
// Choices

int ScenarioInterpreter::SelectCommand(const std::string& code, int line) {
  jumpScenario = false;
  saveData_->is_scenario_auto = false;
  saveData_->is_scenario_skip = false;
  screen_.HideLoadingIndicator();
  AutoPlayStop();
  if (indexedLines_ != scriptData.size()) IndexBlockEnds();
  ChoiceBlockScan scan = ScanSelectBlock(scriptData, line, code, *choicesDatas_, *flags_, lastSelectEnd_);
  return OpenChoiceBlock(scan);
}

int ScenarioInterpreter::SelectCommandOther(const std::string& code, int line) {
  AutoPlayStop();
  if (jumpScenario) {
    jumpScenario = false;
    screen_.HideLoadingIndicator();
  }
  if (indexedLines_ != scriptData.size()) IndexBlockEnds();
  ChoiceBlockScan scan = ScanSelectBlockOther(scriptData, line, code, *choicesDatas_, lastOtherEnd_);
  return OpenChoiceBlock(scan);
}

int ScenarioInterpreter::OpenChoiceBlock(ChoiceBlockScan& scan) {
  // A block that cannot be answered (nothing visible, or no end line) would leave no button to press
  // and every tap ignored; reading goes on where a finished branch would.
  if (!scan.HasButtons()) return scan.continueLine;
  currentChoices = std::move(scan.block);
  visibleChoices_ = std::move(scan.visible);
  choiceContinueLine_ = scan.continueLine;
  if (context_.trace) {
    std::vector<std::string> buttons;
    for (const auto& c : visibleChoices_) buttons.push_back(c.message);
    context_.trace->Choices(buttons);
  }
  screen_.ShowChoices(visibleChoices_);
  return -1;
}

void ScenarioInterpreter::OnSelectChoice(const ScenarioChoiceData& choice) {
  if (!IsChoiceBlockOpen()) return;  // a second press of the same block
  SaveBatch batch(*this);
  auto it = std::find_if(visibleChoices_.begin(), visibleChoices_.end(),
                         [&](const ScenarioChoiceData& c) { return c.num == choice.num; });
  if (it == visibleChoices_.end()) return;  // not a button of the block on screen
  const ScenarioChoiceData picked = *it;
  if (context_.trace)
    context_.trace->Pick(static_cast<int>(it - visibleChoices_.begin()) + 1, picked.num, picked.message);

  BacklogData entry;
  entry.message = picked.message;
  entry.isSelect = true;
  AddBacklog(std::move(entry));
  if (Saving()) {
    RecordChoice(Record().choiceDatas, currentChoices->code, picked.num);
    Save();
  }
  const int resume = choiceContinueLine_;
  currentChoices.reset();
  visibleChoices_.clear();
  screen_.HideChoices();
  // A label that does not exist would leave the screen without a way on: read on after the block.
  if (!GotoCommand(picked.label) && !isFinish) {
    readLineCount = resume;
    ReadAction();
  }
}

}  // namespace hl
