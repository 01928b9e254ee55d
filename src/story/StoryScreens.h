#pragma once
// Small things the story's screens and popups share: the "#,0" count format and telling the open home screen and the status panel that the cached player changed.
#include <cstdint>
#include <string>

#include "engine/Node.h"

namespace hl {

// A count with thousands separators, "#,0": 1200 -> "1,200", -200 -> "-200".
std::string FormatCount(int64_t value);

// After the cached player record was replaced: the status panel and, if home is open, its ruby count.
void RedrawHomePlayer();

}  // namespace hl
