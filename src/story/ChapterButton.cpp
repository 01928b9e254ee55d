/*
 * Draws a chapter of the flowchart as a picture button. Configure takes the chapter id, branch
 * flag and picture names from the layout, and Awake finds the child nodes and keeps the picture
 * hidden. Init then stores the chapter and its state, loads the matching picture and shows it. A
 * tap passes this button to the callback given to Init.
 */
#include "story/ChapterButton.h"

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "story/StoryScreens.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ChapterButton);

// A key that is absent or of the wrong type leaves the default in place: a chapterId written as
// "12" is ignored and stays 0.
void ChapterButton::Configure(const nlohmann::json& j) {
  if (auto it = j.find("chapterId"); it != j.end() && it->is_number_integer()) chapterId = it->get<int32_t>();
  if (auto it = j.find("isBranch"); it != j.end() && it->is_boolean()) isBranch = it->get<bool>();
  auto picture = [&](const char* key, std::string& out) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
  };
  picture("openedImage", openedImage);
  picture("openImage", openImage);
  picture("closeImage", closeImage);
  picture("lockImage", lockImage);
  picture("branchImage", branchImage);
}

void ChapterButton::Awake() {
  // Paired with ReleaseWithLast in OnDestroy.
  UiSprites::Hold(this);
  Node* root = node();
  if (Node* picture = root->FindDeep("Picture")) {
    button = picture->GetComponent<Button>();
    buttonImage = picture->GetComponent<Image>();
    // Hidden until Init gives it a state.
    picture->SetActive(false);
  }
  bookmark = root->FindDeep("Bookmark");
  highlight = root->FindDeep("Highlight");
  caption = FindWidget<Text>(root, "Caption");
  if (bookmark) bookmark->SetActive(false);
  if (highlight) highlight->SetActive(false);
  // callback_ is read at the moment of the tap, so a repeated Init swaps it without adding a
  // second listener, and a tap without a callback does nothing.
  if (button) button->onClick.AddListener([this] {
    if (callback_) callback_(this);
  });
}

void ChapterButton::OnDestroy() {
  UiSprites::ReleaseWithLast(this);
  callback_ = nullptr;
  button = nullptr;
  buttonImage = nullptr;
  bookmark = highlight = nullptr;
  caption = nullptr;
}

ChapterButton::STATUS_TYPE ChapterButton::StatusOf(const FlowchartChapterData& data) {
  // The lock wins over progress: a locked chapter with open_status 2 is locked, not opened. Values
  // other than 1 and 2 count as close.
  if (data.is_lock) return STATUS_TYPE::locked;
  if (data.open_status == 2) return STATUS_TYPE::opened;
  if (data.open_status == 1) return STATUS_TYPE::open;
  return STATUS_TYPE::close;
}

const std::string& ChapterButton::PictureFor(STATUS_TYPE s) const {
  if (isBranch) return branchImage;
  switch (s) {
    case STATUS_TYPE::open: return openImage;
    case STATUS_TYPE::opened: return openedImage;
    case STATUS_TYPE::locked: return lockImage;
    case STATUS_TYPE::close: break;
  }
  return closeImage;
}

void ChapterButton::Init(const FlowchartChapterData& data, STATUS_TYPE s, Callback callback) {
  chapterData = data;
  status = s;
  callback_ = std::move(callback);
  UiSprites::LoadInto(this, buttonImage, PictureFor(s));
  if (bookmark) bookmark->SetActive(data.is_reading);
  if (caption) caption->SetText(data.chapter_title);
  if (buttonImage) buttonImage->node()->SetActive(true);
}

void ChapterButton::ToggleHighlight(bool isOn) {
  if (highlight) highlight->SetActive(isOn);
}

}  // namespace hl
