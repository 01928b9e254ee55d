// The title screen's settings and the download screen's reduced menu: where each button leads, and
// the transfer code's report deciding whether the title starts again.
#include "SettingsFixture.h"
#include "net/ReDownloadPopup.h"
#include "title/DataTransferCodeData.h"
#include "title/settings/GetDataTransferCodePopup.h"
#include "title/settings/SettingTopPopup.h"

namespace hl::test {
namespace {

// Starts each test in the title scene with a full list of pages, and can answer an open transfer
// popup in place of the server. The two menus tested with it share handler and button names but
// not the same set of buttons or targets, so most tests name the menu they open.
class TitleSettings : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    StartScene("TopScene");
    AppManager::saveData.urlDatas = {{"agreement", 1, "http://127.0.0.1:1/a"},
                                     {"privacy", 1, "http://127.0.0.1:1/p"},
                                     {"faq", 1, "http://127.0.0.1:1/f"},
                                     {"shikin", 1, "http://127.0.0.1:1/s"}};
  }
  // Issues a code in the open transfer popup as if the server had answered.
  static void AnswerCode() {
    // The popup is looked up by name, so it has to be open already. A failed ASSERT returns only
    // from this helper and not from the test that called it.
    auto* code = Get<GetDataTransferCodePopup>(GetDataTransferCodePopup::kName);
    ASSERT_NE(code, nullptr);
    code->DidGetDataTransferCode(DataTransferCodeData{"ABCDEFGHJK", 1767225600});
  }
};

// One button of one menu together with what it should open. For a button the menu lacks, the title
// key is not used.
struct PageCase {
  const char* popup;
  const char* handler;
  const char* url;  // nullptr: the menu has no such button
  const char* titleKey;
};

TEST_F(TitleSettings, PageButtonsOfBothMenusOpenTheirPageWithItsTitle) {
  // The download menu repeats the title menu's buttons except for the policy page, whose row
  // expects no button at all. The terms, law and FAQ rows share their targets across both menus.
  const PageCase cases[] = {
      {"SettingTop", "OnClickTermsButton", "http://127.0.0.1:1/a", "common_agreement"},
      {"SettingTop", "OnClickPolicyButton", "http://127.0.0.1:1/p", "common_privacy"},
      {"SettingTop", "OnClickLawButton", "http://127.0.0.1:1/s", "common_shikin"},
      {"SettingTop", "OnFAQButtonClicked", "http://127.0.0.1:1/f", "common_faq"},
      {"DownloadSetting", "OnClickTermsButton", "http://127.0.0.1:1/a", "common_agreement"},
      {"DownloadSetting", "OnClickPolicyButton", nullptr, ""},
      {"DownloadSetting", "OnClickLawButton", "http://127.0.0.1:1/s", "common_shikin"},
      {"DownloadSetting", "OnFAQButtonClicked", "http://127.0.0.1:1/f", "common_faq"},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(std::string(c.popup) + " " + c.handler);
    Node* popup = Open(c.popup);
    Button* button = ButtonFor(popup, c.handler);
    if (!c.url) {
      // Finding no button is the expected result here, so this row taps nothing and goes straight
      // on to closing the menu.
      EXPECT_EQ(button, nullptr);
    } else {
      ASSERT_NE(button, nullptr);
      // Emptied before the tap, as views from earlier rows would otherwise be counted.
      webViews.clear();
      Tap(button->node());
      ASSERT_EQ(webViews.size(), 1u);
      EXPECT_EQ(webViews[0]->loadedUrls, std::vector<std::string>{c.url});
      auto* view = webViews[0]->node()->GetComponentInParent<WebViewController>();
      EXPECT_EQ(TextOf(view->titleArea, "Text"), L(c.titleKey));
      // The page is closed before the menu under it, so the next row starts without either.
      view->OnCloseButtonCliked();
    }
    Popups()->CloseAllPopup();
    ASSERT_TRUE(WaitClosed(c.popup));
  }
}

