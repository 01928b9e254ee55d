// The settings and account popups against the real development server: a transfer code issued in
// the title settings moves the account to another device, a refused request can be asked again,
// and renaming follows the server's rules for names.
#include "SettingsFixture.h"
#include "core/ExtensionDateTime.h"
#include "net/ApiPaths.h"
#include "net/NetTestSupport.h"
#include "net/PlayerData.h"
#include "net/WebManager.h"
#include "title/settings/ChangeUserNamePopup.h"
#include "title/settings/GetDataTransferCodePopup.h"

namespace hl::test {
namespace {

// One server process serves the whole suite, while each test gets an account of its own, so no
// test depends on the names or codes left by another.
class AgainstServer : public SettingsTest {
 protected:
  // Runs once, before the first test, because starting a server for each test would be slow. Start
  // gives back an empty string when it fails.
  static void SetUpTestSuite() {
    serverDir() = MakeTempDir("settings-server");
    ASSERT_FALSE(server().Start(serverDir()).empty()) << "heartline-server did not start";
  }
  static void TearDownTestSuite() {
    server().Stop();
    std::error_code ec;
    fs::remove_all(serverDir(), ec);
  }
  void SetUp() override {
    SettingsTest::SetUp();
    // The server outlives the tests, so a fault that an earlier one scripted could otherwise hit
    // the requests below.
    server().ClearFaults();
    AppManager::SetServerURL(server().Url());
    WebManager::settings = WebSettings{.connectTimeout = 5, .stallTimeout = 5};
    // A new account of this device, made by the client itself.
    AppManager::saveData = SaveData{};
    AppManager::InitLocalResource();  // the built-in pictures, as at start-up
    // Asked with blank save data, so the server makes a new player. Both IDs are stored before any
    // other request, as they identify this device from then on.
    PlayerCreateData made = Ask(ApiPaths::PlayerInit);
    ASSERT_FALSE(made.social_id.empty());
    AppManager::saveData.social_id = made.social_id;
    AppManager::saveData.player_id = made.player.player_id;
    AppManager::DataSave();
  }
  void TearDown() override {
    server().ClearFaults();
    SettingsTest::TearDown();
  }

