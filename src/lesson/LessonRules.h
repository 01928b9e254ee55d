#pragma once
// The arithmetic of the lesson rooms as plain functions: how many garbage items are due, which kind
// a roll picks, the gauges' fills and the friendliness lock.
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "lesson/LessonData.h"

namespace hl::LessonRules {

// Items to spawn now: whole intervals since the last spawn, capped at the free room; during a
// fever the free room itself. `garbageSec` 0 means every free place is due at once.
int DueGarbage(double elapsedSeconds, int32_t garbageSec, int32_t garbageMax, int32_t lying, bool isFever);
// The sum of the kinds' weights (negative weights count as 0).
int64_t TotalWeight(const std::vector<LessonGabageMasterData>& kinds);
// The kind a roll r in [0, total) picks: the first whose running total of weights exceeds r; -1
// when there is none.
int PickKind(const std::vector<LessonGabageMasterData>& kinds, int64_t roll);
// The stored items to keep on entry when the server lowered the limit: the newest `garbageMax`.
size_t FirstKept(size_t stored, int32_t garbageMax);
// value / max clamped to [0, 1]; 0 when max is not above 0.
float Fill(int32_t value, int32_t max);
// The next level waits for a condition, or the top level is reached.
bool IsLocked(const LessonFriendlyData& friendly, int32_t shownLevel);
// The status label: "<key text>: <color=#FFFAA6>level</color>\nvalue/max".
std::string FriendlyInfo(const std::string& title, const LessonFriendlyData& friendly);
// Walking time for a distance at a speed in units per second.
float WalkSeconds(float distance, float unitsPerSecond);
// The fill of a fever's gauge at its start: seconds left over the length of a full fever.
float FeverStartFill(double secondsLeft, int32_t feverSec);

// Where garbage may be put so that none of it lies under the screen's controls. `area` holds the
// items' positions; `reach` is what an item covers around its position (its picture and prize
// label); `covers` are the controls' rects, all in the stage's space. Each cover an item could
// touch cuts the area down to its largest part beside, above or below the cover. Empty (w or h
// below 0) when no place is clear.
Rect ClearSpawnArea(Rect area, const Rect& reach, const std::vector<Rect>& covers);
// `p` moved to the nearest point of `area` (a stored item from an older layout).
Vec2 ClampInto(Vec2 p, const Rect& area);

}  // namespace hl::LessonRules
