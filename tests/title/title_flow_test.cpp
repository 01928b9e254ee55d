// The title screen's start-up sequence in this process against the development server: pages,
// terms, the start choice, account creation and its save failure, the start button walking the
// first missing step, the transfer code, and the help, contact and settings buttons.
#include "home/MypageViewController.h"
#include "net/ApiPaths.h"
#include "net/DownloadViewController.h"
#include "services/WebView.h"
#include "services/WebViewController.h"
#include "title/AgreementPopup.h"
#include "title/InputDataTransferCodePopup.h"
#include "title/ScreenFixture.h"
#include "title/StartConfirmPopup.h"
#include "title/TopViewController.h"
#include "title/settings/SettingWidgets.h"
#include "ui/PopupParts.h"

namespace hl::test {
namespace {

// Drives the title through its real buttons, found by handler name, and then reads the controller,
// the save data in memory and the save file. The helpers follow the order of a first start:
// OpenTitle, Agree, then ChooseNew or OpenTransferPopup. An ASSERT that fails inside a helper
// leaves only that helper, so the test itself runs on.
class TitleFlowTest : public ScreenTest {
 protected:
  // The web view factory is shared by the whole process, so it is reset here. Otherwise a
  // recording view set by one test would still be in place for the next.
  void TearDown() override {
    WebViewObject::SetFactory(nullptr);
    ScreenTest::TearDown();
  }
  // Looked up afresh on each call, because loading the title again replaces the controller. Null
  // while there is no active scene, no root, or no such component on the first root.
  TopViewController* Title() {
    Node* root = SceneRoot();
    return root ? root->GetComponent<TopViewController>() : nullptr;
  }
  // Loads the title and waits until its page request has been answered.
  TopViewController* OpenTitle() {
    NavigationManager::Instance()->LoadScene("TopScene", true);
    // EXPECT is used here because gtest's ASSERT macros cannot be used in a function that returns
    // a value. The null check further down does the guarding instead, and callers have to check
    // the result themselves.
    EXPECT_TRUE(RunUntil([&] { return NetGameTest::SceneReady("TopScene") && Title(); }));
    TopViewController* t = Title();
    EXPECT_NE(t, nullptr);
    if (t) {
      // The panel with the buttons becomes active once the page list has arrived, so it serves as
      // the sign that the request was answered.
      EXPECT_TRUE(RunUntil([&] { return t->uiPanel && t->uiPanel->ActiveSelf(); })) << "pages never arrived";
    }
    return Title();
  }
  // Needs the terms popup to be due. On a returning start with current versions it does not open,
  // and the wait runs out after its 1800 frames. The handler name must be spelled exactly as it is
  // bound, since the button is found by comparing that string.
  void Agree() {
    ASSERT_TRUE(PopupShown("Agreement"));
    TapHandler(Popup("Agreement"), "OnOKButtonCliked");
  }
  // Works only after the terms are accepted, since the start choice opens after them. It returns
  // right after the tap, so callers still have to wait for userChecked.
  void ChooseNew() {
    ASSERT_TRUE(PopupShown("StartConfirm"));
    TapHandler(Popup("StartConfirm"), "OnNewButtonClicked");
  }
  // An empty string covers a missing title, a missing label and an ID not shown yet, so tests can
  // poll it without checking each case.
  std::string ShownID(TopViewController* t) { return t && t->userIDLabel ? t->userIDLabel->text : ""; }
  // A transfer code for the account `other`, made on the server.
  static std::string TransferCode(const PlayerCreateData& other) {
    // The request is made with the other account's social_id, so the code belongs to that account
    // and not to the one in this process's save data.
    Json token = ParseJson(Server().Api().Get("api/player/token.json", other.social_id).body);
    std::string code = token["data"].value("token", "");
    EXPECT_FALSE(code.empty()) << token.dump();
    return code;
  }
  // From the start choice ("continue") to the transfer code popup.
  InputDataTransferCodePopup* OpenTransferPopup() {
    EXPECT_TRUE(PopupShown("StartConfirm"));
    // Choosing "continue" creates no account: social_id stays empty until a code has been
    // accepted.
    TapHandler(Popup("StartConfirm"), "OnContinueButtonClicked");
    EXPECT_TRUE(PopupShown("InputDataTransferCode"));
    return Popups().GetPopup<InputDataTransferCodePopup>("InputDataTransferCode");
  }
};

TEST_F(TitleFlowTest, FirstStartTermsNewAccountAndStart) {
  TopViewController* t = OpenTitle();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->appverLabel->text, AppManager::GetLocalizeText("top_appversion") + " " + AppManager::GetAppVersion());
  Agree();
  ASSERT_TRUE(PopupShown("StartConfirm")) << "accepting the terms goes on with the account";
  // The same controller is still alive, as accepting the terms does not reload the screen, so t
  // can be read without another lookup.
  EXPECT_TRUE(t->agreementChecked);
  EXPECT_FALSE(AppManager::saveData.is_first_time);
  // Accepting stores the whole page list, not just the two pages whose versions are compared. The
  // faq entry shows that.
  EXPECT_NE(TopViewController::FindPage(AppManager::saveData.urlDatas, "faq"), nullptr);
  ChooseNew();
  // Both conditions are awaited, so the checks below do not run between the account step finishing
  // and the label being filled.
  ASSERT_TRUE(RunUntil([&] { return t->userChecked && !ShownID(t).empty(); }));
  EXPECT_FALSE(AppManager::saveData.social_id.empty());
  EXPECT_EQ(AppManager::saveData.player_id.size(), 9u);
  EXPECT_EQ(ShownID(t), AppManager::GetLocalizeText("top_userid") + " " + AppManager::saveData.player_id);
  // Both are in the file, not only in memory.
  SaveData onDisk = AppManager::DataLoad();
  EXPECT_EQ(onDisk.social_id, AppManager::saveData.social_id);
  EXPECT_EQ(onDisk.player_id, AppManager::saveData.player_id);
  EXPECT_FALSE(onDisk.is_first_time);

