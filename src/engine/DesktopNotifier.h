#pragma once
// The desktop's notification service: shows a notification now and takes it away again. Timing is
// the caller's business; this only speaks to the service. The real one is the freedesktop
// notification interface on the session bus; everything runs on the main thread, and answers are
// handled by Process(), which never blocks.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace hl {

class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;

  // The service's id of a shown notification; 0 when it could not be shown.
  using ShownCallback = std::function<void(uint32_t serviceId)>;

  virtual void Show(const std::string& title, const std::string& body, ShownCallback shown) = 0;
  virtual void Close(uint32_t serviceId) = 0;
  // Sends what is queued and handles the answers that arrived; never waits.
  virtual void Process() = 0;
  // Sends everything queued and waits up to `timeoutMs` for the answers (for shutdown and tests).
  virtual void Flush(int timeoutMs) = 0;

  // The notification service of the session bus named by DBUS_SESSION_BUS_ADDRESS (or the user's
  // default bus); null, with the reason in `why`, when there is no session bus.
  static std::unique_ptr<DesktopNotifier> ConnectSessionBus(const std::string& appName, std::string* why);
};

}  // namespace hl
