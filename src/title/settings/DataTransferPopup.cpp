/*
 * Shows one of three states in a single layout, chosen by backupState before Start calls
 * ShowState. In the input state a complete ID enables OK, which hands the ID to the sign-in popup.
 * That popup's transfer opens this one again with success or error. Success leads back to the
 * title scene, while error can just be closed.
 */
#include "title/settings/DataTransferPopup.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "title/settings/DataTransferGoogleLoginPopup.h"
#include "title/settings/SettingWidgets.h"
#include "ui/NavigationManager.h"
#include "ui/PopTitle.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(DataTransferPopup);

using namespace SettingWidgets;

bool DataTransferPopup::IsCompleteId(const std::string& text) {
  size_t characters = 0;
  // In UTF-8 the bytes of the form 10xxxxxx continue a character, so skipping them counts
  // characters instead of bytes. Nine digits give 9, and nine three-byte characters give 9 as well
  // although they take 27 bytes. What the characters are isn't checked here.
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++characters;
  return characters == kIdLength;
}

void DataTransferPopup::Awake() {
  info_ = Find<Text>(node(), "Info");
  completeTitle_ = Find<Text>(node(), "CompleteTitle");
  completeInfo_ = Find<Text>(node(), "CompleteInfo");
  icon_ = Find<Image>(node(), "Icon");
  inputId = Find<InputField>(node(), "InputId");
  okButton_ = Find<Button>(node(), "OKButton");
  closeButton_ = Find<Button>(node(), "CloseButton");
  RegisterHandler("OnEndEditId", [this] { OnEndEditId(); });
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void DataTransferPopup::Start() {
  PopTitle::Place(node(), PopTitle::PopupSize::b, AppManager::GetLocalizeText("dataTransfer_title"));
  ShowState();
}

void DataTransferPopup::OnDestroy() {
  info_ = completeTitle_ = completeInfo_ = nullptr;
  icon_ = nullptr;
  inputId = nullptr;
  okButton_ = closeButton_ = nullptr;
  UiSprites::Release(this);
}

void DataTransferPopup::ShowState() {
  // Input shows the info, the field and both buttons; success shows the icon, the two completion
  // texts and OK; error shows the info and the close button.
  const bool input = backupState == BACKUP_STATE::input;
  const bool success = backupState == BACKUP_STATE::backup_success;
  const bool error = backupState == BACKUP_STATE::backup_error;

  SetActive(info_, !success);
  if (info_) {
    SetKey(info_, error ? "dataTransfer_errorInfo" : "dataTransfer_inputInfo");
    // The error stands alone in the popup, in its middle.
    if (error) {
      info_->style.alignment = TextAnchor::MiddleCenter;
      info_->node()->anchoredPosition.y = 40;
    }
  }
  SetActive(icon_, success);
  if (success) UiSprites::LoadInto(this, icon_, "icon_top_setting_transfer.png");
  SetActive(completeTitle_, success);
  SetActive(completeInfo_, success);
  SetKey(completeTitle_, "dataTransfer_completeTitle");
  SetKey(completeInfo_, "dataTransfer_completeInfo");
  SetActive(inputId, input);
  if (inputId && input) inputId->SetText("");

  SetActive(okButton_, !error);
  // Success can be confirmed at once, whereas input starts with an empty field and waits for
  // OnEndEditId.
  SetOKEnabled(success);
  SetActive(closeButton_, !success);
  if (closeButton_)
    UiSprites::LoadInto(this, closeButton_->targetGraphic, error ? "gene_btn_check.png" : "gene_btn_cancel.png");

  // A button left alone sits in the middle.
  if (okButton_) okButton_->node()->anchoredPosition.x = success ? 0.f : 190.f;
  // With both buttons shown, OK sits at 190 and close at -190; the one that remains in success or
  // error moves to 0.
  if (closeButton_) closeButton_->node()->anchoredPosition.x = error ? 0.f : -190.f;
}

void DataTransferPopup::OnEndEditId() {
  if (backupState != BACKUP_STATE::input || !okButton_ || !inputId) return;
  // Judged anew after each edit, so shortening a complete ID turns OK off again.
  SetOKEnabled(IsCompleteId(inputId->text));
}

void DataTransferPopup::SetOKEnabled(bool enabled) {
  if (!okButton_) return;
  okButton_->interactable = enabled;
  // The picture is loaded again only when the look changes. The initial -1 equals neither 0 nor 1,
  // so the first call gets through. interactable is set above this check and is therefore up to
  // date either way.
  if (okLook_ == (enabled ? 1 : 0)) return;
  okLook_ = enabled ? 1 : 0;
  // The disabled look is a picture of its own, not a tint.
  okButton_->disabledColor = Color::White();
  UiSprites::LoadInto(this, okButton_->targetGraphic, enabled ? "gene_btn_check.png" : "gene_btn_check_ng.png");
}

void DataTransferPopup::OnOKButtonCliked() {
  if (leaving_) return;
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return;
  if (backupState == BACKUP_STATE::input) {
    // The current text is checked again, as it may differ from what the last end of editing saw.
    if (!inputId || !IsCompleteId(inputId->text)) return;
    leaving_ = true;
    // The ID is copied while the field is still there, before Close().
    std::string userID = inputId->text;
    Close();
    popups->OpenPopupWithData(DataTransferGoogleLoginPopup::kName, userID);
    return;
  }
  if (backupState == BACKUP_STATE::backup_success) {
    leaving_ = true;
    Close();
    // The other open popups go too, so none of them stays over the title scene.
    popups->CloseAllPopup();
    if (NavigationManager* navigation = NavigationManager::Instance()) navigation->LoadScene("TopScene", false);
  }
}

void DataTransferPopup::OnCloseButtonCliked() { Close(); }

}  // namespace hl
