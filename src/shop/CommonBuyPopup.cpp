/*
 * Runs a purchase dialog that has two states. SendParamData fills in the confirmation, the first
 * OK posts the purchase, and a successful answer reaches CompletePurchase, which turns the same
 * popup into the completion notice; the next OK closes it and runs the caller's callback.
 * isComplete decides which meaning OK has, and posting_ stops a second tap from posting again. A
 * successful answer replaces the player record in MypageViewController::mypageData, whether or not
 * the popup is still there.
 */
#include "shop/CommonBuyPopup.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "net/WebManager.h"
#include "scenario/ScriptReader.h"
#include "story/StoryScreens.h"
#include "ui/PopTitle.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(CommonBuyPopup);

BuyPopupData ProductPurchase(const ShopProductData& product, std::string titleBefore, std::string infoBefore,
                             std::string titleAfter, std::string infoAfter) {
  BuyPopupData data;
  data.shopProduct = product;
  data.postDic = {{"product_id", product.id}};
  data.titleBefore = std::move(titleBefore);
  data.infoBefore = std::move(infoBefore);
  data.titleAfter = std::move(titleAfter);
  data.infoAfter = std::move(infoAfter);
  data.infoBeforeReplace = {{"{data1}", FormatCount(product.currency_price)}};
  data.infoAfterReplace = data.infoBeforeReplace;
  return data;
}

std::string CommonBuyPopup::ReplacedText(const std::string& key,
                                         const std::vector<std::pair<std::string, std::string>>& replace) {
  std::string text = AppManager::GetLocalizeText(key);
  // The pairs work one after another on the text already changed, so a value that contains a later
  // placeholder is replaced in turn: "{a}" to "{b}", then "{b}" to "1", ends as "1".
  for (const auto& [from, to] : replace) ReplaceAll(text, from, to);
  return text;
}

void CommonBuyPopup::Awake() {
  Node* root = node();
  background = root->GetComponent<Image>();
  FindPurchaseWidgets(root);
  rubyBack = FindWidget<Image>(root, "RubyBack");
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnCancelButtonCliked", [this] { OnCancelButtonCliked(); });
}

void CommonBuyPopup::SendParamData(const BuyPopupData& data) {
  // Kept as a copy because the post fields, the texts of the notice and the callback are needed
  // long after this call returns.
  popupData = data;
  UiSprites::LoadInto(this, background, "gene_popup_base_s.jpg", 40, 40, 40, 40);
  titleBar_ = PopTitle::Place(node(), PopTitle::PopupSize::s, AppManager::GetLocalizeText(data.titleBefore));
  UiSprites::LoadInto(this, rubyBack, "base_owned_ruby.png");
  UiSprites::LoadCancelAndOK(this, cancelBtn, okBtn);
  if (messageLabel) messageLabel->SetText(ReplacedText(data.infoBefore, data.infoBeforeReplace));

  const PlayerData& player = MypageViewController::mypageData.player;
  // The cast comes before the addition, so the sum is made in 64 bits: 2,000,000,000 paid and
  // 1,000,000,000 free rubies give 3,000,000,000, which a signed 32-bit sum cannot hold.
  ShowBalance(static_cast<int64_t>(player.paid_currency) + player.free_currency, data.shopProduct.currency_price,
              FormatCount);
}

void CommonBuyPopup::OnOKButtonCliked() {
  if (isComplete) {
    // Copied out before Close, because OnDestroy resets popupData and the callback with it.
    std::function<void()> done = popupData.callback;
    Close();
    if (done) done();
    return;
  }
  if (posting_) return;
  auto* web = WebManager::Instance();
  if (!web) return;
  posting_ = true;
  // The success handler tests this token itself instead of being wrapped in a guard, since it has
  // work to do even when the popup is gone. Without the test it would reach a destroyed popup
  // through `this`.
  std::weak_ptr<char> life = LifeToken();
  web->GetJsonWithPost<PlayerData>(
      "api/shop/buy.json",
      [this, life](const PlayerData& player) {
        if (!life.expired()) {
          CompletePurchase(player);
          return;
        }
        // Bought though the popup is gone: the cached balance still has to follow.
        MypageViewController::mypageData.player = player;
        RedrawHomePlayer();
      },
      popupData.postDic, ERROR_ACT_DETAIL_TYPE::none,
      // A refused purchase frees OK again.
      WebManager::Guard(this, [this] { posting_ = false; }));
}

void CommonBuyPopup::CompletePurchase(const PlayerData& player) {
  posting_ = false;
  isComplete = true;
  if (titleBar_) titleBar_->UpdateTitle(AppManager::GetLocalizeText(popupData.titleAfter));
  if (messageLabel) messageLabel->SetText(ReplacedText(popupData.infoAfter, popupData.infoAfterReplace));
  // Nothing is left to cancel, so OK is the only button of the notice.
  if (cancelBtn) cancelBtn->node()->SetActive(false);
  MypageViewController::mypageData.player = player;
  RedrawHomePlayer();
}

void CommonBuyPopup::OnCancelButtonCliked() {
  // Also while the post is out: a refused purchase never answers, and the player must get away.
  Close();
}

void CommonBuyPopup::OnDestroy() {
  UiSprites::Release(this);
  // Also drops the callback and whatever it captured.
  popupData = BuyPopupData{};
  background = rubyBack = nullptr;
  ClearPurchaseWidgets();
  titleBar_ = nullptr;
}

}  // namespace hl
