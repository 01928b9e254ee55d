/*
 * Requests a transfer code and turns the same popup into the display of that code. OK sends the
 * request, and the reply sets getcode, marks the account as kept in the save record and swaps the
 * texts. OnPopupClosed then passes getcode to the static callback, so closing before a reply
 * reports false.
 */
#include "title/settings/GetDataTransferCodePopup.h"

#include "core/AppManager.h"
#include "core/ExtensionDateTime.h"
#include "engine/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/ApiPaths.h"
#include "net/WebManager.h"
#include "title/DataTransferCodeData.h"
#include "title/settings/SettingWidgets.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(GetDataTransferCodePopup);

using namespace SettingWidgets;

void GetDataTransferCodePopup::Awake() {
  message_ = Find<Text>(node(), "Message");
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void GetDataTransferCodePopup::Start() {
  getcode = false;
  title_ = PopupParts::PlaceTitle(node()->FindDeep("TitleArea"), "getDataTransferCodePopup_title");
  Node* row = PopupParts::PlaceButtonRow(node()->FindDeep("ButtonArea"));
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
  okButton_ = PopupParts::AddOKButton(row, "getDataTransferCodePopup_btn", "OnOKButtonCliked");
  SetKey(message_, "getDataTransferCodePopup_info");
}

void GetDataTransferCodePopup::OnDestroy() {
  title_ = message_ = nullptr;
  okButton_ = nullptr;
}

void GetDataTransferCodePopup::OnPopupClosed() { callback.Fire(getcode); }

void GetDataTransferCodePopup::OnOKButtonCliked() {
  // Neither a code already shown nor a request still on its way may lead to another request.
  if (getcode || IsRequesting()) return;
  WebManager* web = WebManager::Instance();
  if (!web) return;
  // The callback's copy of the token keeps request_ from expiring after this function returns.
  auto token = std::make_shared<char>(0);
  request_ = token;
  // A failed request is shown and repeated by the server client; this popup hears only a success.
  web->Call(ApiPaths::PlayerToken, WebManager::Guard(this, [this, token](const DataTransferCodeData& data) {
              DidGetDataTransferCode(data);
            }));
}

void GetDataTransferCodePopup::OnCloseButtonCliked() { Close(); }

std::string GetDataTransferCodePopup::SuccessMessage(const DataTransferCodeData& data) {
  std::string text = AppManager::GetLocalizeText("getDataTransferCodePopup_success_info");
  // The placeholders are filled one after the other: "{data1} until {data2}" with token ABC first
  // becomes "ABC until {data2}", then the expiry, converted from Unix time, goes in.
  text = Replace(text, "{data1}", data.token);
  return Replace(text, "{data2}", ExtensionDateTime::ToPattern(ExtensionDateTime::UnixTimeToDateTime(data.period)));
}

void GetDataTransferCodePopup::DidGetDataTransferCode(const DataTransferCodeData& data) {
  getcode = true;
  AppManager::saveData.is_account_kept = true;
  // Saved right away, so the flag doesn't depend on how or when the popup is closed.
  AppManager::DataSave();
  SetKey(title_, "getDataTransferCodePopup_success_title");
  if (message_) {
    // SetKey takes a key alone, so the text with the code filled in is assigned directly, next to
    // its key.
    message_->textKey = "getDataTransferCodePopup_success_info";
    message_->text = SuccessMessage(data);
  }
  if (okButton_) okButton_->node()->SetActive(false);
}

}  // namespace hl