  // downloadType is static and outlives a scene, so a value left by an earlier download could
  // steer this one. Planting one shows that the start button clears it.
  DownloadViewController::downloadType = "leftover";
  // The terms and the account are both settled by now, so this press leaves the title. With a step
  // still missing, the same press would only run that step.
  TapHandler(SceneRoot(), "OnStartButtonClicked");
  ASSERT_TRUE(RunUntil([&] { return SceneName() == "DownloadScene"; }));
  EXPECT_EQ(DownloadViewController::downloadType, "");
  EXPECT_EQ(DownloadViewController::completeSceneName, "MypageScene");
  EXPECT_EQ(DownloadViewController::errorSceneName, "TopScene");
  // On to home, which brings its own content group up to date first (confirmed when the server
  // has files for it).
  auto homeReady = [&] {
    Node* root = SceneRoot();
    auto* home = root ? root->GetComponent<MypageViewController>() : nullptr;
    return home && home->IsUIReady();
  };
  // Waits for whichever comes first, home or the confirmation, because the alert depends on the
  // server having files. The limit is 3600 frames, a minute at 60 frames a second, as the way
  // leads through the download scene.
  ASSERT_TRUE(RunUntil([&] { return homeReady() || NetGameTest::ShownAlert(); }, 3600)) << "scene " << SceneName();
  if (AlertView* confirm = NetGameTest::ShownAlert()) {
    EXPECT_EQ(confirm->Type(), AlertView::AlertType::download_confirm);
    // Index 1 is the "yes" button of a download confirmation; index 0 would decline it.
    Press(confirm, 1);
  }
  // Passes at once when home was ready without a confirmation; otherwise it waits for the
  // confirmed download to finish.
  ASSERT_TRUE(RunUntil(homeReady, 3600)) << "scene " << SceneName();
  EXPECT_NE(std::find(AppManager::saveData.downloadedTypes.begin(), AppManager::saveData.downloadedTypes.end(), "home"),
            AppManager::saveData.downloadedTypes.end());
}

// A save that could not be read was kept aside: before the new account starts, the title says so,
// with the kept file's name and the support address, and only then asks how to start.
TEST_F(TitleFlowTest, ADamagedSaveIsToldBeforeTheNewAccountStarts) {
  // Only the remembered path is set and no file is damaged, as the title's message is built from
  // this path alone. It starts with SAVEDATA_PATH, so searching the text for SAVEDATA_PATH below
  // would find a message that printed the full path.
  AppManager::lastDamagedSavePath = AppManager::SAVEDATA_PATH + ".damaged-1766000000";
  OpenTitle();
  Agree();
  AlertView* alert = WaitAlert();
  ASSERT_NE(alert, nullptr) << "nobody was told";
  const std::string& text = alert->messageText->text;
  EXPECT_NE(text.find("savedata.bytes.damaged-1766000000"), std::string::npos) << text;
  EXPECT_EQ(text.find(AppManager::SAVEDATA_PATH), std::string::npos) << "the file name, not the whole path";
  EXPECT_NE(text.find(AppManager::CONTACT_ADDRESS), std::string::npos) << text;
  // Checking that something does not open needs some time to pass, or a popup opening a few frames
  // late would go unnoticed.
  Frames(10);
  EXPECT_FALSE(Popups().IsOpen("StartConfirm")) << "the new account waits for the player";
  Press(alert, 0);
  ASSERT_TRUE(PopupShown("StartConfirm"));
  // The path is emptied once the player has been told, so opening the title again does not repeat
  // the alert.
  EXPECT_TRUE(AppManager::lastDamagedSavePath.empty()) << "told once";
}

TEST_F(TitleFlowTest, AReturningPlayerSeesTheIDWithoutQuestions) {
  PlayerCreateData account = NewAccount();
  ASSERT_FALSE(account.social_id.empty());
  TopViewController* first = OpenTitle();
  Agree();
  ChooseNew();
  ASSERT_TRUE(RunUntil([&] { return first->userChecked; }));
  // Remembered from the first visit, so the second can be checked for showing the same player and
  // not a newly made one.
  std::string id = AppManager::saveData.player_id;

  // Nothing is reset between the two visits: the accepted page versions and the account are still
  // in saveData, which is what makes the second visit a returning one. The first controller must
  // not be used after this load.
  TopViewController* t = OpenTitle();
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(RunUntil([&] { return t->userChecked; }));
  EXPECT_TRUE(t->agreementChecked);
  EXPECT_FALSE(Popups().IsOpen("Agreement"));
  EXPECT_FALSE(Popups().IsOpen("StartConfirm"));
  EXPECT_EQ(ShownID(t), AppManager::GetLocalizeText("top_userid") + " " + id);
}

TEST_F(TitleFlowTest, ARaisedPrivacyVersionAsksAgain) {
  TopViewController* t = OpenTitle();
  Agree();
  ChooseNew();
  ASSERT_TRUE(RunUntil([&] { return t->userChecked; }));
  // The saved privacy version is 1 from the first visit, so 2 puts it behind while the agreement
  // stays level at 1. SetUp sets both pages back to 1, which keeps the raise from reaching the
  // next test.
  ASSERT_EQ(Server().Control("POST", "_pages", R"({"name":"privacy","ver":2})"), 200);
  t = OpenTitle();
  ASSERT_TRUE(PopupShown("Agreement"));
  EXPECT_FALSE(t->agreementChecked);
  // The account already exists, yet the step is held back: a known player does not get past terms
  // that are due.
  EXPECT_FALSE(t->userChecked) << "the account step waits for the answer";
}

TEST_F(TitleFlowTest, RefusedTermsAreAskedAgainByTheStartButton) {
  TopViewController* t = OpenTitle();
  Agree();
  ChooseNew();
  ASSERT_TRUE(RunUntil([&] { return t->userChecked; }));
  // The version goes from 1 straight to 5, so the later checks can tell the saved value (1) from
  // the server's (5).
  ASSERT_EQ(Server().Control("POST", "_pages", R"({"name":"agreement","ver":5})"), 200);

  t = OpenTitle();
  ASSERT_TRUE(PopupShown("Agreement"));
  // Closing the terms popup without OK is the refusal.
  TapHandler(Popup("Agreement"), "OnCloseButtonCliked");
  ASSERT_TRUE(RunUntil([&] { return !Popups().IsOpen("Agreement"); }));
  // Gives the title a few frames to react to the refusal before the checks that nothing went on.
  Frames(5);
  EXPECT_FALSE(t->agreementChecked);
  EXPECT_FALSE(Popups().IsOpen("StartConfirm"));
  // The saved version must stay at 1. Had the refusal stored 5, the next comparison would find
  // nothing raised and the terms would not come back.
  EXPECT_EQ(TopViewController::FindPage(AppManager::saveData.urlDatas, "agreement")->ver, 1)
      << "refused versions are not taken as seen";
  EXPECT_EQ(AppManager::DataLoad().urlDatas.size(), AppManager::saveData.urlDatas.size());

  // The start button fetches the pages again, and the terms come back.
  TapHandler(SceneRoot(), "OnStartButtonClicked");
  ASSERT_TRUE(PopupShown("Agreement"));
  EXPECT_NE(SceneName(), "DownloadScene");
  Agree();
  // No start choice is answered here: the account was made earlier, so accepting the terms
  // completes the account step by itself.
  ASSERT_TRUE(RunUntil([&] { return t->agreementChecked && t->userChecked; }));
  EXPECT_EQ(TopViewController::FindPage(AppManager::saveData.urlDatas, "agreement")->ver, 5);
  // The accepted version has to reach the file too, or the next start of the program would ask
  // again.
  EXPECT_EQ(TopViewController::FindPage(AppManager::DataLoad().urlDatas, "agreement")->ver, 5);
}

TEST_F(TitleFlowTest, TheButtonsWaitForThePages) {
  // With a count of 1 only the first page request stalls, so the one sent again from the alert is
  // answered.
  Server().AddFault({{"kind", "stall"}, {"path", "api/resource/init.json"}, {"count", 1}});
  // OpenTitle cannot be used here, as it waits for the very panel that this test expects to stay
  // hidden.
  NavigationManager::Instance()->LoadScene("TopScene", true);
  ASSERT_TRUE(RunUntil([&] { return NetGameTest::SceneReady("TopScene") && Title(); }));
  TopViewController* t = Title();
  Frames(10);
  ASSERT_FALSE(t->uiPanel->ActiveSelf()) << "hidden until the pages arrive";
  // The search includes inactive nodes, so the button is found inside the hidden panel. Being
  // found says nothing about being pressable, hence the separate check below.
  Button* start = ButtonWithHandler(t->uiPanel, "OnStartButtonClicked");
  ASSERT_NE(start, nullptr);
  EXPECT_FALSE(EventSystem::IsInteractableAt(start->node(), start->node()->WorldRect().Center()));
  // The stalled request times out into the network alert; its OK asks again.
  AlertView* alert = WaitAlert();
  ASSERT_NE(alert, nullptr);
  Press(alert, 0);
  ASSERT_TRUE(RunUntil([&] { return t->uiPanel->ActiveSelf(); }));
  EXPECT_TRUE(PopupShown("Agreement"));
}

TEST_F(TitleFlowTest, AFailedSaveOfTheNewAccountAsksAndSendsNoPlayerRequest) {
  TopViewController* t = OpenTitle();
  Agree();
  ASSERT_TRUE(PopupShown("StartConfirm"));
  // From now on the save file cannot be written.
  AppManager::SAVEDATA_PATH = "/proc/heartline-no-such-place/savedata.bytes";
  // The player request would fail loudly if it went out.
  Server().AddFault({{"kind", "envelope"}, {"path", "api/player/create.json"}, {"msg", "create was sent"}});
  // The new account takes two steps: the identity (social_id) is obtained and saved, and only then
  // is the player requested. The unwritable path breaks the save between them.
  ChooseNew();
  AlertView* alert = WaitAlert();
  ASSERT_NE(alert, nullptr);
  // The tag tells this alert apart from others that could be showing, such as one raised by the
  // planted request fault.
  EXPECT_EQ(alert->alertTag, TopViewController::kDataSaveAlertTag);
  EXPECT_EQ(alert->Type(), AlertView::AlertType::cancelable_notice);
  EXPECT_EQ(alert->messageText->text, AppManager::GetLocalizeText("top_errorDataSave"));
  EXPECT_FALSE(AppManager::saveData.social_id.empty()) << "kept in memory";
  // An identity without a player is the half-finished state that the start button has to pick up
  // later.
  EXPECT_TRUE(AppManager::saveData.player_id.empty());
  EXPECT_FALSE(t->userChecked);
  Press(alert, 1);  // go on without saving: nothing more happens
  Frames(30);
  EXPECT_TRUE(AlertView::ShownAlerts().empty());
  EXPECT_TRUE(ShownID(t).empty());
  std::string rules;
  Server().Control("GET", "_faults", "", &rules);
  // A request that meets the rule would use up its count. The rule was added without one and still
  // reads 1, so nothing reached it; a missing rule would read 0 and fail the test.
  EXPECT_EQ(ParseJson(rules)["rules"][0].value("count", 0), 1) << "no player request went out: " << rules;

  // Storage is back: the start button walks the account step again, which asks for the player
  // the failed save never recorded.
  Server().ClearFaults();
  // The fault and the path both have to be put right before the press: the fault would refuse the
  // player request, and the path would make the save fail again.
  AppManager::SAVEDATA_PATH = NetGameTest::dataDir() + "/savedata.bytes";
  TapHandler(SceneRoot(), "OnStartButtonClicked");
  ASSERT_TRUE(RunUntil([&] { return t->userChecked && !ShownID(t).empty(); }));
  EXPECT_EQ(AppManager::DataLoad().player_id, AppManager::saveData.player_id);
  // Each press runs the first missing step and stops there, so entering the game takes another
  // press.
  EXPECT_NE(SceneName(), "DownloadScene") << "the first press only finished the account";
}

TEST_F(TitleFlowTest, ATransferCodeTakesTheAccountOver) {
  // The other device's account and its code.
  PlayerCreateData other = NewAccount();
  ASSERT_FALSE(other.social_id.empty());
  // Fetched before the title opens, straight from the server, so this process's save data stays
  // empty and the title treats the start as a first one.
  std::string code = TransferCode(other);
  ASSERT_FALSE(code.empty());

  TopViewController* t = OpenTitle();
  Agree();
  InputDataTransferCodePopup* popup = OpenTransferPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->codeInput->text, "");

