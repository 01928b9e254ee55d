/*
 * Maps the flowchart answer's JSON keys onto the fields of the same name; the second reader takes
 * the chapter list, whose elements the first one describes.
 */
#include "story/FlowchartData.h"

namespace hl {

void FromJson(const Json& j, FlowchartChapterData& r) {
  ReadField(j, "chapter_id", r.chapter_id);
  ReadField(j, "chapter_title", r.chapter_title);
  ReadField(j, "chapter_description", r.chapter_description);
  ReadField(j, "open_status", r.open_status);
  ReadField(j, "is_reading", r.is_reading);
  ReadField(j, "is_lock", r.is_lock);
  ReadField(j, "lock_detail", r.lock_detail);
}

void FromJson(const Json& j, FlowchartData& r) { ReadField(j, "chapters", r.chapters); }

}  // namespace hl
