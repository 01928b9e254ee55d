/*
 * Fills one tile of the exchange list from its `exchangeBonus` record and keeps the renewal
 * countdown running. Awake finds the widgets, Start draws the record, and Update refreshes the
 * countdown. The record must therefore be assigned before Start runs. The button handlers pass the
 * record, or a notice text, to a popup; the purchase itself is made there and not here.
 */
#include "exchange/ExchangeItem.h"

#include <cstdio>

#include "achieve/TextFit.h"
#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "exchange/ExchangeConfirmationPopup.h"
#include "home/MypageViewController.h"
#include "story/StoryScreens.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ExchangeItem);

namespace {
// Pads to at least two digits: 7 gives "07", while 120 days stays "120".
std::string D2(int64_t v) {
  char b[24];
  std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(v));
  return b;
}
}  // namespace

void ExchangeItem::Awake() {
  UiSprites::Hold(this);
  Node* root = node();
  lineImage = FindWidget<Image>(root, "LineImage");
  nameLbl = FindWidget<Text>(root, "NameLbl");
  exchangeableCountLbl = FindWidget<Text>(root, "ExchangeableCountLbl");
  dayLbl = FindWidget<Text>(root, "DayLbl");
  hourLbl = FindWidget<Text>(root, "HourLbl");
  minuteLbl = FindWidget<Text>(root, "MinuteLbl");
  secondLbl = FindWidget<Text>(root, "SecondLbl");
  requiredCountLbl = FindWidget<Text>(root, "RequiredCountLbl");
  fragmentIcon = FindWidget<Image>(root, "FragmentIcon");
  exchangeableGroup = root->FindDeep("ExchangeableGroup");
  requiredGroup = root->FindDeep("RequiredGroup");
  timeLimitGroup = root->FindDeep("TimeLimitGroup");
  backImage = FindWidget<Image>(root, "BackImage");
  itemFrame = FindWidget<Image>(root, "ItemFrame");
  itemImage = FindWidget<Image>(root, "ItemImage");
  lockBack = FindWidget<Image>(root, "LockBack");
  lockIcon = FindWidget<Image>(root, "LockIcon");
  doneBack = FindWidget<Image>(root, "DoneBack");
  doneStamp = FindWidget<Image>(root, "DoneStamp");
  RegisterHandler("OnThumbnailButtonClicked", [this] { OnThumbnailButtonClicked(); });
  RegisterHandler("OnThumbButtonClicked", [this] { OnThumbButtonClicked(); });
  RegisterHandler("OnLockItemClicked", [this] { OnLockItemClicked(); });
}

void ExchangeItem::Start() {
  const ExchangeBonusData& b = exchangeBonus;
  UiSprites::LoadInto(this, backImage, "base_ex_item.png", 30, 30, 30, 30);
  UiSprites::LoadInto(this, itemFrame, "gene_icon_item_frame.png");
  UiSprites::LoadInto(this, itemImage, b.thumbnail_filename);
  UiSprites::LoadInto(this, lineImage, "base_ex_item_details.png");
  UiSprites::LoadInto(this, fragmentIcon, "icon_exchange_fragment.png");
  TextFit::SetFitted(nameLbl, b.title, 26);
  if (exchangeableCountLbl) exchangeableCountLbl->SetText(std::to_string(b.exchangeable_quantity));
  if (requiredCountLbl) requiredCountLbl->SetText(std::to_string(b.required_quantity));
  // With no renewal there is nothing to count down to, so the group is hidden.
  if (timeLimitGroup) timeLimitGroup->SetActive(b.reset_days != 0);
  // Only an item that never renews gets the done stamp. One with 0 left and a renewal ahead keeps
  // its normal look and its countdown.
  bool soldOut = b.exchangeable_quantity == 0 && b.reset_days == 0;
  if (doneBack) {
    if (soldOut) {
      UiSprites::LoadInto(this, doneBack, "base_ex_item.png", 30, 30, 30, 30);
      UiSprites::LoadInto(this, doneStamp, "img_stamp_done.png");
    }
    doneBack->node()->SetActive(soldOut);
  }
  if (lockBack) {
    if (b.is_lock) {
      UiSprites::LoadInto(this, lockBack, "base_ex_item.png", 30, 30, 30, 30);
      UiSprites::LoadInto(this, lockIcon, "gene_icon_lock.png");
    }
    lockBack->node()->SetActive(b.is_lock);
  }
  // A locked tile shows neither the exchanges left nor the price.
  if (b.is_lock) {
    if (exchangeableGroup) exchangeableGroup->SetActive(false);
    if (requiredGroup) requiredGroup->SetActive(false);
  }
  // Fills the countdown at once instead of waiting for the first Update.
  UpdateTimeLimitLbl();
}