  // A wrong code: the server's message, and the popup stays for another try.
  popup->codeInput->SetText("WRONGCODE1");
  TapHandler(Popup("InputDataTransferCode"), "OnOKButtonCliked");
  AlertView* alert = WaitAlert();
  ASSERT_NE(alert, nullptr);
  Press(alert, 0);
  Frames(20);
  EXPECT_TRUE(Popups().IsShown("InputDataTransferCode"));
  // submit turns true only when a code has been accepted, so a refused one leaves the popup ready
  // for another try.
  EXPECT_FALSE(popup->submit);
  EXPECT_TRUE(AppManager::saveData.social_id.empty());

  // The right one, typed loosely (the server reads it without dashes and case).
  std::string loose = code.substr(0, 5) + "-" + code.substr(5);
  // A code ABCDEFGHIJ would be entered as abcde-fghij. The cast to unsigned char is needed because
  // std::tolower has undefined behaviour for negative char values.
  for (auto& ch : loose) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  popup->codeInput->SetText(loose);
  TapHandler(Popup("InputDataTransferCode"), "OnOKButtonCliked");
  ASSERT_TRUE(RunUntil([&] { return popup->submit; }));
  EXPECT_EQ(AppManager::saveData.player_id, other.player.player_id);
  EXPECT_FALSE(AppManager::saveData.social_id.empty());
  // The player is the same but the identity is not: takeover gives this device its own social_id
  // and does not copy the other device's.
  EXPECT_NE(AppManager::saveData.social_id, other.social_id) << "a new identity for this device";
  EXPECT_EQ(AppManager::DataLoad().player_id, other.player.player_id);
  EXPECT_EQ(popup->titleLabel->text, AppManager::GetLocalizeText("inputDataTransferCodePopup_success_title"));
  EXPECT_FALSE(popup->codeInput->node()->ActiveSelf());
  EXPECT_FALSE(popup->okButton->ActiveSelf());
  // A second OK sends nothing (and the button is gone anyway).
  popup->OnOKButtonCliked();
  // The handler is called directly because the hidden button can no longer be tapped. submit is
  // already true, which stops a used code from being sent again.
  EXPECT_EQ(WebManager::Instance()->RequestsInFlight(), 0);

