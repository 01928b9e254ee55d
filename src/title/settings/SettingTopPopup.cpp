/*
 * Runs the settings popup of the title screen. Awake registers the button handlers by name and
 * Start fills in the labels. Most handlers open a page, another popup or the inquiry mail; a data
 * transfer also reports back through a callback, and its success closes all popups and loads the
 * title scene again.
 */
#include "title/settings/SettingTopPopup.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Text.h"
#include "net/ReDownloadPopup.h"
#include "title/settings/GetDataTransferCodePopup.h"
#include "title/settings/SettingWidgets.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(SettingTopPopup);

using namespace SettingWidgets;

void SettingTopPopup::Awake() {
  RegisterHandler("OnRedownloadButtonClicked", [this] { OnRedownloadButtonClicked(); });
  RegisterHandler("OnDataTransferButtonClicked", [this] { OnDataTransferButtonClicked(); });
  RegisterHandler("OnClickTermsButton", [this] { OnClickTermsButton(); });
  RegisterHandler("OnClickPolicyButton", [this] { OnClickPolicyButton(); });
  RegisterHandler("OnClickLawButton", [this] { OnClickLawButton(); });
  RegisterHandler("OnFAQButtonClicked", [this] { OnFAQButtonClicked(); });
  RegisterHandler("OnInquiryButtonClicked", [this] { OnInquiryButtonClicked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void SettingTopPopup::Start() {
  Node* root = node();
  PopupParts::PlaceTitle(root->FindDeep("TitleArea"), "settingTopPopup_title");
  const std::pair<const char*, const char*> buttons[] = {
      {"InquiryButton", "settingMypagePopup_buttonInquiry"}, {"PolicyButton", "common_privacy"},
      {"TermsButton", "common_agreement"},                   {"LawButton", "common_shikin"},
      {"DataTransferButton", "settingTopPopup_buttonDataTransfer"},
  };
  // Each label is looked up inside its own button, because the node name "Text" is shared by all
  // of them.
  for (const auto& [name, key] : buttons) SetKey(Find<Text>(root->FindDeep(name), "Text"), key);
  Node* row = PopupParts::PlaceButtonRow(root->FindDeep("ButtonArea"));
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
}

void SettingTopPopup::OpenReDownload() {
  // The flag belongs to the class, not to one popup, so a result left by an earlier download is
  // cleared before the popup opens.
  ReDownloadPopup::isDownloaded = false;
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup(ReDownloadPopup::kName);
}

void SettingTopPopup::OnRedownloadButtonClicked() { OpenReDownload(); }

void SettingTopPopup::OnDataTransferButtonClicked() {
  PopupManager* popups = PopupManager::Instance();
  // A press while the code popup is already open is ignored, so the callback it is waiting to use
  // is not replaced.
  if (!popups || popups->IsOpen(GetDataTransferCodePopup::kName)) return;
  // The callback is class-wide and can outlive this popup, so it holds a Ref and tests it when
  // called instead of keeping a bare `this`. It is set before the popup opens, so it is there for
  // any answer.
  Ref<SettingTopPopup> self(this);
  GetDataTransferCodePopup::callback = [self](bool success) {
    if (SettingTopPopup* popup = self.get()) popup->DidCloseGetDataTransferPopup(success);
  };
  popups->OpenPopup(GetDataTransferCodePopup::kName);
}

void SettingTopPopup::DidCloseGetDataTransferPopup(bool success) {
  // Without success the settings stay open and nothing else changes.
  if (!success) return;
  if (PopupManager* popups = PopupManager::Instance()) popups->CloseAllPopup();
  if (NavigationManager* navigation = NavigationManager::Instance()) navigation->LoadScene("TopScene", false);
}

void SettingTopPopup::OnClickTermsButton() { OpenPage("agreement", "common_agreement"); }
void SettingTopPopup::OnClickPolicyButton() { OpenPage("privacy", "common_privacy"); }
void SettingTopPopup::OnClickLawButton() { OpenPage("shikin", "common_shikin"); }
void SettingTopPopup::OnFAQButtonClicked() { OpenPage("faq", "common_faq"); }
void SettingTopPopup::OnInquiryButtonClicked() { AppManager::OpenInquiryMail(); }
void SettingTopPopup::OnCloseButtonCliked() { Close(); }

}  // namespace hl
