#pragma once
// The player-name tokens of scripts: replaced by the cached player record's names each time a message
// or a speaker name is displayed (messages are stored and logged with their tokens).
#include <string>
#include <string_view>

#include "net/PlayerData.h"

namespace hl {

// Replaces every player-name token, in the fixed order of both vocabularies.
std::string ReplaceName(std::string_view text, const PlayerData& player);

}  // namespace hl