  // Created on first use and shared by all the tests of the suite.
  static SuiteServer& server() {
    static SuiteServer s;
    return s;
  }
  static std::string& serverDir() {
    static std::string d;
    return d;
  }
  // One request through the game's own client, waited for.
  template <class T>
  static T Ask(const ApiGet<T>& api) {
    // Runs frames until the callback has filled `got`. If no answer comes, the expectation fails
    // and a default object is returned, so the caller goes on with empty fields.
    std::optional<T> got;
    WebManager::Instance()->Call(api, [&](const T& d) { got = d; });
    EXPECT_TRUE(RunUntil([&] { return got.has_value(); }, 20)) << api.path;
    return got.value_or(T{});
  }
  // An open alert counts as unanswered, because a refused request is held until the player has
  // dismissed it.
  static bool Answered() { return WebManager::Instance()->RequestsInFlight() == 0 && !ShownAlert(); }
  // The expiry of a code is reckoned by the server's clock, so the test asks for that one instead
  // of using its own.
  static int64_t ServerNow() {
    std::string answer;
    server().Control("GET", "_clock", "", &answer);
    return json::parse(answer, nullptr, false).value("now", int64_t{0});
  }
};

// The first run of ten characters of the server's code alphabet (no std::regex: GCC 12 warns in it
// under the sanitizers).
std::string FindCode(const std::string& text) {
  const std::string alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Counts the allowed characters in a row and starts again at any other. In "ID: AB23CD45EF."
    // the run reaches ten at index 13, the full stop ends it, and the ten characters from index 4
    // are returned. An eleven-character run is passed over, since at its tenth another allowed one
    // follows.
    run = alphabet.find(text[i]) != std::string::npos ? run + 1 : 0;
    if (run == 10 && (i + 1 == text.size() || alphabet.find(text[i + 1]) == std::string::npos))
      return text.substr(i + 1 - 10, 10);
  }
  return "";
}

TEST_F(AgainstServer, ATransferCodeFromTheTitleSettingsMovesTheAccountToAnotherDevice) {
  // Copied, because the save data is emptied below to play the new device.
  const std::string oldSocial = AppManager::saveData.social_id;
  const std::string playerId = AppManager::saveData.player_id;
  StartScene("HomeScreen");
  Node* settings = Open("SettingTop");
  Tap(Child(settings, "DataTransferButton"));
  ASSERT_TRUE(WaitShown(GetDataTransferCodePopup::kName));
  Node* popup = Popups()->FindPopup(GetDataTransferCodePopup::kName);
  auto* code = popup->GetComponent<GetDataTransferCodePopup>();

  // Two presses before the answer send one request.
  Button* ok = ButtonFor(popup, "OnOKButtonCliked");
  // No frame runs between the clicks, so the second one meets a request that is still open and has
  // to be ignored.
  ok->Click();
  ok->Click();
  EXPECT_EQ(WebManager::Instance()->RequestsInFlight(), 1);
  // Read right after the request, so the expiry in the answer lies close to this moment plus seven
  // days.
  const int64_t asked = ServerNow();
  ASSERT_TRUE(RunUntil([&] { return code->getcode; }, 20));
  EXPECT_FALSE(Shown(ok));

  std::string message = TextOf(popup, "Message");
  const std::string token = FindCode(message);
  ASSERT_EQ(token.size(), 10u) << message;
  // Valid for the server's seven days, shown in local time to the minute.
  std::string until7 = ExtensionDateTime::ToPattern(ExtensionDateTime::UnixTimeToDateTime(asked + 7 * 86400));
  // The minute may turn between the request and the clock reading: asked at 12:00:59 and issued at
  // 12:01:00, the code shows the later minute. So both are accepted.
  std::string until7b = ExtensionDateTime::ToPattern(ExtensionDateTime::UnixTimeToDateTime(asked + 7 * 86400 + 60));
  EXPECT_TRUE(message.find(until7) != std::string::npos || message.find(until7b) != std::string::npos)
      << message << " / " << until7;

  Press(popup, "OnCloseButtonCliked");
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "TopScene" && Popups()->PopupCount() == 0; }))
      << "the title starts again";

  // The new device redeems the code, typed with a dash and in lower case.
  AppManager::saveData.social_id.clear();
  AppManager::saveData.player_id.clear();
  std::optional<PlayerCreateData> taken;
  // A code AB23CD45EF is sent as ab23c-d45ef, and the server has to bring it back to its own form.
  std::string typed = token.substr(0, 5) + "-" + token.substr(5);
  // tolower is undefined for a negative char, hence the cast to unsigned char.
  for (char& ch : typed) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  WebManager::Instance()->Call(ApiPaths::PlayerTakeover, [&](const PlayerCreateData& d) { taken = d; },
                               {{"token", typed}});
  ASSERT_TRUE(RunUntil([&] { return taken.has_value(); }, 20));
  EXPECT_EQ(taken->player.player_id, playerId);
  // The player stays the same but gets a new social ID, which is what shuts out the old device.
  EXPECT_NE(taken->social_id, oldSocial);

  // The old device's identity is retired: its next request tells it so.
  AppManager::saveData.social_id = oldSocial;
  // A normal answer here would mean that two devices share the account, so the success callback
  // fails the test.
  WebManager::Instance()->Call(ApiPaths::PlayerCreate, [](const PlayerData&) { ADD_FAILURE() << "answered"; });
  ASSERT_TRUE(RunUntil([] { return ShownAlert() != nullptr; }, 20));
  EXPECT_EQ(ShownAlert()->Type(), AlertView::AlertType::data_transferred);
  ShownAlert()->OnButtonClicked("0");
  Frames(3);
}

