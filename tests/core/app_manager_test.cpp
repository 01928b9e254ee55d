// The manager singleton, the server URL, the support mail, and the reminders on pause and focus.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "core/ExtensionDateTime.h"

namespace hl::test {
namespace {

// A manager with the base creation step.
class CheckedManager : public Behaviour, public SingletonManager<CheckedManager> {
 public:
  // CheckInstance's answer is kept so a test can tell afterwards whether this object was accepted
  // as the manager (true) or turned away as a duplicate (false).
  void Awake() override { checkResult = CheckInstance(); }
  bool checkResult = false;
};

// A manager that never registers itself: found in the loaded scenes.
class PassiveManager : public Behaviour, public SingletonManager<PassiveManager> {};

class SingletonTest : public CoreTest {};

// Instance() makes the manager on the first call and hands back the same pointer on the second.
// The node sits in the persistent scene, so unloading an ordinary scene does not take the manager
// with it.
TEST_F(SingletonTest, FirstUseMakesOnePersistentManagerNamedByItsType) {
  AppManager* app = AppManager::Instance();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(AppManager::Instance(), app);
  EXPECT_EQ(app->GetNode()->name, "AppManager");
  EXPECT_EQ(app->GetNode()->GetScene(), &SceneManager::PersistentScene());
  EXPECT_TRUE(app->isInit);
}

// The duplicate is caught in its own Awake, which has already run when AddComponent returns. It is
// then only marked as destroying, so its fields can still be read here, and Instance() keeps
// answering with the first one.
TEST_F(SingletonTest, ASecondManagerOfTheBaseKindRemovesItself) {
  CheckedManager* first = CheckedManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->checkResult);
  Node* extra = SceneManager::PersistentScene().CreateRoot("Extra");
  auto* second = extra->AddComponent<CheckedManager>();
  EXPECT_FALSE(second->checkResult);
  EXPECT_TRUE(second->IsDestroying());
  EXPECT_EQ(CheckedManager::Instance(), first);
  // Both nodes live in the persistent scene, which outlasts the test. They are destroyed and swept
  // here so that no later test meets them.
  extra->Destroy();
  first->GetNode()->Destroy();
  SceneManager::SweepDestroyed();
}

// PassiveManager has no Awake that registers it, so Instance() has to search the loaded scenes.
// The component is placed on a child node to show that the search goes below the roots.
TEST_F(SingletonTest, AManagerInALoadedSceneIsUsedAndOneIsMadeWhenItsSceneGoes) {
  SceneManager::RegisterScene("CoreSingletonScene", [](Scene& s) {
    s.CreateRoot("Holder")->CreateChild("Deep")->AddComponent<PassiveManager>();
    return true;
  });
  ASSERT_TRUE(SceneManager::LoadScene("CoreSingletonScene", LoadSceneMode::Additive));
  SceneManager::ProcessPending();
  PassiveManager* inScene = PassiveManager::Instance();
  ASSERT_NE(inScene, nullptr);
  EXPECT_EQ(inScene->GetNode()->name, "Deep");

  // Loading and unloading are requests that take effect in ProcessPending. After this one inScene
  // points to a component that went with its scene, so it must not be used again. Instance() has
  // to notice the loss and make a new manager in the persistent scene.
  ASSERT_TRUE(SceneManager::UnloadScene("CoreSingletonScene"));
  SceneManager::ProcessPending();
  PassiveManager* made = PassiveManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetNode()->name, "PassiveManager");
  EXPECT_EQ(made->GetNode()->GetScene(), &SceneManager::PersistentScene());
  made->GetNode()->Destroy();
  SceneManager::SweepDestroyed();
}

