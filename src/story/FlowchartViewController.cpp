/*
 * Runs the chapter chart: it requests the chapters, matches them to the buttons already placed in
 * the layout, and hands each button a callback that selects its chapter. Selection lives in
 * `activeChapterData`, which the detail panel shows and the read action uses. Reading either goes
 * on with the current story or first has the server move the player, and both paths end in
 * ReadCurrentStory. `reading_` covers the wait for that answer. Static fields carry the return
 * scene and the chapter to preselect from the screen that led here.
 */
#include "story/FlowchartViewController.h"

#include <algorithm>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "net/WebManager.h"
#include "scenario/ScenarioViewController.h"
#include "services/TutorialHelpPopup.h"
#include "story/ChapterButton.h"
#include "story/SkillMissionPopup.h"
#include "story/StoryScreens.h"
#include "ui/KeyboardFocus.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/TouchScalingUI.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(FlowchartViewController);
HL_REGISTER_COMPONENT(FlowchartButton);
HL_REGISTER_COMPONENT(FlowchartChapterArea);

namespace {
constexpr const char* kTutorialHelp = "TutorialHelp";
}

void FlowchartViewController::Awake() {
  Node* root = node();
  titleText = FindWidget<Text>(root, "TitleText");
  readButtonText = FindWidget<Text>(root, "ReadButtonText");
  scrollRect = FindWidget<ScrollRect>(root, "ScrollView");
  flowchartCG = root->FindDeep("Viewport");
  scroll = flowchartCG ? flowchartCG->GetComponent<TouchScalingUI>() : nullptr;
  flowchartParent = root->FindDeep("Chart");
  chapterButtons = root->FindDeep("ChapterButtons");
  chapterDetailPanel = root->FindDeep("ChapterDetailPanel");
  chapterDetailTitleText = FindWidget<Text>(root, "ChapterDetailTitleText");
  chapterDetailDescriptionText = FindWidget<Text>(root, "ChapterDetailDescriptionText");
  readButton = FindWidget<Button>(root, "ReadButton");
  selectCancelButton = FindWidget<Button>(root, "SelectCancelButton");
  chapterDetailLayout = root->FindDeep("ChapterDetailLayout");
  chapterDetailScrollRect = FindWidget<ScrollRect>(root, "ChapterDetailScrollRect");
  RegisterHandler("OnSelectCancelButton", [this] { OnSelectCancelButton(); });
  RegisterHandler("OnReadButtonClicked", [this] { OnReadButtonClicked(); });
  RegisterHandler("OnHelpButtonClicked", [this] { OnHelpButtonClicked(); });
  RegisterHandler("OnBackButtonClicked", [this] { OnBackButtonClicked(); });
}

void FlowchartViewController::Start() {
  KeyboardFocus::Attach(node(), "OnSelectCancelButton|OnBackButtonClicked");
  if (titleText) PopupParts::SetKey(titleText, "flowchart_title");
  if (readButtonText) PopupParts::SetKey(readButtonText, "flowchart_buttonRead");
  // The panel and the cancel button stay hidden until OnChapterButtonClicked shows both.
  if (chapterDetailPanel) chapterDetailPanel->SetActive(false);
  if (selectCancelButton) selectCancelButton->node()->SetActive(false);

  if (auto* web = WebManager::Instance())
    web->Call(ApiPaths::StoryFlowchart,
              WebManager::Guard(this, [this](const FlowchartData& data) { DidGetFlowchartData(data); }));

  // On the first visit the loading display is taken down before the help opens. The flag is saved
  // right away, without waiting for the help to close, so the next visit skips it.
  if (AppManager::saveData.is_first_flowchart) {
    if (auto* loading = LoadingManager::InstanceIfExists()) loading->Hide();
    OnHelpButtonClicked();
    AppManager::saveData.is_first_flowchart = false;
    AppManager::DataSave();
  }
  // Zooming acts on the chart content and is limited to scales from 0.8 to 2.0.
  if (scroll && flowchartParent) scroll->Init(kMaxScale, kMinScale, kScaleSpeed, flowchartParent);
}

