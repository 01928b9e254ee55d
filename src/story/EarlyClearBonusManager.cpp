/*
 * Shows the current early clear bonus in a small widget on the home screen. Update decides in
 * every frame whether home is in front and ready; if so it redraws the widget when the home record
 * differs from the copy in shown_ and then shows it, otherwise it hides it. The home-ready
 * listener calls UpdateEarlyClear as well, and a tap on the widget opens the bonus popup.
 */
#include "story/EarlyClearBonusManager.h"

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "core/ExtensionDateTime.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "story/StoryScreens.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(EarlyClearBonusManager);

// The widget shows itself on home and follows the home record from the moment home is ready (the
// first call makes the manager).
static const bool kFollowsHome = (MypageViewController::UIReadyListeners().push_back([] {
  if (auto* early = EarlyClearBonusManager::Instance()) early->UpdateEarlyClear();
}), true);

namespace {

// Covers the id and the values the widget draws. A field that is newly displayed has to be added
// here, or its changes will not trigger a redraw.
bool SameBonus(const EarlyClearData& a, const EarlyClearData& b) {
  return a.id == b.id && a.status == b.status && a.chapter_name == b.chapter_name &&
         a.expire_second == b.expire_second;
}

}  // namespace

// Takes Unix time in seconds.
std::string EarlyClearBonusManager::DueText(int64_t expireSecond) {
  return ExtensionDateTime::ToPattern(ExtensionDateTime::UnixTimeToDateTime(expireSecond));
}

void EarlyClearBonusManager::Configure(const nlohmann::json& j) {
  // The number is not checked against the enum; for a value Show does not know, the button stays
  // where the layout put it.
  if (auto it = j.find("homePosition"); it != j.end() && it->is_number_integer())
    homePosition = static_cast<PositionType>(it->get<int32_t>());
}

void EarlyClearBonusManager::Awake() {
  CheckInstance();
  Node* root = node();
  widget_ = root->FindDeep("Widget");
  earlyClearBonusButton = FindWidget<Image>(root, "EarlyClearBonusButton");
  currentTitleLbl = FindWidget<Text>(root, "CurrentTitleLbl");
  dueTitleLbl = FindWidget<Text>(root, "DueTitleLbl");
  currentLbl = FindWidget<Text>(root, "CurrentLbl");
  dueLbl = FindWidget<Text>(root, "DueLbl");
  badgeImage = FindWidget<Image>(root, "BadgeImage");
  RegisterHandler("OnEarlyClearBonusButtonClicked", [this] { OnEarlyClearBonusButtonClicked(); });
  // Hidden here, not in Start: the home screen may fill the widget in the frame it is made, before
  // its Start runs.
  if (badgeImage) badgeImage->node()->SetActive(false);
  // Switches off the child "Widget" and not this component's own node, so that Update can show it
  // again.
  Hide();
}

void EarlyClearBonusManager::Start() {
  UiSprites::LoadInto(this, earlyClearBonusButton, "base_early_clear.png");
  PopupParts::SetKey(currentTitleLbl, "earlyClear_currentTitle");
  PopupParts::SetKey(dueTitleLbl, "earlyClear_currentDue");
  UiSprites::LoadInto(this, badgeImage, "gene_icon_exclamation_mark.png");
}

void EarlyClearBonusManager::OnDestroy() {
  UiSprites::Release(this);
  widget_ = nullptr;
  earlyClearBonusButton = badgeImage = nullptr;
  currentTitleLbl = dueTitleLbl = currentLbl = dueLbl = nullptr;
}

void EarlyClearBonusManager::UpdateEarlyClear() {
  const EarlyClearData& early = MypageViewController::mypageData.early;
  // A copy, because Update compares it with the home record after that record may have changed.
  shown_ = early;
  everUpdated_ = true;
  // Id 0 means there is no bonus: the badge goes off and both labels show a dash.
  if (early.id != 0) {
    if (badgeImage) badgeImage->node()->SetActive(early.status == 0);
    if (currentLbl) currentLbl->SetText(early.chapter_name);
    if (dueLbl) dueLbl->SetText(DueText(early.expire_second));
    return;
  }
  if (badgeImage) badgeImage->node()->SetActive(false);
  if (currentLbl) currentLbl->SetText("-");
  if (dueLbl) dueLbl->SetText("-");
}

void EarlyClearBonusManager::Show(PositionType positionType) { Show(static_cast<int32_t>(positionType)); }

void EarlyClearBonusManager::Show(int32_t positionType) {
  if (widget_) widget_->SetActive(true);
  Node* button = earlyClearBonusButton ? earlyClearBonusButton->node() : nullptr;
  if (!button) return;
  if (positionType == static_cast<int32_t>(PositionType::topCenter)) {
    // Anchored to the middle of the top edge, so the offset means 11 units left of centre and 54
    // down. The other branch measures from the top left corner.
    button->anchorMin = button->anchorMax = {0.5f, 1};
    button->anchoredPosition = {-11, -54};
  } else if (positionType == static_cast<int32_t>(PositionType::topLeft)) {
    button->anchorMin = button->anchorMax = {0, 1};
    button->anchoredPosition = {141.5f, -50.6f};
  }
}

void EarlyClearBonusManager::Hide() {
  if (widget_) widget_->SetActive(false);
}

bool EarlyClearBonusManager::IsShown() const { return widget_ && widget_->ActiveSelf(); }

void EarlyClearBonusManager::OnEarlyClearBonusButtonClicked() {
  if (auto* popups = PopupManager::Instance()) popups->OpenPopup("EarlyClearBonus");
}

void EarlyClearBonusManager::Update(float) {
  // On the home screen once its record is in; hidden everywhere else.
  auto* home = MypageViewController::Current();
  // The home controller can exist before its record is in or while another scene is in front, so
  // its presence alone is not enough.
  bool onHome = home && home->IsUIReady() && NavigationManager::activeUISceneName == kHomeScene;
  if (!onHome) {
    if (IsShown()) Hide();
    return;
  }
  // everUpdated_ forces the first fill: an empty record equals the initial shown_, and the dashes
  // would otherwise not be written. Filling comes before showing, so old text does not appear.
  if (!everUpdated_ || !SameBonus(shown_, MypageViewController::mypageData.early)) UpdateEarlyClear();
  if (!IsShown()) Show(homePosition);
}

}  // namespace hl
