#include "lesson/LessonRules.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hl::LessonRules {

int DueGarbage(double elapsedSeconds, int32_t garbageSec, int32_t garbageMax, int32_t lying, bool isFever) {
  int32_t room = std::max(garbageMax - lying, 0);
  if (isFever) return room;
  if (garbageSec <= 0) return room;
  double due = std::max(elapsedSeconds, 0.0) / garbageSec;
  if (!std::isfinite(due)) return room;
  return static_cast<int>(std::min(std::floor(due), static_cast<double>(room)));
}

int64_t TotalWeight(const std::vector<LessonGabageMasterData>& kinds) {
  int64_t total = 0;
  for (const auto& k : kinds) total += std::max<int32_t>(k.weight, 0);
  return total;
}

int PickKind(const std::vector<LessonGabageMasterData>& kinds, int64_t roll) {
  int64_t running = 0;
  for (size_t i = 0; i < kinds.size(); ++i) {
    running += std::max<int32_t>(kinds[i].weight, 0);
    if (running > roll) return static_cast<int>(i);
  }
  return -1;
}

size_t FirstKept(size_t stored, int32_t garbageMax) {
  size_t keep = static_cast<size_t>(std::max(garbageMax, 0));
  return stored > keep ? stored - keep : 0;
}

float Fill(int32_t value, int32_t max) {
  if (max <= 0) return 0;
  return std::clamp(static_cast<float>(value) / static_cast<float>(max), 0.0f, 1.0f);
}

bool IsLocked(const LessonFriendlyData& friendly, int32_t shownLevel) {
  return !friendly.lock_detail.description.empty() || shownLevel >= friendly.level_max;
}

std::string FriendlyInfo(const std::string& title, const LessonFriendlyData& friendly) {
  return title + ": <color=#FFFAA6>" + std::to_string(friendly.level) + "</color>\n" + std::to_string(friendly.value) +
         "/" + std::to_string(friendly.max);
}

float WalkSeconds(float distance, float unitsPerSecond) { return distance / unitsPerSecond; }

float FeverStartFill(double secondsLeft, int32_t feverSec) {
  if (feverSec <= 0) return 1;
  return std::clamp(static_cast<float>(secondsLeft / feverSec), 0.0f, 1.0f);
}

}  // namespace hl::LessonRules
