/*
 * Shows the download notice's title and, when its button handler runs, closes the popup before
 * asking navigation for TopScene; without a NavigationManager the popup still closes and the scene
 * stays.
 */
#include "net/DownloadCompletePopup.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Text.h"
#include "ui/NavigationManager.h"
#include "ui/PopTitle.h"

namespace hl {

HL_REGISTER_COMPONENT(DownloadCompletePopup);

void DownloadCompletePopup::Awake() {
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void DownloadCompletePopup::Start() {
  PopTitle::Place(node(), PopTitle::PopupSize::b, AppManager::GetLocalizeText("downloadComplete_title"));
}

void DownloadCompletePopup::OnCloseButtonCliked() {
  Close();
  if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene("TopScene", false);
}

}  // namespace hl
