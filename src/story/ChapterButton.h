#pragma once
// One chapter on the flowchart, placed by the layout: which chapter it stands for (`chapterId`),
// whether it is a branch point (always drawn with the branch picture), its state picture, the
// bookmark on the chapter being read and the highlight of the selected one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "story/FlowchartData.h"

namespace hl {

class Button;
class Image;
class Text;
struct Sprite;

class ChapterButton : public Behaviour {
 public:
  enum class STATUS_TYPE : int32_t { close = 0, open = 1, opened = 2, locked = 3 };
  using Callback = std::function<void(ChapterButton*)>;

  int32_t chapterId = 0;
  bool isBranch = false;
  // Picture names; loaded when the button is initialised.
  std::string openedImage = "flowchart_chapter_opened.png";
  std::string openImage = "flowchart_chapter_open.png";
  std::string closeImage = "flowchart_chapter_close.png";
  std::string lockImage = "flowchart_chapter_lock.png";
  std::string branchImage = "flowchart_chapter_branch.png";
  Button* button = nullptr;      // on the child "Picture"
  Image* buttonImage = nullptr;  // the state picture, on the same child
  Node* bookmark = nullptr;      // child "Bookmark"
  Node* highlight = nullptr;     // child "Highlight"
  Text* caption = nullptr;       // child "Caption": the chapter's title under the picture
  FlowchartChapterData chapterData;
  STATUS_TYPE status = STATUS_TYPE::close;

  // The state of a chapter as the chart shows it.
  static STATUS_TYPE StatusOf(const FlowchartChapterData& data);
  // The picture the button shows for a state.
  const std::string& PictureFor(STATUS_TYPE s) const;

  void Init(const FlowchartChapterData& data, STATUS_TYPE status, Callback callback);
  void ToggleHighlight(bool isOn);

  void Awake() override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "ChapterButton"; }

 private:
  Callback callback_;
};

}  // namespace hl
