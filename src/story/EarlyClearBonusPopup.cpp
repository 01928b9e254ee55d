/*
 * Presents the running early clear bonus straight from the cached home record, without a request
 * of its own. Awake looks up the widgets by node name and registers the button handlers; Start
 * then loads the sprites, sets the captions and fills in the bonus once. The widget pointers are
 * borrowed from the node tree, and most uses tolerate one that was not found. OnDestroy releases
 * the sprites loaded for this owner and drops the pointers.
 */
#include "story/EarlyClearBonusPopup.h"

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "services/WebViewController.h"
#include "story/EarlyClearBonusListPopup.h"
#include "story/EarlyClearBonusManager.h"
#include "story/StoryScreens.h"
#include "ui/PopTitle.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/RewardItem.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(EarlyClearBonusPopup);

void EarlyClearBonusPopup::Awake() {
  Node* root = node();
  popupBack = root->GetComponent<Image>();
  contentsBack = FindWidget<Image>(root, "ContentsBack");
  helpButtonImage = FindWidget<Image>(root, "HelpButton");
  rewardListButtonImage = FindWidget<Image>(root, "RewardListButton");
  closeButtonImage = FindWidget<Image>(root, "CloseButton");
  detailBack = FindWidget<Image>(root, "DetailBack");
  titleIcon = FindWidget<Image>(root, "TitleIcon");
  routeTitleLbl = FindWidget<Text>(root, "RouteTitleLbl");
  currentTitleLbl = FindWidget<Text>(root, "CurrentTitleLbl");
  dueTitleLbl = FindWidget<Text>(root, "DueTitleLbl");
  routeLbl = FindWidget<Text>(root, "RouteLbl");
  currentLbl = FindWidget<Text>(root, "CurrentLbl");
  dueLbl = FindWidget<Text>(root, "DueLbl");
  rewardsPanel = root->FindDeep("RewardsPanel");
  // The handlers are looked up by string, so these spellings are part of the contract: changing
  // one here means changing whatever refers to it by name.
  RegisterHandler("OnHelpButtonCliked", [this] { OnHelpButtonCliked(); });
  RegisterHandler("OnRewardListButtonCliked", [this] { OnRewardListButtonCliked(); });
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void EarlyClearBonusPopup::Start() {
  UiSprites::LoadInto(this, popupBack, "gene_popup_base_b.jpg", 40, 40, 40, 40);
  PopTitle::Place(node(), PopTitle::PopupSize::b, AppManager::GetLocalizeText("earlyClear_title"));
  UiSprites::LoadInto(this, contentsBack, "window_tab_shop.png", 40, 40, 40, 40);
  UiSprites::LoadInto(this, helpButtonImage, "btn_early_clear_reward.png");
  UiSprites::LoadInto(this, rewardListButtonImage, "btn_reward_list.png");
  UiSprites::LoadInto(this, closeButtonImage, "gene_btn_check.png");
  UiSprites::LoadInto(this, detailBack, "base_early_details.png", 32, 32, 32, 32);
  UiSprites::LoadInto(this, titleIcon, "title_early_clear_reward.png");
  PopupParts::SetKey(routeTitleLbl, "earlyClear_routeLabel");
  PopupParts::SetKey(currentTitleLbl, "earlyClear_currentLabel");
  PopupParts::SetKey(dueTitleLbl, "earlyClear_dueLabel");

  // A reference into the shared cache, read only during Start: a home record that changes while
  // the popup is open does not alter what it shows.
  const EarlyClearData& early = MypageViewController::mypageData.early;
  // An id of 0 means no bonus is running. The three value labels get a dash, and the return keeps
  // the rewards panel unfilled.
  if (early.id == 0) {
    for (Text* label : {routeLbl, currentLbl, dueLbl})
      if (label) label->SetText("-");
    return;
  }
  if (routeLbl) routeLbl->SetText(early.route_name);
  if (currentLbl) currentLbl->SetText(early.chapter_name);
  if (dueLbl) dueLbl->SetText(EarlyClearBonusManager::DueText(early.expire_second));
  if (!rewardsPanel) return;
  for (const EarlyClearRewardData& reward : early.rewards) {
    std::unique_ptr<Node> item = Layout::Instantiate("Prefab/View/RewardListItem");
    // Every reward uses the same prefab, so when it cannot be built the loop ends instead of
    // trying again for the rest.
    if (!item) break;
    // The panel takes ownership of the node; `item` is empty after the move, so the tile must be
    // reached through the returned pointer.
    Node* added = rewardsPanel->AddChild(std::move(item));
    if (auto* tile = added->GetComponent<RewardItem>()) tile->Init(reward);
  }
}

void EarlyClearBonusPopup::OnDestroy() {
  UiSprites::Release(this);
  popupBack = contentsBack = helpButtonImage = rewardListButtonImage = closeButtonImage = detailBack = titleIcon = nullptr;
  routeTitleLbl = currentTitleLbl = dueTitleLbl = routeLbl = currentLbl = dueLbl = nullptr;
  rewardsPanel = nullptr;
}

void EarlyClearBonusPopup::OnHelpButtonCliked() {
  // Works on a copy, so the saved address stays as it is. A missing final slash is added before
  // joining: "host/data" becomes "host/data/" and then "host/data/webview/helps/...". An empty
  // base gets no slash, which leaves the help path relative.
  std::string base = AppManager::saveData.downloadBaseUrl;
  if (!base.empty() && base.back() != '/') base += '/';
  WebViewController::Open(base + kHelpPath, "earlyClear_title");
}

void EarlyClearBonusPopup::OnRewardListButtonCliked() {
  if (auto* popups = PopupManager::Instance()) popups->OpenPopup(EarlyClearBonusListPopup::kName);
}

void EarlyClearBonusPopup::OnCloseButtonCliked() { Close(); }

}  // namespace hl
