#include "services/DesktopNotificationScheduler.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace hl {

namespace fs = std::filesystem;

DesktopNotificationScheduler::DesktopNotificationScheduler(std::string file, std::unique_ptr<DesktopNotifier> notifier,
                                                           int64_t nowUnix)
    : file_(std::move(file)), notifier_(std::move(notifier)) {
  Load(nowUnix);
}

void DesktopNotificationScheduler::RegisterChannel(const PushNotifications::Channel&) {
  // The desktop service has no channels; every reminder shows the same way.
}

int DesktopNotificationScheduler::Send(const PushNotifications::Notification& n) {
  Reminder r;
  r.id = nextId_++;
  r.title = n.title;
  r.text = n.text;
  r.channel = n.channel;
  r.fireTime = n.fireTime.unixMilliseconds / 1000;
  auto at = std::upper_bound(pending_.begin(), pending_.end(), r.fireTime,
                             [](int64_t t, const Reminder& x) { return t < x.fireTime; });
  pending_.insert(at, r);
  Store();
  return r.id;
}

void DesktopNotificationScheduler::Cancel(int id) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Reminder& r) { return r.id == id; });
  if (it != pending_.end()) {
    pending_.erase(it);
    Store();
    return;
  }
  auto shown = std::find_if(shown_.begin(), shown_.end(), [id](const Shown& s) { return s.id == id; });
  if (shown != shown_.end()) {
    CloseShown(*shown);
    if (shown->serviceId != 0) shown_.erase(shown);
    Store();
  }
}

void DesktopNotificationScheduler::CancelAll() {
  if (pending_.empty()) return;
  pending_.clear();
  Store();
}

void DesktopNotificationScheduler::CancelAllDisplayed() {
  if (shown_.empty()) return;
  for (Shown& s : shown_) CloseShown(s);
  // Those still waiting for the service's answer are closed when it comes.
  std::erase_if(shown_, [](const Shown& s) { return s.serviceId != 0; });
  Store();
  if (notifier_) notifier_->Process();
}

void DesktopNotificationScheduler::CloseShown(Shown& shown) {
  if (shown.serviceId != 0) {
    if (notifier_) notifier_->Close(shown.serviceId);
  } else {
    shown.closeWhenShown = true;
  }
}

void DesktopNotificationScheduler::Tick(int64_t nowUnix) {
  bool changed = false;
  while (!pending_.empty() && pending_.front().fireTime <= nowUnix) {
    Reminder r = pending_.front();
    pending_.erase(pending_.begin());
    changed = true;
    if (!notifier_) continue;  // kept and fallen due, but there is nowhere to show it
    shown_.push_back(Shown{r.id, 0, false});
    int id = r.id;
    notifier_->Show(r.title, r.text, [this, id](uint32_t serviceId) {
      auto it = std::find_if(shown_.begin(), shown_.end(), [id](const Shown& s) { return s.id == id; });
      if (it == shown_.end()) return;
      if (serviceId == 0) {
        shown_.erase(it);  // the service refused it
      } else if (it->closeWhenShown) {
        notifier_->Close(serviceId);
        shown_.erase(it);
      } else {
        it->serviceId = serviceId;
      }
      Store();
    });
  }
  if (changed) Store();
  if (notifier_) notifier_->Process();
}

void DesktopNotificationScheduler::Load(int64_t nowUnix) {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!j.is_object()) {
    std::fprintf(stderr, "heartline: the reminder file %s could not be read; it starts empty\n", file_.c_str());
    return;
  }
  bool dropped = false;
  if (auto next = j.find("next_id"); next != j.end() && next->is_number_integer()) nextId_ = next->get<int>();
  if (auto list = j.find("pending"); list != j.end() && list->is_array()) {
    for (const auto& e : *list) {
      if (!e.is_object()) continue;
      Reminder r;
      r.id = e.value("id", 0);
      r.title = e.value("title", "");
      r.text = e.value("text", "");
      r.channel = e.value("channel", "");
      r.fireTime = e.value("fire_time", int64_t{0});
      if (r.id <= 0) continue;
      if (r.fireTime < nowUnix) {
        dropped = true;  // fell due while the game was closed
        continue;
      }
      nextId_ = std::max(nextId_, r.id + 1);
      pending_.push_back(r);
    }
  }
  if (auto list = j.find("shown"); list != j.end() && list->is_array()) {
    for (const auto& e : *list) {
      if (!e.is_object()) continue;
      Shown s{e.value("id", 0), e.value("service_id", 0u), false};
      if (s.id <= 0 || s.serviceId == 0) continue;
      nextId_ = std::max(nextId_, s.id + 1);
      shown_.push_back(s);
    }
  }
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Reminder& a, const Reminder& b) { return a.fireTime < b.fireTime; });
  if (dropped) Store();
}

void DesktopNotificationScheduler::Store() const {
  nlohmann::ordered_json j;
  j["next_id"] = nextId_;
  j["pending"] = nlohmann::ordered_json::array();
  for (const Reminder& r : pending_) {
    j["pending"].push_back(
        {{"id", r.id}, {"title", r.title}, {"text", r.text}, {"channel", r.channel}, {"fire_time", r.fireTime}});
  }
  j["shown"] = nlohmann::ordered_json::array();
  for (const Shown& s : shown_) {
    if (s.serviceId != 0) j["shown"].push_back({{"id", s.id}, {"service_id", s.serviceId}});
  }
  // Written beside and renamed over, so a kill never leaves half a file.
  std::string tmp = file_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << j.dump();
    if (!out.flush()) return;
  }
  std::error_code ec;
  fs::rename(tmp, file_, ec);
}

}  // namespace hl
