/*
 * Checks the snapping pager and the two-finger scaling, alone and together, where a scalable page
 * lies inside a pager. Some tests call the components directly to pin down the arithmetic; others
 * inject input events and run frames, so that the event system decides who gets a drag. MakePager
 * only builds the row: ResetScroll has to follow before pages have their width and a current page.
 * Page changes are collected in reported, while the pinch tests without real input read their
 * fingers from touches.
 */
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"
#include "ui/ScrollRectSnap.h"
#include "ui/TouchScalingUI.h"
#include "engine/Input.h"

namespace hl::test {
namespace {

// A 400 x 300 viewport over a row of pages, each as wide as the viewport once reset.
class PagerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartScene("ScreenA");
    root = SceneManager::GetActiveScene()->Roots()[0].get();
  }
  ScrollRectSnap* MakePager(int pages) {
    Node* view = root->CreateChild("View");
    view->sizeDelta = {400, 300};
    view->AddComponent<Image>();
    Node* content = view->CreateChild("Content");
    // Anchored and pivoted at its top left corner, the content has x = 0 on the first page and
    // goes negative as later pages come into view.
    content->anchorMin = content->anchorMax = {0, 1};
    content->pivot = {0, 1};
    content->sizeDelta = {400.f * pages, 300};
    auto* row = content->AddComponent<HorizontalLayoutGroup>();
    row->childAlignment = TextAnchor::UpperLeft;
    // Made 300 wide on purpose, narrower than the 400 of the view, so that a width of 400 later
    // proves that ResetScroll sized the pages.
    for (int i = 0; i < pages; ++i) content->CreateChild("Page" + std::to_string(i))->sizeDelta = {300, 300};
    auto* pager = view->AddComponent<ScrollRectSnap>();
    pager->content = content;
    pager->horizontal = true;
    pager->vertical = false;
    // Registered before the caller resets the pager, so the page reported by ResetScroll itself is
    // the first entry in reported.
    pager->ChangePageDelegateAddCallback([this](int32_t p) { reported.push_back(p); });
    return pager;
  }
  Button* MakeButton(const char* name) {
    Node* n = root->CreateChild(name);
    n->anchoredPosition = {-700, 0};
    n->AddComponent<Image>();
    return n->AddComponent<Button>();
  }
  Node* root = nullptr;
  std::vector<int32_t> reported;
};

TEST_F(PagerTest, AReleasedDragSnapsToTheNearestPageHalfwayGoingUp) {
  ScrollRectSnap* pager = MakePager(5);
  pager->ResetScroll(nullptr, nullptr, false);
  struct Case {
    float released;
    int page;
    float snapped;
  };
  // Five pages lie 0.25 apart. 0.60 / 0.25 = 2.4 goes to page 2, 0.625 / 0.25 = 2.5 is halfway and
  // goes up to 3, and 0.874 / 0.25 = 3.496 stays on 3.
  const Case cases[] = {{0.60f, 2, 0.5f}, {0.625f, 3, 0.75f}, {0.0f, 0, 0.f}, {0.12f, 0, 0.f},
                        {0.13f, 1, 0.25f}, {0.99f, 4, 1.f}, {0.874f, 3, 0.75f}};
  for (const Case& c : cases) {
    pager->SetNormalizedPosition({c.released, 0});
    // The call also sets nowPage, so it has to come before both checks.
    Vec2 snap = pager->FindSnapPosition();
    EXPECT_EQ(pager->nowPage, c.page) << c.released;
    EXPECT_NEAR(snap.x, c.snapped, 1e-5) << c.released;
  }
}

TEST_F(PagerTest, ADragThroughTheInputPathGlidesToThePage) {
  ScrollRectSnap* pager = MakePager(5);
  pager->ResetScroll(nullptr, nullptr, false);
  Frames(1);
  EXPECT_FLOAT_EQ(pager->content->RectSize().x, 2000);
  EXPECT_FLOAT_EQ(pager->content->Child(0)->RectSize().x, 400) << "pages as wide as the viewport";
  Vec2 c = CentreOf(pager->GetNode());
  auto send = [](InputEvent::Type t, Vec2 p) {
    InputEvent e;
    e.type = t;
    e.position = p;
    Engine::Get().InjectEvent(e);
    Engine::Get().RunFrame();
  };
  send(InputEvent::Type::PointerDown, c);
  // The content can scroll 2000 - 400 = 1600, so 700 is 0.4375 of the way, or 1.75 pages, and the
  // nearest page is 2. Each move gets a frame of its own.
  for (int i = 1; i <= 7; ++i) send(InputEvent::Type::PointerMove, {c.x - 100.f * i, c.y});  // 700 of 1600
  EXPECT_TRUE(pager->isDrag);
  send(InputEvent::Type::PointerUp, {c.x - 700, c.y});
  EXPECT_FALSE(pager->isDrag);
  EXPECT_EQ(pager->nowPage, 2);
  EXPECT_EQ(reported.back(), 2);
  // The page is decided and reported on release, but the content still has to glide from about
  // 0.44 to 0.5.
  Seconds(1.5f);
  EXPECT_NEAR(pager->NormalizedPosition().x, 0.5f, 1e-4);
}

