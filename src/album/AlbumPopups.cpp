// The album's popups: the gallery, the replay hand-over, the lock detail and the unlock notice.
#include <algorithm>

#include "album/AlbumGalleryPopup.h"
#include "album/AlbumLockDetailPopup.h"
#include "album/AlbumScenarioPopup.h"
#include "album/AlbumUnlockPopup.h"
#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "story/FlowchartViewController.h"
#include "story/StoryScreens.h"
#include "ui/NavigationManager.h"
#include "ui/PopTitle.h"
#include "ui/PopupParts.h"
#include "ui/ScrollRectSnap.h"
#include "ui/TouchScalingUI.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(AlbumGalleryPopup);
HL_REGISTER_COMPONENT(AlbumScenarioPopup);
HL_REGISTER_COMPONENT(AlbumLockDetailPopup);
HL_REGISTER_COMPONENT(AlbumUnlockPopup);

// --- AlbumGallery ---

void AlbumGalleryPopup::Awake() {
  scrollSnap = FindWidget<ScrollRectSnap>(node(), "PageScroll");
  // The pages are added to the scroll's own content node; without a scroll there is no container
  // and no page is built.
  pageContainer = scrollSnap ? scrollSnap->content : nullptr;
  prevButton = FindWidget<Button>(node(), "PrevButton");
  nextButton = FindWidget<Button>(node(), "NextButton");
  pageLabel = FindWidget<Text>(node(), "PageLabel");
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

// Builds the pages from the file names. Pages are added to what the container holds, so this
// expects one call per popup.
void AlbumGalleryPopup::SendParamData(const std::vector<std::string>& filenames) {
  pages = filenames;
  // With one picture or none there is nothing to turn, so the arrows and the page label are
  // hidden.
  bool arrows = pages.size() > 1;
  if (prevButton) prevButton->node()->SetActive(arrows);
  if (nextButton) nextButton->node()->SetActive(arrows);
  if (pageLabel) pageLabel->node()->SetActive(arrows);
  if (pageContainer) {
    for (const std::string& file : pages) {
      std::unique_ptr<Node> made = Layout::Instantiate("Prefab/View/AlbumGalleryImage");
      if (!made) break;
      Node* page = pageContainer->AddChild(std::move(made));
      Node* picture = page->FindDeep("Picture");
      if (picture) {
        UiSprites::LoadInto(this, picture->GetComponent<Image>(), file);
        // The zoom acts on the picture inside the page, from 1 to 3 times its size, and leaves the
        // page node itself unscaled.
        if (auto* zoom = page->GetComponentInChildren<TouchScalingUI>(true)) zoom->Init(kMaxScale, kMinScale, kScaleSpeed, picture);
      }
    }
  }
  if (scrollSnap) {
    // The callback is added before ResetScroll so that a page change reported during the reset
    // still reaches the label. The reset comes after the pages are built, as it has to work with
    // the finished container.
    scrollSnap->ChangePageDelegateAddCallback([this](int32_t page) { onChangePage(page); });
    scrollSnap->ResetScroll(arrows ? prevButton : nullptr, arrows ? nextButton : nullptr, false);
  }
}

void AlbumGalleryPopup::onChangePage(int32_t page) {
  if (pages.size() < 2 || !pageLabel) return;
  // Pages count from 0 inside and from 1 on the label: page 0 of 3 reads "1/3".
  pageLabel->SetText(std::to_string(page + 1) + "/" + std::to_string(pages.size()));
}

void AlbumGalleryPopup::OnCloseButtonCliked() {
  // With 3 pages the button moves on from pages 0 and 1 and closes on page 2. An empty list closes
  // at the first press, since 0 + 1 is not below 0.
  if (scrollSnap && scrollSnap->nowPage + 1 < static_cast<int32_t>(pages.size())) {
    scrollSnap->MovePage(1);
    return;
  }
  Close();
}

void AlbumGalleryPopup::OnDestroy() {
  UiSprites::Release(this);
  scrollSnap = nullptr;
  pageContainer = nullptr;
  prevButton = nextButton = nullptr;
  pageLabel = nullptr;
}

// --- AlbumScenario ---

void AlbumScenarioPopup::Awake() { nameLabel = FindWidget<Text>(node(), "NameLabel"); }

// Acts as a pass-through: it runs the waiting action and closes at once, without a press from the
// player.
void AlbumScenarioPopup::SendParamData(const std::string& name) {
  if (nameLabel) nameLabel->SetText(name);
  // The action is taken out of the static before it runs, so it runs once and may itself set a new
  // one. The explicit null is needed because a moved-from std::function has no specified content.
  std::function<void()> ok = std::move(okAction);
  okAction = nullptr;
  if (ok) ok();
  Close();
}

// --- AlbumLockDetail ---

void AlbumLockDetailPopup::Awake() {
  messageLabel = FindWidget<Text>(node(), "MessageLabel");
  detailList = node()->FindDeep("DetailList");
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
  RegisterHandler("OnFlowchartButtonCliked", [this] { OnFlowchartButtonCliked(); });
}

void AlbumLockDetailPopup::SendParamData(const LockData& data) {
  // The whole record is kept because the flowchart button needs its chapter id later.
  lockData = data;
  if (messageLabel) PopupParts::SetKey(messageLabel, "albumLockDetailPopup_info");
  if (!detailList) return;
  for (const LockDetailData& detail : data.details) {
    std::unique_ptr<Node> made = Layout::Instantiate("Prefab/View/LockDetailListItem");
    // If the row layout cannot be made, the list ends here and the message above it stays.
    if (!made) break;
    Node* row = detailList->AddChild(std::move(made));
    if (Text* t = FindWidget<Text>(row, "Title")) t->SetText(detail.title);
    UiSprites::LoadInto(this, FindWidget<Image>(row, "Mark"), detail.is_clear ? "gene_check_on.png" : "gene_check_off.png");
  }
}

void AlbumLockDetailPopup::Start() {
  PopupParts::PlaceTitle(node()->Find("TitleArea"), "albumLockDetailPopup_title");
  Node* row = PopupParts::PlaceButtonRow(node()->Find("ButtonArea"));
  // The handler names given to both buttons must match the strings registered in Awake letter for
  // letter, including the spelling "Cliked".
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
  PopupParts::AddOKButton(row, "common_flowchart", "OnFlowchartButtonCliked");
}

void AlbumLockDetailPopup::OnFlowchartButtonCliked() {
  Close();
  // Both values are static and set before LoadScene, so the flowchart screen can read them when it
  // starts.
  FlowchartViewController::prevSceneName = "AlbumScene";
  FlowchartViewController::highlightChapterId = lockData.chapter_id;
  if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene("FlowchartScene", false);
}

void AlbumLockDetailPopup::OnDestroy() {
  UiSprites::Release(this);
  messageLabel = nullptr;
  detailList = nullptr;
}

// --- AlbumUnlock ---

void AlbumUnlockPopup::Awake() {
  // This image sits on the popup's own node, unlike the other widgets, which are looked up by
  // name.
  background = node()->GetComponent<Image>();
  picture = FindWidget<Image>(node(), "Picture");
  nameLabel = FindWidget<Text>(node(), "NameLabel");
  messageLabel = FindWidget<Text>(node(), "MessageLabel");
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

// title and info are text keys and go through GetLocalizeText, while name is shown as it comes and
// filename goes straight to the picture loader.
void AlbumUnlockPopup::SendParamData(const AlbumUnlockData& data) {
  UiSprites::LoadInto(this, background, "gene_popup_base_s.jpg", 40, 40, 40, 40);
  PopTitle::Place(node(), PopTitle::PopupSize::s, AppManager::GetLocalizeText(data.title));
  if (messageLabel) messageLabel->SetText(AppManager::GetLocalizeText(data.info));
  if (Button* b = FindWidget<Button>(node(), "CloseButton"))
    UiSprites::LoadInto(this, b->node()->GetComponent<Image>(), "gene_btn_check.png");
  UiSprites::LoadInto(this, picture, data.filename);
  if (nameLabel) nameLabel->SetText(data.name);
}

void AlbumUnlockPopup::OnDestroy() {
  UiSprites::Release(this);
  background = picture = nullptr;
  nameLabel = messageLabel = nullptr;
}

}  // namespace hl
