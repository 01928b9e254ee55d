/*
 * Turns two buttons into one bool answer. Either handler goes through Answer, which keeps the
 * first choice and closes the popup; OnPopupClosed then hands that choice to the callback. Awake
 * has to find the nodes before Start fills them with texts and buttons.
 */
#include "title/StartConfirmPopup.h"

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(StartConfirmPopup);

void StartConfirmPopup::Awake() {
  Node* root = node();
  title = root->FindDeep("TitleArea");
  buttons = root->FindDeep("ButtonArea");
  if (Node* d = root->FindDeep("Description")) description = PopupParts::LabelOf(d);
  RegisterHandler("OnContinueButtonClicked", [this] { OnContinueButtonClicked(); });
  RegisterHandler("OnNewButtonClicked", [this] { OnNewButtonClicked(); });
}

void StartConfirmPopup::Start() {
  PopupParts::PlaceTitle(title, "startConfirmPopup_title");
  PopupParts::SetKey(description, "startConfirmPopup_description");
  Node* row = PopupParts::PlaceButtonRow(buttons);
  PopupParts::AddOKButton(row, "startConfirmPopup_buttonContinue", "OnContinueButtonClicked");
  PopupParts::AddOKButton(row, "startConfirmPopup_buttonNew", "OnNewButtonClicked");
}

void StartConfirmPopup::Answer(bool isNew) {
  // A second tap while the popup is closing changes nothing: the first choice stands, and Close is
  // called once from here.
  if (answered_) return;
  answered_ = true;
  isNew_ = isNew;
  Close();
}

void StartConfirmPopup::OnContinueButtonClicked() { Answer(false); }
void StartConfirmPopup::OnNewButtonClicked() { Answer(true); }

// The callback runs at this point rather than in the button handlers, so the listener can open its
// next popup after this one has closed.
void StartConfirmPopup::OnPopupClosed() {
  // Swept away with its screen, the popup must not pass for "continue".
  if (answered_) callback.Fire(isNew_);
  else callback.Clear();
}

void StartConfirmPopup::OnDestroy() {
  title = buttons = nullptr;
  description = nullptr;
}

}  // namespace hl
