/*
 * Runs the rename in two phases inside one popup. Start fills both fields from the cached player
 * in MypageViewController::mypageData, and OK sends them to the server. The reply replaces that
 * cached player, locks the fields and sets submit, after which OK merely closes the popup.
 */
#include "title/settings/ChangeUserNamePopup.h"

#include "core/AppManager.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "net/ApiPaths.h"
#include "net/PlayerData.h"
#include "net/WebManager.h"
#include "title/settings/SettingWidgets.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(ChangeUserNamePopup);

using namespace SettingWidgets;

void ChangeUserNamePopup::Awake() {
  message_ = Find<Text>(node(), "Message");
  firstNameInput = Find<InputField>(node(), "FirstNameInput");
  nickNameInput = Find<InputField>(node(), "NickNameInput");
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void ChangeUserNamePopup::Start() {
  submit = false;
  PopupParts::PlaceTitle(node()->FindDeep("TitleArea"), "changeName_title");
  Node* row = PopupParts::PlaceButtonRow(node()->FindDeep("ButtonArea"));
  closeButton_ = PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
  PopupParts::AddOKButton(row, "common_yes", "OnOKButtonCliked");
  SetKey(message_, "changeName_info");
  SetKey(Find<Text>(node(), "NameLabel"), "changeName_nameLabel");
  SetKey(Find<Text>(node(), "NicknameLabel"), "changeName_nicknameLabel");
  const PlayerData& player = MypageViewController::mypageData.player;
  if (firstNameInput) firstNameInput->SetText(player.firstname);
  if (nickNameInput) nickNameInput->SetText(player.nickname);
}

void ChangeUserNamePopup::OnDestroy() {
  firstNameInput = nickNameInput = nullptr;
  message_ = nullptr;
  closeButton_ = nullptr;
}

void ChangeUserNamePopup::OnOKButtonCliked() {
  // After a successful rename the same button serves as the way out, so this test comes before the
  // request checks.
  if (submit) {
    Close();
    return;
  }
  if (IsRequesting() || !firstNameInput || !nickNameInput) return;
  // A name of spaces only is as empty as no name: the server trims names before it checks them.
  if (IsBlank(firstNameInput->text) || IsBlank(nickNameInput->text)) {
    if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup(kErrorName);
    return;
  }
  WebManager* web = WebManager::Instance();
  if (!web) return;
  // request_ is weak, so the strong references are this local and the copy in the reply callback.
  // Once this function returns, IsRequesting() stays true for as long as that callback is held,
  // which makes a second OK return early.
  auto token = std::make_shared<char>(0);
  request_ = token;
  web->Call(ApiPaths::PlayerRename,
            WebManager::Guard(this, [this, token](const PlayerData& data) { DidChangeUserName(data); }),
            {{"firstname", firstNameInput->text}, {"nickname", nickNameInput->text}});
}

void ChangeUserNamePopup::OnCloseButtonCliked() { Close(); }

void ChangeUserNamePopup::DidChangeUserName(const PlayerData& data) {
  // The cached player is replaced before the popup closes, so reopening it fills the fields with
  // the new names.
  MypageViewController::mypageData.player = data;
  submit = true;
  SetKey(message_, "changeName_changedInfo");
  // Show the names as the server keeps them (trimmed), no longer editable.
  for (auto [input, value] : {std::pair{firstNameInput, &data.firstname}, std::pair{nickNameInput, &data.nickname}}) {
    if (!input) continue;
    input->SetText(*value);
    input->interactable = false;
    // Focus is cleared just for a field that holds it, so focus on something else is left alone.
    if (input->IsFocused()) EventSystem::SetFocus(nullptr);
  }
  // The rename is done and can't be cancelled, so OK remains as the button that closes.
  if (closeButton_) closeButton_->node()->SetActive(false);
}

}  // namespace hl
