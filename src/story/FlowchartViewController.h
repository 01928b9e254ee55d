#pragma once
// The flowchart ("FlowchartScene"): the story's chapters on a large chart that scrolls and zooms.
// Selecting a chapter shows its title and description, or for a locked one its unlock conditions;
// reading it moves the player to that chapter ("api/story/chapter.json") unless it is the one being
// read, and starts the skill-mission and ticket popups that lead into the scenario.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "story/FlowchartData.h"

namespace hl {

class Button;
class ChapterButton;
class Node;
class ScrollRect;
class Text;
class TouchScalingUI;
struct MypageData;

// Layout markers of the chart; they carry no behaviour.
class FlowchartButton : public Component {
 public:
  const char* TypeName() const override { return "FlowchartButton"; }
};
class FlowchartChapterArea : public Component {
 public:
  const char* TypeName() const override { return "FlowchartChapterArea"; }
};

class FlowchartViewController : public Behaviour {
 public:
  static constexpr float kMaxScale = 2.0f;
  static constexpr float kMinScale = 0.8f;
  static constexpr float kScaleSpeed = 0.01f;

  // Set by the screen that leads here: where back returns to ("" is home), and a chapter to select
  // on arrival (0 for none).
  inline static std::string prevSceneName;
  inline static int32_t highlightChapterId = 0;

  Text* titleText = nullptr;
  Text* readButtonText = nullptr;
  std::vector<std::string> helpImages{"help_flowchart_01.jpg"};
  ScrollRect* scrollRect = nullptr;
  Node* flowchartCG = nullptr;     // the chart's parent (the pinch target's holder)
  TouchScalingUI* scroll = nullptr;
  Node* flowchartParent = nullptr;  // the chart content
  Node* chapterButtons = nullptr;
  Node* chapterDetailPanel = nullptr;
  Text* chapterDetailTitleText = nullptr;
  Text* chapterDetailDescriptionText = nullptr;
  Button* readButton = nullptr;
  Button* selectCancelButton = nullptr;
  Node* chapterDetailLayout = nullptr;
  ScrollRect* chapterDetailScrollRect = nullptr;
  std::optional<FlowchartData> flowchartData;
  std::optional<FlowchartChapterData> activeChapterData;

  void DidGetFlowchartData(const FlowchartData& data);
  void OnChapterButtonClicked(ChapterButton* button);
  void OnSelectCancelButton();
  void OnReadButtonClicked();
  void OnHelpButtonClicked();
  void OnBackButtonClicked();

  // The chapter buttons of the chart, in layout order.
  std::vector<ChapterButton*> Buttons() const;
  // The text shown for a chapter: its unlock conditions one per line when locked, else its description.
  static std::string DescriptionOf(const FlowchartChapterData& chapter);
  // Scrolls the chart so that a button sits in the middle of the view.
  void CenterOn(const ChapterButton* button);

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "FlowchartViewController"; }

 private:
  void ReadCurrentStory();
  bool reading_ = false;
};

}  // namespace hl
