#pragma once
// The flowchart's answer ("api/story/flowchart.json"): every chapter with its state.
#include <cstdint>
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "records/LockData.h"

namespace hl {

struct FlowchartChapterData {
  int32_t chapter_id = 0;
  std::string chapter_title;
  std::string chapter_description;
  int32_t open_status = 0;  // 1 open, 2 read; anything else closed
  bool is_reading = false;  // the chapter the player is reading now
  bool is_lock = false;
  LockData lock_detail;
};

struct FlowchartData {
  std::vector<FlowchartChapterData> chapters;
};

void FromJson(const Json& j, FlowchartChapterData& r);
void FromJson(const Json& j, FlowchartData& r);

}  // namespace hl
