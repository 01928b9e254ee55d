// The reminder rules driven by the window's own events: minimised, restored, focus lost and
// gained, on SDL's dummy video driver through the real loop.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/AppManager.h"
#include "core/Localize.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "services/PushNotifications.h"
#include "support/ServerProcess.h"

namespace hl {
namespace {

// Gives each test a real engine with a window, an AppManager that listens to it and a recording
// scheduler, so a pushed window event takes the same path as in the game.
class WindowLifeEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // Not headless, since the tests need a window and its events.
    Engine::Get().Init(EngineSettings{.headless = false, .recordAudio = true, .windowWidth = 640, .windowHeight = 360});
    Platform::SetPersistentDataPath(temp_.path());
    AppManager::SAVEDATA_PATH = temp_.path() + "/savedata.bytes";
    AppManager::saveData = SaveData{};
    ASSERT_TRUE(Localize::LoadFromText(R"({"item":[
      {"key":"push_day_title","English":"Day"},{"key":"push_day1","English":"Day body"},
      {"key":"push_ticket_title","English":"Tickets"},{"key":"push_ticket_full","English":"Ticket body"}]})"));
    // Setting no scheduler selects the recording one, which the test reads through Recording().
    PushNotifications::SetScheduler(nullptr);
    ASSERT_NE(AppManager::Instance(), nullptr);  // the game's first object: it hears the life events
    PushNotifications::Init();
    Engine::Get().RunFrame();  // the window's own start-up events
  }
  void TearDown() override {
    // Asks only for an existing instance, so that cleaning up after a failed SetUp does not create
    // one. The object is destroyed and swept while the engine is still running.
    if (AppManager* m = AppManager::InstanceIfExists()) {
      m->GetNode()->Destroy();
      SceneManager::SweepDestroyed();
    }
    // This function is static and would otherwise carry over into later tests.
    AppManager::ticketRecoverTime = nullptr;
    Localize::Clear();
    Engine::Get().Shutdown();
  }
  // Runs one frame per event, so the effects of each event are complete before the next is pushed.
  static void Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
    Engine::Get().RunFrame();
  }
  hltest::TempDir temp_;
};

TEST_F(WindowLifeEvents, DriveTheReminderRules) {
  struct Case {
    const char* what;
    bool remindersOn;
    // 0 stands for full tickets, with nothing to remind of; any other value used here is a time
    // still to come.
    int64_t recoverTime;
    std::vector<Uint8> events;
    std::vector<std::string> scheduled;  // titles, in order
    int displayedClears;
  } cases[] = {
      {"minimised while tickets recover", true, 4102444800, {SDL_WINDOWEVENT_MINIMIZED}, {"Day", "Tickets"}, 0},
      {"minimised with full tickets", true, 0, {SDL_WINDOWEVENT_MINIMIZED}, {"Day"}, 0},
      {"minimised with reminders off", false, 4102444800, {SDL_WINDOWEVENT_MINIMIZED}, {}, 0},
      {"minimised twice: one of each kind",
       true,
       4102444800,
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_MINIMIZED},
       {"Day", "Tickets"},
       0},
      {"restored without being minimised", true, 4102444800, {SDL_WINDOWEVENT_RESTORED}, {}, 0},
      {"focus lost", true, 4102444800, {SDL_WINDOWEVENT_FOCUS_LOST}, {}, 0},
      {"back from the task bar: displayed ones cleared, scheduled ones kept",
       true,
       4102444800,
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
       {"Day", "Tickets"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets an empty recorder and save record, but the engine, window and AppManager are
    // shared by all cases.
    PushNotifications::SetScheduler(nullptr);
    PushNotifications::Init();
    AppManager::saveData = SaveData{};
    AppManager::saveData.is_push_notification = c.remindersOn;
    // The function stays installed after this pass of the loop, so it holds its own copy of the
    // time and no reference to the case.
    int64_t recover = c.recoverTime;
    AppManager::ticketRecoverTime = [recover] { return recover; };
    for (Uint8 e : c.events) Window(e);
    // Only a case that ends minimised needs this. Restoring neither schedules nor clears anything,
    // as the case "restored without being minimised" shows, so the counts below are not disturbed.
    if (std::find(c.events.begin(), c.events.end(), SDL_WINDOWEVENT_MINIMIZED) != c.events.end() &&
        c.events.back() == SDL_WINDOWEVENT_MINIMIZED) {
      Window(SDL_WINDOWEVENT_RESTORED);  // leave the window as the next case expects it
    }
    auto* rec = PushNotifications::Recording();
    ASSERT_NE(rec, nullptr);
    std::vector<std::string> titles;
    for (auto& n : rec->scheduled) titles.push_back(n.title);
    // Checks order as well as content. In "minimised twice" the second minimising must replace the
    // first pair: two titles are expected, where plain adding would give four.
    EXPECT_EQ(titles, c.scheduled);
    EXPECT_EQ(rec->displayedClears, c.displayedClears);
    EXPECT_EQ(AppManager::saveData.pushDatas.size(), c.scheduled.size()) << "one stored id per pending reminder";
  }
}

}  // namespace
}  // namespace hl
