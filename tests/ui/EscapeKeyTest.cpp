// Escape on the home and title screens: what lies on top goes first; with nothing open the player
// is asked whether to quit, and Escape again answers "No".
#include "UiFixture.h"
#include "engine/Platform.h"
#include "engine/ui/Selectable.h"
#include "ui/AlertView.h"
#include "ui/EscapeKey.h"

namespace hl::test {
namespace {

class EscapeKeyTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartScene("ScreenA");
  }
};

TEST_F(EscapeKeyTest, WithNothingOpenItAsksWhetherToQuitAndEscapeAgainSaysNo) {
  EXPECT_FALSE(EscapeKey::CloseTopmost());  // nothing on top
  EscapeKey::CloseTopmostOrAskToQuit();
  Frames(2);
  std::vector<AlertView*> alerts = AlertView::ShownAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->Type(), AlertView::AlertType::cancelable_notice);
  EXPECT_EQ(alerts[0]->messageText->text, AppManager::GetLocalizeText("app_quit_confirm"));
  EXPECT_NE(alerts[0]->messageText->text, "app_quit_confirm");

  // The question is on top now: Escape answers it with its cancel button, and nothing quits.
  EscapeKey::CloseTopmostOrAskToQuit();
  Frames(2);
  EXPECT_TRUE(AlertView::ShownAlerts().empty());
  EXPECT_FALSE(Platform::QuitRequested());
}

TEST_F(EscapeKeyTest, AnAlertOnTopIsAnsweredWithItsCancelOrOnlyButton) {
  struct Case {
    AlertView::AlertType type;
    int pressed;
  } cases[] = {{AlertView::AlertType::cancelable_notice, 0}, {AlertView::AlertType::notice, 0},
               {AlertView::AlertType::update, 0}};
  for (const Case& c : cases) {
    int got = -1;
    AlertView* alert = AlertView::Init();
    ASSERT_NE(alert, nullptr);
    alert->Create("?", c.type, [&](int32_t, int32_t index) { got = index; });
    Frames(2);
    EXPECT_TRUE(EscapeKey::CloseTopmost());
    Frames(2);
    EXPECT_EQ(got, c.pressed) << static_cast<int>(c.type);
  }
}

// A popup's close control is found by what its label says first, then its handler and name.
TEST_F(EscapeKeyTest, ThePopupsCloseControlIsTheOneItsLabelCallsCloseOrCancel) {
  struct Shape {
    const char* node;
    const char* handler;
    const char* labelKey;
  };
  struct Case {
    const char* what;
    std::vector<Shape> buttons;
    int closes;  // index into buttons, -1: none
  } cases[] = {
      // The help pages: "Back" is made from the close button's prefab, "Close" from the OK one.
      {"help pages",
       {{"CloseButton", "OnPreviousButtonCliked", "common_buttonBack"},
        {"OKButton", "OnOkButtonCliked", "common_buttonClose"},
        {"OKButton", "OnNextButtonCliked", "common_buttonNext"}},
       1},
      {"cancel and close", {{"CloseButton", "OnCloseButtonCliked", ""}, {"B", "OnCancelButtonCliked", ""}}, 1},
      {"close and yes", {{"CloseButton", "OnCloseButtonCliked", "common_buttonClose"}, {"OKButton", "OnOKButtonCliked", "common_yes"}}, 0},
      // A single answer that is not a close is never given by Escape.
      {"yes alone", {{"OKButton", "OnOKButtonCliked", "common_yes"}}, -1},
  };
  Node* root = SceneManager::GetActiveScene()->Roots()[0].get();
  for (const Case& c : cases) {
    Node* popup = root->CreateChild(c.what);
    std::vector<Button*> made;
    for (const Shape& b : c.buttons) {
      Node* n = popup->CreateChild(b.node);
      Button* button = n->AddComponent<Button>();
      button->onClick.AddNamed(NamedHandler{b.handler, "", false});
      n->CreateChild("Label")->AddComponent<Text>()->textKey = b.labelKey;
      made.push_back(button);
    }
    EXPECT_EQ(EscapeKey::CloseControlOf(popup), c.closes < 0 ? nullptr : made[static_cast<size_t>(c.closes)]) << c.what;
  }
}

}  // namespace
}  // namespace hl::test