// Quitting is a state of the whole process, so the body runs in a child process and reports
// through its exit code. The roots are counted after the manager is destroyed and before the quit,
// so a node made by either Instance() call would change the count and give exit code 1.
TEST_F(SingletonTest, NothingIsMadeOnceTheApplicationQuits) {
  EXPECT_EXIT(
      {
        DestroyAppManager();
        size_t roots = SceneManager::PersistentScene().Roots().size();
        Platform::RaiseQuit();
        bool none = AppManager::Instance() == nullptr && CheckedManager::Instance() == nullptr;
        bool nothingMade = SceneManager::PersistentScene().Roots().size() == roots;
        std::exit(none && nothingMade ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Debug diagnostics are a build setting: on in the test builds, off in the game players build.
TEST(BuildSetting, DebugDiagnosticsFollowTheBuild) { EXPECT_EQ(AppManager::isDebug, HL_EXPECT_DEBUG_BUILD); }

TEST(ServerUrl, DevelopmentUrlCanBeReplacedAndAlwaysEndsInASlash) {
  // An empty URL means the build's default: the local server with debug diagnostics on, the
  // production URL otherwise. A slash is added only where it is missing, so the address with port
  // 9999 gains one and the address with port 9998 stays as given.
  AppManager::SetServerURL("");
  EXPECT_EQ(AppManager::GetURL(), AppManager::isDebug ? "http://127.0.0.1:8080/" : AppManager::URL_PRODUCTION);
  AppManager::SetServerURL("http://127.0.0.1:9999");
  EXPECT_EQ(AppManager::GetURL(), "http://127.0.0.1:9999/");
  AppManager::SetServerURL("http://127.0.0.1:9998/");
  EXPECT_EQ(AppManager::GetURL(), "http://127.0.0.1:9998/");
  // The URL is static and outlives the test, so the development one is put back for the tests that
  // follow.
  AppManager::SetServerURL(AppManager::URL_DEVELOP);
}

TEST(InquiryMail, EscapeTable) {
  // Escaping works byte by byte: letters, digits and - . _ ~ pass through, and every other byte
  // becomes a percent sign and two upper-case hex digits. The two UTF-8 bytes of "é" therefore
  // give %C3%A9. The last row passes its length because it starts with a NUL, which would
  // otherwise end the string at once.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {" ", "%20"},
      {"a+b=c&d?e#f/g%h", "a%2Bb%3Dc%26d%3Fe%23f%2Fg%25h"},
      {"*'()!", "%2A%27%28%29%21"},
      {"\r\n", "%0D%0A"},
      {"é", "%C3%A9"},
      {"日本", "%E6%97%A5%E6%9C%AC"},
      {std::string("\x00\x7f\xff", 3), "%00%7F%FF"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(AppManager::EscapeUriData(in), out) << out;
}

class InquiryMailTest : public CoreTest {
 protected:
  void TearDown() override {
    Localize::Clear();
    CoreTest::TearDown();
  }
};

TEST_F(InquiryMailTest, MailNamesThePublicIdAndNeverTheCredential) {
  // Both {data1} marks take the player id and "<br>" becomes a newline, so the body is "ID: P123",
  // a newline and "again P123" before escaping. The ampersand in the title must come out as %26,
  // or it would end the subject parameter early.
  ASSERT_TRUE(Localize::LoadFromText(R"({"item":[
    {"key":"inquiry_title","English":"Help & Support"},
    {"key":"inquiry_body","English":"ID: {data1}<br>again {data1}"}]})"));
  AppManager::saveData.social_id = "SECRET-CREDENTIAL";
  AppManager::saveData.player_id = "P123";
  const std::string url = AppManager::InquiryMailURL();
  EXPECT_EQ(url,
            "mailto:support@heartline.example?subject=Help%20%26%20Support&body=ID%3A%20P123%0Aagain%20P123");
  EXPECT_EQ(url.find("SECRET"), std::string::npos);

  // Without a player id the marks are filled with nothing. The address is still complete and the
  // credential does not step in for the id.
  AppManager::saveData.player_id = "";
  EXPECT_EQ(AppManager::InquiryMailURL(),
            "mailto:support@heartline.example?subject=Help%20%26%20Support&body=ID%3A%20%0Aagain%20");

  AppManager::saveData.player_id = "P123";
  AppManager::OpenInquiryMail();
  ASSERT_FALSE(Platform::OpenedUrls().empty());
  EXPECT_EQ(Platform::OpenedUrls().back(), url);
}

class ReminderTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The reminders take their titles and bodies from these keys. The titles differ, which lets
    // Scheduled tell the two kinds apart.
    ASSERT_TRUE(Localize::LoadFromText(R"({"item":[
      {"key":"push_day_title","English":"Day title"},{"key":"push_day1","English":"Day body"},
      {"key":"push_ticket_title","English":"Ticket title"},{"key":"push_ticket_full","English":"Ticket body"}]})"));
    app = AppManager::Instance();
    ASSERT_NE(app, nullptr);
    PushNotifications::Init();  // as the game's start-up does
    rec = PushNotifications::Recording();
    ASSERT_NE(rec, nullptr);
  }
  void TearDown() override {
    Localize::Clear();
    CoreTest::TearDown();
  }
  // Returns the first notification with this title, or null. The pointer leads into
  // rec->scheduled, so it must not be kept across another pause, which changes that list.
  const PushNotifications::Notification* Scheduled(const std::string& title) const {
    for (auto& n : rec->scheduled)
      if (n.title == title) return &n;
    return nullptr;
  }
  AppManager* app = nullptr;
  PushNotifications::RecordingScheduler* rec = nullptr;
};

TEST_F(ReminderTest, StartUpRegistersTheChannelOnce) {
  ASSERT_EQ(rec->channels.size(), 1u);
  EXPECT_EQ(rec->channels[0].id, "1");
  EXPECT_EQ(rec->channels[0].name, "Default Channel");
  EXPECT_EQ(rec->channels[0].importance, PushNotifications::Importance::High);
  PushNotifications::Init();
  EXPECT_EQ(rec->channels.size(), 1u);
}

TEST_F(ReminderTest, PauseWithNotificationsOffSchedulesNothing) {
  AppManager::saveData.is_push_notification = false;
  // A recovery time is given so that a ticket reminder would be possible too. Only the
  // switched-off setting holds both kinds back.
  AppManager::ticketRecoverTime = [] { return int64_t{1900000000}; };
  Platform::RaisePause(true);
  EXPECT_TRUE(rec->scheduled.empty());
  EXPECT_TRUE(AppManager::saveData.pushDatas.empty());
}

TEST_F(ReminderTest, PauseBeforeAnyHomeAnswerSchedulesOnlyTheDayReminder) {
  AppManager::saveData.is_push_notification = true;
  // The pause reads the clock itself, so its exact moment is unknown. Taking the time before and
  // after it bounds the fire time to one day after some moment between the two.
  DateTime before = DateTime::Now();
  Platform::RaisePause(true);
  DateTime after = DateTime::Now();
  ASSERT_EQ(rec->scheduled.size(), 1u);
  const auto& n = rec->scheduled[0];
  EXPECT_EQ(n.title, "Day title");
  EXPECT_EQ(n.text, "Day body");
  EXPECT_EQ(n.channel, "1");
  EXPECT_EQ(n.smallIcon, "small_icon");
  EXPECT_EQ(n.largeIcon, "large_icon");
  EXPECT_GE(n.fireTime, before.AddDays(1));
  EXPECT_LE(n.fireTime, after.AddDays(1));
  // The scheduled id is kept in the saved record.
  auto stored = AppManager::DataLoad().pushDatas;
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].type, PushNotificationType::day1);
  EXPECT_EQ(stored[0].identifier, std::to_string(n.id));
}

