/*
 * Shows two lists in turn in one content node: the character slots, then the places a chosen
 * character can go to. Start requests the slots; tapping a free one keeps it in selectSlotData and
 * requests the places, and tapping a place adds it to that record for the confirmation popup. Each
 * answer clears the old rows before building new ones. RequestSlots leads back to the slot list,
 * and is used after a purchase and by the errand popup once rewards are collected.
 */
#include "errand/ErrandListPopup.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "errand/ErrandPlace.h"
#include "errand/ErrandSlot.h"
#include "home/MypageData.h"
#include "home/MypageViewController.h"
#include "net/ApiPaths.h"
#include "net/WebManager.h"
#include "services/TutorialHelpPopup.h"
#include "services/WebViewController.h"
#include "shop/CommonBuyPopup.h"
#include "shop/ShopProductData.h"
#include "story/StoryScreens.h"
#include "ui/AlertView.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ErrandListPopup);

void ErrandListPopup::Configure(const nlohmann::json& j) {
  // A missing or non-array value keeps the current images, while an empty array clears them.
  // Entries that are not strings are skipped.
  if (j.contains("helpImages") && j["helpImages"].is_array()) {
    helpImages.clear();
    for (auto& e : j["helpImages"])
      if (e.is_string()) helpImages.push_back(e.get<std::string>());
  }
}

void ErrandListPopup::Awake() {
  Node* root = node();
  title = root->FindDeep("TitleArea");
  buttons = root->FindDeep("ButtonArea");
  content = root->FindDeep("Content");
  messageText = FindWidget<Text>(root, "MessageText");
  provisionRatioBtnText = FindWidget<Text>(root, "ProvisionRatioText");
  helpBtnText = FindWidget<Text>(root, "HelpText");
  buySlotButton = FindWidget<Button>(root, "BuySlotButton");
  // Hidden until DidGetSlots knows whether a slot is locked.
  if (buySlotButton) buySlotButton->node()->SetActive(false);
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
  RegisterHandler("OnProvisionRatioButtonClicked", [this] { OnProvisionRatioButtonClicked(); });
  RegisterHandler("OnHelpButtonClicked", [this] { OnHelpButtonClicked(); });
  RegisterHandler("OnBuySlotButtonClicked", [this] { OnBuySlotButtonClicked(); });
}

void ErrandListPopup::Start() {
  PopupParts::PlaceTitle(title, "errandList_title");
  PopupParts::SetKey(messageText, "errandList_info");
  Node* row = PopupParts::PlaceButtonRow(buttons);
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
  PopupParts::SetKey(provisionRatioBtnText, "provisionRatioBtn_title");
  PopupParts::SetKey(helpBtnText, "tutorialHelpButton_title");
  RequestSlots();
  // The help opens by itself on the first visit. The flag is cleared and saved right away, so the
  // next visit goes straight to the list.
  if (AppManager::saveData.is_first_errand) {
    OnHelpButtonClicked();
    AppManager::saveData.is_first_errand = false;
    AppManager::DataSave();
  }
}

void ErrandListPopup::RequestSlots() {
  if (auto* web = WebManager::Instance())
    web->Call(ApiPaths::ErrandSlots, WebManager::Guard(this, [this](const MypageData& d) { DidGetSlots(d); }));
}

void ErrandListPopup::OnDestroy() {
  UiSprites::Release(this);
  // The rows load their pictures through AppManager under their own component, not through
  // UiSprites under this popup, so they are released here separately by row class name.
  if (AppManager* app = AppManager::InstanceIfExists()) {
    app->DestroySprite(std::string("ErrandSlot"));
    app->DestroySprite(std::string("ErrandPlace"));
  }
  title = buttons = content = nullptr;
  messageText = provisionRatioBtnText = helpBtnText = nullptr;
  buySlotButton = nullptr;
}

void ErrandListPopup::ClearContent() {
  if (!content) return;
  // Goes from last to first, so the indices still to visit stay valid even if Destroy removes a
  // child at once.
  for (int i = content->ChildCount() - 1; i >= 0; --i) content->Child(i)->Destroy();
}

