// A row's claim is offered once its progress reaches its goal.
#include <gtest/gtest.h>

#include "achieve/AchieveItem.h"

namespace hl {
namespace {

TEST(AchieveRules, ReachedAtItsGoal) {
  struct Case {
    int32_t value, max;
    bool reached;
  } cases[] = {{3, 5, false}, {5, 5, true}, {7, 5, true}, {0, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    AchieveItemData d;
    d.value = c.value;
    d.max = c.max;
    EXPECT_EQ(AchieveItem::Reached(d), c.reached) << c.value << "/" << c.max;
  }
}

}  // namespace
}  // namespace hl
