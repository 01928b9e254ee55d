/*
 * Fills and closes the two popups that explain why friendliness cannot rise. Both find their
 * widgets by name in Awake and load their pictures afterwards. The lock popup waits for
 * SendParamData, because its picture and description depend on the character's condition; the
 * top-level popup has only fixed content and fills itself in Start. Closing goes through a handler
 * registered by name.
 */
#include "lesson/LessonFriendlyPopups.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PopTitle.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(LessonFriendlyLockPopup);
HL_REGISTER_COMPONENT(LessonFriendlyMaxPopup);

void LessonFriendlyLockPopup::Awake() {
  Node* root = node();
  popupBack = root->GetComponent<Image>();
  image = FindWidget<Image>(root, "Image");
  messageLabel = FindWidget<Text>(root, "MessageLabel");
  descriptionImage = FindWidget<Image>(root, "DescriptionImage");
  descriptionLabel = FindWidget<Text>(root, "DescriptionLabel");
  closeButtonImage = FindWidget<Image>(root, "CloseButton");
  // The string is the handler's key, so its spelling must not be changed here alone.
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void LessonFriendlyLockPopup::SendParamData(const LessonFriendlyLockData& data) {
  UiSprites::LoadInto(this, popupBack, "gene_popup_base_s.jpg", 40, 40, 40, 40);
  PopTitle::Place(node(), PopTitle::PopupSize::s, AppManager::GetLocalizeText("lesson_unlock_title"));
  if (messageLabel) PopupParts::SetKey(messageLabel, "lesson_unlock_info");
  UiSprites::LoadInto(this, descriptionImage, "base_detailed_description.png", 24, 24, 24, 24);
  UiSprites::LoadInto(this, closeButtonImage, "gene_btn_check.png");
  UiSprites::LoadInto(this, image, data.filename);
  // A condition may come without a picture; the image is then hidden instead of showing what the
  // layout holds.
  if (image) image->node()->SetActive(!data.filename.empty());
  if (descriptionLabel) descriptionLabel->SetText(data.description);
}

void LessonFriendlyLockPopup::OnCloseButtonCliked() { Close(); }

// The widgets belong to the node tree, so the pointers are only cleared, not deleted.
void LessonFriendlyLockPopup::OnDestroy() {
  UiSprites::Release(this);
  popupBack = image = descriptionImage = closeButtonImage = nullptr;
  messageLabel = descriptionLabel = nullptr;
}

void LessonFriendlyMaxPopup::Awake() {
  Node* root = node();
  popupBack = root->GetComponent<Image>();
  messageLabel = FindWidget<Text>(root, "MessageLabel");
  closeButtonImage = FindWidget<Image>(root, "CloseButton");
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

// Needs the widgets that Awake has found, so it must not run before it.
void LessonFriendlyMaxPopup::Start() {
  UiSprites::LoadInto(this, popupBack, "gene_popup_base_s.jpg", 40, 40, 40, 40);
  PopTitle::Place(node(), PopTitle::PopupSize::s, AppManager::GetLocalizeText("lesson_levelMax_title"));
  if (messageLabel) PopupParts::SetKey(messageLabel, "lesson_levelMax_info");
  UiSprites::LoadInto(this, closeButtonImage, "gene_btn_check.png");
}

void LessonFriendlyMaxPopup::OnCloseButtonCliked() { Close(); }

void LessonFriendlyMaxPopup::OnDestroy() {
  UiSprites::Release(this);
  popupBack = closeButtonImage = nullptr;
  messageLabel = nullptr;
}

}  // namespace hl
