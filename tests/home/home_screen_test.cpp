// The home screen in this process against the development server: the record and its cache,
// labels, locks, badges, the current story, first-visit help, the home download, the ticket
// countdown with its hold balloon, and the menu buttons, those of the features above home too.
#include <utility>

#include "home/MypageViewController.h"
#include "net/DownloadViewController.h"
#include "services/TutorialHelpPopup.h"
#include "services/WebView.h"
#include "services/WebViewController.h"
#include "shop/ShopPopup.h"
#include "story/EarlyClearBonusManager.h"
#include "story/FlowchartViewController.h"
#include "title/ScreenFixture.h"
#include "ui/FeatureOpener.h"
#include "ui/PopupParts.h"

namespace hl::test {
namespace {

class HomeScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    MypageViewController::clock = nullptr;
    account = NewAccount();
    ASSERT_FALSE(account.social_id.empty());
    AppManager::saveData.social_id = account.social_id;
    AppManager::saveData.player_id = account.player.player_id;
    AppManager::saveData.downloadedTypes = {"home"};
  }
  void TearDown() override {
    MypageViewController::clock = nullptr;
    WebViewObject::SetFactory(nullptr);
    ScreenTest::TearDown();
  }
  MypageViewController* Home() {
    Node* root = SceneRoot();
    return root ? root->GetComponent<MypageViewController>() : nullptr;
  }
  MypageViewController* OpenHome() {
    NavigationManager::Instance()->LoadScene("MypageScene", true);
    EXPECT_TRUE(RunUntil([&] { return NetGameTest::SceneReady("MypageScene") && Home() && Home()->IsUIReady(); }));
    return Home();
  }
  // Closes the first-visit help so the screen can be touched.
  void CloseHelp() {
    if (!PopupShown(TutorialHelpPopup::kName)) return;
    Popups().GetPopup<TutorialHelpPopup>(TutorialHelpPopup::kName)->OnOkButtonCliked();
    ASSERT_TRUE(RunUntil([&] { return Popups().PopupCount() == 0; }));
    Frames(2);  // the dim layer goes the frame after
  }
  static int ActiveChildren(Node* n) {
    int count = 0;
    for (int i = 0; i < n->ChildCount(); ++i) count += n->Child(i)->ActiveSelf();
    return count;
  }
  void Hold(Node* n) {
    Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, n->WorldRect().Center()));
    Frames(1);
  }
  void Release(Node* n) {
    Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, n->WorldRect().Center()));
    Frames(1);
  }

  PlayerCreateData account;
};