TEST_F(PagerTest, ButtonsFollowThePageWithoutLoopingAndStayOnWithIt) {
  ScrollRectSnap* pager = MakePager(3);
  Button* prev = MakeButton("Prev");
  Button* next = MakeButton("Next");
  pager->ResetScroll(prev, next, false);
  EXPECT_EQ(reported, std::vector<int32_t>{0});
  EXPECT_FALSE(prev->interactable);
  EXPECT_TRUE(next->interactable);
  next->Click();
  next->Click();
  EXPECT_EQ(pager->nowPage, 2);
  EXPECT_TRUE(prev->interactable);
  EXPECT_FALSE(next->interactable);
  // From page 2 of three, one step on would be 3, which wraps to 0; the buttons do not wrap here
  // because they are switched off at the ends.
  pager->MovePage(1);
  EXPECT_EQ(pager->nowPage, 0) << "MovePage wraps even without looping";
  EXPECT_EQ(reported, (std::vector<int32_t>{0, 1, 2, 0}));

  // With looping on, neither end switches a button off, so "Prev" can be used on page 0.
  pager->ResetScroll(prev, next, true);
  EXPECT_TRUE(prev->interactable);
  prev->Click();
  EXPECT_EQ(pager->nowPage, 2) << "previous on the first page goes to the last";
  EXPECT_TRUE(prev->interactable);
  EXPECT_TRUE(next->interactable);
  next->Click();
  EXPECT_EQ(pager->nowPage, 0);
  pager->OnMarkButtonClicked(1);
  EXPECT_EQ(pager->nowPage, 1);
  // Three pages lie 1 / (3 - 1) = 0.5 apart, so page 1 sits at 0.5.
  EXPECT_NEAR(pager->targetPosition.x, 0.5f, 1e-6);
}

TEST_F(PagerTest, ASinglePageDoesNotSnap) {
  ScrollRectSnap* pager = MakePager(1);
  pager->content->sizeDelta = {1000, 300};  // wider than the view, so it can scroll
  pager->ResetScroll(nullptr, nullptr, false);
  pager->SetNormalizedPosition({0.4f, 0});
  // With one page the spacing 1 / (pages - 1) has no value, so the position must come back as it
  // was, and not as infinity or NaN.
  Vec2 snap = pager->FindSnapPosition();
  EXPECT_NEAR(snap.x, 0.4f, 1e-5);
  EXPECT_EQ(pager->nowPage, 0);
  pager->JumpPage(0);
  EXPECT_EQ(pager->targetPosition.x, 0);
}

class PinchTest : public PagerTest {
 protected:
  // The touch source is static and its lambda holds this fixture, so it has to be taken out before
  // the fixture is destroyed.
  void TearDown() override {
    TouchScalingUI::SetTouchSource(nullptr);
    PagerTest::TearDown();
  }
  std::vector<Vec2> touches;
};

TEST_F(PinchTest, SpreadingRaisesTheScaleOneStepPerDragUpToTheLimitAndPinchingLowersIt) {
  Node* chart = root->CreateChild("Chart");
  chart->sizeDelta = {800, 600};
  chart->anchoredPosition = {100, 50};
  auto* pinch = chart->AddComponent<TouchScalingUI>();
  // The arguments are the largest scale, the smallest scale and the step that each drag adds or
  // takes away.
  pinch->Init(2, 0.8f, 0.01f);
  TouchScalingUI::SetTouchSource([this] { return touches; });
  // The event stays empty throughout: the fingers come from touches, which the installed source
  // reads anew at each call.
  PointerEvent e;
  touches = {{900, 500}};
  pinch->OnPointerDown(e);
  EXPECT_FALSE(pinch->isScaling) << "one finger is not a pinch";
  touches = {{900, 500}, {1000, 500}};
  pinch->OnPointerDown(e);
  ASSERT_TRUE(pinch->isScaling);
  touches = {{880, 500}, {1020, 500}};
  pinch->OnDrag(e);
  // The fingers went from 100 to 140 apart, yet the scale rises by one step of 0.01 only; how far
  // they spread does not matter.
  EXPECT_NEAR(pinch->defaultScale, 1.01f, 1e-5);
  // The old x of 100 times the new scale of 1.01 gives 101.
  EXPECT_NEAR(chart->anchoredPosition.x, 101, 1e-3) << "kept around the same centre";
  // The fingers stay 140 apart, and each drag still adds a step because that is wider than the 100
  // they started with. From 1.01 to 2 takes 99 steps, so the rest of the 200 press against the
  // limit.
  for (int i = 0; i < 200; ++i) pinch->OnDrag(e);
  EXPECT_FLOAT_EQ(chart->localScale.x, 2);
  touches = {{950, 500}, {960, 500}};
  // Going from 2 down to 0.8 takes 120 steps; the remaining drags must not go below it.
  for (int i = 0; i < 300; ++i) pinch->OnDrag(e);
  EXPECT_FLOAT_EQ(chart->localScale.x, 0.8f);
  touches.clear();
  // No pointer-up is sent: the component has to notice during the frame that the fingers are gone.
  Frames(1);
  EXPECT_FALSE(pinch->isScaling) << "the pinch ends when no finger is left";
}

