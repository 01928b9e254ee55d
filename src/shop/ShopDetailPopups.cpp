/*
 * Fills four small popups by finding the widgets of their layouts by name and giving them pictures
 * and texts. The lock and product popups are filled by SendParamData from the product they are
 * given, while the reward and monthly pack notices take no data and fill themselves in Start.
 * Awake only connects the buttons. The pictures are loaded with the popup as their owner, and
 * OnDestroy releases them by that same owner.
 */
#include "shop/ShopDetailPopups.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/ShopPopup.h"
#include "story/StoryScreens.h"
#include "ui/PopTitle.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ShopLockDetailPopup);
HL_REGISTER_COMPONENT(ShopDetailPopup);
HL_REGISTER_COMPONENT(MileageRewardPopup);
HL_REGISTER_COMPONENT(MonthlyPackFinishPopup);

namespace {

// The owner must be the popup itself, because its OnDestroy releases by that pointer; under
// another owner the picture would not be covered by that release. One border value serves all four
// sides, so 30 is passed on as 30, 30, 30, 30.
template <class Owner>
void Picture(const Owner* owner, Node* root, const char* name, const std::string& file, int border = 0) {
  UiSprites::LoadInto(owner, FindWidget<Image>(root, name), file, border, border, border, border);
}

// For text that is ready to show, such as a product's title; SetKey takes a text key instead. A
// layout without the named widget is simply left as it is.
void SetText(Node* root, const char* name, const std::string& text) {
  if (Text* t = FindWidget<Text>(root, name)) t->text = text;
}

void SetKey(Node* root, const char* name, const std::string& key) {
  if (Text* t = FindWidget<Text>(root, name)) PopupParts::SetKey(t, key);
}

}  // namespace

// --- lock detail ---

void ShopLockDetailPopup::Awake() { RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); }); }

void ShopLockDetailPopup::SendParamData(const ShopProductData& data) {
  Node* root = node();
  UiSprites::LoadInto(this, root->GetComponent<Image>(), "gene_popup_base_s.jpg", 40, 40, 40, 40);
  // The product's own title heads this popup as it stands, where the other three look up a fixed
  // text key.
  PopTitle::Place(root, PopTitle::PopupSize::s, data.title);
  Picture(this, root, "Frame", "gene_icon_item_frame.png");
  Picture(this, root, "DescriptionBack", "base_detailed_description.png", 30);
  Picture(this, root, "CloseButton", "gene_btn_check.png");
  Picture(this, root, "ItemImage", data.thumbnail);
  SetKey(root, "Message", "shopLock_info");
  // The same widget name as in the product popup, but here it holds the unlock condition and not
  // the product's description.
  SetText(root, "Description", data.unlock_description);
}

void ShopLockDetailPopup::OnDestroy() { UiSprites::Release(this); }

// --- product detail ---

void ShopDetailPopup::Awake() { RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); }); }

void ShopDetailPopup::SendParamData(const ShopProductData& data) {
  Node* root = node();
  UiSprites::LoadInto(this, root->GetComponent<Image>(), "gene_popup_base_s.jpg", 40, 40, 40, 40);
  PopTitle::Place(root, PopTitle::PopupSize::s, AppManager::GetLocalizeText("shopDetail_title"));
  Picture(this, root, "Frame", "gene_icon_item_frame.png");
  Picture(this, root, "DescriptionBack", "base_detailed_description.png", 30);
  Picture(this, root, "CloseButton", "gene_btn_check.png");
  Picture(this, root, "ItemImage", data.thumbnail);
  SetText(root, "Name", data.title);
  SetText(root, "Description", data.description);
  // The owned count is shown only for a product that is not a set and has no store code. With
  // set_cnt 1 and an empty code the panel appears; with set_cnt 3, or with a store code, it is
  // hidden.
  bool owned = data.set_cnt <= 1 && data.product_code.empty();
  if (Node* panel = root->FindDeep("OwnedPanel")) {
    // Set in both cases, so the result does not depend on how the layout left the panel. Its texts
    // and picture are filled in only when it is shown.
    panel->SetActive(owned);
    if (owned) {
      SetKey(panel, "OwnedCaption", "shopDetail_ownedLabel");
      SetText(panel, "OwnedValue", FormatCount(data.have_cnt));
      UiSprites::LoadInto(this, panel->GetComponent<Image>(), "gene_base_quantity.png");
    }
  }
}

void ShopDetailPopup::OnDestroy() { UiSprites::Release(this); }

// --- mileage reward ---

void MileageRewardPopup::Awake() { RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); }); }

// No product is handed to this popup, so its content is fixed and can be set without waiting for
// SendParamData.
void MileageRewardPopup::Start() {
  Node* root = node();
  UiSprites::LoadInto(this, root->GetComponent<Image>(), "gene_popup_base_s.jpg", 40, 40, 40, 40);
  PopTitle::Place(root, PopTitle::PopupSize::s, AppManager::GetLocalizeText("mileargeReward_title"));
  Picture(this, root, "Frame", "gene_icon_item_frame.png");
  Picture(this, root, "CloseButton", "gene_btn_check.png");
  SetKey(root, "Message", "mileargeReward_info");
  Picture(this, root, "CountBack", "base_acquired.png");
}

void MileageRewardPopup::OnDestroy() { UiSprites::Release(this); }

// --- monthly pack notice ---

void MonthlyPackFinishPopup::Awake() {
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
  RegisterHandler("OnBuyButtonClicked", [this] { OnBuyButtonClicked(); });
}

void MonthlyPackFinishPopup::Start() {
  Node* root = node();
  // The only one of the four on the larger base picture, so its title is placed with PopupSize::b
  // to match.
  UiSprites::LoadInto(this, root->GetComponent<Image>(), "gene_popup_base_b.jpg", 40, 40, 40, 40);
  PopTitle::Place(root, PopTitle::PopupSize::b, AppManager::GetLocalizeText("monthlyPackFinishSoon_title"));
  Picture(this, root, "ContentsBack", "window_tab_shop.png", 40);
  Picture(this, root, "CloseButton", "gene_btn_check.png");
  SetKey(root, "Message", "monthlyPackFinishSoon_info");
  SetText(root, "PackName", "Monthly Pack");
  // Shown exactly as written, so the thousands separator is part of the string; the counts
  // elsewhere go through FormatCount.
  SetText(root, "PackPrice", "3,000");
  Picture(this, root, "CurrencyIcon", "icon_paying_currency.png");
}

void MonthlyPackFinishPopup::OnBuyButtonClicked() {
  // The notice closes before the shop opens, and nothing after this call touches a member, so it
  // does not matter how soon the popup is destroyed.
  Close();
  ShopPopup::Open(1);
}

void MonthlyPackFinishPopup::OnDestroy() { UiSprites::Release(this); }

}  // namespace hl
