#include "scenario/ScenarioRecords.h"

namespace hl {

void FromJson(const Json& j, ScenarioChoiceData& r) {
  ReadField(j, "num", r.num);
  ReadField(j, "message", r.message);
  ReadField(j, "label", r.label);
  ReadField(j, "is_hidden", r.is_hidden);
}

void FromJson(const Json& j, ScenarioChoicesData& r) {
  ReadField(j, "code", r.code);
  ReadField(j, "choices", r.choices);
}

void FromJson(const Json& j, FlagsList& r) { ReadField(j, "flags", r.flags); }
void FromJson(const Json& j, ChoiceList& r) { ReadField(j, "choice", r.choice); }

OrderedJson ToJson(const ScenarioChoiceData& r) {
  OrderedJson j = OrderedJson::object();
  WriteField(j, "num", r.num);
  WriteField(j, "message", r.message);
  WriteField(j, "label", r.label);
  WriteField(j, "is_hidden", r.is_hidden);
  return j;
}

OrderedJson ToJson(const ScenarioChoicesData& r) {
  OrderedJson j = OrderedJson::object();
  WriteField(j, "code", r.code);
  WriteField(j, "choices", r.choices);
  return j;
}

OrderedJson ToJson(const FlagsList& r) {
  OrderedJson j = OrderedJson::object();
  WriteField(j, "flags", r.flags);
  return j;
}

OrderedJson ToJson(const ChoiceList& r) {
  OrderedJson j = OrderedJson::object();
  WriteField(j, "choice", r.choice);
  return j;
}

}  // namespace hl
