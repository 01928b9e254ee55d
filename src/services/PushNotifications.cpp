/*
 * Schedules local reminders through a replaceable scheduler and remembers their ids, as text, in
 * the save record. Going to the background runs OnApplicationPause, which calls SetNotification
 * for each reminder that applies; that drops the stored reminder of the same kind, sends the new
 * one, then stores its id and saves. Coming to the front clears only what is already displayed.
 * All state is static: the scheduler slot, the isInit flag and the save record's pushDatas list.
 */
#include "services/PushNotifications.h"

#include <charconv>

#include "core/AppManager.h"
#include "core/ExtensionDateTime.h"

namespace hl {

namespace {

// Built on first use, so the slot is ready whenever it is first asked for. It never holds null,
// because SetScheduler turns null into a recording scheduler; GetScheduler relies on that when it
// dereferences.
std::unique_ptr<PushNotifications::Scheduler>& SchedulerSlot() {
  static std::unique_ptr<PushNotifications::Scheduler> slot = std::make_unique<PushNotifications::RecordingScheduler>();
  return slot;
}

// Accepts a whole decimal number only: "12" gives 12, while "", " 12", "12x" and a value too large
// for int fail. Use `id` only when the answer is true, since "12x" still writes 12 to it.
bool ParseId(const std::string& text, int& id) {
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, id);
  return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

}  // namespace

int PushNotifications::RecordingScheduler::Send(const Notification& notification) {
  Notification n = notification;
  // The counter overwrites the caller's id, so the first notification gets 1 and the next 2.
  n.id = nextId++;
  scheduled.push_back(n);
  return n.id;
}

void PushNotifications::RecordingScheduler::Cancel(int id) {
  cancelled.push_back(id);
  for (auto it = scheduled.begin(); it != scheduled.end(); ++it) {
    if (it->id == id) {
      scheduled.erase(it);
      // The erase invalidates the iterator, so the loop has to end here; ids are unique, so there
      // is no second match.
      return;
    }
  }
}

PushNotifications::Scheduler& PushNotifications::GetScheduler() { return *SchedulerSlot(); }

void PushNotifications::SetScheduler(std::unique_ptr<Scheduler> scheduler) {
  SchedulerSlot() = scheduler ? std::move(scheduler) : std::make_unique<RecordingScheduler>();
  isInit = false;  // the new scheduler has no channel yet
}

PushNotifications::RecordingScheduler* PushNotifications::Recording() {
  return dynamic_cast<RecordingScheduler*>(SchedulerSlot().get());
}

void PushNotifications::Init() {
  // Kept apart from isInit, which SetScheduler resets: a later Init() then registers the channel
  // with the new scheduler without adding the listeners a second time.
  static bool lifeHooked = false;
  if (!lifeHooked) {
    lifeHooked = true;
    AppManager::PauseListeners().push_back([](bool paused) { OnApplicationPause(paused); });
    AppManager::FocusListeners().push_back([](bool focused) { OnApplicationFocus(focused); });
  }
  if (isInit) return;
  isInit = true;
  GetScheduler().RegisterChannel({category, "Default Channel", Importance::High, "Default notifications"});
}

void PushNotifications::OnApplicationPause(bool paused) {
  if (!paused || !AppManager::saveData.is_push_notification) return;
  SetNotification(AppManager::GetLocalizeText("push_day_title"), AppManager::GetLocalizeText("push_day1"),
                  DateTime::Now().AddDays(1), TYPE::day1);
  // The hook may be unset; that counts as 0, and any time below 1 schedules no ticket reminder.
  int64_t recoverTime = AppManager::ticketRecoverTime ? AppManager::ticketRecoverTime() : 0;
  if (recoverTime >= 1) {
    SetNotification(AppManager::GetLocalizeText("push_ticket_title"), AppManager::GetLocalizeText("push_ticket_full"),
                    ExtensionDateTime::UnixTimeToDateTime(recoverTime), TYPE::ticket_full);
  }
}

void PushNotifications::OnApplicationFocus(bool focused) {
  if (focused) DeleteAllNotification();
}

void PushNotifications::Tick(int64_t nowUnix) { GetScheduler().Tick(nowUnix); }

bool PushNotifications::ForgetType(TYPE type) {
  // Every entry of the kind goes, not only the first: an entry whose id cannot be read can never be
  // cancelled, and must not hide a later entry of the same kind that can.
  auto& list = AppManager::saveData.pushDatas;
  bool changed = false;
  for (auto it = list.begin(); it != list.end();) {
    if (it->type != type) {
      ++it;
      continue;
    }
    int id = 0;
    if (ParseId(it->identifier, id)) GetScheduler().Cancel(id);
    // erase answers the next entry, so the iterator moves forward by itself only for entries that
    // are kept.
    it = list.erase(it);
    changed = true;
  }
  return changed;
}

void PushNotifications::SetNotification(const std::string& title, const std::string& body, const DateTime& fireTime,
                                        TYPE type) {
  // Runs before Send and push_back, otherwise it would cancel the new reminder too. Its answer is
  // not needed because the record is saved below in any case.
  ForgetType(type);
  Notification n;
  n.title = title;
  n.text = body;
  n.fireTime = fireTime;
  n.smallIcon = "small_icon";
  n.largeIcon = "large_icon";
  n.channel = category;
  int id = GetScheduler().Send(n);
  AppManager::saveData.pushDatas.push_back(PushData{type, std::to_string(id)});
  AppManager::DataSave();
}

void PushNotifications::DeleteScheduledNotificationByType(TYPE type) {
  // Writes the save record only if an entry was really removed.
  if (ForgetType(type)) AppManager::DataSave();
}

void PushNotifications::DeleteAllNotification() { GetScheduler().CancelAllDisplayed(); }

void PushNotifications::DeleteAllScheduledNotification() {
  // Cancels at the scheduler as a whole rather than id by id, so entries with an unreadable id are
  // covered too.
  GetScheduler().CancelAll();
  AppManager::saveData.pushDatas.clear();
  AppManager::DataSave();
}

}  // namespace hl