TEST_F(HomeScreenTest, ANewPlayersHome) {
  MypageViewController* home = OpenHome();
  ASSERT_NE(home, nullptr);
  const MypageData& d = MypageViewController::mypageData;
  EXPECT_EQ(d.player.player_id, account.player.player_id) << "the shared cache holds this player";
  EXPECT_EQ(home->ticketText->text, "5");
  EXPECT_EQ(ActiveChildren(home->ticketImage), 5);
  EXPECT_EQ(home->rubyCount->text, "300");
  EXPECT_EQ(home->remainingTimeTitle->text, AppManager::GetLocalizeText("mypage_ticketRemainingTime"));
  EXPECT_FALSE(home->remainingTimeBalloon->ActiveSelf());

  // The new player's locks as the story table has them: the flowchart open, album and errands not.
  EXPECT_FALSE(d.is_flowchart_lock);
  EXPECT_TRUE(home->flowChartButton->interactable);
  EXPECT_FALSE(home->flowChartButton->node()->FindDeep("HomeButtonLockImage")->ActiveSelf());
  ASSERT_TRUE(d.is_album_lock && d.is_errand_lock);
  EXPECT_FALSE(home->albumButton->interactable);
  EXPECT_TRUE(home->albumButton->node()->FindDeep("HomeButtonLockImage")->ActiveSelf());
  EXPECT_FALSE(home->albumButton->node()->FindDeep("CountText")->ActiveSelf());
  EXPECT_FALSE(home->errandButton->interactable);

  EXPECT_EQ(home->infoBadge->ActiveSelf(), d.news_count > 0);
  EXPECT_EQ(home->achieveBadge->ActiveSelf(), d.achieve_badge > 0);
  ASSERT_FALSE(d.current_story.scenario_name.empty());
  EXPECT_TRUE(home->currentStory->ActiveSelf());
  EXPECT_EQ(home->storyTitle->text, AppManager::GetLocalizeText("mypage_storyTitlePrefix") + d.current_story.scenario_name);
  EXPECT_TRUE(home->backgroundImage->node()->ActiveSelf());
  EXPECT_NE(home->backgroundImage->sprite, nullptr);
  // The server names a character picture this device does not have: it stays hidden.
  EXPECT_FALSE(home->characterImage->node()->ActiveSelf());
  EXPECT_FALSE(LoadingManager::Instance()->IsShown());
  ASSERT_TRUE(AppManager::ticketRecoverTime);
  EXPECT_EQ(AppManager::ticketRecoverTime(), d.player.recover_time);

  // The first visit opens the help pages, once.
  ASSERT_TRUE(PopupShown(TutorialHelpPopup::kName));
  auto* help = Popups().GetPopup<TutorialHelpPopup>(TutorialHelpPopup::kName);
  EXPECT_EQ(help->helpImages, home->helpImages);
  EXPECT_GE(help->lastPage, 1);
  EXPECT_FALSE(AppManager::saveData.is_first_mypage);
  EXPECT_FALSE(AppManager::DataLoad().is_first_mypage);
  // Its first page can be closed with a tap, without paging to the end.
  ASSERT_GT(help->lastPage, 1);
  ASSERT_EQ(help->currentPage, 1);
  TapHandler(Popup(TutorialHelpPopup::kName), "OnOkButtonCliked");
  ASSERT_TRUE(RunUntil([&] { return Popups().PopupCount() == 0; })) << "the first help page did not close";
  Frames(2);
  home = OpenHome();
  Frames(10);
  EXPECT_FALSE(Popups().IsOpen(TutorialHelpPopup::kName));
}

TEST_F(HomeScreenTest, WithoutTheHomeContentTheDownloadComesFirst) {
  AppManager::saveData.downloadedTypes.clear();
  DownloadViewController::downloadType = "";
  // A record left from an earlier visit, its ticket long due: it must not be counted down here.
  MypageViewController::mypageData.player.recover_next = 1;
  NavigationManager::Instance()->LoadScene("MypageScene", true);
  ASSERT_TRUE(RunUntil([&] { return DownloadViewController::downloadType == "home"; }));
  EXPECT_EQ(MypageViewController::mypageData.player.recover_next, 0) << "the new record replaced the old one";
  MypageViewController::mypageData.player.recover_next = 1;
  Frames(1);
  EXPECT_EQ(MypageViewController::mypageData.player.recover_next, 1) << "no countdown on a screen that is leaving";
  MypageViewController* home = Home();
  ASSERT_NE(home, nullptr) << "still fading out";
  EXPECT_EQ(home->ticketText->text, "0") << "nothing was drawn";
  EXPECT_EQ(home->rubyCount->text, "0");
  EXPECT_FALSE(home->backgroundImage->node()->ActiveSelf());
  EXPECT_FALSE(home->IsUIReady());
  EXPECT_EQ(DownloadViewController::completeSceneName, "MypageScene");
  EXPECT_EQ(DownloadViewController::errorSceneName, "TopScene");
  ASSERT_TRUE(RunUntil([&] { return SceneName() == "DownloadScene"; }));
}