TEST_F(PinchTest, OneFingerDragsScrollTheAreaBehindAndTheWheelZooms) {
  ScrollRectSnap* pager = MakePager(5);
  pager->ResetScroll(nullptr, nullptr, false);
  Node* page = pager->content->Child(0);
  // The pinch sits on a page inside the pager and so gets the drag first; it has to hand
  // one-finger drags on.
  auto* pinch = page->AddComponent<TouchScalingUI>();
  page->AddComponent<Image>();
  pinch->Init(2, 0.8f, 0.01f);
  Frames(1);
  Vec2 c = CentreOf(pager->GetNode());
  auto send = [](InputEvent::Type t, Vec2 p, Vec2 wheel = {}) {
    InputEvent e;
    e.type = t;
    e.position = p;
    e.wheel = wheel;
    Engine::Get().InjectEvent(e);
    Engine::Get().RunFrame();
  };
  send(InputEvent::Type::Wheel, c, {0, 1});
  EXPECT_NEAR(page->localScale.x, 1.1f, 1e-5) << "one notch is ten pinch steps";
  send(InputEvent::Type::Wheel, c, {0, -1});
  EXPECT_NEAR(page->localScale.x, 1.f, 1e-5);
  send(InputEvent::Type::PointerDown, c);
  for (int i = 1; i <= 4; ++i) send(InputEvent::Type::PointerMove, {c.x - 50.f * i, c.y});
  EXPECT_TRUE(pager->isDrag) << "the drag reached the pager behind";
  EXPECT_LT(pager->content->anchoredPosition.x, -100);
  send(InputEvent::Type::PointerUp, {c.x - 200, c.y});
  EXPECT_FALSE(pager->isDrag);
  EXPECT_FLOAT_EQ(page->localScale.x, 1) << "a one-finger drag does not zoom";
}

TEST_F(PinchTest, FingersOfTheTouchScreenPinchThroughTheInputPath) {
  // No source installed: the engine's own fingers are the touches, as the platform reports them
  // (the first finger also as the pointer).
  ScrollRectSnap* pager = MakePager(3);
  pager->ResetScroll(nullptr, nullptr, false);
  Node* page = pager->content->Child(0);
  auto* pinch = page->AddComponent<TouchScalingUI>();
  page->AddComponent<Image>();
  pinch->Init(2, 0.8f, 0.01f);
  Frames(1);
  Vec2 c = CentreOf(pager->GetNode());
  // Unlike the helpers above, this one does not run a frame, so that several events can arrive in
  // the same one.
  auto send = [](InputEvent::Type t, Vec2 p, int64_t finger) {
    InputEvent e;
    e.type = t;
    e.position = p;
    e.finger = finger;
    Engine::Get().InjectEvent(e);
  };
  send(InputEvent::Type::TouchDown, {c.x - 50, c.y}, 0);
  send(InputEvent::Type::PointerDown, {c.x - 50, c.y}, 0);
  Frames(1);
  EXPECT_FALSE(pinch->isScaling);
  // The second finger sends no pointer event, so the pinch has to start from its touch alone.
  send(InputEvent::Type::TouchDown, {c.x + 50, c.y}, 1);
  Frames(1);
  ASSERT_TRUE(pinch->isScaling) << "the second finger starts the pinch";
  EXPECT_EQ(EventSystem::Touches().size(), 2u);
  // Only the second finger moves: its moves still drag the pinch.
  for (int i = 1; i <= 10; ++i) {
    // Ten frames with one move each add ten steps of 0.01, which takes the scale from 1 to 1.10.
    send(InputEvent::Type::TouchMove, {c.x + 50 + 20.f * i, c.y}, 1);
    Frames(1);
  }
  EXPECT_NEAR(page->localScale.x, 1.10f, 1e-4);
  EXPECT_FALSE(pager->isDrag) << "a pinch does not turn the page";
  // Both move together, closer.
  for (int i = 1; i <= 5; ++i) {
    // The fingers pass each other on the way: their distances are 30, 10, 10, 30 and 50, all below
    // the 100 at which the pinch began, so every move makes the page smaller.
    send(InputEvent::Type::TouchMove, {c.x - 50 + 10.f * i, c.y}, 0);
    send(InputEvent::Type::PointerMove, {c.x - 50 + 10.f * i, c.y}, 0);
    send(InputEvent::Type::TouchMove, {c.x - 10.f * i, c.y}, 1);
    Frames(1);
  }
  // Two fingers move in each frame, so only the direction is checked and not a number of steps.
  EXPECT_LT(page->localScale.x, 1.10f);
  send(InputEvent::Type::TouchUp, {c.x, c.y}, 1);
  send(InputEvent::Type::TouchUp, {c.x, c.y}, 0);
  send(InputEvent::Type::PointerUp, {c.x, c.y}, 0);
  Frames(1);
  EXPECT_TRUE(EventSystem::Touches().empty());
  EXPECT_FALSE(pinch->isScaling) << "no finger left, no pinch";
}

}  // namespace
}  // namespace hl::test
