#pragma once
// A private session bus (dbus-daemon started for the test) with a small stand-in for the desktop's
// notification service on it, which records what it is sent.
#include <systemd/sd-bus.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hltest {

class SessionBus {
 public:
  SessionBus();  // starts dbus-daemon --session; address() is empty when it could not start
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;
  const std::string& address() const { return address_; }

 private:
  int pid_ = -1;
  std::string address_;
};

class NotificationStandIn {
 public:
  struct Shown {
    uint32_t id = 0;
    std::string app, summary, body;
  };

  explicit NotificationStandIn(const std::string& busAddress);
  ~NotificationStandIn();
  bool ready() const { return ready_; }

  std::vector<Shown> shown() const;
  std::vector<uint32_t> closed() const;
  // Waits (on the service's own events, up to a few seconds) until `cond` holds of what it saw.
  bool WaitFor(const std::function<bool(const std::vector<Shown>&, const std::vector<uint32_t>&)>& cond);

 private:
  static int OnNotify(sd_bus_message* m, void* self, sd_bus_error* error);
  static int OnClose(sd_bus_message* m, void* self, sd_bus_error* error);
  void Serve();

  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  bool ready_ = false;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Shown> shown_;
  std::vector<uint32_t> closed_;
  uint32_t nextId_ = 41;
};

}  // namespace hltest
