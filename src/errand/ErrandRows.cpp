/*
 * Fills the two kinds of row in the errand list, character slots and places, and reports taps on
 * them. Both work alike: Awake finds the widgets and adds a click listener, then Init stores the
 * record and the callback and fills the widgets. What a tap leads to is left to the callback's
 * owner.
 */
#include <string>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "errand/ErrandPlace.h"
#include "errand/ErrandSlot.h"
#include "home/MypageViewController.h"
#include "records/ErrandTime.h"
#include "story/StoryScreens.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ErrandSlot);
HL_REGISTER_COMPONENT(ErrandPlace);

// --- ErrandSlot ---

void ErrandSlot::Awake() {
  Node* root = node();
  backImage = FindWidget<Image>(root, "BackImage");
  friendlyLabel = FindWidget<Text>(root, "FriendlyLabel");
  stateLabel = FindWidget<Text>(root, "StateLabel");
  button = root->GetComponent<Button>();
  // Each lock part is optional; those found are shown and hidden together in Init.
  for (const char* name : {"LockShade", "LockIcon", "LockText"})
    if (Node* n = root->FindDeep(name)) lockImages.push_back(n);
  // The listener reads the members at the moment of the tap, so it can be added before Init sets
  // them. Calling an empty std::function would throw, hence the check.
  if (button) button->onClick.AddListener([this] {
    if (onSelect_) onSelect_(slot_);
  });
}

void ErrandSlot::Init(const ErrandSlotData& slot, std::function<void(const ErrandSlotData&)> onSelect) {
  slot_ = slot;
  onSelect_ = std::move(onSelect);
  // The list popup releases the rows' pictures with its own.
  if (AppManager* app = AppManager::Instance()) {
    // The picture may arrive after the list has cleared this row, so the target is checked again
    // then. A failed load keeps the present picture.
    Ref<Image> target(backImage);
    app->LoadSprite(this, [target](std::shared_ptr<Sprite> sprite) {
      if (Image* image = target.get(); image && sprite) image->sprite = std::move(sprite);
    }, slot.filename);
  }
  if (friendlyLabel) friendlyLabel->SetText(std::to_string(slot.friendly.value));
  for (Node* lock : lockImages) lock->SetActive(slot.is_lock);
  if (button) button->interactable = !slot.is_lock;
  if (stateLabel) {
    // The order decides when several states hold: locked wins over everything, and back is tested
    // before running, so a slot that is both reads as back.
    std::string key = slot.is_lock                                              ? "errandSlot_locked"
                      : ErrandTime::IsBack(slot.status, MypageViewController::NowMilliseconds()) ? "errandSlot_back"
                      : slot.status.is_running                                  ? "errandSlot_running"
                                                                                : "errandSlot_free";
    std::string text = AppManager::GetLocalizeText(key);
    if (slot.status.is_running && !slot.status.errand.title.empty()) text += "\n" + slot.status.errand.title;
    // SetText changes only the text, so the key is recorded separately. It names the first line;
    // the place title below it has no key.
    stateLabel->textKey = key;
    stateLabel->SetText(text);
  }
}

void ErrandSlot::OnDestroy() {
  backImage = nullptr;
  friendlyLabel = stateLabel = nullptr;
  button = nullptr;
  lockImages.clear();
  onSelect_ = nullptr;
}

// --- ErrandPlace ---

void ErrandPlace::Awake() {
  Node* root = node();
  backImage = FindWidget<Image>(root, "BackImage");
  titleLabel = FindWidget<Text>(root, "TitleLabel");
  timeLabel = FindWidget<Text>(root, "TimeLabel");
  priceLabel = FindWidget<Text>(root, "PriceLabel");
  button = root->GetComponent<Button>();
  if (button) button->onClick.AddListener([this] {
    if (onSelect_) onSelect_(place_);
  });
}

void ErrandPlace::Init(const ErrandPlaceData& place, std::function<void(const ErrandPlaceData&)> onSelect) {
  // The row keeps its own copy, since a tap comes long after the answer that `place` refers to.
  place_ = place;
  onSelect_ = std::move(onSelect);
  if (AppManager* app = AppManager::Instance()) {
    Ref<Image> target(backImage);
    app->LoadSprite(this, [target](std::shared_ptr<Sprite> sprite) {
      if (Image* image = target.get(); image && sprite) image->sprite = std::move(sprite);
    }, place.thumbnail_filename);
  }
  if (titleLabel) titleLabel->SetText(place.title);
  if (timeLabel) timeLabel->SetText(ErrandTime::DurationText(place.necessary_sec));
  // A price of 50 reads "x50", as in the detail popup.
  if (priceLabel) priceLabel->SetText("x" + std::to_string(place.price_currency));
}

void ErrandPlace::OnDestroy() {
  backImage = nullptr;
  titleLabel = timeLabel = priceLabel = nullptr;
  button = nullptr;
  // Dropping the callback also frees what it captured, and the listener's check then ignores a
  // late tap.
  onSelect_ = nullptr;
}

}  // namespace hl
