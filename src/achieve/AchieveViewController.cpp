/*
 * Fetches the achievement tabs when the screen starts and turns an answer into nodes: a content
 * panel per tab under contentArea, and in it a row per item, filled by AchieveItem::Init. A panel
 * is named by its tab index, and that name lets the next answer find the panel, note its scroll
 * offset and replace it. Awake has to find the widgets before data arrives, since an answer
 * without contentArea is stored but not drawn. Current() gives out the live screen between its
 * Awake and OnDestroy.
 */
#include "achieve/AchieveViewController.h"

#include <string>

#include "achieve/AchieveItem.h"
#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "home/MypageData.h"
#include "home/MypageViewController.h"
#include "home/StatusPanelManager.h"
#include "net/WebManager.h"
#include "services/TutorialHelpPopup.h"
#include "story/StoryScreens.h"
#include "ui/KeyboardFocus.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(AchieveViewController);

namespace {
AchieveViewController* current = nullptr;
constexpr const char* kContent = "Prefab/View/AchieveContent";
constexpr const char* kListItem = "Prefab/View/AchieveListItem";
constexpr const char* kListContent = "Scroll View/Viewport/Content";

// Takes 1 to 9 decimal digits, so the largest value is 999999999 and the int32_t sum cannot
// overflow. "12" gives 1, then 1 * 10 + 2 = 12. An empty, longer, signed or mixed name returns
// false and leaves out unchanged.
bool ParseIndex(const std::string& name, int32_t& out) {
  if (name.empty() || name.size() > 9) return false;
  int32_t v = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}
}  // namespace

AchieveViewController* AchieveViewController::Current() { return current; }

void AchieveViewController::Awake() {
  current = this;
  titleText = FindWidget<Text>(node(), "TitleText");
  contentArea = node()->FindDeep("ContentArea");
  RegisterHandler("OnHelpButtonClicked", [this] { OnHelpButtonClicked(); });
  RegisterHandler("OnBackButtonClicked", [this] { OnBackButtonClicked(); });
}

void AchieveViewController::Start() {
  KeyboardFocus::Attach(node(), "OnBackButtonClicked");
  if (titleText) PopupParts::SetKey(titleText, "achieve_title");
  if (StatusPanelManager* panel = StatusPanelManager::Instance()) {
    panel->ShowOn(node());
    panel->UpdatePlayer();
  }
  GetAchieveData();
  // The flag is cleared and saved as soon as the popup has been asked for, so the help opens by
  // itself on one visit; after that it takes the button.
  if (AppManager::saveData.is_first_achieve) {
    if (auto* loading = LoadingManager::InstanceIfExists()) loading->Hide();
    OnHelpButtonClicked();
    AppManager::saveData.is_first_achieve = false;
    AppManager::DataSave();
  }
}

void AchieveViewController::OnDestroy() {
  // The counters belong to this screen; the next one shows them again if it has them.
  if (StatusPanelManager* panel = StatusPanelManager::InstanceIfExists()) panel->Hide();
  // Another screen may have registered itself in its Awake before this one goes; the comparison
  // keeps its pointer from being wiped.
  if (current == this) current = nullptr;
  if (AppManager* app = AppManager::InstanceIfExists()) {
    app->DestroySprite(this);
    app->DestroySprite("AchieveItem");
  }
  titleText = nullptr;
  contentArea = nullptr;
}

void AchieveViewController::GetAchieveData() {
  if (auto* web = WebManager::Instance())
    web->Call(ApiPaths::AchievementTabs,
              WebManager::Guard(this, [this](const AchievesData& data) { DidGetAchieveData(data); }));
}

void AchieveViewController::DidGetAchieveData(const AchievesData& data) {
  achievesData = data;
  // Offsets from an earlier answer are forgotten, so only panels present now hand theirs on.
  scrollPosition.clear();
  if (!contentArea) return;
  // Each list's place is kept through the rebuild, so a claim far down the list stays in view.
  for (auto& child : contentArea->Children()) {
    // A panel already marked for destruction can carry the same index name as its replacement;
    // reading both could put the old offset over the current one.
    if (child->IsDestroying()) continue;
    int32_t index = 0;
    // Children without a numeric name were not made by the loop below and stay in place.
    if (!ParseIndex(child->name, index)) continue;
    if (Node* content = child->Find(kListContent)) scrollPosition[index] = content->anchoredPosition.y;
    child->Destroy();
  }
  for (size_t i = 0; i < data.tabs.size(); ++i) {
    std::unique_ptr<Node> made = Layout::Instantiate(kContent);
    if (!made) return;
    // The name is the key for the next rebuild: it must stay the plain index that ParseIndex reads
    // back.
    made->name = std::to_string(i);
    Node* panel = contentArea->AddChild(std::move(made));
    Node* list = panel->Find(kListContent);
    if (!list) continue;
    for (const AchieveItemData& item : data.tabs[i].items) {
      std::unique_ptr<Node> row = Layout::Instantiate(kListItem);
      if (!row) break;
      row->name = std::to_string(item.condition_id);
      // The unique_ptr is empty after the move, so work goes on through the pointer AddChild
      // returns.
      Node* added = list->AddChild(std::move(row));
      if (auto* a = added->GetComponent<AchieveItem>()) a->Init(item);
    }
    // If panel "2" stood at y = 340 before the rebuild, the new panel "2" gets y = 340 again. A
    // tab that had no panel before keeps the position its layout gives it.
    auto found = scrollPosition.find(static_cast<int32_t>(i));
    if (found != scrollPosition.end()) {
      // The list takes its rows' height first, so the scroll area does not pull the position back.
      if (auto* group = list->GetComponent<LayoutGroup>()) group->Arrange();
      if (auto* fitter = list->GetComponent<ContentSizeFitter>()) fitter->LateUpdate(0);
      list->anchoredPosition = {0, found->second};
    }
  }
}

void AchieveViewController::RefreshPlayer() {
  if (auto* web = WebManager::Instance())
    web->Call(ApiPaths::MypageInit, WebManager::Guard(this, [](const MypageData& data) {
                // Only the player part of the shared home record is replaced; its other fields
                // keep what they had.
                MypageViewController::mypageData.player = data.player;
                RedrawHomePlayer();
              }));
}

void AchieveViewController::OnHelpButtonClicked() {
  // The callback is static, so one set by an earlier opener of the popup would still be there and
  // could run for this screen.
  TutorialHelpPopup::callback = nullptr;
  if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData(TutorialHelpPopup::kName, helpImages);
}

void AchieveViewController::OnBackButtonClicked() {
  if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene("MypageScene", false);
}

}  // namespace hl
