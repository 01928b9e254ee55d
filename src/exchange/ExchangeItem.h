#pragma once
// One item tile of the exchange list: the item, its price in fragments, the exchanges left and the
// countdown to the allowance's renewal; sold-out and locked looks; its buttons open the popups.
#include "engine/Component.h"
#include "exchange/ExchangesData.h"

namespace hl {

class Image;
class Node;
class Text;

class ExchangeItem : public Behaviour {
 public:
  ExchangeBonusData exchangeBonus;

  Image* lineImage = nullptr;
  Text* nameLbl = nullptr;
  Text* exchangeableCountLbl = nullptr;
  Text* dayLbl = nullptr;
  Text* hourLbl = nullptr;
  Text* minuteLbl = nullptr;
  Text* secondLbl = nullptr;
  Text* requiredCountLbl = nullptr;
  Image* fragmentIcon = nullptr;
  Node* exchangeableGroup = nullptr;
  Node* requiredGroup = nullptr;
  Node* timeLimitGroup = nullptr;
  Image* backImage = nullptr;
  Image* itemFrame = nullptr;
  Image* itemImage = nullptr;
  Image* lockBack = nullptr;
  Image* lockIcon = nullptr;
  Image* doneBack = nullptr;
  Image* doneStamp = nullptr;

  // Which popup a press of the exchange button opens, and with which notice text key ("" for the
  // buy popup or the lock detail).
  struct Choice {
    const char* popup;
    const char* textKey;
  };
  static Choice ChooseExchange(const ExchangeBonusData& bonus, int32_t fragments);

  void OnThumbnailButtonClicked();
  void OnThumbButtonClicked();
  void OnLockItemClicked();
  void UpdateTimeLimitLbl();

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ExchangeItem"; }
};

}  // namespace hl
