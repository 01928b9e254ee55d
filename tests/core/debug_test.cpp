// The logging facade: silent without listeners, delivers to an overlay that subscribed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/Debug.h"

namespace hl {
namespace {

TEST(Debug, SubscribedOverlayReceivesMessagesUntilItLeaves) {
  std::vector<std::pair<LogType, std::string>> got;
  // The id returned here is what ends the subscription. Of the calls that follow, the passing
  // assertion and the error logged after leaving deliver nothing, which leaves four messages.
  int id = Debug::Subscribe([&](LogType t, const std::string& m) { got.emplace_back(t, m); });
  Debug::Log("plain");
  // Marks are filled by index, in any order and more than once. {2} has no argument and {x} is no
  // number, so both stay as written.
  Debug::LogWarningFormat("{1} before {0}, {0} again, {2} stays, {x} too", 1, "two");
  Debug::LogException(std::runtime_error("boom"));
  Debug::Assert(true, "not sent");
  Debug::Assert(false, "sent");
  Debug::Unsubscribe(id);
  Debug::LogError("after leaving");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], std::make_pair(LogType::Log, std::string("plain")));
  EXPECT_EQ(got[1], std::make_pair(LogType::Warning, std::string("two before 1, 1 again, {2} stays, {x} too")));
  EXPECT_EQ(got[2], std::make_pair(LogType::Exception, std::string("boom")));
  EXPECT_EQ(got[3], std::make_pair(LogType::Assert, std::string("sent")));
  EXPECT_FALSE(Debug::HasListeners());
}

TEST(Debug, AListenerMayLeaveWhileItIsCalled) {
  int calls = 0, id = 0;
  // The listener captures id by reference, so it sees the value assigned after Subscribe returns.
  // Leaving during its own call must not upset the delivery in progress.
  id = Debug::Subscribe([&](LogType, const std::string&) {
    ++calls;
    Debug::Unsubscribe(id);
  });
  Debug::Log("one");
  Debug::Log("two");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace hl
