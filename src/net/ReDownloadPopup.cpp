/*
 * Fetches all downloaded groups again from within a popup. OK marks the popup busy and requests
 * the list; the list selects the files, and the transfer reports to DownloadCallback, which ends
 * the busy state and either shows an error or switches to the completed view. running_ blocks both
 * buttons meanwhile, and isDownloaded decides what the labels say and what OK does. As
 * isDownloaded is static, it outlasts the popup and must be cleared before a new run.
 */
#include "net/ReDownloadPopup.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/DownloadRules.h"
#include "net/DownloadViewController.h"
#include "net/WebManager.h"
#include "ui/AlertView.h"
#include "ui/NavigationManager.h"
#include "ui/PopTitle.h"

namespace hl {

HL_REGISTER_COMPONENT(ReDownloadPopup);

void ReDownloadPopup::Awake() {
  label_ = FindWidget<Text>(node(), "Label");
  info_ = FindWidget<Text>(node(), "Info");
  progress_ = FindWidget<Text>(node(), "ProgressText");
  okButton_ = FindWidget<Button>(node(), "OKButton");
  closeButton_ = FindWidget<Button>(node(), "CloseButton");
  RegisterHandler("OnOKButtonClicked", [this] { OnOKButtonClicked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void ReDownloadPopup::Start() {
  PopTitle::Place(node(), PopTitle::PopupSize::b, AppManager::GetLocalizeText("reDownload_title"));
  ShowState();
}

void ReDownloadPopup::OnDestroy() {
  label_ = info_ = progress_ = nullptr;
  okButton_ = closeButton_ = nullptr;
}

void ReDownloadPopup::ShowState() {
  if (label_) label_->SetText(AppManager::GetLocalizeText(isDownloaded ? "reDownload_completeLabel" : "reDownload_Label"));
  if (info_) info_->SetText(AppManager::GetLocalizeText(isDownloaded ? "reDownload_completeInfo" : "reDownload_info"));
  if (closeButton_) closeButton_->node()->SetActive(!isDownloaded);
  // Alone, the OK button sits in the middle.
  if (okButton_) okButton_->node()->anchoredPosition.x = isDownloaded ? 0.f : 190.f;
  // Depends on running_, so DownloadCallback ends the busy state before calling this.
  if (progress_) progress_->node()->SetActive(running_);
}

void ReDownloadPopup::SetBusy(bool busy) {
  running_ = busy;
  if (okButton_) okButton_->interactable = !busy;
  if (closeButton_) closeButton_->interactable = !busy;
  if (progress_) {
    progress_->SetText(DownloadRules::FormatPercent(0));
    progress_->node()->SetActive(busy);
  }
}

void ReDownloadPopup::OnOKButtonClicked() {
  // Guards the handler itself, in addition to the interactable flag that SetBusy turns off.
  if (running_) return;
  if (isDownloaded) {
    Close();
    if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene("TopScene", false);
    return;
  }
  auto* web = WebManager::Instance();
  if (!web) return;
  SetBusy(true);
  web->GetDownloadList(WebManager::Guard(this, [this](const std::vector<ResourceData>& list) {
    DidGetDownloadList(list);
  }));
}

void ReDownloadPopup::OnCloseButtonCliked() {
  if (running_) return;
  Close();
}

void ReDownloadPopup::DidGetDownloadList(const std::vector<ResourceData>& list) {
  // Shared with the download screen, which can then start from this list without a request of its
  // own.
  DownloadViewController::serverList = list;
  // SelectGroups ignores the versions present, so a damaged file is fetched again even when its
  // recorded version is current.
  std::vector<ResourceData> files = DownloadRules::SelectGroups(list, AppManager::saveData.downloadedTypes);
  // The total must be taken before `files` is moved into DownloadFiles.
  double bytes = DownloadRules::TotalBytes(files);
  if (files.empty()) {
    // With no files to fetch, this takes the normal success path, which ends the busy state and
    // shows the completed view.
    DownloadCallback(1, true);
    return;
  }
  if (auto* web = WebManager::Instance())
    web->DownloadFiles(std::move(files), bytes,
                       WebManager::Guard(this, [this](float value, bool finish) { DownloadCallback(value, finish); }));
}

void ReDownloadPopup::DownloadCallback(float value, bool finish) {
  if (progress_) progress_->SetText(DownloadRules::FormatPercent(value));
  if (!finish) return;
  // Comes before the failure test so that both outcomes unlock the buttons; after an error
  // isDownloaded stays false, and OK starts over with a new list request.
  SetBusy(false);
  if (value < 1) {
    // The files that arrived are kept; the player may try again from the same state.
    if (AlertView* alert = AlertView::Init())
      alert->Create(AppManager::GetLocalizeText("alertMessage_download_error"), AlertView::AlertType::error, nullptr);
    return;
  }
  isDownloaded = true;
  ShowState();
}

}  // namespace hl
