#pragma once
// Local reminder notifications. At most one reminder of each kind is pending: scheduling a kind
// cancels the earlier one, found through the ids kept in the save record's pushDatas. The platform's
// scheduler sits behind an interface: a game in a window uses the desktop one
// (DesktopNotificationScheduler), headless runs and tests the recording one.
//
// The reminder rules follow the application's life events: Init() subscribes to the application
// manager's pause and focus events.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/SaveData.h"

namespace hl {

class PushNotifications {
 public:
  using TYPE = PushNotificationType;  // errand 0, day1 1, ticket_full 2
  using PushData = hl::PushData;

  enum class Importance { Low, Default, High };

  struct Channel {
    std::string id, name;
    Importance importance = Importance::Default;
    std::string description;
  };

  struct Notification {
    int id = 0;
    std::string title, text;
    DateTime fireTime;
    std::string smallIcon, largeIcon, channel;
  };

  // What the game needs of the platform's local notification scheduler.
  class Scheduler {
   public:
    virtual ~Scheduler() = default;
    virtual void RegisterChannel(const Channel& channel) = 0;
    // Schedules a notification (its `id` is ignored) and answers the scheduler's id for it.
    virtual int Send(const Notification& notification) = 0;
    virtual void Cancel(int id) = 0;
    virtual void CancelAll() = 0;
    virtual void CancelAllDisplayed() = 0;
    // Called about once a second with the time: a scheduler that has to deliver reminders itself
    // shows those that fell due.
    virtual void Tick(int64_t /*nowUnix*/) {}
  };

  // Keeps what would be scheduled, for the desktop build (which has no reminders) and for tests.
  class RecordingScheduler : public Scheduler {
   public:
    void RegisterChannel(const Channel& channel) override { channels.push_back(channel); }
    int Send(const Notification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override { scheduled.clear(); }
    void CancelAllDisplayed() override { ++displayedClears; }

    std::vector<Channel> channels;
    std::vector<Notification> scheduled;  // pending, in scheduling order
    std::vector<int> cancelled;           // ids asked to be cancelled
    int displayedClears = 0;
    int nextId = 1;
  };

  inline static bool isInit = false;
  inline static const std::string category = "1";  // the channel id

  // Registers the channel and subscribes to the application's life events, once per process.
  static void Init();
  // The scheduling rules: going to the background schedules the come-back and tickets-full
  // reminders (when the player allows reminders); coming back removes the displayed ones.
  static void OnApplicationPause(bool paused);
  static void OnApplicationFocus(bool focused);
  // Lets the scheduler deliver what fell due (the desktop scheduler shows reminders itself).
  static void Tick(int64_t nowUnix);
  // Replaces the pending reminder of this kind and stores the new id in the save record.
  static void SetNotification(const std::string& title, const std::string& body, const DateTime& fireTime,
                              TYPE type);
  static void DeleteScheduledNotificationByType(TYPE type);
  // Removes every notification shown on the device; pending ones stay.
  static void DeleteAllNotification();
  static void DeleteAllScheduledNotification();

  // The scheduler in use (a RecordingScheduler until another is set).
  static Scheduler& GetScheduler();
  static void SetScheduler(std::unique_ptr<Scheduler> scheduler);
  // The recording scheduler, when that is the one in use.
  static RecordingScheduler* Recording();

 private:
  // Cancels and forgets every stored reminder of the kind; answers whether the record changed.
  static bool ForgetType(TYPE type);
};

}  // namespace hl
