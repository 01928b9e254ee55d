/*
 * Plain value records nested as tabs, items and rewards, so copying an AchievesData copies the
 * whole tree and the screen can keep it after the answer is gone.
 */
#pragma once
// The records of the achievement screen ("api/achievement/tabs.json", "api/achievement/receive.json").
#include <cstdint>
#include <string>
#include <vector>

#include "core/JsonFields.h"

namespace hl {

struct AchieveRewardData {
  std::string name;
  std::string filename;
  int32_t quantity = 0;
  std::string description;
};

// Numbers start at zero and the flag at false, so a fresh record has defined contents before
// FromJson runs.
struct AchieveItemData {
  // Also becomes the name of the item's row node.
  int32_t condition_id = 0;
  std::string name;
  int32_t value = 0;
  int32_t max = 0;
  bool is_received = false;
  std::vector<AchieveRewardData> rewards;  // the first one is shown
};

struct AchieveTabData {
  int32_t id = 0;
  std::string title, on_filename, off_filename;
  std::vector<AchieveItemData> items;
  int64_t end_sec = 0;
};

struct AchievesData {
  std::vector<AchieveTabData> tabs;
};

void FromJson(const Json& j, AchieveRewardData& r);
void FromJson(const Json& j, AchieveItemData& r);
void FromJson(const Json& j, AchieveTabData& r);
void FromJson(const Json& j, AchievesData& r);

}  // namespace hl
