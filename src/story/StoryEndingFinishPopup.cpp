/*
 * Shows a localized message with the name given to SendParamData, written into the label that
 * Awake found, and loads MypageScene when its one button is pressed.
 */
#include "story/StoryEndingFinishPopup.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Text.h"
#include "scenario/ScriptReader.h"
#include "ui/NavigationManager.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(StoryEndingFinishPopup);

void StoryEndingFinishPopup::Awake() {
  Node* message = node()->FindDeep("Message");
  messageLabel = message ? message->GetComponent<Text>() : nullptr;
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
}

// Needs Awake to have run, since the label is looked up there. The name is not stored, so without
// a label it is simply dropped.
void StoryEndingFinishPopup::SendParamData(const std::string& storyName) {
  std::string text = AppManager::GetLocalizeText("storyEndingFinishPopup_info");
  ReplaceAll(text, "{data1}", storyName);
  if (messageLabel) messageLabel->SetText(text);
}

void StoryEndingFinishPopup::Start() {
  PopupParts::PlaceTitle(node()->Find("TitleArea"), "storyEndingFinishPopup_title");
  Node* row = PopupParts::PlaceButtonRow(node()->Find("ButtonArea"));
  PopupParts::AddOKButton(row, "common_home", "OnOKButtonCliked");
}

void StoryEndingFinishPopup::OnDestroy() { messageLabel = nullptr; }

void StoryEndingFinishPopup::OnOKButtonCliked() {
  Close();
  // Without a NavigationManager the popup just closes and the scene stays.
  if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene("MypageScene", false);
}

}  // namespace hl