TEST_F(ReminderTest, TicketReminderFiresWhenTheTicketsAreFull) {
  AppManager::saveData.is_push_notification = true;
  // The hook answers in Unix seconds while the scheduler holds a local DateTime, so the time and
  // its kind are checked separately below.
  AppManager::ticketRecoverTime = [] { return int64_t{1900000000}; };
  Platform::RaisePause(true);
  const auto* ticket = Scheduled("Ticket title");
  ASSERT_NE(ticket, nullptr);
  EXPECT_EQ(ticket->text, "Ticket body");
  EXPECT_EQ(ticket->fireTime, ExtensionDateTime::UnixTimeToDateTime(1900000000));
  EXPECT_EQ(ticket->fireTime.kind, DateTimeKind::Local);
  EXPECT_NE(Scheduled("Day title"), nullptr);
}

TEST_F(ReminderTest, PausingTwiceLeavesOneReminderOfEachKind) {
  AppManager::saveData.is_push_notification = true;
  AppManager::ticketRecoverTime = [] { return int64_t{1900000000}; };
  Platform::RaisePause(true);
  // The id is copied out because the second pause replaces the notification. A new id with the
  // count still at two shows that the old reminders were cancelled and scheduled again, not left
  // alone or doubled.
  int firstDayId = Scheduled("Day title")->id;
  Platform::RaisePause(false);  // resuming does nothing
  EXPECT_EQ(rec->scheduled.size(), 2u);
  Platform::RaisePause(true);
  EXPECT_EQ(rec->scheduled.size(), 2u);
  EXPECT_NE(Scheduled("Day title")->id, firstDayId);
  EXPECT_EQ(AppManager::saveData.pushDatas.size(), 2u);
  EXPECT_EQ(AppManager::DataLoad().pushDatas.size(), 2u);
}

TEST_F(ReminderTest, UnreadableStoredIdsDoNotHideLaterOnes) {
  // From an earlier run: an id that cannot be read, then a real one of the same kind.
  AppManager::saveData.pushDatas = {{PushNotificationType::day1, "abc"}, {PushNotificationType::day1, "77"}};
  AppManager::saveData.is_push_notification = true;
  Platform::RaisePause(true);
  EXPECT_EQ(rec->cancelled, (std::vector<int>{77}));
  ASSERT_EQ(AppManager::saveData.pushDatas.size(), 1u);
  EXPECT_EQ(AppManager::saveData.pushDatas[0].identifier, std::to_string(rec->scheduled.at(0).id));
}

TEST_F(ReminderTest, FocusClearsShownNotificationsAndKeepsScheduledOnes) {
  AppManager::saveData.is_push_notification = true;
  Platform::RaisePause(true);
  // Losing focus clears nothing and gaining it clears once. Only notifications already on display
  // go: the pending reminder and its stored id stay, so a later pause can still cancel it.
  Platform::RaiseFocus(false);
  EXPECT_EQ(rec->displayedClears, 0);
  Platform::RaiseFocus(true);
  EXPECT_EQ(rec->displayedClears, 1);
  EXPECT_EQ(rec->scheduled.size(), 1u);
  EXPECT_EQ(AppManager::saveData.pushDatas.size(), 1u);
}

}  // namespace
}  // namespace hl::test
