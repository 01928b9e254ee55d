// The stage's layout documents hold what the code finds in them by name and type, and every handler
// they bind is published by a behaviour above the control.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "engine/ui/Selectable.h"
#include "scenario/ScenarioViewController.h"
#include "scenario/modes/BacklogScrollRect.h"
#include "scenario/modes/ScenarioBacklog.h"
#include "scenario/stage/BlackEffect.h"
#include "scenario/stage/ImageEffects.h"
#include "scenario/stage/SortingOrder.h"
#include "ui/BlurCreator.h"

namespace hl::test {
namespace {

using LayoutsTest = StageTest;

// Each row builds one layout by its path, checks that no handler is left unbound and then runs the
// row's own checks on the root node. Renaming a node in a layout, or moving a component to another
// node, should be matched here and in the code that looks it up.
TEST_F(LayoutsTest, StageLayoutsHoldWhatTheStageExpects) {
  struct Case {
    const char* path;
    // A fatal ASSERT inside one of these functions leaves just that function, so the remaining
    // layouts are still checked.
    std::function<void(Node&)> check;
  } cases[] = {
      {"Prefab/View/NovelStage",
       [](Node& n) {
         for (const char* root : {"BackgroundRoot", "CharaRoot", "CutinRoot", "Cutin00Root"})
           EXPECT_NE(n.FindDeep(root), nullptr) << root;
         // The camera blurs the background and the characters; the cut-ins lie outside its node.
         for (const char* root : {"BackgroundRoot", "CharaRoot"})
           EXPECT_NE(n.FindDeep(root)->GetComponentInParent<CameraBlur>(), nullptr) << root;
         for (const char* root : {"CutinRoot", "Cutin00Root"})
           EXPECT_EQ(n.FindDeep(root)->GetComponentInParent<CameraBlur>(), nullptr) << root;
       }},
      {"Prefab/View/NovelCharaImage",
       [](Node& n) {
         // These four are looked up on the root itself and not below it, so wrapping the picture
         // in another node breaks the lookup.
         EXPECT_NE(n.GetComponent<Image>(), nullptr);
         EXPECT_NE(n.GetComponent<CanvasGroup>(), nullptr);
         EXPECT_NE(n.GetComponent<SortingOrder>(), nullptr);
         EXPECT_NE(n.GetComponent<ImageEffects>(), nullptr);
       }},
      {"Prefab/View/NovelCharaPart", [](Node& n) { EXPECT_NE(n.GetComponent<Image>(), nullptr); }},
      {"Prefab/View/NovelBGImage",
       [](Node& n) {
         EXPECT_NE(n.GetComponent<BlurBackground>(), nullptr);
         EXPECT_NE(n.GetComponent<ImageEffects>(), nullptr);
         EXPECT_NE(n.GetComponent<CanvasGroup>(), nullptr);
         ASSERT_NE(n.Find("Normal"), nullptr);
         EXPECT_NE(n.Find("Normal")->GetComponent<Image>(), nullptr);
         ASSERT_NE(n.Find("Blur"), nullptr);
         // The blurred copy starts inactive, so a new background first shows its "Normal" picture.
         EXPECT_FALSE(n.Find("Blur")->ActiveSelf());
       }},
      {"Prefab/View/NovelCutinImage", [](Node& n) { EXPECT_FLOAT_EQ(n.GetComponent<Image>()->color.a, 0); }},
      {"Prefab/View/NovelEffectBlack",
       [](Node& n) {
         ASSERT_NE(n.GetComponent<BlackEffect>(), nullptr);
         // Starts fully transparent: an instance that has been created but not yet faded must not
         // cover the stage.
         EXPECT_FLOAT_EQ(n.GetComponent<CanvasGroup>()->alpha, 0);
       }},
      {"Prefab/Common/BlurCreator", [](Node& n) { EXPECT_NE(n.GetComponent<BlurCreator>()->blurImage, nullptr); }},
      {"Prefab/View/BacklogItem",
       [](Node& n) {
         // FindDeep finds these at any depth, so they may be moved within the row as long as their
         // names stay.
         for (const char* part : {"NameBackImage", "TextBackImage", "VoiceButton"}) EXPECT_NE(n.FindDeep(part), nullptr) << part;
         EXPECT_NE(n.FindDeep("NameBackImage")->GetComponent<Image>(), nullptr);
       }},
      {"Prefab/View/NovelBacklog",
       [](Node& n) {
         auto* backlog = n.GetComponent<ScenarioBacklog>();
         ASSERT_NE(backlog, nullptr);
         EXPECT_NE(backlog->content, nullptr);
         EXPECT_NE(backlog->scroll, nullptr);
       }},
      {"Scene/ScenarioScene",
       [](Node& n) {
         for (const char* name : {"MenuButton", "MenuPanel", "SkipButton", "AutoStopButton", "AutoStopImage",
                                  "SkipStopImage", "AutoIcon", "AutoAnimeImage", "BackLog", "Stage"})
           EXPECT_NE(n.FindDeep(name), nullptr) << name;
         // The button has to be a Toggle, because the menu is opened and closed through its on
         // state.
         EXPECT_NE(n.FindDeep("MenuButton")->GetComponent<Toggle>(), nullptr);
         // The input blocker of timed pauses lies over everything, the menu and the backlog included.
         EXPECT_EQ(n.Child(n.ChildCount() - 1)->name, "InputBlocker");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<Node> n = Layout::Instantiate(c.path);
    ASSERT_NE(n, nullptr);
    // Prints the names of the unbound handlers on failure; otherwise just "not empty" would be
    // reported.
    EXPECT_TRUE(Layout::UnboundHandlers(*n).empty()) << ::testing::PrintToString(Layout::UnboundHandlers(*n));
    c.check(*n);
  }
}

}  // namespace
}  // namespace hl::test
