/*
 * Puts the player's names into a script text, returning a copy and leaving the input as it was.
 * The passes share one string, each working on the result of the one before, so their order can
 * affect the outcome.
 */
#include "scenario/ReplaceName.h"

#include "scenario/Const.h"
#include "scenario/ScriptReader.h"

namespace hl {

std::string ReplaceName(std::string_view text, const PlayerData& player) {
  std::string out(text);
  // Most lines hold no token; both vocabularies' tokens start with "[" or "#".
  if (out.find_first_of("[#") == std::string::npos) return out;
  ReplaceAll(out, Const::Novel::FirstNameReplace, player.firstname);
  ReplaceAll(out, Const::Novel::LastNameReplace, player.lastname);
  ReplaceAll(out, Const::Novel::NickNameReplace, player.nickname);
  ReplaceAll(out, Const::Novel_Other::FirstNameReplace, player.firstname);
  ReplaceAll(out, Const::Novel_Other::LastNameReplace, player.lastname);
  ReplaceAll(out, Const::Novel_Other::NickNameReplace, player.nickname);
  return out;
}

}  // namespace hl
