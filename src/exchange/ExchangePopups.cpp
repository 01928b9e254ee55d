// The exchange screen's popups: buy, detail (plain and locked) and the notice.
#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "exchange/ExchangeBuyPopup.h"
#include "exchange/ExchangeConfirmationPopup.h"
#include "exchange/ExchangeDetailPopup.h"
#include "exchange/ExchangesViewController.h"
#include "home/MypageViewController.h"
#include "net/WebManager.h"
#include "scenario/ScriptReader.h"
#include "story/StoryScreens.h"
#include "ui/PopTitle.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ExchangeConfirmationPopup);
HL_REGISTER_COMPONENT(ExchangeDetailPopup);
HL_REGISTER_COMPONENT(ExchangeBuyPopup);


// --- ExchangeConfirmation ---

void ExchangeConfirmationPopup::Awake() {
  background = node()->GetComponent<Image>();
  descriptionLabel = FindWidget<Text>(node(), "DescriptionLabel");
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

// The text arrives already localized; only the title is looked up here.
void ExchangeConfirmationPopup::SendParamData(const std::string& text) {
  UiSprites::LoadInto(this, background, "gene_popup_base_s.jpg", 40, 40, 40, 40);
  PopTitle::Place(node(), PopTitle::PopupSize::s, AppManager::GetLocalizeText("exchangeConfirm_title"));
  if (Button* b = FindWidget<Button>(node(), "CloseButton"))
    UiSprites::LoadInto(this, b->node()->GetComponent<Image>(), "gene_btn_check.png");
  if (descriptionLabel) descriptionLabel->SetText(text);
}

void ExchangeConfirmationPopup::OnDestroy() {
  UiSprites::Release(this);
  background = nullptr;
  descriptionLabel = nullptr;
}

// --- ExchangeDetail / ExchangeLockDetail ---

void ExchangeDetailPopup::Configure(const nlohmann::json& j) {
  // A "lock" that is missing or not a boolean leaves the plain detail; get<bool> would throw on
  // another type.
  if (j.contains("lock") && j["lock"].is_boolean()) showLock = j["lock"].get<bool>();
}

void ExchangeDetailPopup::Awake() {
  background = node()->GetComponent<Image>();
  itemFrame = FindWidget<Image>(node(), "ItemFrame");
  itemImage = FindWidget<Image>(node(), "ItemImage");
  descriptionBack = FindWidget<Image>(node(), "DescriptionBack");
  descriptionLabel = FindWidget<Text>(node(), "DescriptionLabel");
  messageLabel = FindWidget<Text>(node(), "MessageLabel");
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

// Serves both layouts, with `showLock` choosing between them, so Configure has to run before the
// data arrives.
void ExchangeDetailPopup::SendParamData(const ExchangeBonusData& data) {
  UiSprites::LoadInto(this, background, "gene_popup_base_s.jpg", 40, 40, 40, 40);
  PopTitle::Place(node(), PopTitle::PopupSize::s, data.title);
  if (Button* b = FindWidget<Button>(node(), "CloseButton"))
    UiSprites::LoadInto(this, b->node()->GetComponent<Image>(), "gene_btn_check.png");
  UiSprites::LoadInto(this, itemFrame, "gene_icon_item_frame.png");
  UiSprites::LoadInto(this, descriptionBack, "base_detailed_description.png", 30, 30, 30, 30);
  UiSprites::LoadInto(this, itemImage, data.thumbnail_filename);
  // A locked item explains how to unlock it in the place where the plain detail describes it.
  if (descriptionLabel) descriptionLabel->SetText(showLock ? data.unlock_description : data.description);
  if (messageLabel) {
    messageLabel->node()->SetActive(showLock);
    if (showLock) messageLabel->SetText(AppManager::GetLocalizeText("exchangeLock_info"));
  }
}

void ExchangeDetailPopup::OnDestroy() {
  UiSprites::Release(this);
  background = itemFrame = itemImage = descriptionBack = nullptr;
  descriptionLabel = messageLabel = nullptr;
}

// --- ExchangeBuy ---

void ExchangeBuyPopup::Awake() {
  Node* root = node();
  background = root->GetComponent<Image>();
  itemFrame = FindWidget<Image>(root, "ItemFrame");
  itemImage = FindWidget<Image>(root, "ItemImage");
  fragmentBack = FindWidget<Image>(root, "FragmentBack");
  nameLabel = FindWidget<Text>(root, "NameLabel");
  descriptionLabel = FindWidget<Text>(root, "DescriptionLabel");
  FindPurchaseWidgets(root);
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnCancelButtonCliked", [this] { OnCancelButtonCliked(); });
}

void ExchangeBuyPopup::SendParamData(const ExchangeBonusData& data) {
  // A copy is kept because the OK press and the completion text need the id and price after this
  // call has returned.
  bonus = data;
  UiSprites::LoadInto(this, background, "gene_popup_base_s.jpg", 40, 40, 40, 40);
  // The title bar is kept so that CompletePurchase can change its text in place.
  titleBar_ = PopTitle::Place(node(), PopTitle::PopupSize::s, AppManager::GetLocalizeText("exchangeBuy_title"));
  UiSprites::LoadInto(this, itemFrame, "gene_icon_item_frame.png");
  UiSprites::LoadInto(this, fragmentBack, "base_owned_fragment.png");
  UiSprites::LoadCancelAndOK(this, cancelBtn, okBtn);
  std::string message = AppManager::GetLocalizeText("exchangeBuy_info");
  // The price takes the place of the marker: at 30 fragments "{data1}" becomes "30".
  ReplaceAll(message, "{data1}", std::to_string(data.required_quantity));
  if (messageLabel) messageLabel->SetText(message);
  UiSprites::LoadInto(this, itemImage, data.thumbnail_filename);
  if (nameLabel) nameLabel->SetText(data.title);
  if (descriptionLabel) descriptionLabel->SetText(data.description);
  ShowBalance(MypageViewController::mypageData.player.fragment, data.required_quantity,
              [](int64_t count) { return std::to_string(count); });
}

// OK has two jobs: it posts the exchange first, and once that is complete it closes the popup.
void ExchangeBuyPopup::OnOKButtonCliked() {
  if (isComplete) {
    Close();
    return;
  }
  // A second press while the answer is pending would post a second exchange.
  if (posting_) return;
  auto* web = WebManager::Instance();
  if (!web) return;
  // Set only after the manager is known to exist; set earlier, it would stay true with no answer
  // to clear it, and OK would do nothing from then on.
  posting_ = true;
  // Lets the answer tell whether this popup still exists before it touches `this`. The answer is
  // handled even when the popup is gone, because the exchange has then been made and the player
  // record has changed.
  std::weak_ptr<char> life = LifeToken();
  // One press exchanges one item, so the quantity posted is fixed at 1.
  web->Call(ApiPaths::ExchangeBuy,
            [this, life](const PlayerData& player) {
              if (!life.expired()) {
                CompletePurchase(player);
                return;
              }
              // Exchanged though the popup is gone: the cached record and the list still follow.
              MypageViewController::mypageData.player = player;
              RedrawHomePlayer();
              if (auto* screen = ExchangesViewController::Current()) screen->ReloadExchanges();
            },
            {{"exchange_bonus_id", std::to_string(bonus.exchange_bonus_id)}, {"exchange_quantity", "1"}},
            // A refused exchange frees OK again.
            WebManager::Guard(this, [this] { posting_ = false; }));
}

// Turns the same popup into the completion notice: new title and text, no cancel button, and
// `isComplete` set so that the next OK closes it. The price in the text comes from the kept
// record.
void ExchangeBuyPopup::CompletePurchase(const PlayerData& player) {
  posting_ = false;
  isComplete = true;
  if (titleBar_) titleBar_->UpdateTitle(AppManager::GetLocalizeText("exchangeBuy_completeTitle"));
  std::string message = AppManager::GetLocalizeText("exchangeBuy_completeInfo");
  ReplaceAll(message, "{data1}", std::to_string(bonus.required_quantity));
  if (messageLabel) messageLabel->SetText(message);
  if (cancelBtn) cancelBtn->node()->SetActive(false);
  // The new record goes in before the redraw and the reload, so a later press on a tile compares
  // its price with the reduced fragment count.
  MypageViewController::mypageData.player = player;
  RedrawHomePlayer();
  // Rebuilds the tiles from a fresh answer, which brings the exchanges left up to date. There may
  // be no exchange screen, hence the test.
  if (auto* screen = ExchangesViewController::Current()) screen->ReloadExchanges();
}

void ExchangeBuyPopup::OnDestroy() {
  UiSprites::Release(this);
  background = itemFrame = itemImage = fragmentBack = nullptr;
  nameLabel = descriptionLabel = nullptr;
  // The buttons and labels that came from FindPurchaseWidgets are dropped along with the popup's
  // own.
  ClearPurchaseWidgets();
  titleBar_ = nullptr;
}

}  // namespace hl
