#pragma once
// The start-up of remote push messages. The desktop has no push messaging, so the service behind it
// is a stand-in: it hands out one token per installation (kept in the data folder) and never
// delivers a message. The token is registered with the game server, which keeps it for the account.
#include <functional>
#include <memory>
#include <string>

namespace hl {

class RemotePushNotifications {
 public:
  // What the game needs of a push messaging service.
  class MessagingService {
   public:
    virtual ~MessagingService() = default;
    // Whether the service can be used here.
    virtual bool CheckDependencies() = 0;
    // Subscribes to the token (raised at once when the service has one) and message events.
    virtual void Subscribe(std::function<void(const std::string& sender, const std::string& token)> onToken,
                           std::function<void(const std::string& sender, const std::string& message)> onMessage) = 0;
  };

  // The desktop stand-in: a random token made once per installation, kept in `tokenFile`.
  class DesktopMessagingService : public MessagingService {
   public:
    explicit DesktopMessagingService(std::string tokenFile) : tokenFile_(std::move(tokenFile)) {}
    bool CheckDependencies() override { return true; }
    void Subscribe(std::function<void(const std::string&, const std::string&)> onToken,
                   std::function<void(const std::string&, const std::string&)> onMessage) override;
    // The installation's token, made and kept on first use ("" when it cannot be kept).
    std::string Token();

   private:
    std::string tokenFile_;
  };

  inline static bool isInit = false;
  inline static bool isAvailable = false;
  inline static MessagingService* app = nullptr;

  // Starts the service once per process (after the home record arrived, so the account exists).
  static void Init();
  // Registers the token with the game server ("api/player/push_token.json").
  static void OnTokenReceived(const std::string& sender, const std::string& token);
  // Messages are not delivered on the desktop; nothing to do.
  static void OnMessageReceived(const std::string& sender, const std::string& message);

  // The service in use; none (and Init does nothing) until the application sets one.
  static void SetService(std::unique_ptr<MessagingService> service);
};

}  // namespace hl