TEST_F(HomeScreenTest, AnotherRecordRedrawsLocksBadgesAndTickets) {
  MypageViewController* home = OpenHome();
  CloseHelp();
  MypageData d = MypageViewController::mypageData;
  d.player.free_ticket = 4;
  d.player.add_ticket = 3;  // more than the five icons
  d.player.free_currency = 1200;
  d.player.paid_currency = 34;
  d.is_flowchart_lock = true;
  d.is_album_lock = false;
  d.album_status = AlbumStatusData{4, 3};
  d.is_errand_lock = false;
  d.achieve_badge = 2;
  d.news_count = 0;
  d.current_story.scenario_name = "";
  d.current_story.is_direct = true;
  d.character_image_filepath = "";
  home->DidGetMypageData(d);
  Frames(2);
  EXPECT_EQ(home->ticketText->text, "7");
  EXPECT_EQ(ActiveChildren(home->ticketImage), 5) << "all icons, and the count in the text";
  EXPECT_EQ(home->rubyCount->text, "1234");
  EXPECT_FALSE(home->flowChartButton->interactable);
  EXPECT_TRUE(home->flowChartButton->node()->FindDeep("HomeButtonLockImage")->ActiveSelf());
  EXPECT_TRUE(home->albumButton->interactable);
  Node* count = home->albumButton->node()->FindDeep("CountText");
  EXPECT_TRUE(count->ActiveSelf());
  EXPECT_EQ(PopupParts::LabelOf(count)->text, "75%");
  EXPECT_TRUE(home->errandButton->interactable);
  EXPECT_TRUE(home->achieveBadge->ActiveSelf());
  EXPECT_FALSE(home->infoBadge->ActiveSelf());
  EXPECT_FALSE(home->currentStory->ActiveSelf());
  EXPECT_TRUE(home->tutorialPanel->ActiveSelf());
  EXPECT_FALSE(home->characterImage->node()->ActiveSelf());
  Frames(40);
  Shot("home_other_record");

  // A purchase elsewhere replaces the player and asks the open home screen to redraw.
  MypageViewController::mypageData.player.paid_currency = 66;
  ASSERT_EQ(MypageViewController::Current(), home);
  MypageViewController::Current()->UpdatePlayer();
  EXPECT_EQ(home->rubyCount->text, "1266");
}

TEST_F(HomeScreenTest, TheHeldTicketShowsTheCountdownAndTheDueTimeRefreshesOnce) {
  MypageViewController* home = OpenHome();
  CloseHelp();
  int64_t now = 1'800'000'000'000;  // a fixed clock, in milliseconds
  MypageViewController::clock = [&] { return now; };
  Node* area = SceneRoot()->FindDeep("TicketArea");
  ASSERT_NE(area, nullptr);

  // Nothing recovering: holding shows nothing.
  MypageViewController::mypageData.player.recover_next = 0;
  Hold(area);
  Seconds(0.5f);
  EXPECT_TRUE(home->isUpdateRemainingTime);
  EXPECT_FALSE(home->remainingTimeBalloon->ActiveSelf());
  Release(area);
  EXPECT_FALSE(home->isUpdateRemainingTime);

  // A ticket in 90 s: a short press shows nothing, a long one the time.
  MypageViewController::mypageData.player.recover_next = now / 1000 + 90;
  Hold(area);
  Seconds(0.1f);
  Release(area);
  EXPECT_FALSE(home->remainingTimeBalloon->ActiveSelf());
  Hold(area);
  Seconds(0.4f);
  EXPECT_TRUE(home->remainingTimeBalloon->ActiveSelf());
  EXPECT_EQ(home->remainingTime->text, "00:01:30");
  Shot("home_ticket_balloon");
  now += 31'000;
  Frames(1);
  EXPECT_EQ(home->remainingTime->text, "00:00:59");

  // Due while held: the balloon goes, the flag clears, one refresh goes out.
  now += 60'000;
  Frames(1);
  EXPECT_FALSE(home->remainingTimeBalloon->ActiveSelf());
  EXPECT_FALSE(home->isUpdateRemainingTime);
  EXPECT_EQ(MypageViewController::mypageData.player.recover_next, 0);
  EXPECT_EQ(WebManager::Instance()->RequestsInFlight(), 1);
  Frames(3);
  EXPECT_LE(WebManager::Instance()->RequestsInFlight(), 1);
  ASSERT_TRUE(RunUntil([] { return WebManager::Instance()->RequestsInFlight() == 0; }));
  // The refresh replaced the player (a full gauge: nothing recovering) and redrew the tickets.
  EXPECT_EQ(MypageViewController::mypageData.player.player_id, account.player.player_id);
  EXPECT_EQ(home->ticketText->text, "5");
  Release(area);
}

