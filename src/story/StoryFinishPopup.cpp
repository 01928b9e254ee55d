/*
 * Offers the choice between leaving and going on once a story is over. SendParamData fills the
 * message through the label found in Awake, and Start builds two buttons that refer to the handler
 * names Awake registered. Both answers take the cancel action out of its static: one runs it, the
 * other hands it to SkillMissionPopup.
 */
#include "story/StoryFinishPopup.h"

#include <utility>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Text.h"
#include "scenario/ScriptReader.h"
#include "story/SkillMissionPopup.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(StoryFinishPopup);

void StoryFinishPopup::Awake() {
  Node* message = node()->FindDeep("Message");
  messageLabel = message ? message->GetComponent<Text>() : nullptr;
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
}

void StoryFinishPopup::SendParamData(const std::string& storyName) {
  std::string text = AppManager::GetLocalizeText("storyFinishPopup_info");
  ReplaceAll(text, "{data1}", storyName);
  if (messageLabel) messageLabel->SetText(text);
}

void StoryFinishPopup::Start() {
  PopupParts::PlaceTitle(node()->Find("TitleArea"), "storyFinishPopup_title");
  Node* row = PopupParts::PlaceButtonRow(node()->Find("ButtonArea"));
  PopupParts::AddCloseButton(row, "common_home", "OnCloseButtonCliked");
  PopupParts::AddOKButton(row, "storyFinishPopup_buttonPositive", "OnOKButtonCliked");
}

void StoryFinishPopup::OnDestroy() { messageLabel = nullptr; }

void StoryFinishPopup::OnCloseButtonCliked() {
  // Taken out before it runs, so a second press finds nothing left to call.
  std::function<void()> cancel = std::exchange(OnCancelCallback, nullptr);
  if (cancel) cancel();
  Close();
}

void StoryFinishPopup::OnOKButtonCliked() {
  Close();
  // Must come before OpenPopup: without a mission, SkillMissionPopup passes the action on from its
  // own Start.
  SkillMissionPopup::OnCancelCallback = std::exchange(OnCancelCallback, nullptr);
  if (auto* popups = PopupManager::Instance()) popups->OpenPopup(SkillMissionPopup::kName);
}

}  // namespace hl
