#include "scenario/ScenarioTrace.h"

#include "scenario/ScenarioRecords.h"

namespace hl {

ScenarioEndReport MakeEndReport(const std::vector<ScenarioFlagData>& flagDatas, const CurrentScenarioData& record) {
  ScenarioEndReport report;
  report.flags = DumpCompact(ToJson(FlagsList{flagDatas}));
  report.choice = DumpCompact(ToJson(ChoiceList{record.choiceDatas}));
  report.gotoLabel = record.gotoLabel;
  return report;
}

void ScenarioTrace::Emit(const OrderedJson& event) {
  if (sink_) sink_(DumpCompact(event));
}

void ScenarioTrace::Page(const std::string& name, const std::string& text) {
  OrderedJson e = OrderedJson::object();
  e["event"] = "page";
  e["name"] = name;
  e["text"] = text;
  Emit(e);
}

void ScenarioTrace::Choices(const std::vector<std::string>& buttons) {
  OrderedJson e = OrderedJson::object();
  e["event"] = "choices";
  e["buttons"] = buttons;
  Emit(e);
}

void ScenarioTrace::Pick(int index, int num, const std::string& message) {
  OrderedJson e = OrderedJson::object();
  e["event"] = "pick";
  e["index"] = index;
  e["num"] = num;
  e["message"] = message;
  Emit(e);
}

void ScenarioTrace::End(const ScenarioEndReport& report) {
  OrderedJson e = OrderedJson::object();
  e["event"] = "end";
  e["flags"] = OrderedJson::parse(report.flags, nullptr, false);
  e["choice"] = OrderedJson::parse(report.choice, nullptr, false);
  if (!report.gotoLabel.empty()) e["goto"] = report.gotoLabel;
  Emit(e);
}

}  // namespace hl
