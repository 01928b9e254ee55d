#pragma once
// The component of the choice layouts: their buttons and labels, paired by index. The scenario
// screen fills the labels and connects the buttons.
//
// The "Prefab/View/NovelChoice_" + count layouts hold their buttons. The list layout, used for more
// choices than the largest of them holds, names an item layout instead and makes one row per choice
// in a scrolling content, so every choice a script can hold has a button.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace hl {

class Button;
class Node;
class ScrollRect;
class Text;

class NovelChoicePanel : public Behaviour {
 public:
  std::vector<Button*> buttons;
  std::vector<Text*> labels;

  // --- the list layout ---
  std::string itemLayout;         // the layout of one row (a button with a label "Text")
  Node* content = nullptr;        // where the rows go, top first
  ScrollRect* scroll = nullptr;   // scrolls `content`
  float rowHeight = 104;
  float rowSpacing = 24;

  const char* TypeName() const override { return "NovelChoicePanel"; }
  // "buttons" and "labels": lists of node paths below the panel, in the same order; or "item",
  // "content", "scroll", "rowHeight" and "rowSpacing" for a list.
  void Configure(const nlohmann::json& j) override;

  bool IsList() const { return !itemLayout.empty(); }
  // A list makes rows until it holds `count` buttons; a fixed layout holds what it holds.
  void Prepare(int count);
  // Scrolls a list so that the button at `index` is wholly in view.
  void ScrollIntoView(int index);
  // Whether the button at `index` lies wholly inside the visible part of the list (always, for a
  // fixed layout).
  bool IsInView(int index) const;

  // Sets a label and shrinks its font, in steps, until the text fits the label's box (a long choice
  // wraps onto a second line and stays inside its button).
  static void SetFittedText(Text& label, const std::string& text);
};

}  // namespace hl
