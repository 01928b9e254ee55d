#pragma once
// "ErrandDetail": the chosen character and place with the errand's length, its price in rubies and
// the friendliness it brings; OK starts it on the server ("ShortageRuby" when rubies are short),
// then the list closes and the running errand opens.
#include "records/ErrandRecords.h"
#include "ui/PopupBase.h"

namespace hl {

class Image;
class Node;
class Text;
struct MypageData;

class ErrandDetailPopup : public PopupBase, public PopupData<ErrandSlotData> {
 public:
  static constexpr const char* kName = "ErrandDetail";

  Node* title = nullptr;
  Node* buttons = nullptr;
  Image* charaImage = nullptr;
  Text* friendlyLabel = nullptr;
  Text* placeLabel = nullptr;
  Image* detailThumb = nullptr;
  Text* timeTitle = nullptr;
  Text* timeLabel = nullptr;
  Text* priceTitle = nullptr;
  Text* priceLabel = nullptr;
  Text* getFriendlyTitle = nullptr;
  Text* getFriendlyLabel = nullptr;

  ErrandSlotData slotData;

  // Whether the cached rubies pay `price` (exactly the price is enough).
  static bool CanPay(int32_t price);

  void SendParamData(const ErrandSlotData& data) override;
  void OnCancelButtonClicked();
  void OnOKButtonClicked();
  void DidStartErrand(const MypageData& data);

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ErrandDetailPopup"; }
};

}  // namespace hl
