/*
 * Checks that the desktop messaging service makes a 32-digit hex token, keeps it in its file,
 * replaces an unusable one, and hands it to a subscriber.
 */
#include <gtest/gtest.h>

#include <regex>

#include "services/RemotePushNotifications.h"
#include "support/ServerProcess.h"

namespace hl {
namespace {

using Service = RemotePushNotifications::DesktopMessagingService;

TEST(RemotePush, OneTokenPerInstallation) {
  hltest::TempDir one, two;
  // The service is a temporary that is gone after this statement, so the next one can learn the
  // token only from the file.
  std::string first = Service(one.path() + "/push_token").Token();
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
  EXPECT_EQ(Service(one.path() + "/push_token").Token(), first) << "kept across runs";
  EXPECT_NE(Service(two.path() + "/push_token").Token(), first) << "another installation, another token";

  // A damaged token file gets a fresh token instead of sending garbage.
  hltest::WriteFile(two.path() + "/push_token", "not a token\n");
  std::string fresh = Service(two.path() + "/push_token").Token();
  EXPECT_TRUE(std::regex_match(fresh, std::regex("[0-9a-f]{32}"))) << fresh;
}

TEST(RemotePush, TheStandInRaisesTheTokenAndNoMessage) {
  hltest::TempDir dir;
  Service service(dir.path() + "/push_token");
  std::vector<std::string> tokens, messages;
  // Nothing runs between this call and the checks, so the token handler must be called before
  // Subscribe returns.
  service.Subscribe([&](const std::string&, const std::string& t) { tokens.push_back(t); },
                    [&](const std::string&, const std::string& m) { messages.push_back(m); });
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0], service.Token());
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace hl
