// The feature opener: the features fill in their openers before main runs (a registrar that a
// change of how the game is linked could drop silently), and where nothing did (a program without
// that feature) a notice says the feature cannot open, and the ruby shortage's cancel action runs
// once, when the notice closes.
#include <functional>
#include <string>

#include "UiFixture.h"
#include "ui/AlertView.h"
#include "ui/FeatureOpener.h"

namespace hl::test {
namespace {

class FeatureOpenerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartScene("ScreenA");
    FeatureOpener::shop = nullptr;
    FeatureOpener::shortageRuby = nullptr;
    FeatureOpener::flowchart = nullptr;
  }
  void TearDown() override {
    FeatureOpener::shop = shop_;
    FeatureOpener::shortageRuby = shortageRuby_;
    FeatureOpener::flowchart = flowchart_;
    UiTest::TearDown();
  }

  FeatureOpener::ShopFn shop_ = FeatureOpener::shop;
  FeatureOpener::ShortageRubyFn shortageRuby_ = FeatureOpener::shortageRuby;
  FeatureOpener::FlowchartFn flowchart_ = FeatureOpener::flowchart;
};

TEST_F(FeatureOpenerTest, TheFeaturesOfTheGameFilledInTheirOpenersAtStart) {
  // This program links the whole game, as the game does: every opener was there before main ran.
  EXPECT_NE(shop_, nullptr) << "the shop";
  EXPECT_NE(shortageRuby_, nullptr) << "the shop's ruby shortage";
  EXPECT_NE(flowchart_, nullptr) << "the story's flowchart";
}

TEST_F(FeatureOpenerTest, AnOpenerNobodyFilledInShowsANoticeInsteadOfTheScreen) {
  int cancels = 0;
  struct Case {
    const char* what;
    std::function<void()> open;
    int cancelsAfterClose;
  };
  const Case cases[] = {
      {"shop", [] { FeatureOpener::OpenShop(0, true); }, 0},
      {"flowchart", [] { FeatureOpener::OpenFlowchart("MypageScene", 3); }, 0},
      {"ruby shortage", [&] { FeatureOpener::OpenShortageRuby([&] { ++cancels; }); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cancels = 0;
    c.open();
    Frames(2);
    std::vector<AlertView*> alerts = AlertView::ShownAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->Type(), AlertView::AlertType::notice);
    EXPECT_EQ(alerts[0]->messageText->text, AppManager::GetLocalizeText("featureOpener_unavailable"));
    EXPECT_NE(alerts[0]->messageText->text, "featureOpener_unavailable") << "the text is in the table";
    EXPECT_EQ(cancels, 0) << "nothing is cancelled while the notice is up";
    alerts[0]->OnButtonClicked("0");
    Frames(1);
    EXPECT_TRUE(AlertView::ShownAlerts().empty());
    EXPECT_EQ(cancels, c.cancelsAfterClose);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "ScreenA") << "the screen stays as it was";
  }
}

}  // namespace
}  // namespace hl::test
