/*
 * Runs the shop window from request to tab switch. Open leaves the wanted tab in static fields,
 * Start copies it and asks for the shop list, and DidGetShopsData turns the answer into a toggle
 * and a content panel per shop. From then on a toggle's named handler carries its index to
 * OnChangeTabButtonClicked, which shows the panel named after that index. Tabs, panels and
 * shopsData.shops are matched by position, so their order has to stay the same. Products of
 * currency shops also go into IAPManager's static lists, which must be filled before
 * StartInitialize runs.
 */
#include "shop/ShopPopup.h"

#include <algorithm>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "net/ApiPaths.h"
#include "net/WebManager.h"
#include "services/WebViewController.h"
#include "shop/IAPManager.h"
#include "shop/ShopItem.h"
#include "story/StoryScreens.h"
#include "story/TicketCheckPopup.h"
#include "ui/ContentTab.h"
#include "ui/FeatureOpener.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ShopPopup);

// The screens below the shop (home, the status panel) open it through the feature opener.
static const bool kShopOpener = (FeatureOpener::shop = &ShopPopup::Open, true);

void ShopPopup::Open(int32_t tab, bool rubies) {
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return;
  // Kept in a static because the popup does not exist yet; its Start picks the value up.
  tabIndex = tab;
  if (rubies) isRubies = true;
  if (ShopPopup* open = popups->GetPopup<ShopPopup>(kName)) {
    // Already open (a shortage found inside the shop): show the tab asked for.
    if (open->shopsData.shops.empty()) return;  // still loading: the answer applies the flags
    open->OnChangeTabButtonClickedByScript(isRubies ? open->RubyTabIndex() : tab);
    // Cleared here too, because the call above returns before its own reset when the wanted tab is
    // already showing.
    isRubies = false;
    return;
  }
  popups->OpenPopup(kName);
}

void ShopPopup::Awake() {
  Node* root = node();
  titleArea = root->FindDeep("TitleArea");
  buttonArea = root->FindDeep("ButtonArea");
  tabPanel = root->FindDeep("TabPanel");
  tabGroup = tabPanel ? tabPanel->GetComponent<ToggleGroup>() : nullptr;
  contentsPanel = root->FindDeep("ContentsPanel");
  ownedRubyLbl = FindWidget<Text>(root, "OwnedRubyLabel");
  ownedRubyCaption = FindWidget<Text>(root, "OwnedRubyCaption");
  sctCaption = FindWidget<Text>(root, "SCTCaption");
  restoreButton = root->FindDeep("RestoreButton");
  mileagePanel = FindWidget<CanvasGroup>(root, "MileagePanel");
  mileageSlider = FindWidget<Slider>(root, "MileageSlider");
  mileageMinLbl = FindWidget<Text>(root, "MileageMin");
  mileageMaxLbl = FindWidget<Text>(root, "MileageMax");
  mileageBalloon = root->FindDeep("MileageBalloon");
  // These names are the link to the buttons: a click finds its action by this string, so the
  // spelling must match the one given to AddCloseButton and the layout.
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
  RegisterHandler("OnSCTButtonClicked", [this] { OnSCTButtonClicked(); });
  RegisterHandler("OnMileageRewardButtonClicked", [this] { OnMileageRewardButtonClicked(); });
  RegisterHandler("OnChangeTabButtonClicked", [this](const std::string& arg) {
    // stoi throws on text that is no number or does not fit an int; such a click is ignored.
    try {
      OnChangeTabButtonClicked(std::stoi(arg));
    } catch (const std::exception&) {
    }
  });
}

void ShopPopup::Start() {
  PopupParts::PlaceTitle(titleArea, "shopPopup_title");
  Node* row = PopupParts::PlaceButtonRow(buttonArea);
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
  if (sctCaption) PopupParts::SetKey(sctCaption, "common_shikin");
  if (ownedRubyCaption) PopupParts::SetKey(ownedRubyCaption, "shopPopup_ownedRuby");
  if (restoreButton) restoreButton->SetActive(false);
  // Not range-checked yet, since the number of shops is unknown until the list arrives.
  nowTabIndex = tabIndex;
  if (mileageSlider && mileageMax > 0)
    mileageSlider->SetValue(static_cast<float>(mileageNow - mileageMin) / static_cast<float>(mileageMax), false);
  if (mileageBalloon) mileageBalloon->SetActive(false);
  // Zero points only write the two end labels; the gauge was set above and no animation starts.
  UpdateMileage(0);
  UpdateCurrency();
  ReloadShops();
}

