/*
 * Asks the player for consent and reports the answer once the popup has closed. SendParamData
 * keeps the page list and fills the areas and labels found by Awake, so Awake has to come first.
 * Both answer buttons go through Answer, which records the choice and closes; OnPopupClosed then
 * fires the static callback or clears it. The link buttons open a page from the list without
 * answering.
 */
#include "title/AgreementPopup.h"

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "services/WebViewController.h"
#include "title/TopViewController.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(AgreementPopup);

namespace {
Text* LabelIn(Node* root, const char* name) {
  Node* n = root->FindDeep(name);
  return n ? PopupParts::LabelOf(n) : nullptr;
}
}  // namespace

void AgreementPopup::Awake() {
  Node* root = node();
  title = root->FindDeep("TitleArea");
  buttons = root->FindDeep("ButtonArea");
  description = LabelIn(root, "Description");
  agreementBtnText = LabelIn(root, "AgreementButton");
  privacyBtnText = LabelIn(root, "PrivacyButton");
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnAgreementButtonClicked", [this] { OnAgreementButtonClicked(); });
  RegisterHandler("OnPrivacyButtonClicked", [this] { OnPrivacyButtonClicked(); });
}

void AgreementPopup::SendParamData(const std::vector<URLData>& data) {
  // Kept as a copy, because the link buttons search it long after this call has returned.
  urlData = data;
  PopupParts::PlaceTitle(title, "agreementPopup_title");
  PopupParts::SetKey(description, "agreementPopup_description");
  Node* row = PopupParts::PlaceButtonRow(buttons);
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
  PopupParts::AddOKButton(row, "agreementPopup_buttonAgree", "OnOKButtonCliked");
  PopupParts::SetKey(agreementBtnText, "agreementPopup_buttonAgreement");
  PopupParts::SetKey(privacyBtnText, "agreementPopup_buttonPrivacy");
}

void AgreementPopup::Answer(bool agreed) {
  // The first answer wins: OK followed by a quick press of close still reports true.
  if (answered_) return;
  answered_ = true;
  // Stored before Close, since OnPopupClosed reads it to report the answer.
  agreed_ = agreed;
  Close();
}

void AgreementPopup::OnCloseButtonCliked() { Answer(false); }
void AgreementPopup::OnOKButtonCliked() { Answer(true); }

void AgreementPopup::OnAgreementButtonClicked() { OpenPage("agreement", "common_agreement"); }
void AgreementPopup::OnPrivacyButtonClicked() { OpenPage("privacy", "common_privacy"); }

void AgreementPopup::OpenPage(const std::string& name, const std::string& titleKey) {
  const URLData* page = TopViewController::FindPage(urlData, name);
  // A page that is not listed, or is listed with an empty URL, makes the press do nothing.
  if (!page || page->url.empty()) return;
  WebViewController::Open(page->url, titleKey);
}

// The callback is static and outlives the popup, so the unanswered case clears it; otherwise a
// later popup's answer could reach a listener from this one.
void AgreementPopup::OnPopupClosed() {
  // Only the player's own answer reports back; a popup swept away with its screen says nothing.
  if (answered_) callback.Fire(agreed_);
  else callback.Clear();
}

void AgreementPopup::OnDestroy() {
  title = buttons = nullptr;
  description = agreementBtnText = privacyBtnText = nullptr;
}

}  // namespace hl