void ErrandListPopup::DidGetSlots(const MypageData& data) {
  // The home record follows: the slots (and the player) as the server has them now.
  MypageViewController::mypageData.errand_slots = data.errand_slots;
  MypageViewController::mypageData.player = data.player;
  // Replaces the whole slot list, so a refresh also returns from the places to the slots.
  slotsData = data.errand_slots;
  showsPlaces_ = false;
  ClearContent();
  bool anyLocked = false;
  for (const ErrandSlotData& slot : slotsData.details) {
    anyLocked = anyLocked || slot.is_lock;
    if (!content) break;
    std::unique_ptr<Node> made = Layout::Instantiate("Prefab/View/ErrandSlot");
    if (!made) break;
    // Ownership moves into the tree here; `added` is only a borrowed pointer for setting up the
    // row.
    Node* added = content->AddChild(std::move(made));
    if (auto* row = added->GetComponent<ErrandSlot>())
      row->Init(slot, WebManager::Guard(this, [this](const ErrandSlotData& s) { DidSelectChara(s); }));
  }
  // One locked slot is enough to offer buying: with locks false, false, true the button shows, and
  // with no locks it goes away.
  if (buySlotButton) buySlotButton->node()->SetActive(anyLocked);
}

// A tap has three outcomes: a locked slot is ignored, one that is out opens its errand, and a free
// one is remembered while the places are requested.
void ErrandListPopup::DidSelectChara(const ErrandSlotData& slot) {
  if (slot.is_lock) return;
  if (slot.status.is_running) {
    // Out already: its errand, with the countdown or the finished view.
    if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData("Errand", slot);
    return;
  }
  // Kept before the request goes out, because DidSelectPlace completes this record once the place
  // rows are tapped.
  selectSlotData = slot;
  if (auto* web = WebManager::Instance())
    web->Call(ApiPaths::ErrandList, WebManager::Guard(this, [this](const ErrandPlacesData& d) { DidGetPlaces(d); }));
}

void ErrandListPopup::DidGetPlaces(const ErrandPlacesData& places) {
  showsPlaces_ = true;
  ClearContent();
  // Buying a slot belongs to the slot list, so the button is hidden here until DidGetSlots decides
  // again.
  if (buySlotButton) buySlotButton->node()->SetActive(false);
  for (const ErrandPlaceData& place : places.errands) {
    if (!content) break;
    std::unique_ptr<Node> made = Layout::Instantiate("Prefab/View/ErrandPlace");
    if (!made) break;
    Node* added = content->AddChild(std::move(made));
    if (auto* row = added->GetComponent<ErrandPlace>())
      row->Init(place, WebManager::Guard(this, [this](const ErrandPlaceData& p) { DidSelectPlace(p); }));
  }
}

void ErrandListPopup::DidSelectPlace(const ErrandPlaceData& place) {
  // Puts the place into the remembered slot, so the detail popup gets character and place in one
  // record. Nothing has been sent to the server yet; picking another place simply overwrites this
  // one.
  selectSlotData.status.errand = place;
  if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData("ErrandDetail", selectSlotData);
}

void ErrandListPopup::OnCloseButtonCliked() { Close(); }

void ErrandListPopup::OnProvisionRatioButtonClicked() {
  // The path is appended as it is, so the base URL has to end with a slash.
  WebViewController::Open(AppManager::GetURL() + "webview/errand/index.html", "provisionRatio_title");
}

void ErrandListPopup::OnHelpButtonClicked() {
  if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData(TutorialHelpPopup::kName, helpImages);
}

void ErrandListPopup::OnBuySlotButtonClicked() {
  if (auto* web = WebManager::Instance())
    web->Call(ApiPaths::ShopErrandSlots, WebManager::Guard(this, [this](const ShopsData& d) { DidGetSlotShop(d); }));
}

void ErrandListPopup::DidGetSlotShop(const ShopsData& shops) {
  // The order of the tests matters: front() on an empty vector is undefined, so the shop list is
  // checked before its first shop's products.
  if (shops.shops.empty() || shops.shops.front().products.empty()) {
    // Nothing on sale (every slot is open already): say so instead of doing nothing.
    if (AlertView* alert = AlertView::Init())
      alert->Create(AppManager::GetLocalizeText("errandSlotBuy_none"), AlertView::AlertType::notice, nullptr);
    // The slots shown may be out of date when nothing is on sale, so a fresh answer settles the
    // rows and the buy button.
    RequestSlots();
    return;
  }
  // Only the first product of the first shop is offered, one purchase at a time.
  const ShopProductData& product = shops.shops.front().products.front();
  BuyPopupData data = ProductPurchase(product, "errandSlotBuy_title", "errandSlotBuy_info",
                                      "errandSlotBuyComplete_title", "errandSlotBuyComplete_info");
  data.callback = WebManager::Guard(this, [this] { DidBuyErrandSlots(); });
  if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData(CommonBuyPopup::kName, data);
}

void ErrandListPopup::DidBuyErrandSlots() { RequestSlots(); }

}  // namespace hl
