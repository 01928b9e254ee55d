/*
 * Fills a confirmation dialog from a slot record and turns OK into a paid start request. Awake
 * finds the widgets and registers the button handlers; SendParamData copies the record, and OK
 * later reads price and ids from that copy. The server's answer goes into the shared
 * MypageViewController::mypageData whether or not the popup still exists. While it exists, it then
 * closes itself and the list and opens the started slot.
 */
#include "errand/ErrandDetailPopup.h"

#include <string>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "errand/ErrandListPopup.h"
#include "errand/ErrandPopup.h"
#include "home/MypageData.h"
#include "home/MypageViewController.h"
#include "net/ApiPaths.h"
#include "net/WebManager.h"
#include "records/ErrandTime.h"
#include "shop/ShortageRubyPopup.h"
#include "story/StoryScreens.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ErrandDetailPopup);

// Free and paid currency count together. The sum is widened to 64 bits first, since two large
// 32-bit balances could overflow. With 30 free and 20 paid, a price of 50 leaves 0 and passes,
// while 51 leaves -1 and fails.
bool ErrandDetailPopup::CanPay(int32_t price) {
  const PlayerData& p = MypageViewController::mypageData.player;
  return static_cast<int64_t>(p.free_currency) + p.paid_currency - price >= 0;
}

void ErrandDetailPopup::Awake() {
  Node* root = node();
  title = root->FindDeep("TitleArea");
  buttons = root->FindDeep("ButtonArea");
  charaImage = FindWidget<Image>(root, "CharaImage");
  friendlyLabel = FindWidget<Text>(root, "FriendlyLabel");
  placeLabel = FindWidget<Text>(root, "PlaceLabel");
  detailThumb = FindWidget<Image>(root, "DetailThumb");
  timeTitle = FindWidget<Text>(root, "TimeTitle");
  timeLabel = FindWidget<Text>(root, "TimeLabel");
  priceTitle = FindWidget<Text>(root, "PriceTitle");
  priceLabel = FindWidget<Text>(root, "PriceLabel");
  getFriendlyTitle = FindWidget<Text>(root, "GetFriendlyTitle");
  getFriendlyLabel = FindWidget<Text>(root, "GetFriendlyLabel");
  RegisterHandler("OnCancelButtonClicked", [this] { OnCancelButtonClicked(); });
  RegisterHandler("OnOKButtonClicked", [this] { OnOKButtonClicked(); });
}

void ErrandDetailPopup::SendParamData(const ErrandSlotData& data) {
  // Copied before anything else: `place` below refers into this copy, and OK reads it long after
  // `data` may be gone.
  slotData = data;
  const ErrandPlaceData& place = slotData.status.errand;
  PopupParts::PlaceTitle(title, "errandDetail_title");
  Node* row = PopupParts::PlaceButtonRow(buttons);
  // The handler names here must match the strings registered in Awake.
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCancelButtonClicked");
  PopupParts::AddOKButton(row, "common_yes", "OnOKButtonClicked");
  UiSprites::LoadInto(this, charaImage, slotData.filename);
  if (friendlyLabel) friendlyLabel->SetText(std::to_string(slotData.friendly.value));
  if (placeLabel) placeLabel->SetText(place.title);
  UiSprites::LoadInto(this, detailThumb, place.thumbnail_filename);
  PopupParts::SetKey(timeTitle, "errandDetail_time_title");
  if (timeLabel) timeLabel->SetText(ErrandTime::DurationText(place.necessary_sec));
  PopupParts::SetKey(priceTitle, "errandDetail_price_title");
  if (priceLabel) priceLabel->SetText("x" + std::to_string(place.price_currency));
  PopupParts::SetKey(getFriendlyTitle, "errandDetail_friendly_title");
  if (getFriendlyLabel) getFriendlyLabel->SetText(std::to_string(slotData.get_friendly));
}

void ErrandDetailPopup::OnDestroy() {
  UiSprites::Release(this);
  title = buttons = nullptr;
  charaImage = detailThumb = nullptr;
  friendlyLabel = placeLabel = timeTitle = timeLabel = priceTitle = priceLabel = nullptr;
  getFriendlyTitle = getFriendlyLabel = nullptr;
}

void ErrandDetailPopup::OnCancelButtonClicked() { Close(); }

void ErrandDetailPopup::OnOKButtonClicked() {
  if (!CanPay(slotData.status.errand.price_currency)) {
    // The callback is static, so one left by another opener would otherwise still be attached.
    // This popup stays open underneath.
    ShortageRubyPopup::OnCancelCallback = nullptr;
    if (auto* popups = PopupManager::Instance()) popups->OpenPopup(ShortageRubyPopup::kName);
    return;
  }
  auto* web = WebManager::Instance();
  if (!web) return;
  // A second press before the answer sends the same start again, which the server answers
  // without paying twice.
  std::weak_ptr<char> life = LifeToken();
  web->Call(ApiPaths::ErrandStart,
            [this, life](const MypageData& data) {
              // The popup can be destroyed while the request is out, so `this` is used only while
              // its life token holds.
              if (!life.expired()) {
                DidStartErrand(data);
                return;
              }
              // Started though this popup is gone: the cache still follows.
              MypageViewController::mypageData.player = data.player;
              MypageViewController::mypageData.errand_slots = data.errand_slots;
            },
            {{"slot_no", std::to_string(slotData.slot_no)},
             {"errand_id", std::to_string(slotData.status.errand.id)}});
}

void ErrandDetailPopup::DidStartErrand(const MypageData& data) {
  MypageViewController::mypageData.player = data.player;
  MypageViewController::mypageData.errand_slots = data.errand_slots;
  RedrawHomePlayer();
  // The slot number and the manager are fetched before Close, so nothing after it reads a member
  // of a popup that may be going away.
  const int32_t slotNo = slotData.slot_no;
  PopupManager* popups = PopupManager::Instance();
  Close();
  if (!popups) return;
  popups->ClosePopup(ErrandListPopup::kName);
  // Opens the slot as the server answered it, not the local copy, which was taken before the
  // start. If the answer lacks this slot number, nothing opens.
  for (const ErrandSlotData& slot : data.errand_slots.details) {
    if (slot.slot_no != slotNo) continue;
    popups->OpenPopupWithData(ErrandPopup::kName, slot);
    return;
  }
}

}  // namespace hl