  // Closing reloads the title, which now knows the account.
  TapHandler(Popup("InputDataTransferCode"), "OnCloseButtonCliked");
  // After the reload t points to a controller that is gone. It is only compared here, and is
  // replaced by the new one before anything is read through it.
  ASSERT_TRUE(RunUntil([&] { return Title() && Title() != t; })) << "the title is loaded again";
  t = Title();
  ASSERT_TRUE(RunUntil([&] { return NetGameTest::SceneReady("TopScene") && t->userChecked; }));
  // The player taken over counts as an existing account, so the title has no reason to ask how to
  // start.
  EXPECT_FALSE(Popups().IsOpen("StartConfirm"));
  EXPECT_EQ(ShownID(t), AppManager::GetLocalizeText("top_userid") + " " + other.player.player_id);
}

TEST_F(TitleFlowTest, ATransferCodeIsSentOnceWhileItsRetryIsAsked) {
  PlayerCreateData other = NewAccount();
  std::string code = TransferCode(other);
  ASSERT_FALSE(code.empty());
  // Only the first takeover request is dropped, so the repeat offered by the alert gets through.
  Server().AddFault({{"kind", "drop"}, {"path", ApiPaths::PlayerTakeover.path}, {"count", 1}});

  OpenTitle();
  Agree();
  InputDataTransferCodePopup* popup = OpenTransferPopup();
  ASSERT_NE(popup, nullptr);
  popup->codeInput->SetText(code);
  TapHandler(Popup("InputDataTransferCode"), "OnOKButtonCliked");
  // The connection is lost: the network alert offers to send the code again. Until it is answered
  // the request is not over, and another OK (a key press behind the alert) sends nothing.
  AlertView* alert = WaitAlert();
  ASSERT_NE(alert, nullptr);
  // Called directly because the alert covers the popup, and TapHandler would fail on a covered
  // button.
  popup->OnOKButtonCliked();
  // While the alert waits for its answer nothing is in flight, so a count above 0 could only come
  // from the second OK.
  EXPECT_EQ(WebManager::Instance()->RequestsInFlight(), 0) << "the code went out twice";
  Press(alert, 0);
  ASSERT_TRUE(RunUntil([&] { return popup->submit; }));
  EXPECT_EQ(AppManager::saveData.player_id, other.player.player_id);
  Frames(10);
  // The code works once. A duplicate request would be refused by the server and raise an alert
  // within these frames.
  EXPECT_TRUE(AlertView::ShownAlerts().empty()) << "no second answer refused the used code";
}

