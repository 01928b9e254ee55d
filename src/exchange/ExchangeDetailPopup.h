#pragma once
// "ExchangeDetail" and "ExchangeLockDetail": an item's picture and description, or for a locked item
// how to unlock it. The lock detail is the same popup with its message shown.
#include "exchange/ExchangesData.h"
#include "ui/PopupBase.h"

namespace hl {

class Image;
class Text;

class ExchangeDetailPopup : public PopupBase, public PopupData<ExchangeBonusData> {
 public:
  Image* background = nullptr;
  Image* itemFrame = nullptr;
  Image* itemImage = nullptr;
  Image* descriptionBack = nullptr;
  Text* descriptionLabel = nullptr;
  Text* messageLabel = nullptr;  // the lock detail's notice; hidden in the plain detail
  bool showLock = false;         // layout field "lock"

  void SendParamData(const ExchangeBonusData& data) override;
  void OnCloseButtonCliked() { Close(); }

  void Awake() override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "ExchangeDetailPopup"; }
};

}  // namespace hl
