#pragma once
// "ErrandList": the player's errand slots (one character each), then, once a character is chosen,
// the places it can be sent to, in the same list; a place opens "ErrandDetail". Slots not bought
// yet are shown locked, and "add a slot" buys the next one with rubies through "CommonBuy".
#include <string>
#include <vector>

#include "records/ErrandRecords.h"
#include "ui/PopupBase.h"

namespace hl {

class Button;
class Node;
class Text;
struct MypageData;
struct ShopsData;

class ErrandListPopup : public PopupBase {
 public:
  static constexpr const char* kName = "ErrandList";

  Node* title = nullptr;
  Text* messageText = nullptr;
  Node* buttons = nullptr;
  Node* content = nullptr;
  Text* provisionRatioBtnText = nullptr;
  Text* helpBtnText = nullptr;
  Button* buySlotButton = nullptr;  // shown on the slot list while a slot is locked
  std::vector<std::string> helpImages;

  ErrandSlotsData slotsData;
  ErrandSlotData selectSlotData;

  void DidGetSlots(const MypageData& data);
  void DidSelectChara(const ErrandSlotData& slot);
  void DidGetPlaces(const ErrandPlacesData& places);
  void DidSelectPlace(const ErrandPlaceData& place);
  void OnCloseButtonCliked();
  void OnProvisionRatioButtonClicked();
  void OnHelpButtonClicked();
  void OnBuySlotButtonClicked();
  void DidGetSlotShop(const ShopsData& shops);
  // The purchase is done: the slots are asked for again, with the new one open.
  void DidBuyErrandSlots();
  void RequestSlots();
  bool ShowsPlaces() const { return showsPlaces_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "ErrandListPopup"; }

 private:
  void ClearContent();
  bool showsPlaces_ = false;
};

}  // namespace hl