TEST_F(TitleFlowTest, ClosingTheTransferPopupAsksTheStartChoiceAgain) {
  TopViewController* t = OpenTitle();
  Agree();
  ASSERT_NE(OpenTransferPopup(), nullptr);
  TapHandler(Popup("InputDataTransferCode"), "OnCloseButtonCliked");
  // Closing before a code was accepted leads back to the choice on the same title. After an
  // accepted code, the same button reloads the title instead.
  ASSERT_TRUE(PopupShown("StartConfirm"));
  EXPECT_FALSE(t->userChecked);
}

TEST_F(TitleFlowTest, PopupsSweptAwayWithTheirScreenReportNothing) {
  OpenTitle();
  Agree();
  ASSERT_TRUE(PopupShown("StartConfirm"));
  bool called = false;
  // Replaces the title's own callback while the popup is open. The lambda holds a reference to a
  // local variable, so it must not outlive the test; the last check makes sure the popup drops it.
  StartConfirmPopup::callback = [&](bool) { called = true; };
  // Closes the popup the way a screen change would, with no button pressed.
  Popups().CloseAllPopup();
  ASSERT_TRUE(RunUntil([&] { return Popups().PopupCount() == 0; }));
  Frames(5);
  EXPECT_FALSE(called) << "a popup closed by others must not pass for the player's choice";
  EXPECT_FALSE(Popups().IsOpen("InputDataTransferCode"));
  EXPECT_FALSE(static_cast<bool>(StartConfirmPopup::callback)) << "and its callback is gone";
}