void FlowchartViewController::OnDestroy() {
  UiSprites::Release(this);
  titleText = readButtonText = nullptr;
  chapterDetailTitleText = chapterDetailDescriptionText = nullptr;
  scrollRect = chapterDetailScrollRect = nullptr;
  scroll = nullptr;
  flowchartCG = flowchartParent = chapterButtons = chapterDetailPanel = chapterDetailLayout = nullptr;
  readButton = selectCancelButton = nullptr;
}

// Builds a new list on each call and returns an empty one when the layout has no "ChapterButtons"
// node, so callers can loop without a check.
std::vector<ChapterButton*> FlowchartViewController::Buttons() const {
  std::vector<ChapterButton*> out;
  if (chapterButtons) chapterButtons->GetComponentsInChildren<ChapterButton>(out, true);
  return out;
}

// Pairs buttons with chapters by id. With buttons 1, 2 and 3 and an answer naming 1 and 3, button
// 2 is hidden; a chapter that has no button is simply not drawn.
void FlowchartViewController::DidGetFlowchartData(const FlowchartData& data) {
  flowchartData = data;
  ChapterButton* remembered = nullptr;
  for (ChapterButton* button : Buttons()) {
    auto it = std::find_if(data.chapters.begin(), data.chapters.end(),
                           [&](const FlowchartChapterData& c) { return c.chapter_id == button->chapterId; });
    if (it == data.chapters.end()) {
      button->node()->SetActive(false);
      continue;
    }
    button->node()->SetActive(true);
    button->Init(*it, ChapterButton::StatusOf(*it), [this](ChapterButton* b) { OnChapterButtonClicked(b); });
    if (highlightChapterId != 0 && highlightChapterId == it->chapter_id) {
      // Selects the chapter as a tap would. It has to follow Init, because the handler reads the
      // button's chapter data.
      OnChapterButtonClicked(button);
      remembered = button;
    }
  }
  if (remembered) CenterOn(remembered);
}

// Places the chart so that the button's scaled position falls on the view's centre, measured from
// the top left with y pointing up. For a view of 800 by 600, a button at (1000, -400) and scale
// 0.8, the chart goes to (400 - 800, 320 - 300) = (-400, 20), which puts the button at (400,
// -300). The button's own anchored position is taken as chart coordinates; offsets of nodes in
// between are not added.
void FlowchartViewController::CenterOn(const ChapterButton* button) {
  if (!flowchartParent || !button) return;
  Node* view = scrollRect ? (scrollRect->viewport ? scrollRect->viewport : scrollRect->node()) : flowchartCG;
  if (!view) return;
  Vec2 size = view->RectSize();
  Vec2 at = button->node()->anchoredPosition;
  Vec2 s = flowchartParent->localScale;
  flowchartParent->anchoredPosition = {size.x / 2 - at.x * s.x, -at.y * s.y - size.y / 2};
  // Ends any scrolling still under way, which would otherwise carry the chart off the new
  // position.
  if (scrollRect) scrollRect->StopMovement();
}

// Joins the condition titles with line breaks between them, so "A" and "B" give two lines with
// none trailing. A locked chapter without conditions gives an empty text.
std::string FlowchartViewController::DescriptionOf(const FlowchartChapterData& chapter) {
  if (!chapter.is_lock) return chapter.chapter_description;
  std::string lines;
  for (size_t i = 0; i < chapter.lock_detail.details.size(); ++i) {
    if (i) lines += "\n";
    lines += chapter.lock_detail.details[i].title;
  }
  return lines;
}

