/*
 * Takes the player from sign-in to a restored account. A successful sign-in enables OK; OK asks
 * for consent if this device's account would be lost, closes the popup and starts RunTransfer.
 * That loads the backup, switches the account if the record fits, and has OpenOutcome show the
 * result. signingIn_ and leaving_ keep a second press from starting the same step twice.
 */
#include "title/settings/DataTransferGoogleLoginPopup.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "title/InputDataTransferCodePopup.h"
#include "title/settings/AccountBackup.h"
#include "title/settings/DataTransferPopup.h"
#include "title/settings/SettingWidgets.h"
#include "ui/AlertView.h"
#include "ui/PopTitle.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(DataTransferGoogleLoginPopup);

using namespace SettingWidgets;

namespace {

// The outcome popup has the name of the popup that led here, which may still be shrinking away.
Routine OpenOutcome(DataTransferPopup::BACKUP_STATE state) {
  // Checks once a frame and opens the outcome in the first frame that finds the name free. The
  // manager is fetched again on each pass, because it may go away while the routine waits; the
  // routine then ends without showing anything.
  for (;;) {
    PopupManager* popups = PopupManager::InstanceIfExists();
    if (!popups) co_return;
    if (!popups->IsOpen(DataTransferPopup::kName)) {
      popups->OpenPopupWithData(DataTransferPopup::kName, state);
      co_return;
    }
    co_await NextFrame();
  }
}

}  // namespace

void DataTransferGoogleLoginPopup::Awake() {
  okButton_ = Find<Button>(node(), "OKButton");
  signInButton_ = Find<Button>(node(), "SignInButton");
  RegisterHandler("OnSignInButtonClicked", [this] { OnSignInButtonClicked(); });
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void DataTransferGoogleLoginPopup::Start() {
  PopTitle::Place(node(), PopTitle::PopupSize::b, AppManager::GetLocalizeText("googleLogin_title"));
  SetKey(Find<Text>(node(), "Info1"), "googleLogin_info1");
  SetKey(Find<Text>(node(), "Info2"), "googleLogin_info2");
  if (signInButton_) UiSprites::LoadInto(this, signInButton_->targetGraphic, "btn_google_login.png");
  if (Button* close = Find<Button>(node(), "CloseButton"))
    UiSprites::LoadInto(this, close->targetGraphic, "gene_btn_cancel.png");
  // OK stays off until DidSignIn(true), since the transfer reads from the signed-in account.
  SetOKEnabled(false);
}

void DataTransferGoogleLoginPopup::OnDestroy() {
  okButton_ = signInButton_ = nullptr;
  UiSprites::Release(this);
}

void DataTransferGoogleLoginPopup::SetOKEnabled(bool enabled) {
  if (!okButton_) return;
  okButton_->interactable = enabled;
  okButton_->disabledColor = Color::White();
  UiSprites::LoadInto(this, okButton_->targetGraphic, enabled ? "gene_btn_check.png" : "gene_btn_check_ng.png");
}

void DataTransferGoogleLoginPopup::OnSignInButtonClicked() {
  if (signingIn_ || leaving_) return;
  signingIn_ = true;
  // The answer may arrive after the popup is gone; self.get() is then null and the result is
  // dropped.
  Ref<DataTransferGoogleLoginPopup> self(this);
  AccountBackup::Current().SignIn([self](bool ok) {
    if (auto* popup = self.get()) popup->DidSignIn(ok);
  });
}

void DataTransferGoogleLoginPopup::DidSignIn(bool ok) {
  // Cleared on failure too, so the player can press sign-in again.
  signingIn_ = false;
  if (ok) {
    SetOKEnabled(true);
    return;
  }
  if (AlertView* alert = AlertView::Init())
    alert->Create(AppManager::GetLocalizeText("googleLogin_signInError"), AlertView::AlertType::error, nullptr);
}

void DataTransferGoogleLoginPopup::OnOKButtonCliked() {
  if (leaving_ || !okButton_ || !okButton_->interactable) return;
  // On the first OK, leaving_ blocks further presses while the question is open. A "no" clears it
  // and leaves the popup as it was; a "yes" also sets lossConfirmed_ and calls this method again,
  // which then skips the question and goes on to the transfer.
  if (!lossConfirmed_ && AppManager::AccountWouldBeLost()) {
    // This device's account has no way back: the player says so before a restore replaces it.
    leaving_ = true;
    Ref<DataTransferGoogleLoginPopup> self(this);
    InputDataTransferCodePopup::ConfirmAccountLoss([self](bool replace) {
      DataTransferGoogleLoginPopup* popup = self.get();
      if (!popup) return;
      // This has to be cleared before the repeated call below, which would otherwise return at its
      // first check.
      popup->leaving_ = false;
      if (!replace) return;
      popup->lossConfirmed_ = true;
      popup->OnOKButtonCliked();
    });
    return;
  }
  leaving_ = true;
  // Copied before Close(), so the transfer doesn't depend on the popup's own member.
  std::string id = userID;
  Close();
  RunTransfer(id);
}

void DataTransferGoogleLoginPopup::OnCloseButtonCliked() { Close(); }

void DataTransferGoogleLoginPopup::RunTransfer(const std::string& userID) {
  AccountBackup::Current().Load(userID, [userID](std::optional<AccountBackup::Record> record) {
    // The record must exist, belong to the typed ID and carry a social_id. If the player typed
    // 123456789 and the record says 987654321, the account is left alone and backup_error is
    // shown.
    bool restored = record && record->player_id == userID && !record->social_id.empty();
    if (restored) {
      // The backup stays in the sign-in account: the restored account keeps its way back. A failed
      // save keeps the identity in memory until the next save succeeds, as after a takeover.
      AppManager::SwitchAccount(record->social_id, record->player_id, true);
    }
    // The popup manager runs the routine because this popup has already been closed.
    if (PopupManager* popups = PopupManager::Instance())
      popups->StartRoutine(OpenOutcome(restored ? DataTransferPopup::BACKUP_STATE::backup_success
                                                : DataTransferPopup::BACKUP_STATE::backup_error));
  });
}

}  // namespace hl
