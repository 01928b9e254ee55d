/*
 * Runs the download screen from list to next scene. Start takes the cached list or requests one,
 * and both routes meet in DidGetDownloadList, which deletes stale files, selects what to fetch and
 * asks the player. Consent starts the transfer, whose callback drives the slider and text until
 * its finishing call. An empty selection and a full download both end in FinishDownload, while
 * declining or failing loads another scene. The scene names, the group and the cached list are
 * static, so they outlive each visit and must be set before the scene loads.
 */
#include "net/DownloadViewController.h"

#include <algorithm>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/DownloadRules.h"
#include "net/WebManager.h"
#include "ui/AlertView.h"
#include "ui/KeyboardFocus.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/ScrollRectSnap.h"

namespace hl {

HL_REGISTER_COMPONENT(DownloadViewController);

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // expanded again. The pattern must not be empty, since an empty one matches at every position
  // and the loop would not end.
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
    s.replace(pos, from.size(), to);
}

void LoadScene(const std::string& name, bool isForce) {
  if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene(name, isForce);
}

}  // namespace

// --- life ---

void DownloadViewController::Awake() {
  Node* root = node();
  progressSlider = FindWidget<Slider>(root, "ProgressSlider");
  percentText = FindWidget<Text>(root, "PercentText");
  scrollView = FindWidget<ScrollRectSnap>(root, "ScrollView");
  scrollPrev = FindWidget<Button>(root, "ScrollPrev");
  scrollNext = FindWidget<Button>(root, "ScrollNext");
  videoTarget = root ? root->FindDeep("VideoTarget") : nullptr;
}

void DownloadViewController::Start() {
  KeyboardFocus::Attach(node());
  if (progressSlider) progressSlider->SetValue(0, false);
  if (percentText) percentText->SetText(DownloadRules::FormatPercent(0));
  if (scrollView) scrollView->ResetScroll(scrollPrev, scrollNext, true);
  // The cached list is only good with the content address it came with: after an account was wiped
  // the address is gone, and the list is fetched again with it.
  if (serverList && !AppManager::saveData.downloadBaseUrl.empty()) {
    // This runs inside Start and compares with the files recorded now, so a repeat visit may find
    // nothing left to fetch.
    DidGetDownloadList(*serverList);
    return;
  }
  if (auto* web = WebManager::Instance())
    web->GetDownloadList(WebManager::Guard(this, [this](const std::vector<ResourceData>& list) {
      DidGetDownloadList(list);
    }));
}

void DownloadViewController::OnDestroy() {
  progressSlider = nullptr;
  percentText = nullptr;
  scrollView = nullptr;
  scrollPrev = scrollNext = nullptr;
  videoTarget = nullptr;
}

// --- the list ---

void DownloadViewController::DidGetDownloadList(const std::vector<ResourceData>& list) {
  // When Start passes the cached list, `list` refers to the vector inside serverList; this is then
  // a self-assignment, which leaves the contents as they are.
  serverList = list;
  // SelectStale returns copies, so the loop does not iterate over downloadDatas itself while
  // DeleteFile is called.
  auto* app = AppManager::Instance();
  // What the server dropped goes first, before anything new arrives.
  for (const ResourceData& stale : DownloadRules::SelectStale(list, AppManager::saveData.downloadDatas))
    if (app) app->DeleteFile(stale);

  downloadList = DownloadRules::SelectDownloads(list, downloadType, AppManager::saveData.downloadDatas,
                                 AppManager::saveData.downloadedTypes);
  if (auto* loading = LoadingManager::Instance()) loading->Hide();
  // Nothing to fetch counts as success: the group is still recorded as downloaded and the player
  // moves on without an alert.
  if (downloadList.empty()) {
    FinishDownload();
    return;
  }
  downloadByte = DownloadRules::TotalBytes(downloadList);
  std::string message = AppManager::GetLocalizeText("alertMessage_download");
  ReplaceAll(message, "{data1}", DownloadRules::FormatMegabytes(downloadByte));
  AlertView* alert = AlertView::Init();
  if (!alert) return;
  alert->Create(message, AlertView::AlertType::download_confirm,
                WebManager::Guard(this, [this](int32_t tag, int32_t index) { DidClickAlertButton(tag, index); }));
}

void DownloadViewController::DidClickAlertButton(int32_t /*alertTag*/, int32_t buttonIndex) {
  // Only index 1 is consent; every other index takes the decline branch.
  if (buttonIndex == 1) {
    if (auto* popups = PopupManager::Instance()) popups->CloseAllPopup();
    if (auto* web = WebManager::Instance())
      web->DownloadFiles(downloadList, downloadByte,
                         WebManager::Guard(this, [this](float value, bool finish) { DownloadCallback(value, finish); }));
  } else {
    LoadScene(declineSceneName.empty() ? errorSceneName : declineSceneName, false);
  }
}

// --- progress ---

void DownloadViewController::DownloadCallback(float value, bool finish) {
  if (progressSlider) progressSlider->SetValue(value, false);
  if (percentText) percentText->SetText(DownloadRules::FormatPercent(value));
  if (!finish) return;
  // The finishing call tells success from failure by its value: (0.6, true) shows "60.00%" and
  // then the error alert, while (1, true) completes. A call with finish false only updates the
  // display.
  if (value < 1) {
    AlertView* alert = AlertView::Init();
    if (!alert) return;
    alert->Create(AppManager::GetLocalizeText("alertMessage_download_error"), AlertView::AlertType::error,
                  WebManager::Guard(this, [this](int32_t tag, int32_t index) { DidClickErrorAlertButton(tag, index); }));
    return;
  }
  FinishDownload();
}

void DownloadViewController::DidClickErrorAlertButton(int32_t /*alertTag*/, int32_t /*buttonIndex*/) {
  // Whichever button was pressed, a failed download goes to errorSceneName; declineSceneName
  // applies only to a refusal.
  LoadScene(errorSceneName, false);
}

void DownloadViewController::FinishDownload() {
  auto& types = AppManager::saveData.downloadedTypes;
  // The group is recorded only here, so a declined or failed download does not add it to those a
  // later run with an empty downloadType covers. The search keeps it from being added twice, and
  // DataSave runs only when the list changed.
  if (!downloadType.empty() && std::find(types.begin(), types.end(), downloadType) == types.end()) {
    types.push_back(downloadType);
    AppManager::DataSave();
  }
  LoadScene(completeSceneName, true);
}

}  // namespace hl
