// Reminders delivered through a real session bus to a notification service stand-in, and kept in
// the data folder across runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/AppManager.h"
#include "core/ExtensionDateTime.h"
#include "engine/DesktopNotifier.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "services/DesktopNotificationScheduler.h"
#include "services/NotificationStandIn.h"
#include "services/PushNotifications.h"
#include "support/ServerProcess.h"

namespace hl {
namespace {

using hltest::NotificationStandIn;

constexpr int64_t kNow = 1'900'000'000;

// Takes `fireTime` in seconds and multiplies by 1000 for DateTime. The body is derived from the
// title, so a test can check both from one string.
PushNotifications::Notification Reminder(const std::string& title, int64_t fireTime) {
  PushNotifications::Notification n;
  n.title = title;
  n.text = title + " body";
  n.fireTime = DateTime{fireTime * 1000, DateTimeKind::Utc};
  n.channel = "1";
  return n;
}

// Each test gets its own bus and service, so nothing one test shows is seen by another.
class DesktopReminders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bus_.address().empty()) GTEST_SKIP() << "dbus-daemon could not be started";
    service_ = std::make_unique<NotificationStandIn>(bus_.address());
    ASSERT_TRUE(service_->ready());
    // `ConnectSessionBus` is given no address and finds the bus through this variable, so it must
    // be set before Scheduler() is called.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().c_str(), 1);
    file_ = temp_.path() + "/reminders.json";
  }
  // Keeps later tests in the same process from looking for a bus that ends with this fixture.
  void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

  // Each call opens its own connection but uses the same `file_`, so two calls in one test act as
  // two runs of the game. `now` is the time at which that run starts.
  std::unique_ptr<DesktopNotificationScheduler> Scheduler(int64_t now) {
    std::string why;
    auto notifier = DesktopNotifier::ConnectSessionBus("heartline", &why);
    EXPECT_NE(notifier, nullptr) << why;
    return std::make_unique<DesktopNotificationScheduler>(file_, std::move(notifier), now);
  }
  // Lets the scheduler send and hear its answers.
  static void Settle(DesktopNotificationScheduler& s) { s.Notifier()->Flush(2000); }

  // What SetNotification needs: a save record and a place to write it.
  void CoreTestEngine() {
    // The engine is shared by the whole process, so it is started only if an earlier test has not
    // done so.
    if (!Engine::Get().IsInitialised()) Engine::Get().Init(EngineSettings{.noVideo = true});
    Platform::SetPersistentDataPath(temp_.path());
    AppManager::SAVEDATA_PATH = temp_.path() + "/savedata.bytes";
    // The save record is static too, and would otherwise bring along the notification ids of an
    // earlier test.
    AppManager::saveData = SaveData{};
  }

  size_t ShownCount() const { return service_->shown().size(); }

  hltest::SessionBus bus_;
  hltest::TempDir temp_;
  std::unique_ptr<NotificationStandIn> service_;
  std::string file_;
};

TEST_F(DesktopReminders, AReminderIsShownOnceWhenItFallsDue) {
  auto s = Scheduler(kNow);
  s->Send(Reminder("Come back", kNow + 3));
  s->Tick(kNow);
  s->Tick(kNow + 2);
  Settle(*s);
  EXPECT_EQ(ShownCount(), 0u) << "not before its time";

  s->Tick(kNow + 3);
  Settle(*s);
  ASSERT_TRUE(service_->WaitFor([](auto& shown, auto&) { return shown.size() == 1; }));
  auto shown = service_->shown();
  EXPECT_EQ(shown[0].app, "heartline");
  EXPECT_EQ(shown[0].summary, "Come back");
  EXPECT_EQ(shown[0].body, "Come back body");

  s->Tick(kNow + 4);
  s->Tick(kNow + 500);
  Settle(*s);
  EXPECT_EQ(ShownCount(), 1u) << "shown once";
  EXPECT_TRUE(s->Pending().empty());
}

TEST_F(DesktopReminders, CancellingAKindRemovesItWhetherPendingOrShown) {
  CoreTestEngine();
  // The scheduler is handed over here and `s` only refers to it, so `s` must not be used after
  // SetScheduler(nullptr) at the end. The cast gives access to Tick and Notifier.
  PushNotifications::SetScheduler(Scheduler(kNow));
  auto& s = static_cast<DesktopNotificationScheduler&>(PushNotifications::GetScheduler());

  // Pending: cancelled before its time, it never shows.
  PushNotifications::SetNotification("Tickets", "full", ExtensionDateTime::UnixTimeToDateTime(kNow + 5),
                                     PushNotifications::TYPE::ticket_full);
  PushNotifications::DeleteScheduledNotificationByType(PushNotifications::TYPE::ticket_full);
  // Five seconds past the due time, so a reminder that had survived the cancelling would be shown
  // now.
  s.Tick(kNow + 10);
  Settle(s);
  EXPECT_EQ(ShownCount(), 0u);

  // Shown: cancelling its kind takes it off the desktop.
  PushNotifications::SetNotification("Come back", "a day", ExtensionDateTime::UnixTimeToDateTime(kNow + 20),
                                     PushNotifications::TYPE::day1);
  s.Tick(kNow + 20);
  Settle(s);
  ASSERT_TRUE(service_->WaitFor([](auto& shown, auto&) { return shown.size() == 1; }));
  // The service chooses this id and the scheduler has its own numbering, so closing works only if
  // the scheduler remembers which service id belongs to which reminder.
  uint32_t serviceId = service_->shown()[0].id;
  PushNotifications::DeleteScheduledNotificationByType(PushNotifications::TYPE::day1);
  s.Tick(kNow + 21);
  EXPECT_TRUE(service_->WaitFor([&](auto&, auto& closed) { return closed == std::vector<uint32_t>{serviceId}; }));
  EXPECT_TRUE(AppManager::saveData.pushDatas.empty());
  PushNotifications::SetScheduler(nullptr);
}

