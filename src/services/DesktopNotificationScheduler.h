#pragma once
// Reminders on the desktop. The desktop has no scheduler of its own that outlives the game, so the
// game keeps the pending reminders with their fire times in a file of the data folder and shows
// each through the desktop's notification service when it falls due while the game runs. A
// reminder that fell due while the game was closed is dropped when the game starts: a come-back
// reminder shown the moment the player came back would be noise.
//
// Without a notification service (no session bus) reminders are still kept and fall due; they are
// only not shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/DesktopNotifier.h"
#include "services/PushNotifications.h"

namespace hl {

class DesktopNotificationScheduler : public PushNotifications::Scheduler {
 public:
  struct Reminder {
    int id = 0;
    std::string title, text, channel;
    int64_t fireTime = 0;  // Unix seconds
  };

  // Reads the reminders kept in `file` (dropping those due before `nowUnix`). `notifier` may be
  // null.
  DesktopNotificationScheduler(std::string file, std::unique_ptr<DesktopNotifier> notifier, int64_t nowUnix);

  void RegisterChannel(const PushNotifications::Channel& channel) override;
  int Send(const PushNotifications::Notification& notification) override;
  // Cancels a pending reminder, or takes a shown one off the desktop.
  void Cancel(int id) override;
  void CancelAll() override;
  void CancelAllDisplayed() override;

  // Shows every reminder due by `nowUnix` and handles the service's answers; cheap when nothing is
  // due.
  void Tick(int64_t nowUnix) override;

  const std::vector<Reminder>& Pending() const { return pending_; }
  size_t ShownCount() const { return shown_.size(); }
  DesktopNotifier* Notifier() const { return notifier_.get(); }

 private:
  struct Shown {
    int id = 0;
    uint32_t serviceId = 0;  // 0 while the service has not answered yet
    bool closeWhenShown = false;
  };

  void Load(int64_t nowUnix);
  void Store() const;
  void CloseShown(Shown& shown);

  std::string file_;
  std::unique_ptr<DesktopNotifier> notifier_;
  std::vector<Reminder> pending_;  // in fire-time order
  std::vector<Shown> shown_;
  int nextId_ = 1;
};

}  // namespace hl
