#pragma once
// A server answer that carries a scenario ("api/story/start.json", "api/story/get.json").
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "net/PlayerData.h"
#include "scenario/ScenarioRecords.h"

namespace hl {

struct ScriptData {
  PlayerData player;  // after the story was opened (a ticket spent); absent in album replays
  std::string script;
  FlagsList flags;
  std::vector<ScenarioChoicesData> choice;  // the server's view of the script's choice blocks
};

void FromJson(const Json& j, ScriptData& r);

}  // namespace hl