void ExchangeItem::Update(float) { UpdateTimeLimitLbl(); }

void ExchangeItem::UpdateTimeLimitLbl() {
  if (exchangeBonus.reset_days == 0) return;
  std::optional<DateTime> at = ParseLocalDateTime(exchangeBonus.next_reset_at);
  if (!at) return;
  // Whole seconds, so the label changes once a second although this runs in every Update.
  int64_t left = (*at - DateTime::Now()).milliseconds / 1000;
  if (left < 0) return;  // a past renewal leaves the labels as they are
  // 93784 seconds left gives "01", "02", "03" and "04": 86400 for the day, 7200 for two hours, 180
  // for three minutes, and 4 over.
  std::string d = D2(left / 86400), h = D2(left / 3600 % 24), m = D2(left / 60 % 60), s = D2(left % 60);
  // A label is set only when its text differs, which spares needless updates between two seconds.
  if (dayLbl && dayLbl->text != d) dayLbl->SetText(d);
  if (hourLbl && hourLbl->text != h) hourLbl->SetText(h);
  if (minuteLbl && minuteLbl->text != m) minuteLbl->SetText(m);
  if (secondLbl && secondLbl->text != s) secondLbl->SetText(s);
}

// The order of the tests decides which reason the player sees: a lock comes before a used-up
// allowance, and that before a shortage. The price itself is enough: at a price of 30, 30
// fragments open the buy popup and 29 give the shortage notice.
ExchangeItem::Choice ExchangeItem::ChooseExchange(const ExchangeBonusData& bonus, int32_t fragments) {
  if (bonus.is_lock) return {"ExchangeLockDetail", ""};
  if (bonus.exchangeable_quantity <= 0) return {ExchangeConfirmationPopup::kName, "exchangeConfirm_limitInfo"};
  if (fragments >= bonus.required_quantity) return {"ExchangeBuy", ""};
  return {ExchangeConfirmationPopup::kName, "exchangeConfirm_shortageInfo"};
}

void ExchangeItem::OnThumbnailButtonClicked() {
  auto* popups = PopupManager::Instance();
  if (!popups) return;
  popups->OpenPopupWithData(exchangeBonus.is_lock ? "ExchangeLockDetail" : "ExchangeDetail", exchangeBonus);
}

void ExchangeItem::OnLockItemClicked() {
  if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData("ExchangeLockDetail", exchangeBonus);
}

void ExchangeItem::OnThumbButtonClicked() {
  auto* popups = PopupManager::Instance();
  if (!popups) return;
  // The fragment count is read at the press, so an exchange made since the tile was drawn is
  // already counted.
  Choice choice = ChooseExchange(exchangeBonus, MypageViewController::mypageData.player.fragment);
  // The text key also selects the type of data sent: the notice popup takes a string, while the
  // buy and lock popups take the record. The key must be "" and not null, since its first
  // character is read here.
  if (*choice.textKey) {
    popups->OpenPopupWithData(choice.popup, AppManager::GetLocalizeText(choice.textKey));
  } else {
    popups->OpenPopupWithData(choice.popup, exchangeBonus);
  }
}

void ExchangeItem::OnDestroy() {
  UiSprites::ReleaseWithLast(this);
  lineImage = fragmentIcon = backImage = itemFrame = itemImage = nullptr;
  lockBack = lockIcon = doneBack = doneStamp = nullptr;
  nameLbl = exchangeableCountLbl = dayLbl = hourLbl = minuteLbl = secondLbl = requiredCountLbl = nullptr;
  exchangeableGroup = requiredGroup = timeLimitGroup = nullptr;
}

}  // namespace hl