// Serves both taps and the preselection in DidGetFlowchartData. Selecting another chapter needs no
// cancel first, since the highlight is set anew on every button.
void FlowchartViewController::OnChapterButtonClicked(ChapterButton* button) {
  if (!button) return;
  if (selectCancelButton) selectCancelButton->node()->SetActive(true);
  for (ChapterButton* b : Buttons()) b->ToggleHighlight(b == button);
  // Keeps its own copy of the chapter, so the selection does not depend on the button afterwards;
  // `chapter` below refers to this copy.
  activeChapterData = button->chapterData;
  const FlowchartChapterData& chapter = *activeChapterData;
  if (chapterDetailTitleText) chapterDetailTitleText->SetText(chapter.chapter_title);
  if (chapterDetailDescriptionText) chapterDetailDescriptionText->SetText(DescriptionOf(chapter));
  if (readButton) readButton->node()->SetActive(!chapter.is_lock);
  if (chapterDetailPanel) chapterDetailPanel->SetActive(true);
  // The description's height follows its text at once, and it is read from the top.
  if (chapterDetailLayout) {
    // Keeps the width and drops the old height, so a long text shown earlier leaves no space
    // behind. The children are arranged, the fitter is run by hand instead of waiting for its turn
    // in the frame, and a second pass arranges them within the fitted size.
    chapterDetailLayout->SetSize({chapterDetailLayout->RectSize().x, 0});
    if (auto* group = chapterDetailLayout->GetComponent<LayoutGroup>()) group->Arrange();
    if (auto* fitter = chapterDetailLayout->GetComponent<ContentSizeFitter>()) fitter->LateUpdate(0);
    if (auto* group = chapterDetailLayout->GetComponent<LayoutGroup>()) group->Arrange();
  }
  if (chapterDetailScrollRect) chapterDetailScrollRect->SetNormalizedPosition({0, 1});
}

void FlowchartViewController::OnSelectCancelButton() {
  if (selectCancelButton) selectCancelButton->node()->SetActive(false);
  for (ChapterButton* b : Buttons()) b->ToggleHighlight(false);
  // With no selection left, OnReadButtonClicked returns without doing anything.
  activeChapterData.reset();
  if (chapterDetailPanel) chapterDetailPanel->SetActive(false);
}

void FlowchartViewController::OnReadButtonClicked() {
  // A second tap while the chapter request is pending is ignored, so only one move is asked for at
  // a time.
  if (!activeChapterData || reading_) return;
  if (activeChapterData->is_reading) {
    ReadCurrentStory();
    return;
  }
  auto* web = WebManager::Instance();
  if (!web) return;
  // Set only once a web manager is known to exist; set earlier, the return above would leave the
  // button blocked.
  reading_ = true;
  web->Call(ApiPaths::StoryChapter, WebManager::Guard(this, [this](const MypageData& data) {
              reading_ = false;
              // Only the story is taken from the answer; the rest of the cached home record stays
              // as it was. The cache must be updated before ReadCurrentStory opens the popups.
              MypageViewController::mypageData.current_story = data.current_story;
              ReadCurrentStory();
            }),
            {{"chapter_id", std::to_string(activeChapterData->chapter_id)}},
            // A refused chapter frees the button: the player may pick another one or try again.
            WebManager::Guard(this, [this] { reading_ = false; }));
}

void FlowchartViewController::ReadCurrentStory() {
  // ScenarioLifecycle returns to this scene when the player declines a download the story needs.
  ScenarioViewController::prevSceneName = "FlowchartScene";
  // Opened from here the chain has no cancel action: cancelling just closes the popup.
  SkillMissionPopup::OnCancelCallback = nullptr;
  if (auto* popups = PopupManager::Instance()) popups->OpenPopup(SkillMissionPopup::kName);
}

void FlowchartViewController::OnHelpButtonClicked() {
  // The callback is static and is also set by ScenarioLifecycle to resume a story's finish;
  // clearing it keeps a leftover from running when this help closes.
  TutorialHelpPopup::callback = nullptr;
  if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData(kTutorialHelp, helpImages);
}

void FlowchartViewController::OnBackButtonClicked() {
  // The name is copied before the static is cleared. Clearing it means a later visit that sets no
  // return scene goes back to home.
  std::string scene = prevSceneName.empty() ? "MypageScene" : prevSceneName;
  prevSceneName.clear();
  if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene(scene, false);
}

void FlowchartViewController::Update(float) {
  // The top-left corner of the chart is never left in view: the chart drifts down out of it.
  if (!scrollRect) return;
  Vec2 p = scrollRect->NormalizedPosition();
  // Each call lowers y by 0.01 while x is at most 0.37 and y at least 0.56: from (0.2, 0.60) it
  // goes to 0.59, 0.58 and on until it falls below the limit. A position set by CenterOn inside
  // that corner drifts out the same way.
  if (p.x <= 0.37f && p.y >= 0.56f) scrollRect->SetNormalizedPosition({p.x, p.y - 0.01f});
}

}  // namespace hl
