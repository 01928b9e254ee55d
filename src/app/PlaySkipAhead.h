#pragma once
// The writers' fast path of `heartline play --skip`: with no pictures to take, the pages skip would
// pass one every few frames are read on at once, many in one frame, wherever the lines around a page
// only name speakers, show pages and set flags; anything that answers on later frames (the stage,
// sound, pauses, choices, the end) reads at skip's own pace. The trace is the same; only the game
// time differs. The game in a window keeps skip's own pace.

namespace hl {

class ScenarioViewController;

// Reads on through at most `maxPages` pages now; answers how many.
int SkipAhead(ScenarioViewController& screen, int maxPages);

}  // namespace hl
