#pragma once
// A character's friendliness and the frame animations the server sends for characters; carried by
// the lesson rooms and by the errand slots of the home record.
#include <cstdint>
#include <string>
#include <vector>

#include "core/JsonFields.h"

namespace hl {

struct LessonFriendlyLockData {
  std::string filename;     // picture shown in the lock popup
  std::string description;  // the unlock condition; empty when the next level is not locked
};

struct LessonFriendlyData {
  int32_t value = 0;  // points within the current level
  int32_t max = 0;    // points that fill the current level
  int32_t level = 0;
  int32_t level_max = 0;
  LessonFriendlyLockData lock_detail;
  std::string fever_message;
};

struct AnimeData {
  std::string name;
  int32_t msec = 0;  // milliseconds each frame is shown
  std::vector<std::string> files;
};

void FromJson(const Json& j, LessonFriendlyLockData& r);
void FromJson(const Json& j, LessonFriendlyData& r);
void FromJson(const Json& j, AnimeData& r);

}  // namespace hl