TEST_F(DesktopReminders, ComingBackClearsTheDisplayedRemindersAndKeepsThePendingOnes) {
  CoreTestEngine();
  PushNotifications::SetScheduler(Scheduler(kNow));
  PushNotifications::Init();
  auto& s = static_cast<DesktopNotificationScheduler&>(PushNotifications::GetScheduler());
  s.Send(Reminder("First", kNow + 1));
  s.Send(Reminder("Second", kNow + 2));
  s.Send(Reminder("Later", kNow + 3600));
  // One tick must show every reminder that is due: "First" is a second late, "Second" is due
  // exactly now and "Later" has to wait.
  s.Tick(kNow + 2);
  Settle(s);
  ASSERT_TRUE(service_->WaitFor([](auto& shown, auto&) { return shown.size() == 2; }));

  AppManager::OnApplicationFocus(true);
  EXPECT_TRUE(service_->WaitFor([](auto&, auto& closed) { return closed.size() == 2; }));
  auto shown = service_->shown();
  auto closed = service_->closed();
  // Compared as sets, because the order in which the two are closed does not matter.
  EXPECT_EQ(std::set<uint32_t>(closed.begin(), closed.end()), (std::set<uint32_t>{shown[0].id, shown[1].id}));
  ASSERT_EQ(s.Pending().size(), 1u);
  EXPECT_EQ(s.Pending()[0].title, "Later");
  PushNotifications::SetScheduler(nullptr);
}

// The reminders outlive the game in the data folder: one that falls due while the game runs again
// is shown, one that fell due while it was closed is dropped.
TEST_F(DesktopReminders, RemindersAreKeptAcrossRunsAndThoseDueWhileClosedAreDropped) {
  // The reminder is due at kNow + 10. A restart in that very second still keeps it, and one second
  // later it is dropped.
  struct Case {
    const char* what;
    int64_t restartAt;
    size_t pendingAfterRestart;
  } cases[] = {
      {"restarted before it is due", kNow + 5, 1},
      {"restarted exactly when due", kNow + 10, 1},
      {"restarted after it fell due", kNow + 11, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file_);
    size_t shownBefore = ShownCount();
    {
      auto first = Scheduler(kNow);
      first->Send(Reminder("Kept", kNow + 10));
    }  // the game quits
    auto second = Scheduler(c.restartAt);
    EXPECT_EQ(second->Pending().size(), c.pendingAfterRestart);
    // Past kNow + 10 in every case, so a reminder that should have been dropped would show itself
    // here.
    second->Tick(c.restartAt + 100);
    Settle(*second);
    if (c.pendingAfterRestart > 0) {
      EXPECT_TRUE(service_->WaitFor([&](auto& shown, auto&) { return shown.size() == shownBefore + 1; }));
    } else {
      EXPECT_EQ(ShownCount(), shownBefore);
    }
    // An id handed out before the restart is never handed out again.
    EXPECT_GT(second->Send(Reminder("Next", kNow + 9999)), 1);
  }
}

TEST(DesktopRemindersWithoutBus, AreRecordedAndTheGameRunsOn) {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/heartline-test-bus", 1);
  std::string why;
  auto notifier = DesktopNotifier::ConnectSessionBus("heartline", &why);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // sd-bus connects lazily on some versions: either there is no notifier, or showing fails cleanly.
  hltest::TempDir temp;
  // The notifier may be null here, and the scheduler must accept that.
  DesktopNotificationScheduler s(temp.path() + "/reminders.json", std::move(notifier), kNow);
  s.Send(Reminder("Nowhere", kNow + 1));
  s.Tick(kNow + 1);
  if (s.Notifier()) s.Notifier()->Flush(2000);
  s.Tick(kNow + 2);
  // The reminder leaves the pending list although it could not be shown, so it is not tried again
  // on every tick.
  EXPECT_TRUE(s.Pending().empty());
  EXPECT_EQ(s.ShownCount(), 0u) << "nothing counts as shown";
}

TEST(DesktopRemindersFile, ADamagedFileStartsEmpty) {
  hltest::TempDir temp;
  std::string file = temp.path() + "/reminders.json";
  // The JSON breaks off inside its first entry. The temporary stream closes at the end of this
  // statement, so the text is on disk before the scheduler reads it.
  std::ofstream(file) << "{\"pending\": [ {\"id\": \"x\"";
  DesktopNotificationScheduler s(file, nullptr, kNow);
  EXPECT_TRUE(s.Pending().empty());
  EXPECT_EQ(s.Send(Reminder("Fresh", kNow + 60)), 1);
  // `s` is still alive at this point, so this passes only if Send writes the file at once and does
  // not leave it to the destructor.
  DesktopNotificationScheduler again(file, nullptr, kNow);
  ASSERT_EQ(again.Pending().size(), 1u);
  EXPECT_EQ(again.Pending()[0].title, "Fresh");
}

}  // namespace
}  // namespace hl