TEST_F(TitleFlowTest, HelpContactAndSettingsButtons) {
  TopViewController* t = OpenTitle();
  Agree();
  ChooseNew();
  ASSERT_TRUE(RunUntil([&] { return t->userChecked; }));
  // Has to be set before the help button is pressed, since the view is made at that moment. The
  // recording view notes the URLs instead of loading them.
  WebViewObject::SetFactory([](Node* parent) { return parent->CreateChild("WebViewObject")->AddComponent<RecordingWebView>(); });

  TapHandler(SceneRoot(), "OnFAQButtonClicked");
  Frames(2);
  WebViewController* view = nullptr;
  // The web view is a scene root of its own and not a child of the title, so all roots are
  // searched.
  for (auto& root : SceneManager::GetActiveScene()->Roots())
    if (auto* c = root->GetComponent<WebViewController>()) view = c;
  ASSERT_NE(view, nullptr) << "the help page opens in the web view";
  auto* web = dynamic_cast<RecordingWebView*>(view->webView.get());
  ASSERT_NE(web, nullptr);
  ASSERT_EQ(web->loadedUrls.size(), 1u);
  EXPECT_EQ(web->loadedUrls[0], TopViewController::FindPage(AppManager::saveData.urlDatas, "faq")->url);
  EXPECT_TRUE(web->visible);
  EXPECT_EQ(PopupParts::LabelOf(view->titleArea)->text, AppManager::GetLocalizeText("common_faq"));
  // The view has to go before the next tap, because TapHandler fails on a button that something
  // covers.
  view->OnCloseButtonCliked();
  Frames(2);

  // The list of opened URLs may hold entries from earlier tests, so the check is for one more than
  // before and not for a fixed size. SetUp has switched real opening off.
  size_t opened = Platform::OpenedUrls().size();
  TapHandler(SceneRoot(), "OnContactButtonClicked");
  ASSERT_EQ(Platform::OpenedUrls().size(), opened + 1);
  EXPECT_EQ(Platform::OpenedUrls().back(), AppManager::InquiryMailURL());

  // The settings popup comes with another screen: until then the press changes nothing.
  TapHandler(SceneRoot(), "OnSettingButtonClicked");
  Frames(5);
  EXPECT_EQ(SceneName(), "TopScene");
}