TEST_F(AgainstServer, ARefusedCodeRequestCanBeAskedForAgain) {
  // Scripts one refusal for this path. The first press uses it up, so the second one reaches the
  // real answer.
  server().AddFault({{"kind", "envelope"}, {"path", "api/player/token.json"}, {"act", 1}, {"msg", "Not now."}});
  Node* popup = Open(GetDataTransferCodePopup::kName);
  auto* code = popup->GetComponent<GetDataTransferCodePopup>();
  Press(popup, "OnOKButtonCliked");
  ASSERT_TRUE(RunUntil([] { return ShownAlert() != nullptr; }, 20));
  EXPECT_EQ(ShownAlert()->messageText->text, "Not now.");
  EXPECT_TRUE(code->IsRequesting()) << "held for the alert";
  ShownAlert()->OnButtonClicked("0");  // a refusal is dropped after its alert
  // Dismissing the alert releases the popup's request a little later, so the test waits for both
  // before it presses again.
  ASSERT_TRUE(RunUntil([&] { return Answered() && !code->IsRequesting(); }));
  EXPECT_FALSE(code->getcode);
  EXPECT_TRUE(Shown(ButtonFor(popup, "OnOKButtonCliked")));
  Press(popup, "OnOKButtonCliked");
  ASSERT_TRUE(RunUntil([&] { return code->getcode; }, 20)) << "the second press asks again";
}

TEST_F(AgainstServer, RenamingFollowsTheServersRulesForNames) {
  MypageViewController::mypageData.player = Ask(ApiPaths::PlayerCreate);
  ASSERT_EQ(MypageViewController::mypageData.player.firstname, "Hana");
  Node* popup = Open(ChangeUserNamePopup::kName);
  auto* rename = popup->GetComponent<ChangeUserNamePopup>();
  EXPECT_EQ(rename->firstNameInput->text, "Hana");

  struct Refused {
    std::string first, nick, message;
  };
  // Both pass the client's own check for empty names, so it is the server that refuses: the first
  // name has 13 characters, and the second nickname ends in a control character.
  const Refused refused[] = {
      {"Thirteen char", "Aochan", "Names can have at most 12 characters."},
      {"Aoi", "Aochan\x01", "This name cannot be used."},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.first);
    Type(rename->firstNameInput, r.first);
    Type(rename->nickNameInput, r.nick);
    Press(popup, "OnOKButtonCliked");
    ASSERT_TRUE(RunUntil([] { return ShownAlert() != nullptr; }, 20));
    EXPECT_EQ(ShownAlert()->messageText->text, r.message);
    ShownAlert()->OnButtonClicked("0");
    ASSERT_TRUE(RunUntil([&] { return Answered() && !rename->IsRequesting(); }));
    EXPECT_FALSE(rename->submit) << "the popup stays in its first state";
    EXPECT_TRUE(Shown(ButtonFor(popup, "OnCloseButtonCliked")));
    EXPECT_TRUE(rename->firstNameInput->interactable);
    // The home record changes only with a successful answer, so a refusal leaves the old name.
    EXPECT_EQ(MypageViewController::mypageData.player.firstname, "Hana");
  }

  // Twelve characters (not bytes), with spaces the server trims.
  const std::string twelve = "あいうえおかきくけこさし";
  // Fifteen characters are typed, and twelve are left once the three spaces are gone. The limit
  // therefore has to be applied after trimming, and to characters, as the kana take 36 bytes in
  // UTF-8.
  Type(rename->firstNameInput, "  " + twelve + " ");
  Type(rename->nickNameInput, "Aochan");
  Press(popup, "OnOKButtonCliked");
  ASSERT_TRUE(RunUntil([&] { return rename->submit; }, 20));
  EXPECT_EQ(MypageViewController::mypageData.player.firstname, twelve);
  EXPECT_EQ(rename->firstNameInput->text, twelve) << "shown as the server keeps it";
  EXPECT_EQ(MypageViewController::mypageData.player.nickname, "Aochan");
  // Asks for the player again, to show that the names were stored and not merely echoed in the
  // answer.
  PlayerData onServer = Ask(ApiPaths::PlayerCreate);
  EXPECT_EQ(onServer.firstname, twelve);
  EXPECT_EQ(onServer.nickname, "Aochan");
  Press(popup, "OnOKButtonCliked");
  EXPECT_TRUE(WaitClosed(ChangeUserNamePopup::kName));
}

}  // namespace
}  // namespace hl::test
