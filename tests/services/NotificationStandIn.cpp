#include "services/NotificationStandIn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace hltest {

SessionBus::SessionBus() {
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Its complaints (it may not raise its file limit in a sandbox) are not the test's business.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"};
  std::vector<char*> argv;
  // `argv` points into the strings of `args`, so `args` must stay unchanged until the spawn has
  // returned.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write end, or `read` below would not see end of file if the daemon
  // died early.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return;
  }
  pid_ = pid;
  // The daemon prints its address once it listens.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The address may arrive in pieces, so collect until a newline. Polling in 200 ms steps lets the
  // deadline be checked even when nothing arrives.
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[512];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  auto end = line.find('\n');
  // Only a complete line counts; otherwise `address_` stays empty, while `pid_` is set and the
  // destructor still stops the daemon.
  if (end != std::string::npos) address_ = line.substr(0, end);
}

SessionBus::~SessionBus() {
  // This check matters: `kill` with -1 would signal every process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

NotificationStandIn::NotificationStandIn(const std::string& busAddress) {
  if (busAddress.empty()) return;
  if (sd_bus_new(&bus_) < 0) return;
  sd_bus_set_address(bus_, busAddress.c_str());
  sd_bus_set_bus_client(bus_, 1);
  if (sd_bus_start(bus_) < 0) return;
  // Static because sd-bus keeps using the table after registration and does not copy it.
  static sd_bus_vtable table[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &NotificationStandIn::OnNotify, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("CloseNotification", "u", "", &NotificationStandIn::OnClose, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};
  if (sd_bus_add_object_vtable(bus_, &slot_, "/org/freedesktop/Notifications", "org.freedesktop.Notifications", table,
                               this) < 0)
    return;
  // The name is claimed last, so a client that finds the service also finds its object.
  if (sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) < 0) return;
  ready_ = true;
  thread_ = std::thread([this] { Serve(); });
}

NotificationStandIn::~NotificationStandIn() {
  // The thread uses `bus_`, so it must be joined before the bus is released. After a constructor
  // that returned early the pointers may be null, which both sd-bus calls accept.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  sd_bus_slot_unref(slot_);
  sd_bus_flush_close_unref(bus_);
}

void NotificationStandIn::Serve() {
  while (!stop_) {
    int r = sd_bus_process(bus_, nullptr);
    if (r < 0) break;
    // More messages may be queued, so go on processing until nothing is left and only then wait,
    // for at most 50 ms.
    if (r > 0) continue;
    sd_bus_wait(bus_, 50'000);  // wakes on the next message, or to look at stop_
  }
}

int NotificationStandIn::OnNotify(sd_bus_message* m, void* userdata, sd_bus_error*) {
  auto* self = static_cast<NotificationStandIn*>(userdata);
  const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
  uint32_t replaces = 0;
  // Reads the first five arguments only; actions, hints and timeout stay unread. `replaces` is not
  // acted on, so every call adds an entry with a new id.
  int r = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
  if (r < 0) return r;
  uint32_t id;
  {
    std::lock_guard lock(self->mutex_);
    id = self->nextId_++;
    self->shown_.push_back(Shown{id, app, summary, body});
  }
  self->changed_.notify_all();
  return sd_bus_reply_method_return(m, "u", id);
}

int NotificationStandIn::OnClose(sd_bus_message* m, void* userdata, sd_bus_error*) {
  auto* self = static_cast<NotificationStandIn*>(userdata);
  uint32_t id = 0;
  int r = sd_bus_message_read(m, "u", &id);
  if (r < 0) return r;
  {
    std::lock_guard lock(self->mutex_);
    // Records the id as asked, without checking that it was ever shown.
    self->closed_.push_back(id);
  }
  self->changed_.notify_all();
  return sd_bus_reply_method_return(m, "");
}

std::vector<NotificationStandIn::Shown> NotificationStandIn::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<uint32_t> NotificationStandIn::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool NotificationStandIn::WaitFor(
    const std::function<bool(const std::vector<Shown>&, const std::vector<uint32_t>&)>& cond) {
  std::unique_lock lock(mutex_);
  // `cond` runs with the mutex held, so it must use its arguments and not call shown() or
  // closed(), which would lock again. It is tested before any waiting; the result is false if it
  // still fails after 5 s.
  return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return cond(shown_, closed_); });
}

}  // namespace hltest
