/*
 * Runs the demonstration scene and its two popups. Buttons reach the code through handlers that
 * each Awake registers by name, and result texts are localized strings whose {data1} and {data2}
 * marks are filled in. The answer of DemoPopup comes back through its static callback, which the
 * controller sets before opening it and OnPopupClosed fires. The popup and alert callbacks hold
 * the controller by Ref, so an answer that comes after it is gone is dropped.
 */
#include "ui/demo/DemoViewController.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "ui/AlertView.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopTitle.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(DemoViewController);
HL_REGISTER_COMPONENT(DemoPopup);
HL_REGISTER_COMPONENT(DemoSmallPopup);

namespace {
// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, as an empty string matches everywhere and the loop
// would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Null when the node or its Text is missing; callers test the label before they write to it.
Text* LabelNamed(Node* root, const char* name) {
  Node* n = root->FindDeep(name);
  return n ? n->GetComponent<Text>() : nullptr;
}
}  // namespace

// --- the scene ---

void DemoViewController::Awake() {
  visitLabel = LabelNamed(node(), "VisitLabel");
  resultLabel = LabelNamed(node(), "ResultLabel");
  RegisterHandler("OnOpenPopupButtonClicked", [this] { OnOpenPopupButtonClicked(); });
  RegisterHandler("OnAlertButtonClicked", [this] { OnAlertButtonClicked(); });
  RegisterHandler("OnChangeSceneButtonClicked", [this] { OnChangeSceneButtonClicked(); });
}

void DemoViewController::Start() {
  ++visits;
  if (visitLabel)
    visitLabel->text = Replace(AppManager::GetLocalizeText("demo_visit"), "{data1}", std::to_string(visits));
  // Clears whatever text the label came with from the scene.
  ShowResult("");
  // The screen is ready: the indicator shown by the scene change goes.
  if (LoadingManager* loading = LoadingManager::Instance()) loading->Hide();
}

void DemoViewController::ShowResult(const std::string& text) {
  if (resultLabel) resultLabel->text = text;
}

void DemoViewController::OnOpenPopupButtonClicked() {
  Ref<DemoViewController> self(this);
  // Set anew for each opening, since the static callback may still hold the Ref of a controller
  // from an earlier visit.
  DemoPopup::callback = [self](bool accepted) {
    if (!self) return;  // the scene changed while the popup was open
    std::string answer = AppManager::GetLocalizeText(accepted ? "common_yes" : "common_buttonClose");
    self->ShowResult(Replace(AppManager::GetLocalizeText("demo_popupResult"), "{data1}", answer));
  };
  PopupManager::Instance()->OpenPopupWithData("DemoPopup",
                                              DemoPopupData{AppManager::GetLocalizeText("demo_popupMessage")});
}

void DemoViewController::OnAlertButtonClicked() {
  AlertView* alert = AlertView::Init();
  if (!alert) return;
  alert->alertTag = kAlertTag;
  Ref<DemoViewController> self(this);
  alert->Create(AppManager::GetLocalizeText("demo_alertMessage"), AlertView::AlertType::cancelable_notice,
                [self](int32_t tag, int32_t index) {
                  if (!self) return;
                  std::string text = AppManager::GetLocalizeText("demo_alertResult");
                  // The inner call fills {data1} first. Tag 7 and index 1 turn "{data1}/{data2}"
                  // into "7/1".
                  text = Replace(Replace(text, "{data1}", std::to_string(tag)), "{data2}", std::to_string(index));
                  self->ShowResult(text);
                });
}

void DemoViewController::OnChangeSceneButtonClicked() {
  // Open popups are told to close before the next scene is asked for.
  PopupManager::Instance()->CloseAllPopup();
  NavigationManager::Instance()->LoadScene("DemoScene");
}

// --- DemoPopup ---

void DemoPopup::Awake() {
  // Has to be found before SendParamData runs, which drops the message when there is no label.
  message = LabelNamed(node(), "Message");
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnMoreButtonClicked", [this] { OnMoreButtonClicked(); });
}

void DemoPopup::SendParamData(const DemoPopupData& data) {
  if (message) message->text = data.message;
}

void DemoPopup::Start() {
  PopupParts::PlaceTitle(node()->Find("TitleArea"), "demo_popupTitle");
  Node* row = PopupParts::PlaceButtonRow(node()->Find("ButtonArea"));
  // The last argument is the handler's name and must match the string registered in Awake letter
  // for letter, "Cliked" included.
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
  PopupParts::AddOKButton(row, "common_yes", "OnOKButtonCliked");
}

void DemoPopup::OnCloseButtonCliked() {
  accepted = false;
  Close();
}

void DemoPopup::OnOKButtonCliked() {
  // Set before Close, because OnPopupClosed passes this flag to the callback; the other way round,
  // OK could be reported as false.
  accepted = true;
  Close();
}

// This popup stays open under the second one, so its own answer is still to come.
void DemoPopup::OnMoreButtonClicked() { PopupManager::Instance()->OpenPopup("DemoSmallPopup"); }

// --- DemoSmallPopup ---

void DemoSmallPopup::Awake() {
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void DemoSmallPopup::Start() {
  PopTitle::Place(node(), PopTitle::PopupSize::s, AppManager::GetLocalizeText("demo_smallTitle"));
  if (Node* n = node()->Find("CloseButton"))
    UiSprites::LoadInto(this, n->GetComponent<Image>(), "gene_btn_check.png");
}

// Pairs with LoadInto in Start: both name this popup as the owner, under whose class the cache
// keeps the picture. Release does nothing once the application manager is gone.
void DemoSmallPopup::OnDestroy() { UiSprites::Release(this); }

}  // namespace hl
