#pragma once
// "TicketCheck": a story that costs a ticket needs one. With none left the popup sells tickets for
// rubies (free rubies spent first, at most 5 at a time); otherwise it is never seen. Either way it
// ends by opening the story ("api/story/start.json") and loading the scenario screen.
#include <cstdint>
#include <functional>
#include <optional>

#include "records/ShopProductData.h"
#include "ui/PopupBase.h"

namespace hl {

class Button;
class Node;
class Text;

class TicketCheckPopup : public PopupBase {
 public:
  static constexpr const char* kName = "TicketCheck";
  static constexpr int32_t kMaxBuyCount = 5;
  // Run at most once, when the player cancels; moved on to the ruby-shortage popup; cleared when the
  // story opens.
  inline static std::function<void()> OnCancelCallback;

  Node* title = nullptr;    // the title area
  Node* buttons = nullptr;  // the button area
  Node* buyPanel = nullptr;
  Text* buyInfoText = nullptr;
  Text* rubyText = nullptr;
  Text* ticketText = nullptr;
  Button* cancelBtn = nullptr;
  Button* okBtn = nullptr;

  bool canRead = false;  // no purchase is needed
  int32_t buyCnt = 1;
  int32_t price = 0;     // rubies per ticket
  bool isCurrencyEnough = false;
  std::optional<ShopProductData> productData;

  // What the ruby balances become when `count` tickets of `price` are bought: free rubies first.
  struct Balance {
    int64_t freeAfter = 0;
    int64_t paidAfter = 0;
  };
  static Balance BalanceAfter(int64_t freeCurrency, int64_t paidCurrency, int64_t cost);
  // Whether the current story needs tickets bought first.
  static bool MustBuy();

  void OnOKButtonCliked();
  void OnCancelButtonCliked();
  void OnAddButtonClicked();
  void OnMinusButtonClicked();
  void DidGetTicketProduct(const ShopsData& data);
  void UpdatePrices();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "TicketCheckPopup"; }

 private:
  void OpenStory();
  bool busy_ = false;  // a purchase or the story start is on its way
};

}  // namespace hl
