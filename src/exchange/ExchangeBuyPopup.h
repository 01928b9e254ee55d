#pragma once
// "ExchangeBuy": the exchange of one item for fragments, with the fragments before and after; OK
// posts "api/exchange/buy.json" and turns the popup into the completion notice.
#include "exchange/ExchangesData.h"
#include "net/PlayerData.h"
#include "ui/PopupBase.h"
#include "ui/PurchaseWidgets.h"

namespace hl {

class Image;
class PopTitle;
class Text;

class ExchangeBuyPopup : public PopupBase, public PopupData<ExchangeBonusData>, public PurchaseWidgets {
 public:
  static constexpr const char* kName = "ExchangeBuy";

  ExchangeBonusData bonus;
  bool isComplete = false;
  Image* background = nullptr;
  Image* itemFrame = nullptr;
  Image* itemImage = nullptr;
  Image* fragmentBack = nullptr;
  Text* nameLabel = nullptr;
  Text* descriptionLabel = nullptr;

  void SendParamData(const ExchangeBonusData& data) override;
  void OnOKButtonCliked();
  void OnCancelButtonCliked() { Close(); }
  void CompletePurchase(const PlayerData& player);

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ExchangeBuyPopup"; }

 private:
  PopTitle* titleBar_ = nullptr;
  bool posting_ = false;
};

}  // namespace hl
