/*
 * Decides from the cached home record whether the current story can open at once or tickets must
 * first be bought with rubies. In the buying case Start requests the ticket product, whose arrival
 * enables OK; plus and minus change the amount, and UpdatePrices shows the balances that would
 * result. A successful purchase replaces the cached player and continues in OpenStory, which the
 * case without a purchase reaches directly. OpenStory closes the popup and passes the server's
 * answer to ScenarioLifecycle.
 */
#include "story/TicketCheckPopup.h"

#include <utility>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "net/WebManager.h"
#include "story/ScenarioLifecycle.h"
#include "story/ScriptData.h"
#include "story/StoryScreens.h"
#include "ui/FeatureOpener.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"

namespace hl {

HL_REGISTER_COMPONENT(TicketCheckPopup);

// With 30 free and 100 paid rubies, a cost of 50 leaves 0 free and 100 - (50 - 30) = 80 paid. The
// paid side is not clamped: with only 10 paid it becomes -10, and UpdatePrices relies on that sign
// to tell that the rubies fall short.
TicketCheckPopup::Balance TicketCheckPopup::BalanceAfter(int64_t freeCurrency, int64_t paidCurrency, int64_t cost) {
  if (freeCurrency < cost) return {0, paidCurrency - (cost - freeCurrency)};
  return {freeCurrency - cost, paidCurrency};
}

bool TicketCheckPopup::MustBuy() {
  const MypageData& home = MypageViewController::mypageData;
  // Both kinds of ticket count together, and the cast makes the sum 64-bit so that it cannot
  // overflow. A story that uses no ticket never needs a purchase, whatever the player holds.
  return home.current_story.use_ticket &&
         static_cast<int64_t>(home.player.free_ticket) + home.player.add_ticket <= 0;
}

void TicketCheckPopup::Awake() {
  Node* root = node();
  title = root->FindDeep("TitleArea");
  buttons = root->FindDeep("ButtonArea");
  buyPanel = root->FindDeep("BuyPanel");
  buyInfoText = FindWidget<Text>(root, "BuyInfoText");
  rubyText = FindWidget<Text>(root, "RubyText");
  ticketText = FindWidget<Text>(root, "TicketText");
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnCancelButtonCliked", [this] { OnCancelButtonCliked(); });
  RegisterHandler("OnAddButtonClicked", [this] { OnAddButtonClicked(); });
  RegisterHandler("OnMinusButtonClicked", [this] { OnMinusButtonClicked(); });

  // Decided once, here. Start and OnOKButtonCliked follow this value and do not look at the ticket
  // counts again.
  canRead = !MustBuy();
  if (canRead) {
    // Nothing to buy: it is never drawn and opens the story as soon as it may close.
    if (auto* back = root->GetComponent<Image>()) back->enabled = false;
    for (auto& child : root->Children()) child->SetActive(false);
  }
}

void TicketCheckPopup::Start() {
  if (canRead) {
    OnOKButtonCliked();
    return;
  }
  if (buyPanel) buyPanel->SetActive(true);
  PopupParts::PlaceTitle(title, "ticketCheckPopup_title");
  if (buyInfoText) PopupParts::SetKey(buyInfoText, "ticketCheckPopup_info");
  Node* row = PopupParts::PlaceButtonRow(buttons);
  cancelBtn = PopupParts::AddCloseButton(row, "common_buttonClose", "OnCancelButtonCliked");
  okBtn = PopupParts::AddOKButton(row, "common_yes", "OnOKButtonCliked");
  if (okBtn) okBtn->interactable = false;  // until the ticket product is known
  UpdatePrices();
  if (auto* web = WebManager::Instance())
    web->Call(ApiPaths::ShopTicket, WebManager::Guard(this, [this](const ShopsData& data) { DidGetTicketProduct(data); }));
}

void TicketCheckPopup::OnDestroy() {
  title = buttons = buyPanel = nullptr;
  buyInfoText = rubyText = ticketText = nullptr;
  cancelBtn = okBtn = nullptr;
}

void TicketCheckPopup::DidGetTicketProduct(const ShopsData& data) {
  // Without a product OK stays disabled, and cancel is the way out.
  if (data.shops.empty() || data.shops.front().products.empty()) return;
  productData = data.shops.front().products.front();
  price = productData->currency_price;
  if (okBtn) okBtn->interactable = true;
  // Runs again because the call in Start had no price yet; only now can isCurrencyEnough become
  // true.
  UpdatePrices();
}

void TicketCheckPopup::UpdatePrices() {
  const PlayerData& player = MypageViewController::mypageData.player;
  // Until the product arrives price is 0, so the cost is 0 and both balances are shown unchanged.
  const int64_t cost = static_cast<int64_t>(buyCnt) * price;
  Balance after = BalanceAfter(player.free_currency, player.paid_currency, cost);
  // Only a known price tells whether the rubies suffice.
  if (productData && after.paidAfter >= 0) isCurrencyEnough = true;
  if (ticketText) ticketText->SetText(std::to_string(buyCnt));
  if (rubyText)
    rubyText->SetText(AppManager::GetLocalizeText("ticketCheckPopup_paidCurrency") + "  " +
                      std::to_string(player.paid_currency) + " -> " + std::to_string(after.paidAfter) + "\n" +
                      AppManager::GetLocalizeText("ticketCheckPopup_freeCurrency") + "  " +
                      std::to_string(player.free_currency) + " -> " + std::to_string(after.freeAfter));
}

void TicketCheckPopup::OnAddButtonClicked() {
  const PlayerData& player = MypageViewController::mypageData.player;
  const int64_t rubies = static_cast<int64_t>(player.free_currency) + player.paid_currency;
  // Free and paid rubies together must cover one ticket more than now: at a price of 100 and a
  // count of 2, the player needs 300 to reach 3.
  if (buyCnt < kMaxBuyCount && rubies >= static_cast<int64_t>(price) * (buyCnt + 1)) ++buyCnt;
  UpdatePrices();
}

void TicketCheckPopup::OnMinusButtonClicked() {
  // The amount stays at 1 or more, so a purchase is never sent for zero tickets.
  if (buyCnt > 1) --buyCnt;
  UpdatePrices();
}

void TicketCheckPopup::OnOKButtonCliked() {
  if (busy_) return;
  if (canRead) {
    OpenStory();
    return;
  }
  if (isCurrencyEnough && productData) {
    auto* web = WebManager::Instance();
    if (!web) return;
    // Set before the request goes out: further presses of OK return at the top, so one purchase is
    // sent at a time.
    busy_ = true;
    // The success handler captures nothing and is not guarded by this popup, so the cached player
    // is brought up to date even when the popup has closed before the answer.
    web->Call(ApiPaths::ShopBuy,
              [](const PlayerData& player) {
                MypageViewController::mypageData.player = player;
                RedrawHomePlayer();
                // The popup may have gone meanwhile; the tickets are bought, so the story opens.
                if (auto* popups = PopupManager::InstanceIfExists())
                  if (auto* self = popups->GetPopup<TicketCheckPopup>(kName)) {
                    self->OpenStory();
                    return;
                  }
                TicketCheckPopup::OnCancelCallback = nullptr;
              },
              {{"product_id", productData->id}, {"amount", std::to_string(buyCnt)}},
              // A refused purchase frees OK: nothing was bought, and the player may try again.
              WebManager::Guard(this, [this] { busy_ = false; }));
    return;
  }
  // The exchange leaves the static empty, so a later cancel in this popup closes it without
  // running the action a second time.
  FeatureOpener::OpenShortageRuby(std::exchange(OnCancelCallback, nullptr));
}

// Shared by the case without a purchase and the one after it. The request's handler uses no member
// of the popup, so the answer can still be handled after Close.
void TicketCheckPopup::OpenStory() {
  busy_ = true;
  OnCancelCallback = nullptr;
  Close();
  if (auto* web = WebManager::Instance())
    web->Call(ApiPaths::StoryStart, [](const ScriptData& data) { ScenarioLifecycle::DidGetScriptData(data); });
}

void TicketCheckPopup::OnCancelButtonCliked() {
  // Also during a purchase: a refused one never answers, and the player must get away.
  Close();
  if (std::function<void()> cancel = std::exchange(OnCancelCallback, nullptr)) cancel();
}

}  // namespace hl
