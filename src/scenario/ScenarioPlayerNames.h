#pragma once
// The three name fields of the cached player record that scripts may print, and the token
// replacement that puts them into messages and speaker names.
#include <string>
#include <string_view>

namespace hl {

// Stand-in for the name fields of the server's player record until the server client provides
// `PlayerData`; the field names are the record's own, so the switch is a type change only.
struct ScenarioPlayerNames {
  std::string firstname;
  std::string lastname;
  std::string nickname;
};

// Replaces every player-name token, in the fixed order of both vocabularies.
std::string ReplaceName(std::string_view text, const ScenarioPlayerNames& player);

}  // namespace hl
