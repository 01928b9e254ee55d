#include "title/InputDataTransferCodePopup.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/ApiPaths.h"
#include "net/PlayerData.h"
#include "net/WebManager.h"
#include "ui/AlertView.h"
#include "ui/NavigationManager.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(InputDataTransferCodePopup);

void InputDataTransferCodePopup::Awake() {
  Node* root = node();
  title = root->FindDeep("TitleArea");
  buttons = root->FindDeep("ButtonArea");
  if (Node* m = root->FindDeep("Message")) messageText = m->GetComponent<Text>();
  if (Node* i = root->FindDeep("CodeInput")) codeInput = i->GetComponent<InputField>();
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void InputDataTransferCodePopup::Start() {
  submit = false;
  titleLabel = PopupParts::PlaceTitle(title, "inputDataTransferCodePopup_title");
  Node* row = PopupParts::PlaceButtonRow(buttons);
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
  if (Button* ok = PopupParts::AddOKButton(row, "inputDataTransferCodePopup_enterBtn", "OnOKButtonCliked"))
    okButton = ok->node();
  PopupParts::SetKey(messageText, "inputDataTransferCodePopup_info");
  if (codeInput) codeInput->SetText("");
}

void InputDataTransferCodePopup::OnOKButtonCliked() {
  if (submit || requesting_) return;
  WebManager* web = WebManager::Instance();
  if (!web) return;
  if (!lossConfirmed_ && AppManager::AccountWouldBeLost()) {
    // The account on this device has no way back: the player says so before it is replaced.
    requesting_ = true;
    Ref<InputDataTransferCodePopup> self(this);
    ConfirmAccountLoss([self](bool replace) {
      InputDataTransferCodePopup* popup = self.get();
      if (!popup) return;
      popup->requesting_ = false;
      if (!replace) return;
      popup->lossConfirmed_ = true;
      popup->OnOKButtonCliked();
    });
    return;
  }
  // The code goes as typed: the server reads it leniently and answers a wrong one with its message.
  std::string token = codeInput ? codeInput->text : "";
  requesting_ = true;
  Ref<InputDataTransferCodePopup> self(this);
  web->Call(ApiPaths::PlayerTakeover, [self](const PlayerCreateData& data) { DidTakeover(data, self); },
            {{"token", token}},
            // A refusal never calls back: once it is given up, the next OK may try again.
            WebManager::Guard(this, [this] { requesting_ = false; }));
}

void InputDataTransferCodePopup::ConfirmAccountLoss(std::function<void(bool replace)> answer) {
  AlertView* alert = AlertView::Init();
  if (!alert) {
    answer(false);
    return;
  }
  std::string text = AppManager::GetLocalizeText("account_lostWarning");
  if (size_t at = text.find("{data1}"); at != std::string::npos) text.replace(at, 7, AppManager::saveData.player_id);
  alert->Create(text, AlertView::AlertType::cancelable_notice,
                [answer = std::move(answer)](int32_t, int32_t index) { answer(index == 1); });
}

void InputDataTransferCodePopup::DidTakeover(const PlayerCreateData& data, Ref<InputDataTransferCodePopup> popup) {
  // The code is used up: the account has no way back until a new code or a backup is made.
  AppManager::SwitchAccount(data.social_id, data.player.player_id, false);
  if (InputDataTransferCodePopup* p = popup.get(); p && !p->closedByPlayer_) {
    p->ShowAccepted();
    return;
  }
  // The popup went away while the code was being redeemed: the title starts over with the account.
  if (NavigationManager* nav = NavigationManager::Instance()) nav->LoadScene("TopScene", false);
}

void InputDataTransferCodePopup::ShowAccepted() {
  submit = true;
  requesting_ = false;
  PopupParts::SetKey(titleLabel, "inputDataTransferCodePopup_success_title");
  PopupParts::SetKey(messageText, "inputDataTransferCodePopup_success_info");
  if (codeInput) codeInput->node()->SetActive(false);
  if (okButton) okButton->SetActive(false);
}

void InputDataTransferCodePopup::OnCloseButtonCliked() {
  if (closedByPlayer_) return;
  closedByPlayer_ = true;
  Close();
}

void InputDataTransferCodePopup::OnPopupClosed() {
  if (closedByPlayer_) callback.Fire(submit);
  else callback.Clear();
}

void InputDataTransferCodePopup::OnDestroy() {
  title = buttons = okButton = nullptr;
  titleLabel = messageText = nullptr;
  codeInput = nullptr;
}

}  // namespace hl
