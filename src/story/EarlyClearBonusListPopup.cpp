/*
 * Fills a scrolling popup with the early clear bonuses. Awake finds the widgets and registers the
 * button handlers, Start loads the pictures and requests the list, and DidGetEarlyList builds the
 * rows when the answer comes. LateUpdate keeps the scroll bar in line with the ScrollRect by
 * computing the handle's size and place itself.
 */
#include "story/EarlyClearBonusListPopup.h"

#include <algorithm>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "net/WebManager.h"
#include "services/WebViewController.h"
#include "story/StoryScreens.h"
#include "ui/PopTitle.h"
#include "ui/RewardItem.h"
#include "ui/RewardItemInfo.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(EarlyClearBonusListPopup);

void EarlyClearBonusListPopup::Awake() {
  Node* root = node();
  popupBack = root->GetComponent<Image>();
  contentsBack = FindWidget<Image>(root, "ContentsBack");
  helpButtonImage = FindWidget<Image>(root, "HelpButton");
  closeButtonImage = FindWidget<Image>(root, "CloseButton");
  scrollBack = FindWidget<Image>(root, "ScrollBack");
  scrollHandle = FindWidget<Image>(root, "ScrollHandle");
  rewardsContent = root->FindDeep("RewardsContent");
  scrollRect = FindWidget<ScrollRect>(root, "RewardsScroll");
  RegisterHandler("OnHelpButtonCliked", [this] { OnHelpButtonCliked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void EarlyClearBonusListPopup::Start() {
  UiSprites::LoadInto(this, popupBack, "gene_popup_base_b.jpg", 40, 40, 40, 40);
  PopTitle::Place(node(), PopTitle::PopupSize::b, AppManager::GetLocalizeText("earlyClearList_title"));
  UiSprites::LoadInto(this, contentsBack, "window_tab_shop.png", 40, 40, 40, 40);
  UiSprites::LoadInto(this, helpButtonImage, "btn_early_clear_reward.png");
  UiSprites::LoadInto(this, closeButtonImage, "gene_btn_check.png");
  UiSprites::LoadInto(this, scrollBack, "gene_scrollbar_off.png", 0, 11, 0, 11);
  UiSprites::LoadInto(this, scrollHandle, "gene_scrollbar_on.png", 0, 11, 0, 11);
  if (auto* web = WebManager::Instance())
    web->Call(ApiPaths::EarlyList, WebManager::Guard(this, [this](const std::vector<EarlyClearData>& list) {
                DidGetEarlyList(list);
              }));
}

// Appends rows without removing earlier ones, which fits a single request from Start; a reload
// would have to clear rewardsContent first.
void EarlyClearBonusListPopup::DidGetEarlyList(const std::vector<EarlyClearData>& list) {
  if (!rewardsContent) return;
  for (const EarlyClearData& bonus : list) {
    std::unique_ptr<Node> made = Layout::Instantiate("Prefab/View/RewardListRow");
    // Without the row layout nothing can be listed, so building stops. A missing info layout just
    // leaves that part out, and a missing reward layout ends the current row's rewards.
    if (!made) return;
    Node* row = rewardsContent->AddChild(std::move(made));
    if (std::unique_ptr<Node> info = Layout::Instantiate("Prefab/View/RewardListInfo")) {
      Node* added = row->AddChild(std::move(info));
      if (auto* tile = added->GetComponent<RewardItemInfo>()) tile->Init(bonus);
    }
    for (const EarlyClearRewardData& reward : bonus.rewards) {
      std::unique_ptr<Node> item = Layout::Instantiate("Prefab/View/RewardListItem");
      if (!item) break;
      Node* added = row->AddChild(std::move(item));
      if (auto* tile = added->GetComponent<RewardItem>()) tile->Init(reward);
    }
  }
}

void EarlyClearBonusListPopup::LateUpdate(float) {
  // The scroll bar: the handle's length shows how much of the list is in view, its place where.
  if (!scrollRect || !scrollBack || !scrollHandle || !scrollRect->content) return;
  Node* track = scrollBack->node();
  Node* handle = scrollHandle->node();
  Node* view = scrollRect->viewport ? scrollRect->viewport : scrollRect->node();
  float viewH = view->RectSize().y;
  // Taking at least the view height keeps the ratio at 1 or below, so a short list gets a handle
  // as long as the track.
  float contentH = std::max(viewH, scrollRect->content->RectSize().y);
  float trackH = track->RectSize().y;
  // With a view of 400, content of 1600 and a track of 400 the handle is 100 long and can travel
  // 300. Content of 8000 would give 20, so the minimum of 40 applies.
  float handleH = std::max(40.f, trackH * viewH / contentH);
  float travel = trackH - handleH;
  // The normalized position is 1 at the top and 0 at the bottom. In the example above, 0.5 puts
  // the handle 150 below the top of the track.
  float fromTop = (1 - scrollRect->NormalizedPosition().y) * travel;
  // Anchor and pivot sit at the top centre, so the offset counts from the track's upper edge and
  // goes down as a negative y.
  handle->anchorMin = handle->anchorMax = {0.5f, 1};
  handle->pivot = {0.5f, 1};
  handle->SetSize({handle->RectSize().x, handleH});
  handle->anchoredPosition = {0, -fromTop};
}

void EarlyClearBonusListPopup::OnDestroy() {
  UiSprites::Release(this);
  // LateUpdate and DidGetEarlyList test these pointers and do nothing once they are null.
  popupBack = contentsBack = helpButtonImage = closeButtonImage = scrollBack = scrollHandle = nullptr;
  rewardsContent = nullptr;
  scrollRect = nullptr;
}

std::string EarlyClearBonusListPopup::HelpUrl() {
  // An entry with an empty address is passed over. The fallback path is appended as it stands, so
  // GetURL has to end with the slash.
  for (const URLData& page : AppManager::saveData.urlDatas)
    if (page.name == "faq" && !page.url.empty()) return page.url;
  return AppManager::GetURL() + "webview/pages/faq.html";
}

void EarlyClearBonusListPopup::OnHelpButtonCliked() { WebViewController::Open(HelpUrl(), "earlyClearList_title"); }

void EarlyClearBonusListPopup::OnCloseButtonCliked() { Close(); }

}  // namespace hl
