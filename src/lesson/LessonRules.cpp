/*
 * Holds the lesson's arithmetic as functions without state: how much garbage is due, which kind it
 * is, how full the gauges are and where items may lie. Time, random roll and sizes are passed in,
 * so the same input gives the same result. TotalWeight and PickKind belong together and must treat
 * weights alike.
 */
#include "lesson/LessonRules.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hl::LessonRules {

// With 95 seconds gone, one item per 30 and 8 of 10 lying, 3 are due but only 2 fit. A fever, or
// an interval of 0 or less, fills all the room.
int DueGarbage(double elapsedSeconds, int32_t garbageSec, int32_t garbageMax, int32_t lying, bool isFever) {
  int32_t room = std::max(garbageMax - lying, 0);
  if (isFever) return room;
  if (garbageSec <= 0) return room;
  double due = std::max(elapsedSeconds, 0.0) / garbageSec;
  if (!std::isfinite(due)) return room;
  // Limited while still a double, since a very long absence could exceed the range of int.
  return static_cast<int>(std::min(std::floor(due), static_cast<double>(room)));
}

int64_t TotalWeight(const std::vector<LessonGabageMasterData>& kinds) {
  int64_t total = 0;
  for (const auto& k : kinds) total += std::max<int32_t>(k.weight, 0);
  return total;
}

// Expects a roll from 0 to TotalWeight - 1. Weights 5, 0, 3 give index 0 for rolls 0 to 4 and
// index 2 for 5 to 7; a roll of 8 gives -1. Kinds of weight 0 or less are not picked.
int PickKind(const std::vector<LessonGabageMasterData>& kinds, int64_t roll) {
  int64_t running = 0;
  for (size_t i = 0; i < kinds.size(); ++i) {
    running += std::max<int32_t>(kinds[i].weight, 0);
    if (running > roll) return static_cast<int>(i);
  }
  return -1;
}

// Index from which stored items are kept: 12 stored with a maximum of 10 gives 2, so the last ten
// stay.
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
  // Without a known full length there is no scale, so the gauge starts full.
  if (feverSec <= 0) return 1;
  return std::clamp(static_cast<float>(secondsLeft / feverSec), 0.0f, 1.0f);
}

// Shrinks the area so that an item placed in it touches none of the covers. reach is the item's
// rectangle relative to its position. For each cover that matters, the largest remaining strip
// beside it becomes the new area, so the result stays one rectangle. If no strip is left, width
// and height become -1 and later covers are skipped.
Rect ClearSpawnArea(Rect area, const Rect& reach, const std::vector<Rect>& covers) {
  for (const Rect& c : covers) {
    if (c.w <= 0 || c.h <= 0 || area.w < 0 || area.h < 0) continue;
    // The positions from which an item would touch the cover (edges touching are allowed).
    float x0 = c.x - (reach.x + reach.w), x1 = c.x + c.w - reach.x;
    float y0 = c.y - (reach.y + reach.h), y1 = c.y + c.h - reach.y;
    if (x1 <= area.x || x0 >= area.x + area.w || y1 <= area.y || y0 >= area.y + area.h) continue;
    const Rect parts[4] = {
        {area.x, area.y, x0 - area.x, area.h},                    // left of it
        {x1, area.y, area.x + area.w - x1, area.h},               // right of it
        {area.x, area.y, area.w, y0 - area.y},                    // below it
        {area.x, y1, area.w, area.y + area.h - y1},               // above it
    };
    // The largest part; a line (a part of no width or height) still beats nothing.
    Rect best{area.x, area.y, -1, -1};
    float bestSize = -1;
    for (const Rect& part : parts) {
      if (part.w < 0 || part.h < 0) continue;
      float size = part.w * part.h + (part.w + part.h) * 1e-3f;
      if (size > bestSize) {
        bestSize = size;
        best = part;
      }
    }
    area = best;
  }
  return area;
}

Vec2 ClampInto(Vec2 p, const Rect& area) {
  // A negative size means that no free area was left, so the point stays as it is; std::clamp also
  // requires its lower bound not to exceed the upper.
  if (area.w < 0 || area.h < 0) return p;
  return {std::clamp(p.x, area.x, area.x + area.w), std::clamp(p.y, area.y, area.y + area.h)};
}

}  // namespace hl::LessonRules
