// Escape on the home and title screens: what lies on top goes first; with nothing open the player
// is asked whether to quit, and Escape again answers "No".
#include "UiFixture.h"
#include "engine/Platform.h"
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

}  // namespace
}  // namespace hl::test