TEST_F(TitleSettings, ReDownloadStartsFromItsFirstStateFromBothMenus) {
  for (const char* menu : {"SettingTop", "DownloadSetting"}) {
    SCOPED_TRACE(menu);
    // The flag is static, so it survives the popup that set it. It is raised again for each menu
    // because the first pass has already cleared it, and the second would prove nothing without
    // this.
    ReDownloadPopup::isDownloaded = true;  // left over from an earlier re-download
    Node* popup = Open(menu);
    Tap(Child(popup, "RedownloadButton"));
    EXPECT_FALSE(ReDownloadPopup::isDownloaded);
    EXPECT_TRUE(Popups()->IsOpen(ReDownloadPopup::kName));
    // Closes both the menu and the re-download popup on top of it.
    Popups()->CloseAllPopup();
    ASSERT_TRUE(WaitClosed(ReDownloadPopup::kName));
  }
}

TEST_F(TitleSettings, TheDownloadMenuLeadsToTheBackupMenu) {
  Node* popup = Open("DownloadSetting");
  // The button has the same name as the one in the title menu, but there it opens the transfer
  // code popup and here the backup menu. The two checks below hold that difference in place.
  Tap(Child(popup, "DataTransferButton"));
  EXPECT_TRUE(Popups()->IsOpen("DataSaveAndLoad"));
  EXPECT_FALSE(Popups()->IsOpen(GetDataTransferCodePopup::kName));
  EXPECT_EQ(TextOf(popup, "Text"), L("settingTopPopup_title")) << "its layout carries its texts";
}

TEST_F(TitleSettings, ClosingTheTransferCodeWithoutACodeKeepsTheSettingsOpen) {
  Node* popup = Open("SettingTop");
  EXPECT_EQ(TextOf(Child(popup, "DataTransferButton"), "Text"), L("settingTopPopup_buttonDataTransfer"));
  Tap(Child(popup, "DataTransferButton"));
  ASSERT_TRUE(WaitShown(GetDataTransferCodePopup::kName));
  // The popup variable still refers to the settings menu, so the transfer popup is looked up for
  // its close button.
  Press(Popups()->FindPopup(GetDataTransferCodePopup::kName), "OnCloseButtonCliked");
  ASSERT_TRUE(WaitClosed(GetDataTransferCodePopup::kName));
  // Leaves time for a restart of the title to show, so that the checks below do not pass merely
  // because they ran too early.
  Seconds(0.5f);
  EXPECT_TRUE(Popups()->IsShown("SettingTop"));
  EXPECT_EQ(ActiveScene(), "TopScene");
  // The callback is static. Were it kept after its one report, a later transfer popup could report
  // to a menu that is already gone.
  EXPECT_FALSE(GetDataTransferCodePopup::callback) << "the report fired and was cleared";
}

TEST_F(TitleSettings, AnIssuedCodeClosesEverythingAndStartsTheTitleAgain) {
  // The fixture has already loaded TopScene, so without leaving it first the final scene check
  // would be true from the start.
  StartScene("HomeScreen");  // to see the title scene load
  Node* popup = Open("SettingTop");
  Tap(Child(popup, "DataTransferButton"));
  ASSERT_TRUE(WaitShown(GetDataTransferCodePopup::kName));
  // The answer has to come before the close, because closing is what reports whether a code was
  // issued.
  AnswerCode();
  Press(Popups()->FindPopup(GetDataTransferCodePopup::kName), "OnCloseButtonCliked");
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "TopScene" && Popups()->PopupCount() == 0; }));
}

TEST_F(TitleSettings, InquiryOpensTheSupportMail) {
  Node* popup = Open("SettingTop");
  size_t before = Platform::OpenedUrls().size();
  Tap(Child(popup, "InquiryButton"));
  // Stops the test when no address was added, so that the next line does not look at an older
  // entry or an empty list.
  ASSERT_EQ(Platform::OpenedUrls().size(), before + 1);
  EXPECT_NE(Platform::OpenedUrls().back().find(AppManager::saveData.player_id), std::string::npos)
      << "the mail names the player";
}

// --- the transfer code popup on its own ---

class TransferCode : public SettingsTest {
 protected:
  void TearDown() override {
    if (savedTz.empty()) unsetenv("TZ");
    else setenv("TZ", savedTz.c_str(), 1);
    tzset();
    SettingsTest::TearDown();
  }
  void SetZone(const char* tz) {
    if (const char* was = std::getenv("TZ"); was && savedTz.empty()) savedTz = was;
    setenv("TZ", tz, 1);
    // The C library takes up a changed TZ when tzset is called.
    tzset();
  }
  std::string savedTz;
};

