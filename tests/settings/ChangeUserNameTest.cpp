// Renaming: the names of the home record, the client's refusal of empty names, and the state after
// the server's answer.
#include "SettingsFixture.h"
#include "net/PlayerData.h"
#include "net/WebManager.h"
#include "title/settings/ChangeUserNamePopup.h"

namespace hl::test {
namespace {

// Every test starts with the rename popup open on a known home record. None of them needs a
// server: they check what happens before a request and after its answer.
class Rename : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The record is filled before the popup opens, because the inputs take their text from it at
    // that moment.
    MypageViewController::mypageData.player.firstname = "Hana";
    MypageViewController::mypageData.player.nickname = "Hanachan";
    MypageViewController::mypageData.player.paid_currency = 40;
    popup = Open(ChangeUserNamePopup::kName);
    // A popup that did not open gives null here, so the ASSERT reports it instead of a crash.
    rename = popup ? popup->GetComponent<ChangeUserNamePopup>() : nullptr;
    ASSERT_NE(rename, nullptr);
  }
  Node* popup = nullptr;
  ChangeUserNamePopup* rename = nullptr;
};

TEST_F(Rename, TheInputsStartWithTheHomeRecordsNames) {
  EXPECT_EQ(rename->firstNameInput->text, "Hana");
  EXPECT_EQ(rename->nickNameInput->text, "Hanachan");
  EXPECT_EQ(TextOf(popup, "Message"), L("changeName_info"));
  EXPECT_EQ(TextOf(popup, "NameLabel"), L("changeName_nameLabel"));
  EXPECT_EQ(TextOf(popup, "NicknameLabel"), L("changeName_nicknameLabel"));
}

TEST_F(Rename, AnEmptyNameOpensTheErrorAndSendsNothing) {
  struct Case {
    const char* first;
    const char* nick;
  };
  // A name made only of blanks counts as empty, be it spaces or a tab, and either field alone is
  // enough to refuse.
  const Case cases[] = {{"", "Hanachan"}, {"Hana", ""}, {"", ""}, {"   ", "Hanachan"}, {"Hana", "\t"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.first + "] [" + c.nick + "]");
    Type(rename->firstNameInput, c.first);
    Type(rename->nickNameInput, c.nick);
    Tap(ButtonFor(popup, "OnOKButtonCliked")->node());
    EXPECT_TRUE(Popups()->IsOpen(ChangeUserNamePopup::kErrorName));
    EXPECT_EQ(WebManager::Instance()->RequestsInFlight(), 0);
    EXPECT_FALSE(rename->IsRequesting());
    ASSERT_TRUE(WaitShown(ChangeUserNamePopup::kErrorName));
    Node* error = Popups()->FindPopup(ChangeUserNamePopup::kErrorName);
    EXPECT_EQ(TextOf(error, "Message"), L("changeName_Error_info"));
    EXPECT_EQ(TextOf(Child(error, "TitleArea"), "Text"), L("changeName_Error_title"));
    Press(error, "OnCloseButtonCliked");
    // Waited for in every round: an error popup left over from one case would satisfy the IsOpen
    // check of the next.
    ASSERT_TRUE(WaitClosed(ChangeUserNamePopup::kErrorName));
    EXPECT_TRUE(Popups()->IsShown(ChangeUserNamePopup::kName)) << "the rename stays open";
    EXPECT_FALSE(rename->submit);
  }
}

TEST_F(Rename, TheAnswerReplacesTheHomePlayerAndOKThenCloses) {
  // Starts as a copy, so only the fields changed below differ from the old record.
  PlayerData answer = MypageViewController::mypageData.player;
  answer.firstname = "Aoi";
  answer.nickname = "Aochan";
  answer.paid_currency = 41;  // whatever the server says now
  // Hands the answer straight to the handler, as if the request had succeeded. The currency
  // changes too, which shows that the whole player is replaced and not just the names.
  rename->DidChangeUserName(answer);
  EXPECT_TRUE(rename->submit);
  EXPECT_EQ(MypageViewController::mypageData.player.firstname, "Aoi");
  EXPECT_EQ(MypageViewController::mypageData.player.nickname, "Aochan");
  EXPECT_EQ(MypageViewController::mypageData.player.paid_currency, 41);
  EXPECT_EQ(TextOf(popup, "Message"), L("changeName_changedInfo"));
  EXPECT_FALSE(rename->firstNameInput->interactable);
  EXPECT_FALSE(rename->nickNameInput->interactable);
  EXPECT_FALSE(Shown(ButtonFor(popup, "OnCloseButtonCliked")));
  // After `submit` the same button closes the popup instead of sending.
  Press(popup, "OnOKButtonCliked");
  EXPECT_EQ(WebManager::Instance()->RequestsInFlight(), 0) << "OK after the change sends nothing";
  ASSERT_TRUE(WaitClosed(ChangeUserNamePopup::kName));
}

}  // namespace
}  // namespace hl::test