void ShopPopup::OnDestroy() {
  UiSprites::Release(this);
  if (AppManager* app = AppManager::InstanceIfExists()) {
    app->DestroySprite("ShopItem");
    app->DestroySprite("ContentTab");
  }
  // The lists filled by DidGetShopsData are static and outlive this popup, while their Refs point
  // at its tiles, so Init runs again as the popup goes.
  if (IAPManager::InstanceIfExists()) IAPManager::Init();
  titleArea = buttonArea = tabPanel = contentsPanel = restoreButton = mileageBalloon = nullptr;
  tabGroup = nullptr;
  ownedRubyLbl = ownedRubyCaption = sctCaption = mileageMinLbl = mileageMaxLbl = nullptr;
  mileagePanel = nullptr;
  mileageSlider = nullptr;
}

// --- the catalogue ---

void ShopPopup::ReloadShops() {
  if (WebManager* web = WebManager::Instance())
    web->Call(ApiPaths::ShopList, WebManager::Guard(this, [this](const ShopsData& d) { DidGetShopsData(d); }));
}

// Builds the tabs and panels from scratch, so it can run again after another ReloadShops.
// nowTabIndex is kept if the new list still has that position.
void ShopPopup::DidGetShopsData(const ShopsData& data) {
  shopsData = data;
  // Must come before the loop, which appends to IAPManager's static lists.
  IAPManager::Init();
  // A destroyed child can still be listed for a while, which is why Tabs and
  // OnChangeTabButtonClicked skip children that are being destroyed.
  if (contentsPanel)
    for (auto& child : contentsPanel->Children()) child->Destroy();
  if (tabPanel)
    for (auto& child : tabPanel->Children()) child->Destroy();
  // With three shops 0 to 2 are valid, so a requested tab 5 falls back to 0; an empty list gives 0
  // as well.
  if (nowTabIndex < 0 || nowTabIndex >= static_cast<int32_t>(data.shops.size())) nowTabIndex = 0;

  for (size_t i = 0; i < data.shops.size(); ++i) {
    const ShopData& shop = data.shops[i];
    const int index = static_cast<int>(i);
    const bool shown = index == nowTabIndex;
    if (tabPanel) {
      Node* tab = tabPanel->AddChild(Layout::Instantiate("Prefab/View/ContentTab"));
      tab->name = "Tab" + std::to_string(i);
      if (auto* toggle = tab->GetComponent<Toggle>()) {
        toggle->group = tabGroup;
        if (tabGroup) tabGroup->Register(toggle);
        toggle->SetIsOn(shown, false);
        // The index travels as text: the second tab sends "1", which the handler from Awake parses
        // back into 1.
        toggle->onValueChanged.AddNamed(NamedHandler{"OnChangeTabButtonClicked", std::to_string(i), true});
      }
      if (auto* content = tab->GetComponent<ContentTab>()) {
        content->SetText(shop.title);
        content->SetOn(shown);
        // The listener belongs to the toggle, so it holds a Ref and tests it instead of relying on
        // the ContentTab still being there.
        Ref<ContentTab> ref(content);
        if (auto* toggle = tab->GetComponent<Toggle>())
          toggle->onValueChanged.AddListener([ref](bool on) {
            if (ContentTab* c = ref.get()) c->SetOn(on);
          });
      }
    }
    if (!contentsPanel) continue;
    // The first shop gets its own layout purely by position. Its products sit directly under
    // "Content", while the other panels keep theirs inside a scroll view.
    const bool charaSet = i == 0;
    Node* panel = contentsPanel->AddChild(
        Layout::Instantiate(charaSet ? "Prefab/View/ShopContentCharaSet" : "Prefab/View/ShopContent"));
    // OnChangeTabButtonClicked finds the panel by this name.
    panel->name = std::to_string(i);
    panel->SetActive(shown);
    Node* container = panel->Find(charaSet ? "Content" : "Scroll View/Viewport/Content");
    if (!container) continue;
    for (const ShopProductData& product : shop.products) {
      Node* tile = container->AddChild(
          Layout::Instantiate(charaSet ? "Prefab/View/ShopListItemCharaSet" : "Prefab/View/ShopListItem"));
      auto* item = tile->GetComponent<ShopItem>();
      if (!item) continue;
      item->shopProduct = product;
      item->isIap = shop.is_currency;
      // Product and tile are pushed as a pair to keep the two lists in step; a tile without a
      // ShopItem was skipped above and enters neither.
      if (shop.is_currency) {
        IAPManager::products.push_back(product);
        IAPManager::shopItems.push_back(Ref<ShopItem>(item));
      }
    }
  }
  // The toggles and panels already got their state in the loop; this call adds the mileage
  // panel's, which depends on the shop type.
  ChangeTabButtons(nowTabIndex);
  UpdateCurrency();
  if (IAPManager* iap = IAPManager::Instance()) iap->StartInitialize();
  // Has to wait until here, as the switch works on the toggles just built.
  if (isRubies) OnChangeTabButtonClickedByScript(RubyTabIndex());
}

int ShopPopup::RubyTabIndex() const {
  for (size_t i = 0; i < shopsData.shops.size(); ++i)
    if (shopsData.shops[i].is_currency) return static_cast<int>(i);
  return 1;
}

