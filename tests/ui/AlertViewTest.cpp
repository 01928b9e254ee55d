/*
 * Checks the alert window: what each type shows, what a press reports, and where the alert lies
 * and how long it lives. A test gets a hidden alert from Init, may set its tag, fills and shows it
 * with Create, and then presses a button by a tap or by name. The press passes the tag and the
 * button's index to the callback and closes the alert. The live alerts are listed in ShownAlerts,
 * which the tests read to see whether one is gone.
 */
#include <optional>
#include <utility>

#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "ui/AlertView.h"
#include "ui/PopupManager.h"

namespace hl::test {
namespace {

using Type = AlertView::AlertType;

class AlertTest : public UiTest {
 protected:
  // The base set-up must run first. The scene matters because an ordinary alert belongs to the
  // active one and goes when it does.
  void SetUp() override {
    UiTest::SetUp();
    StartScene("ScreenA");
  }
  // The buttons are named "0" and "1", and that name is the index the callback receives.
  static Node* ButtonOf(AlertView* a, const char* name) { return a->buttons->Find(name); }
  static std::string LabelOf(Node* button) { return button->GetComponentInChildren<Text>(true)->text; }
  static std::string KeyOf(Node* button) { return button->GetComponentInChildren<Text>(true)->textKey; }
};

// One row per type. The second button has no picture column because it is pink whenever it is
// shown.
struct AlertCase {
  Type type;
  const char* title;
  const char* first;
  const char* firstPicture;
  const char* second;  // nullptr: one button
};

TEST_F(AlertTest, EveryTypeShowsItsTitleAndButtonsAndReportsThePressedIndexWithTheTag) {
  const AlertCase cases[] = {
      {Type::notice, "alert_titleDefault", "alert_buttonOk", "gene_btn_pink.png", nullptr},
      {Type::cancelable_notice, "alert_titleDefault", "common_no", "gene_btn_white.png", "common_yes"},
      {Type::download_confirm, "alert_titleDefault", "common_no", "gene_btn_white.png", "common_yes"},
      {Type::data_transferred, "alert_titleDataTransferred", "common_no", "gene_btn_white.png", "common_yes"},
      {Type::error, "alert_titleDefault", "alert_buttonOk", "gene_btn_pink.png", nullptr},
      {Type::update, "alert_titleUpdate", "common_no", "gene_btn_white.png", "alert_buttonStore"},
      {Type::maintenance, "alert_titleMaintenance", "common_title", "gene_btn_pink.png", nullptr},
  };
  for (const AlertCase& c : cases) {
    // A press closes the alert, so each button needs a fresh one. Four types have two buttons and
    // three have one, which makes 11 alerts in all.
    for (int press = 0; press < (c.second ? 2 : 1); ++press) {
      SCOPED_TRACE(std::string(AlertView::KindOf(c.type).titleKey) + " type " + std::to_string(int(c.type)) +
                   ", pressing " + std::to_string(press));
      AlertView* alert = AlertView::Init();
      ASSERT_NE(alert, nullptr);
      EXPECT_FALSE(alert->GetNode()->ActiveSelf()) << "hidden until Create";
      // The offset of 40 keeps the tag apart from the button index, so a callback with its two
      // arguments swapped would be noticed.
      alert->alertTag = 40 + int(c.type);
      // Stays empty until the callback runs, so a press that reports nothing cannot be mistaken
      // for index 0.
      std::optional<std::pair<int, int>> got;
      int calls = 0;
      alert->Create("Message " + std::to_string(int(c.type)), c.type, [&](int32_t tag, int32_t index) {
        got = std::make_pair(tag, index);
        ++calls;
      });
      Frames(2);  // the button pictures arrive through the cache
      EXPECT_EQ(alert->title->textKey, c.title);
      EXPECT_EQ(alert->title->text, AppManager::GetLocalizeText(c.title));
      EXPECT_FALSE(alert->title->text.empty());
      EXPECT_EQ(alert->messageText->text, "Message " + std::to_string(int(c.type)));
      Node* first = ButtonOf(alert, "0");
      Node* second = ButtonOf(alert, "1");
      EXPECT_EQ(KeyOf(first), c.first);
      EXPECT_EQ(LabelOf(first), AppManager::GetLocalizeText(c.first));
      EXPECT_EQ(first->GetComponent<Image>()->spriteName, c.firstPicture);
      EXPECT_EQ(second->ActiveSelf(), c.second != nullptr);
      if (c.second) {
        EXPECT_EQ(KeyOf(second), c.second);
        EXPECT_EQ(second->GetComponent<Image>()->spriteName, "gene_btn_pink.png");
      }
      Tap(CentreOf(press == 0 ? first : second));
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(got->first, 40 + int(c.type));
      EXPECT_EQ(got->second, press);
      EXPECT_EQ(calls, 1);
      Frames(1);
      EXPECT_TRUE(AlertView::ShownAlerts().empty()) << "gone after the press";
    }
  }
}

TEST_F(AlertTest, TwoPressesInOneFrameAnswerOnce) {
  AlertView* alert = AlertView::Init();
  int calls = 0;
  alert->Create("m", Type::cancelable_notice, [&](int32_t, int32_t) { ++calls; });
  // Both calls come before a frame has passed, while the alert still exists, so the alert itself
  // must refuse the second answer.
  alert->OnButtonClicked("1");
  alert->OnButtonClicked("0");
  EXPECT_EQ(calls, 1);
}

TEST_F(AlertTest, ALongMessageShrinksToFitItsBoxAndAShortOneKeepsItsSize) {
  AlertView* alert = AlertView::Init();
  alert->Create("short", Type::notice, nullptr);
  ASSERT_NE(alert->messageText, nullptr);
  // Measured from a short message, so the test does not depend on a particular font size in the
  // layout.
  const int normal = alert->messageText->style.fontSize;
  std::string lines;
  for (int i = 0; i < 9; ++i) lines += (i ? "\n" : "") + std::string("diagnostic line ") + std::to_string(i);
  alert->Create(lines, Type::notice, nullptr);
  Vec2 box = alert->messageText->node()->RectSize();
  EXPECT_LT(alert->messageText->style.fontSize, normal);
  // The height is measured at the box's width, so lines that wrap are counted as well.
  EXPECT_LE(alert->messageText->PreferredSize(box.x).y, box.y);
  // The same alert is filled again, so the fit must start from the original size and not from the
  // shrunken one.
  alert->Create("short again", Type::notice, nullptr);
  EXPECT_EQ(alert->messageText->style.fontSize, normal);
}

TEST_F(AlertTest, AnAlertLiesAbovePopupsOnItsOwnCanvas) {
  PopupManager::Instance()->OpenPopup("TestUpper");
  Seconds(0.3f);
  AlertView* alert = AlertView::Init();
  int index = -1;
  alert->Create("Above?", Type::error, [&](int32_t, int32_t i) { index = i; });
  Frames(1);
  Node* ok = ButtonOf(alert, "0");
  Node* top = EventSystem::RaycastTop(CentreOf(ok));
  ASSERT_NE(top, nullptr);
  // The ray may meet the button's label, a child of the button, before the button itself.
  EXPECT_TRUE(top == ok || top->Parent() == ok);
  // The alert is modal: the popup's button under it cannot be reached.
  Node* popupButton = PopupManager::Instance()->FindPopup("TestUpper")->Find("CentreButton");
  Node* hit = EventSystem::RaycastTop(CentreOf(popupButton));
  // Any node of the alert may take the hit, so the scenes are compared and not one particular
  // node.
  EXPECT_EQ(hit->GetScene(), alert->GetNode()->GetScene());
  EXPECT_NE(hit, popupButton);
  EXPECT_GT(alert->GetNode()->GetComponent<Canvas>()->sortingOrder,
            PopupManager::Instance()->GetCanvas()->sortingOrder);
  Tap(CentreOf(ok));
  EXPECT_EQ(index, 0);
}

TEST_F(AlertTest, TheScenarioSceneGetsThe4By3Layout) {
  StartScene("ScenarioScene");
  AlertView* alert = AlertView::Init();
  alert->Create("m", Type::notice, nullptr);
  // 1440 by 1080 is 4:3, and the game area must fill the whole of that width.
  EXPECT_EQ(alert->GetNode()->GetComponent<Canvas>()->referenceResolution, (Vec2{1440, 1080}));
  EXPECT_FLOAT_EQ(alert->gameArea->RectSize().x, 1440);
  // No action: the press only closes it.
  alert->OnButtonClicked("0");
  Frames(1);
  EXPECT_TRUE(AlertView::ShownAlerts().empty());
}

TEST_F(AlertTest, AnAlertGoesWithItsSceneWithoutCallingBack) {
  AlertView* alert = AlertView::Init();
  bool called = false;
  alert->Create("m", Type::notice, [&](int32_t, int32_t) { called = true; });
  EXPECT_EQ(AlertView::ShownAlerts().size(), 1u);
  // Loading another scene takes the alert away unanswered; that must not count as a press.
  StartScene("ScreenB");
  EXPECT_TRUE(AlertView::ShownAlerts().empty());
  EXPECT_FALSE(called);
  // One that is kept across scenes survives the change and still answers.
  AlertView* kept = AlertView::Init(true);
  kept->Create("m", Type::error, [&](int32_t, int32_t) { called = true; });
  StartScene("ScreenA");
  ASSERT_EQ(AlertView::ShownAlerts().size(), 1u);
  // Reading kept is valid only because Init(true) let it outlive the scene. called is still false
  // at this point, so only this press can set it.
  Tap(CentreOf(kept->buttons->Find("0")));
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace hl::test
