#pragma once
// The reading trace: one compact JSON object per line, in the order things happen. `heartline play`
// prints it and the golden tests compare it; the stage adds its own events through Emit.
#include <functional>
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "core/SaveData.h"

namespace hl {

// The form fields of the end report, as they would be posted.
struct ScenarioEndReport {
  std::string flags;      // JSON text of a FlagsList
  std::string choice;     // JSON text of a ChoiceList
  std::string gotoLabel;  // sent as "goto" only when not empty
};
ScenarioEndReport MakeEndReport(const std::vector<ScenarioFlagData>& flagDatas, const CurrentScenarioData& record);

class ScenarioTrace {
 public:
  using Sink = std::function<void(const std::string& line)>;
  explicit ScenarioTrace(Sink sink) : sink_(std::move(sink)) {}

  void Emit(const OrderedJson& event);
  void Page(const std::string& name, const std::string& text);
  void Choices(const std::vector<std::string>& buttons);
  void Pick(int index, int num, const std::string& message);
  void End(const ScenarioEndReport& report);

 private:
  Sink sink_;
};

}  // namespace hl