// After the terms were refused on a first run, Help and the settings' Terms, Privacy and FAQ open
// their pages: the list the server gave is kept for them.
TEST_F(TitleFlowTest, AfterRefusedTermsHelpAndTheSettingsPagesStillOpen) {
  TopViewController* t = OpenTitle();
  ASSERT_TRUE(PopupShown("Agreement"));
  TapHandler(Popup("Agreement"), "OnCloseButtonCliked");
  ASSERT_TRUE(RunUntil([&] { return !Popups().IsOpen("Agreement"); }));
  Frames(3);
  ASSERT_FALSE(t->agreementChecked);
  // The server's list lives only in the title's own urlDatas now, so the pages below must be found
  // there and not in the save data.
  ASSERT_TRUE(AppManager::saveData.urlDatas.empty()) << "a first run that refused has no accepted list";
  WebViewObject::SetFactory([](Node* parent) { return parent->CreateChild("WebViewObject")->AddComponent<RecordingWebView>(); });
  auto openView = [&]() -> RecordingWebView* {
    WebViewController* view = nullptr;
    // A closed view can stay among the roots until it is destroyed. Skipping those keeps the
    // search from returning the previous page's view.
    for (auto& root : SceneManager::GetActiveScene()->Roots())
      if (auto* v = root->GetComponent<WebViewController>(); v && !root->IsDestroying()) view = v;
    return view ? dynamic_cast<RecordingWebView*>(view->webView.get()) : nullptr;
  };
  auto closeViews = [&] {
    for (auto& root : SceneManager::GetActiveScene()->Roots())
      if (auto* v = root->GetComponent<WebViewController>(); v && !root->IsDestroying()) v->OnCloseButtonCliked();
    Frames(2);
  };

  TapHandler(SceneRoot(), "OnFAQButtonClicked");
  Frames(2);
  RecordingWebView* web = openView();
  ASSERT_NE(web, nullptr) << "Help opens its page";
  EXPECT_EQ(web->loadedUrls.at(0), TopViewController::FindPage(t->urlDatas, "faq")->url);
  closeViews();

  for (const char* page : {"agreement", "privacy", "faq"}) {
    // Called directly, without the settings popup. The title key is the same for all three pages
    // because only the URL is checked here.
    EXPECT_TRUE(SettingWidgets::OpenPage(page, "common_faq")) << page;
    Frames(2);
    web = openView();
    ASSERT_NE(web, nullptr) << page;
    EXPECT_EQ(web->loadedUrls.at(0), TopViewController::FindPage(t->urlDatas, page)->url);
    // Each page's view is closed before the next opens, so openView cannot pick up an older one
    // and compare the wrong URL.
    closeViews();
  }
}