TEST_F(HomeScreenTest, MenuButtons) {
  MypageViewController* home = OpenHome();
  CloseHelp();
  WebViewObject::SetFactory([](Node* parent) { return parent->CreateChild("WebViewObject")->AddComponent<RecordingWebView>(); });

  TapHandler(SceneRoot(), "OnInformationButtonClicked");
  Frames(2);
  WebViewController* view = nullptr;
  for (auto& root : SceneManager::GetActiveScene()->Roots())
    if (auto* c = root->GetComponent<WebViewController>()) view = c;
  ASSERT_NE(view, nullptr);
  auto* web = dynamic_cast<RecordingWebView*>(view->webView.get());
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->loadedUrls.at(0), AppManager::GetURL() + "webview/news/list.htm");
  EXPECT_EQ(PopupParts::LabelOf(view->titleArea)->text, AppManager::GetLocalizeText("mypagePopup_information"));
  view->OnCloseButtonCliked();
  Frames(2);

  TapHandler(SceneRoot(), "OnHelpButtonClicked");
  ASSERT_TRUE(PopupShown(TutorialHelpPopup::kName));
  CloseHelp();

  // A screen that does not exist changes nothing (and says so on the diagnostic output).
  if (!SceneManager::SceneExists("AchieveScene")) {
    TapHandler(SceneRoot(), "OnAchieveButtonClicked");
    Frames(30);
    EXPECT_EQ(SceneName(), "MypageScene");
    EXPECT_FALSE(NavigationManager::Instance()->isFading);
  }
  // Locked buttons do not react.
  ASSERT_FALSE(home->albumButton->interactable);
  Tap(home->albumButton->node());
  Frames(30);
  EXPECT_EQ(SceneName(), "MypageScene");
}

// The shop, the flowchart and the early clear widget stand above home, which knows them only through
// what they registered: the buttons open them as before, the widget joins home once it is ready,
// and a button whose feature registered nothing tells the player so and leaves home as it is.
TEST_F(HomeScreenTest, TheFeaturesAboveHomeOpenFromItsMenuAndShowOnIt) {
  if (auto* old = EarlyClearBonusManager::InstanceIfExists()) old->GetNode()->Destroy();
  Frames(2);
  ASSERT_EQ(EarlyClearBonusManager::InstanceIfExists(), nullptr);
  OpenHome();
  EXPECT_NE(EarlyClearBonusManager::InstanceIfExists(), nullptr) << "home ready brings the story's widget";
  CloseHelp();

  TapHandler(SceneRoot(), "OnShopButtonClickedRubies");
  ASSERT_TRUE(RunUntil([&] { return PopupShown(ShopPopup::kName); }));
  Popups().ClosePopup(ShopPopup::kName);
  ASSERT_TRUE(RunUntil([&] { return Popups().PopupCount() == 0; }));
  Frames(2);

  FeatureOpener::ShopFn shop = std::exchange(FeatureOpener::shop, nullptr);
  TapHandler(SceneRoot(), "OnShopButtonClicked");
  AlertView* notice = WaitAlert();
  FeatureOpener::shop = shop;
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->messageText->text, AppManager::GetLocalizeText("featureOpener_unavailable"));
  EXPECT_EQ(Popups().PopupCount(), 0);
  Press(notice, 0);
  Frames(2);
  EXPECT_EQ(SceneName(), "MypageScene");

  FlowchartViewController::highlightChapterId = 4;  // left by a visit from the album
  TapHandler(SceneRoot(), "OnFlowChartButtonClicked");
  ASSERT_TRUE(RunUntil([&] { return NetGameTest::SceneReady("FlowchartScene"); }));
  EXPECT_EQ(FlowchartViewController::prevSceneName, "MypageScene");
  EXPECT_EQ(FlowchartViewController::highlightChapterId, 0);
}

}  // namespace
}  // namespace hl::test