// Builds the message through the static function, so no popup has to be open.
TEST_F(TransferCode, TheExpiryIsShownInLocalTime) {
  struct Case {
    const char* zone;
    int64_t period;
    const char* shown;
  };
  // In these zone strings the sign is reversed: JST-9 is nine hours ahead of UTC and EST5 five
  // hours behind. 1767225600 is midnight UTC on 2026/01/01, so EST5 shows 19:00 on the day before.
  // 1767193200 is nine hours earlier, which JST-9 shows as midnight on 2026/01/01. Both rows cross
  // a year's end, so a mistake in the offset changes the date too.
  const Case cases[] = {
      {"UTC0", 0, "1970/01/01 00:00"},
      {"JST-9", 0, "1970/01/01 09:00"},
      {"JST-9", 1767193200, "2026/01/01 00:00"},
      {"EST5", 1767225600, "2025/12/31 19:00"},
  };
  for (const Case& c : cases) {
    SetZone(c.zone);
    std::string text = GetDataTransferCodePopup::SuccessMessage(DataTransferCodeData{"K7PX2MQ9RB", c.period});
    EXPECT_NE(text.find(c.shown), std::string::npos) << c.zone << " " << c.period << ": " << text;
    EXPECT_NE(text.find("K7PX2MQ9RB"), std::string::npos);
    // A leftover opening of a placeholder would mean that one of the message's values was not
    // filled in.
    EXPECT_EQ(text.find("{data"), std::string::npos);
  }
}

TEST_F(TransferCode, TheAnswerShowsTheCodeHidesOKAndTheCloseReportsItOnce) {
  // Collects the reports in a list, so the comparison at the end checks their number as well as
  // their value.
  std::vector<bool> reports;
  // The lambda refers to a local list, so the report has to arrive before the test returns;
  // waiting for the popup to close takes care of that.
  GetDataTransferCodePopup::callback = [&](bool issued) { reports.push_back(issued); };
  Node* popup = Open(GetDataTransferCodePopup::kName);
  auto* code = popup->GetComponent<GetDataTransferCodePopup>();
  EXPECT_EQ(TextOf(popup, "Message"), L("getDataTransferCodePopup_info"));
  // Fetched while the button is still visible and kept, so the same button can be checked again
  // after the answer.
  Button* ok = ButtonFor(popup, "OnOKButtonCliked");
  ASSERT_TRUE(Shown(ok));
  code->DidGetDataTransferCode(DataTransferCodeData{"K7PX2MQ9RB", 1767225600});
  EXPECT_TRUE(code->getcode);
  EXPECT_FALSE(Shown(ok));
  EXPECT_EQ(TextOf(Child(popup, "TitleArea"), "Text"), L("getDataTransferCodePopup_success_title"));
  EXPECT_NE(TextOf(popup, "Message").find("K7PX2MQ9RB"), std::string::npos);
  // Called directly because a hidden button can no longer be tapped.
  code->OnOKButtonCliked();  // a late second OK (hidden, but the handler is still bound)
  EXPECT_FALSE(code->IsRequesting()) << "no request after the code";
  Press(popup, "OnCloseButtonCliked");
  ASSERT_TRUE(WaitClosed(GetDataTransferCodePopup::kName));
  EXPECT_EQ(reports, std::vector<bool>{true});
}

// The counterpart to the test above: no answer is given, so the one report made on closing must be
// false.
TEST_F(TransferCode, ClosingBeforeACodeReportsFalse) {
  std::vector<bool> reports;
  GetDataTransferCodePopup::callback = [&](bool issued) { reports.push_back(issued); };
  Node* popup = Open(GetDataTransferCodePopup::kName);
  Press(popup, "OnCloseButtonCliked");
  ASSERT_TRUE(WaitClosed(GetDataTransferCodePopup::kName));
  EXPECT_EQ(reports, std::vector<bool>{false});
}

}  // namespace
}  // namespace hl::test