TEST_F(TitleFlowTest, TheTermsLinksOpenTheirPages) {
  OpenTitle();
  ASSERT_TRUE(PopupShown("Agreement"));
  WebViewObject::SetFactory([](Node* parent) { return parent->CreateChild("WebViewObject")->AddComponent<RecordingWebView>(); });
  // The popup is held across both cases: opening and closing a page leaves the terms waiting for
  // their answer.
  auto* popup = Popups().GetPopup<AgreementPopup>("Agreement");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->agreementBtnText->text, AppManager::GetLocalizeText("agreementPopup_buttonAgreement"));
  EXPECT_EQ(popup->privacyBtnText->text, AppManager::GetLocalizeText("agreementPopup_buttonPrivacy"));

  struct Case {
    const char* handler;
    const char* page;
    const char* titleKey;
  } cases[] = {{"OnAgreementButtonClicked", "agreement", "common_agreement"},
               {"OnPrivacyButtonClicked", "privacy", "common_privacy"}};
  for (const Case& c : cases) {
    TapHandler(Popup("Agreement"), c.handler);
    Frames(2);
    WebViewController* view = nullptr;
    for (auto& root : SceneManager::GetActiveScene()->Roots())
      if (auto* v = root->GetComponent<WebViewController>(); v && !root->IsDestroying()) view = v;
    ASSERT_NE(view, nullptr) << c.page;
    auto* web = dynamic_cast<RecordingWebView*>(view->webView.get());
    ASSERT_NE(web, nullptr);
    // The expected address comes from the popup's own list, as nothing has been accepted and the
    // save data has no pages yet.
    EXPECT_EQ(web->loadedUrls.at(0), TopViewController::FindPage(popup->urlData, c.page)->url);
    EXPECT_EQ(PopupParts::LabelOf(view->titleArea)->text, AppManager::GetLocalizeText(c.titleKey));
    web->SendFromPage("close");  // the page's own close link
    Frames(2);
    // Closing views are not skipped here, so two frames must be enough to remove the root
    // completely. The second case then starts without an old view.
    for (auto& root : SceneManager::GetActiveScene()->Roots())
      EXPECT_TRUE(!root->GetComponent<WebViewController>()) << "closed by the page";
  }
  // A list without the page: the link does nothing.
  popup->urlData.clear();
  // Called directly, as the point is the lookup: with an empty list it finds nothing, and no view
  // may be created.
  popup->OnPrivacyButtonClicked();
  Frames(2);
  for (auto& root : SceneManager::GetActiveScene()->Roots()) EXPECT_FALSE(root->GetComponent<WebViewController>());
}

}  // namespace
}  // namespace hl::test
