/*
 * Shows a title, a text and a close button, with no data of its own. Awake registers the handler
 * under the same name that Start gives to the close button, so the two strings have to stay equal.
 */
#include "title/settings/ChangeUserNameErrorPopup.h"

#include "engine/Layout.h"
#include "engine/ui/Text.h"
#include "title/settings/SettingWidgets.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(ChangeUserNameErrorPopup);

using namespace SettingWidgets;

void ChangeUserNameErrorPopup::Awake() {
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void ChangeUserNameErrorPopup::Start() {
  PopupParts::PlaceTitle(node()->FindDeep("TitleArea"), "changeName_Error_title");
  Node* row = PopupParts::PlaceButtonRow(node()->FindDeep("ButtonArea"));
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
  SetKey(Find<Text>(node(), "Message"), "changeName_Error_info");
}

void ChangeUserNameErrorPopup::OnCloseButtonCliked() { Close(); }

}  // namespace hl
