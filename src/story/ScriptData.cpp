/*
 * Fills a ScriptData from the four keys of a server's JSON answer.
 */
#include "story/ScriptData.h"

namespace hl {

void FromJson(const Json& j, ScriptData& r) {
  ReadField(j, "player", r.player);
  ReadField(j, "script", r.script);
  ReadField(j, "flags", r.flags);
  ReadField(j, "choice", r.choice);
}

}  // namespace hl
