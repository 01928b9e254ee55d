/*
 * Backs up the account through callbacks chained from the OK button: SignIn leads to DidSignIn,
 * which saves the record, and DidBackup takes the result. The flag busy_ is held over the whole
 * chain and blocks both buttons, so each failure path has to clear it. After a success isBackuped
 * gives the same OK button a second meaning, the return to the title screen.
 */
#include "title/settings/BackupPopup.h"

#include <ctime>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "title/settings/AccountBackup.h"
#include "title/settings/SettingWidgets.h"
#include "ui/AlertView.h"
#include "ui/NavigationManager.h"
#include "ui/PopTitle.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(BackupPopup);

using namespace SettingWidgets;

void BackupPopup::Awake() {
  info_ = Find<Text>(node(), "Info");
  completeTitle_ = Find<Text>(node(), "CompleteTitle");
  completeInfo_ = Find<Text>(node(), "CompleteInfo");
  icon_ = Find<Image>(node(), "Icon");
  okButton_ = Find<Button>(node(), "OKButton");
  closeButton_ = Find<Button>(node(), "CloseButton");
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void BackupPopup::Start() {
  isBackuped = false;
  PopTitle::Place(node(), PopTitle::PopupSize::b, AppManager::GetLocalizeText("backup_title"));
  SetKey(info_, "backup_info");
  SetActive(icon_, false);
  SetActive(completeTitle_, false);
  SetActive(completeInfo_, false);
  if (closeButton_) UiSprites::LoadInto(this, closeButton_->targetGraphic, "gene_btn_cancel.png");
  if (okButton_) UiSprites::LoadInto(this, okButton_->targetGraphic, "btn_google_login.png");
}

void BackupPopup::OnDestroy() {
  info_ = completeTitle_ = completeInfo_ = nullptr;
  icon_ = nullptr;
  okButton_ = closeButton_ = nullptr;
  UiSprites::Release(this);
}

void BackupPopup::OnOKButtonCliked() {
  if (busy_) return;
  if (isBackuped) {
    // The flag is not cleared on this path, so a second tap cannot load the scene twice.
    busy_ = true;
    if (PopupManager* popups = PopupManager::Instance()) popups->CloseAllPopup();
    if (NavigationManager* navigation = NavigationManager::Instance()) navigation->LoadScene("TopScene", false);
    return;
  }
  if (AppManager::saveData.social_id.empty() || AppManager::saveData.player_id.empty()) {
    // Nothing to keep yet: the account is made on the title screen.
    ShowFailure("backup_noAccount");
    return;
  }
  // SignIn may answer at once, so the flag is set before the call. Set afterwards, it would
  // overwrite the false left by DidBackup and lock both buttons.
  busy_ = true;
  Ref<BackupPopup> self(this);
  AccountBackup::Current().SignIn([self](bool ok) {
    if (auto* popup = self.get()) popup->DidSignIn(ok);
  });
}

void BackupPopup::OnCloseButtonCliked() {
  // Closing in the middle of the chain could remove the popup before DidBackup runs, and
  // is_account_kept would stay unset although the backup exists.
  if (busy_) return;
  Close();
}

void BackupPopup::DidSignIn(bool ok) {
  if (!ok) {
    busy_ = false;
    ShowFailure("googleLogin_signInError");
    return;
  }
  // The values follow the field order of Record, player_id before social_id. Both are strings, so
  // swapping them would still compile.
  AccountBackup::Record record{AppManager::saveData.player_id, AppManager::saveData.social_id,
                               static_cast<int64_t>(std::time(nullptr))};
  Ref<BackupPopup> self(this);
  AccountBackup::Current().Save(record, [self](bool saved) {
    if (auto* popup = self.get()) popup->DidBackup(saved);
  });
}

void BackupPopup::DidBackup(bool ok) {
  busy_ = false;
  if (!ok) {
    ShowFailure("backup_error");
    return;
  }
  isBackuped = true;
  // Set only after the service has confirmed the record, and saved at once so that it outlasts
  // this run.
  AppManager::saveData.is_account_kept = true;
  AppManager::DataSave();
  ShowComplete();
}

void BackupPopup::ShowComplete() {
  UiSprites::LoadInto(this, icon_, "icon_top_setting_backup.png");
  SetActive(icon_, true);
  SetKey(completeTitle_, "backup_completeTitle");
  SetKey(completeInfo_, "backup_completeInfo");
  SetActive(completeTitle_, true);
  SetActive(completeInfo_, true);
  SetActive(info_, false);
  // With the close button hidden, OK is the one button left, and it leads to the title screen.
  SetActive(closeButton_, false);
  if (okButton_) {
    UiSprites::LoadInto(this, okButton_->targetGraphic, "gene_btn_check.png");
    okButton_->node()->SetSize({280, 96});
    okButton_->node()->anchoredPosition.x = 0;
  }
}

void BackupPopup::ShowFailure(const char* key) {
  // The alert has no follow-up. The popup stays open with busy_ false, so the player can press OK
  // again.
  if (AlertView* alert = AlertView::Init())
    alert->Create(AppManager::GetLocalizeText(key), AlertView::AlertType::error, nullptr);
}

}  // namespace hl
