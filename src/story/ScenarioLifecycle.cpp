#include "story/ScenarioLifecycle.h"

#include <algorithm>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "home/MypageViewController.h"
#include "net/DownloadViewController.h"
#include "net/WebManager.h"
#include "scenario/ScenarioViewController.h"
#include "scenario/ScriptReader.h"
#include "scenario/stage/ScenarioStage.h"
#include "services/TutorialHelpPopup.h"
#include "story/ScriptData.h"
#include "story/StoryEndingFinishPopup.h"
#include "story/StoryFinishPopup.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/SoundManager.h"

namespace hl {

HL_REGISTER_COMPONENT(ScenarioLifecycle);

namespace {

constexpr const char* kScenarioScene = "ScenarioScene";
constexpr const char* kMypageScene = "MypageScene";
constexpr const char* kTutorialHelp = "TutorialHelp";

void LoadScene(const std::string& name) {
  if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene(name, false);
}

}  // namespace

StoryData& ScenarioLifecycle::CurrentStory() { return MypageViewController::mypageData.current_story; }

void ScenarioLifecycle::OnDestroy() {
  screen_ = nullptr;
  restore_.Clear();
  helpClosed_.Clear();
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool ScenarioLifecycle::PrepareStart() {
  const StoryData story = CurrentStory();
  SaveData& save = AppManager::saveData;
  // Album replays show a finished story, not the current one: its group is not asked for here.
  if (ScenarioViewController::isDataSave && !story.download_type_name.empty() &&
      std::find(save.downloadedTypes.begin(), save.downloadedTypes.end(), story.download_type_name) ==
          save.downloadedTypes.end()) {
    DownloadViewController::downloadType = story.download_type_name;
    DownloadViewController::completeSceneName = kScenarioScene;
    DownloadViewController::errorSceneName = "TopScene";
    DownloadViewController::declineSceneName =
        ScenarioViewController::prevSceneName.empty() ? kMypageScene : ScenarioViewController::prevSceneName;
    if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene("DownloadScene", true);
    return false;
  }
  if (auto* sound = SoundManager::Instance()) sound->StopBGM(0);
  if (ScenarioViewController::isDataSave) {
    // Another chapter starts from a fresh record; within a chapter the stage and music carry over.
    // The reading position of another story of the chapter does not: it is one whose report the
    // server took while the game was gone (killed before the answer came), and resumed here it would
    // open this story somewhere in its middle, with the other's pages in the backlog.
    CurrentScenarioData& record = save.currentScenarioData;
    if (record.storyData.chapter_id != story.chapter_id) {
      record = CurrentScenarioData{};
    } else if (record.storyData.paragraph_id != story.paragraph_id) {
      record.readLineCnt = 0;
      record.backlogDatas.clear();
      record.flagDatas.clear();
      record.choiceDatas.clear();
      record.gotoLabel.clear();
    }
    save.currentScenarioData.storyData = story;
    AppManager::DataSave();
  }
  return true;
}

void ScenarioLifecycle::StartReading() {
  if (!screen_) return;
  screen_->ReadScriptFile();
  if (ScenarioViewController::isDataSave)
    restore_ = StartRoutine(DoRestore());
  else
    screen_->ReadAction();
  if (auto* loading = LoadingManager::InstanceIfExists()) loading->Hide();
}

Routine ScenarioLifecycle::DoRestore() {
  ScenarioInterpreter* reader = screen_ ? screen_->Reader() : nullptr;
  if (!reader) co_return;
  // A copy: replaying the lines writes the record again as it goes.
  const CurrentScenarioData saved = AppManager::saveData.currentScenarioData;

  // A script that got shorter since the record was written starts over instead of ending unread.
  const int lines = static_cast<int>(reader->scriptData.size());
  reader->readLineCount = saved.readLineCnt >= 0 && saved.readLineCnt <= lines ? saved.readLineCnt : 0;
  for (const BacklogData& entry : saved.backlogDatas) screen_->AddBacklog(entry);

  // Each timed rebuild holds the restore until the per-frame update reports its pause over; one that
  // started nothing timed lets it go on at once.
  ScenarioStage* stage = screen_->stage;
  auto settle = [reader](bool timed) {
    if (!timed || reader->effectWait < 0) reader->restoreWait = false;
  };
  if (stage) {
    // The background first: characters built before it would stand over black until it came.
    if (!saved.backgroundCommands.empty()) {
      reader->restoreWait = true;
      settle(stage->BackgroundCommand(saved.backgroundCommands));
      co_await WaitUntil([reader] { return !reader->restoreWait; });
    }
    for (const std::string& line : saved.charaCommands) {
      reader->restoreWait = true;
      settle(stage->CreateChara(SplitFields(line)));
      co_await WaitUntil([reader] { return !reader->restoreWait; });
    }
    if (!saved.cutinCommands.empty()) stage->CutinCommand(saved.cutinCommands);
    if (!saved.cutin00Commands.empty()) stage->Cutin00Command(saved.cutin00Commands);
  }
  if (!saved.bgmName.empty())
    if (auto* sound = SoundManager::Instance()) sound->PlayBGM(saved.bgmName);
  if (!saved.flagDatas.empty()) ScenarioViewController::flagDatas = saved.flagDatas;
  // Reading on waits for this screen's own fade-in: a record left at the story's end (the game was
  // ended before its report went out) finishes at once, and the answer's scene change would be
  // refused while the fade still runs, leaving the player on an empty screen.
  auto fading = [] {
    NavigationManager* navigation = NavigationManager::InstanceIfExists();
    return navigation && navigation->isFading;
  };
  if (fading()) {
    co_await WaitUntil([fading] { return !fading(); });
    if (!screen_) co_return;
  }
  screen_->ReadAction();
  if (screen_ && screen_->Reader()) screen_->Reader()->RestorePageUnderChoice(saved.backlogDatas);
}

// ---------------------------------------------------------------------------------------------
// Finishing

void ScenarioLifecycle::FinishScenario() {
  if (auto* sound = SoundManager::InstanceIfExists()) sound->StopBGM(0);
  SaveData& save = AppManager::saveData;
  auto* popups = PopupManager::Instance();

  // The story being read: once the answer has come the cache already names the next one.
  const StoryData read = readedStoryData.value_or(CurrentStory());
  if (read.paragraph_id == kRouteChoiceParagraph && save.is_first_selectRoute) {
    save.is_first_selectRoute = false;
    AppManager::DataSave();
    TutorialHelpPopup::callback = WebManager::Guard(this, [this] { DidCloseRouteHelp(); });
    if (popups) popups->OpenPopupWithData(kTutorialHelp, helpImages);
    return;
  }
  if (popups && popups->IsOpen(kTutorialHelp)) return;
  AppManager::DataSave();
  if (!ScenarioViewController::isDataSave) {
    FinishScenarioWithViewMode();
    return;
  }
  if (nextStoryData) {
    NextStory();
    return;
  }
  if (isSend) return;
  isSend = true;
  SendEndReport();
}

void ScenarioLifecycle::SendEndReport() {
  ScenarioEndReport report = MakeEndReport(ScenarioViewController::flagDatas, AppManager::saveData.currentScenarioData);
  // `heartline play` and tests take the report themselves.
  if (ScenarioViewController::sendEndReport) {
    ScenarioViewController::sendEndReport(report);
    return;
  }
  WebManager::PostDic form{{"flags", report.flags}, {"choice", report.choice}};
  if (!report.gotoLabel.empty()) form.emplace_back("goto", report.gotoLabel);
  auto* web = WebManager::Instance();
  if (!web) return;
  std::weak_ptr<char> life = LifeToken();
  web->Call(
      ApiPaths::StoryEnd,
      [this, life](const MypageData& data) {
        if (!life.expired()) {
          DidStoryFinish(data);
          return;
        }
        // The server has moved on though the screen is gone: the record must not resume the
        // reported story inside the next one.
        ClearReportedRecord();
      },
      std::move(form));
}

void ScenarioLifecycle::ClearReportedRecord() {
  if (!ScenarioViewController::isDataSave) return;
  CurrentScenarioData& record = AppManager::saveData.currentScenarioData;
  record.readLineCnt = 0;
  record.backlogDatas.clear();
  record.flagDatas.clear();
  record.choiceDatas.clear();
  record.gotoLabel.clear();
  AppManager::DataSave();
}

void ScenarioLifecycle::DidStoryFinish(const MypageData& data) {
  // The answer is a home record: its player (skill and tickets just paid) replaces the cached one,
  // so a skill mission right after this story sees the rewards.
  MypageViewController::mypageData.player = data.player;
  isSend = false;
  ClearReportedRecord();
  nextStoryData = data.current_story;
  isEnding = data.is_ending;
  if (screen_ && screen_->Reader()) screen_->Reader()->nextStoryKnown = true;
  if (!CurrentStory().is_forced) {
    NextStory();
    return;
  }
  // A forced story sends the player home after it.
  readedStoryData = CurrentStory();
  CurrentStory() = *nextStoryData;
  LoadScene(kMypageScene);
}

void ScenarioLifecycle::NextStory() {
  if (!nextStoryData) return;
  // Taken once: later taps repeat the continuation for the same story.
  if (!readedStoryData) readedStoryData = CurrentStory();
  const StoryData& read = *readedStoryData;
  const StoryData& next = *nextStoryData;
  const bool isFree = !read.use_ticket && !next.use_ticket;
  CurrentStory() = next;

  auto* popups = PopupManager::Instance();
  if (isEnding) {
    if (popups) popups->OpenPopupWithData(StoryEndingFinishPopup::kName, read.scenario_name);
    return;
  }
  // No story follows (the server names none): home, instead of asking to open nothing.
  if (next.paragraph_id == 0) {
    LoadScene(kMypageScene);
    return;
  }
  if (isFree || next.is_forced) {
    if (startRequested_) return;
    startRequested_ = true;
    if (auto* web = WebManager::Instance())
      web->Call(ApiPaths::StoryStart, [](const ScriptData& data) { DidGetScriptData(data); });
    return;
  }
  StoryFinishPopup::OnCancelCallback = &ScenarioLifecycle::OnFinishPopupCancel;
  if (popups) popups->OpenPopupWithData(StoryFinishPopup::kName, read.scenario_name);
}

void ScenarioLifecycle::SetScenarioInputs(const ScriptData& data, bool isDataSave) {
  ScenarioViewController::scriptText = data.script;
  ScenarioViewController::flagDatas = data.flags.flags;
  ScenarioViewController::choicesDatas = data.choice;
  ScenarioViewController::isDataSave = isDataSave;
}

void ScenarioLifecycle::DidGetScriptData(const ScriptData& data) {
  MypageViewController::mypageData.player = data.player;
  SetScenarioInputs(data, true);
  LoadScene(kScenarioScene);
}

void ScenarioLifecycle::OnFinishPopupCancel() {
  if (auto* popups = PopupManager::Instance()) popups->CloseAllPopup();
  LoadScene(kMypageScene);
}

void ScenarioLifecycle::DidCloseRouteHelp() {
  // The help calls back while it is still being taken down; the finish waits until it is gone.
  helpClosed_ = StartRoutine([](ScenarioLifecycle* self) -> Routine {
    co_await WaitUntil([] {
      auto* popups = PopupManager::InstanceIfExists();
      return !popups || !popups->IsOpen(kTutorialHelp);
    });
    if (self->screen_ && self->screen_->Reader()) self->screen_->Reader()->FinishScenario();
  }(this));
}

void ScenarioLifecycle::FinishScenarioWithViewMode() {
  if (viewModeFinished_) return;
  viewModeFinished_ = true;
  // A scene change still running would drop the unload: it waits for its end.
  StartRoutine([]() -> Routine {
    co_await WaitUntil([] {
      auto* navigation = NavigationManager::InstanceIfExists();
      return !navigation || !navigation->isFading;
    });
    if (auto* navigation = NavigationManager::InstanceIfExists()) navigation->UnloadScene(kScenarioScene);
    if (didFinishViewMode) didFinishViewMode();
  }());
}

}  // namespace hl
