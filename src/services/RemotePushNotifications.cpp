/*
 * Obtains a push token from the messaging service in use and passes it to the game server.
 * SetService has to come before Init, which checks the service and subscribes; the desktop service
 * answers at once from inside Subscribe, so OnTokenReceived runs before Init returns. The desktop
 * token is read from its file, or made and written there when the file holds no valid one.
 */
#include "services/RemotePushNotifications.h"

#include <openssl/rand.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Platform.h"
#include "net/ApiPaths.h"
#include "net/PlayerData.h"
#include "net/WebManager.h"

namespace hl {

namespace {

std::unique_ptr<RemotePushNotifications::MessagingService>& ServiceSlot() {
  static std::unique_ptr<RemotePushNotifications::MessagingService> slot;
  return slot;
}

// A token is 16 bytes written as 32 lowercase hex digits; uppercase digits are refused.
bool IsToken(const std::string& s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::string RemotePushNotifications::DesktopMessagingService::Token() {
  {
    std::ifstream in(tokenFile_, std::ios::binary);
    std::string kept;
    // A missing, cut short or altered file falls through to a new token, which then replaces it.
    if (in && std::getline(in, kept) && IsToken(kept)) return kept;
  }
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
  static const char* hex = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // High half first: the byte 0xAF gives index 10, then 15, which is "af".
    token += hex[b >> 4];
    token += hex[b & 15];
  }
  // The token goes to a side file that is then renamed, so a write that breaks off leaves no half
  // token under the real name. The inner block closes the stream before the rename.
  std::string tmp = tokenFile_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!(out << token << '\n') || !out.flush()) return "";
  }
  std::error_code ec;
  std::filesystem::rename(tmp, tokenFile_, ec);
  // A token that could not be kept is not handed out, because the next start would make a
  // different one.
  return ec ? "" : token;
}

void RemotePushNotifications::DesktopMessagingService::Subscribe(
    std::function<void(const std::string&, const std::string&)> onToken,
    std::function<void(const std::string&, const std::string&)> /*onMessage: never raised on the desktop*/) {
  std::string token = Token();
  if (!token.empty() && onToken) onToken("desktop", token);
}

void RemotePushNotifications::SetService(std::unique_ptr<MessagingService> service) {
  ServiceSlot() = std::move(service);
  // The old service is gone by now, so `app` must not keep pointing at it; clearing isInit lets
  // Init() start the new one.
  isInit = isAvailable = false;
  app = nullptr;
}

void RemotePushNotifications::Init() {
  // Only a game started by the application has a messaging service; a screen tested on its own has
  // none, and starts nothing.
  if (isInit || !ServiceSlot()) return;
  // Set before the check, so a service that fails it is not asked again until SetService installs
  // one.
  isInit = true;
  if (ServiceSlot()->CheckDependencies()) {
    app = ServiceSlot().get();
    isAvailable = true;
  }
  if (isAvailable) app->Subscribe(&OnTokenReceived, &OnMessageReceived);
}

void RemotePushNotifications::OnTokenReceived(const std::string& /*sender*/, const std::string& token) {
  WebManager* web = WebManager::Instance();
  // Without a web manager the token is dropped here; nothing keeps it for a later try.
  if (!web) return;
  web->Call(ApiPaths::PlayerPushToken, [](const PlayerData&) {}, {{"token", token}});
}

void RemotePushNotifications::OnMessageReceived(const std::string&, const std::string&) {}

}  // namespace hl