// Leaves out toggles being destroyed, so that after a reload a position in the result is again a
// position in shopsData.shops.
std::vector<Toggle*> ShopPopup::Tabs() const {
  std::vector<Toggle*> out;
  if (!tabPanel) return out;
  for (auto& child : tabPanel->Children())
    if (!child->IsDestroying())
      if (auto* t = child->GetComponent<Toggle>()) out.push_back(t);
  return out;
}

// --- tabs ---

void ShopPopup::OnChangeTabButtonClicked(int index) {
  if (index == nowTabIndex) return;
  nowTabIndex = index;
  // Compared by name rather than by position, since old panels may still be among the children.
  if (contentsPanel)
    for (auto& child : contentsPanel->Children())
      if (!child->IsDestroying()) child->SetActive(child->name == std::to_string(index));
  ChangeTabButtons(index);
}

// Hides the mileage panel on currency tabs. Transparency alone would still let it catch taps, so
// raycasts and interaction go off with it. An index outside the list counts as no currency tab.
void ShopPopup::ChangeTabButtons(int index) {
  if (!mileagePanel) return;
  bool currency = index >= 0 && index < static_cast<int>(shopsData.shops.size()) &&
                  shopsData.shops[static_cast<size_t>(index)].is_currency;
  mileagePanel->alpha = currency ? 0.f : 1.f;
  mileagePanel->blocksRaycasts = !currency;
  mileagePanel->interactable = !currency;
}

// Switches by setting the toggles, whose change handlers then do the work of a tap, so that tab
// looks and panels stay in agreement.
void ShopPopup::OnChangeTabButtonClickedByScript(int index) {
  if (index == nowTabIndex) return;
  std::vector<Toggle*> tabs = Tabs();
  if (index >= 0 && index < static_cast<int>(tabs.size())) tabs[static_cast<size_t>(index)]->SetIsOn(true);
  for (size_t i = 0; i < tabs.size(); ++i)
    if (static_cast<int>(i) != index) tabs[i]->SetIsOn(false);
  isRubies = false;
}

// --- the rest ---

void ShopPopup::UpdateCurrency() {
  const PlayerData& p = MypageViewController::mypageData.player;
  // The cast makes the sum 64-bit, so two large balances cannot overflow a 32-bit one. 120 free
  // and 300 paid rubies show as 420.
  if (ownedRubyLbl) ownedRubyLbl->text = FormatCount(static_cast<int64_t>(p.free_currency) + p.paid_currency);
}

void ShopPopup::UpdateMileage(int point) {
  if (mileageMinLbl) mileageMinLbl->text = std::to_string(mileageMin);
  if (mileageMaxLbl) mileageMaxLbl->text = std::to_string(mileageMax);
  if (point == 0 || mileageMax <= 0) return;
  float from = static_cast<float>(mileageNow - mileageMin) / static_cast<float>(mileageMax);
  float to = static_cast<float>(mileageNow + point - mileageMin) / static_cast<float>(mileageMax);
  // The count moves at once and only the gauge lags behind. With minimum 0, maximum 5 and 1 point
  // so far, 2 more points give from 0.2, to 0.6 and a new count of 3.
  mileageNow += point;
  StartRoutine(AnimateMileage(from, to));
}

Routine ShopPopup::AnimateMileage(float from, float to) {
  float t = 0;
  while (t <= kMileageInterval) {
    // Linear in time: halfway through the 0.25 seconds a move from 0.2 to 0.6 stands at 0.4.
    float v = from + (to - from) * (t / kMileageInterval);
    if (mileageSlider) mileageSlider->SetValue(v, false);
    // When the gauge has to go down, the first value is already above the target, so the loop ends
    // at once and the gauge jumps.
    if (v >= to) break;
    t += Engine::Get().DeltaTime();
    co_await NextFrame();
  }
  // The last frame step usually passes the interval before the target is reached, so the end value
  // is set exactly here.
  if (mileageSlider) mileageSlider->SetValue(to, false);
  if (mileageNow >= mileageMax && mileageBalloon) mileageBalloon->SetActive(true);
}

void ShopPopup::OnSCTButtonClicked() {
  // The page address comes from the server's page list; without a matching entry the button does
  // nothing.
  for (const URLData& page : AppManager::saveData.urlDatas) {
    if (page.name == "tokusyo") {
      WebViewController::Open(page.url, "common_shikin");
      return;
    }
  }
}

void ShopPopup::OnMileageRewardButtonClicked() {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup("MileageReward");
}

void ShopPopup::OnCloseButtonCliked() {
  Close();
  // A ticket check that is still open gets its prices refreshed once the shop closes.
  if (PopupManager* popups = PopupManager::InstanceIfExists())
    if (auto* check = popups->GetPopup<TicketCheckPopup>(TicketCheckPopup::kName)) check->UpdatePrices();
}

}  // namespace hl
