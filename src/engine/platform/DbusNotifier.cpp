// The freedesktop notification interface (org.freedesktop.Notifications) over sd-bus. Calls are
// asynchronous; their answers arrive in Process().
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstring>
#include <list>

#include "engine/DesktopNotifier.h"

namespace hl {

namespace {

// Shows and closes desktop notifications over the user's session bus, reporting the id the service
// assigns. Show stores a Pending entry and passes its address with the call; the answer reaches
// OnShown only while Process or Flush runs the bus. OnShown then removes the entry and hands the
// id to the callback, with 0 meaning failure.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

class DbusNotifier : public DesktopNotifier {
 public:
  DbusNotifier(sd_bus* bus, std::string appName) : bus_(bus), appName_(std::move(appName)) {}

  // The bus goes first: calls still waiting for an answer are dropped with it, never called back.
  ~DbusNotifier() override { sd_bus_flush_close_unref(bus_); }

  void Show(const std::string& title, const std::string& body, ShownCallback shown) override {
    pending_.push_back(Pending{this, std::move(shown)});
    Pending& p = pending_.back();
    // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout); the
    // call's slot floats, owned by the bus.
    int r = sd_bus_call_method_async(bus_, nullptr, kService, kPath, kInterface, "Notify", &DbusNotifier::OnShown, &p,
                                     "susssasa{sv}i", appName_.c_str(), 0u, "", title.c_str(), body.c_str(), 0, 0, -1);
    // A call that could not be queued gets no answer, so the entry is dropped and the callback
    // runs with 0 before Show returns.
    if (r < 0) {
      ShownCallback done = std::move(p.shown);
      pending_.pop_back();
      if (done) done(0);
    }
  }

  void Close(uint32_t serviceId) override {
    // 0 is the id reported for a failed Show, so there is nothing to close.
    if (serviceId == 0) return;
    sd_bus_call_method_async(bus_, nullptr, kService, kPath, kInterface, "CloseNotification", nullptr, nullptr, "u",
                             serviceId);
  }

  void Process() override {
    // A positive result means something was handled and more may be waiting; 0 or an error ends
    // the loop.
    while (sd_bus_process(bus_, nullptr) > 0) {
    }
  }

  // Waits for outstanding Show answers until the deadline; Close calls are written out but not
  // waited for, since they leave no entry in pending_.
  void Flush(int timeoutMs) override {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    sd_bus_flush(bus_);
    Process();
    while (!pending_.empty() && std::chrono::steady_clock::now() < until) {
      auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now());
      // The deadline can pass after the loop's check; a negative remainder cast to unsigned would
      // become an enormous wait, so it is held at 0.
      sd_bus_wait(bus_, static_cast<uint64_t>(left.count() > 0 ? left.count() : 0));
      Process();
    }
  }

 private:
  struct Pending {
    DbusNotifier* self;
    ShownCallback shown;
  };

  static int OnShown(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* p = static_cast<Pending*>(userdata);
    uint32_t id = 0;
    if (!sd_bus_message_is_method_error(m, nullptr)) {
      if (sd_bus_message_read(m, "u", &id) < 0) id = 0;
    }
    // Both are taken out first because erasing the entry frees p.
    DbusNotifier* self = p->self;
    ShownCallback done = std::move(p->shown);
    for (auto it = self->pending_.begin(); it != self->pending_.end(); ++it) {
      if (&*it == p) {
        self->pending_.erase(it);
        break;
      }
    }
    // Runs last, with the list already settled, so the callback may call Show again.
    if (done) done(id);
    return 0;
  }

  sd_bus* bus_;
  std::string appName_;
  std::list<Pending> pending_;  // stable addresses: each is the userdata of its call
};

}  // namespace

std::unique_ptr<DesktopNotifier> DesktopNotifier::ConnectSessionBus(const std::string& appName, std::string* why) {
  sd_bus* bus = nullptr;
  int r = sd_bus_open_user(&bus);
  if (r < 0) {
    // sd-bus returns errors as negative errno values, hence the sign change.
    if (why) *why = std::string("no session bus (") + std::strerror(-r) + ")";
    return nullptr;
  }
  return std::make_unique<DbusNotifier>(bus, appName);
}

}  // namespace hl
