// A script read and played to its end: every wait tapped, every choice answered with a pick taken
// from the input, against a screen that only records, on the fixed frame clock.
#include <cstdint>
#include <string>

#include "scenario/ScenarioTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the choices (a bit per block), the rest is the script.
  unsigned picks = size > 0 ? data[0] : 0;
  std::string script(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
  hl::test::ScenarioHarness run;
  run.saveData.is_text_show_at_once = (picks & 0x80) != 0;
  run.Start(std::move(script));
  std::vector<int> list;
  for (int i = 0; i < 7; ++i) list.push_back(((picks >> i) & 1) + 1);
  run.Play(list, 30);
  return 0;
}
