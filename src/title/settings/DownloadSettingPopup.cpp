/*
 * Connects the buttons of a finished layout to pages and popups. Awake registers the handlers by
 * name, and those names have to match the ones in the layout. No state is kept and Start isn't
 * overridden, because no text or picture is set from code.
 */
#include "title/settings/DownloadSettingPopup.h"

#include "engine/Layout.h"
#include "title/settings/DataSaveAndLoadPopup.h"
#include "title/settings/SettingTopPopup.h"
#include "title/settings/SettingWidgets.h"
#include "ui/PopupManager.h"

namespace hl {

HL_REGISTER_COMPONENT(DownloadSettingPopup);

using namespace SettingWidgets;

void DownloadSettingPopup::Awake() {
  RegisterHandler("OnRedownloadButtonClicked", [this] { OnRedownloadButtonClicked(); });
  RegisterHandler("OnDataTransferButtonClicked", [this] { OnDataTransferButtonClicked(); });
  RegisterHandler("OnClickTermsButton", [this] { OnClickTermsButton(); });
  RegisterHandler("OnClickLawButton", [this] { OnClickLawButton(); });
  RegisterHandler("OnFAQButtonClicked", [this] { OnFAQButtonClicked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

// Uses the settings menu's own re-download entry, so a change made there takes effect here too.
void DownloadSettingPopup::OnRedownloadButtonClicked() { SettingTopPopup::OpenReDownload(); }

void DownloadSettingPopup::OnDataTransferButtonClicked() {
  // This popup isn't closed first; the backup menu opens while it is still there.
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup(DataSaveAndLoadPopup::kName);
}

void DownloadSettingPopup::OnClickTermsButton() { OpenPage("agreement", "common_agreement"); }
void DownloadSettingPopup::OnClickLawButton() { OpenPage("shikin", "common_shikin"); }
void DownloadSettingPopup::OnFAQButtonClicked() { OpenPage("faq", "common_faq"); }
void DownloadSettingPopup::OnCloseButtonCliked() { Close(); }

}  // namespace hl
