/*
 * Binds a choice layout's buttons and labels from its JSON, and for a list builds and scrolls the
 * rows. Configure comes first, since an item name there is what makes the panel a list. Prepare
 * then adds rows and sizes the content, and the two view methods compute row positions from the
 * same height and spacing instead of asking the nodes.
 */
#include "scenario/NovelChoicePanel.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace hl {

HL_REGISTER_COMPONENT(NovelChoicePanel);

namespace {

constexpr int kSmallestFont = 20;

// Looks up each path below the panel and keeps the component found there. Entries that are not
// strings are passed over silently, unresolved ones are reported, and neither leaves a null in the
// result.
template <class T>
std::vector<T*> ResolveAll(Component* self, const nlohmann::json& j, const char* key) {
  std::vector<T*> out;
  if (!j.contains(key) || !j[key].is_array()) return out;
  for (const auto& path : j[key]) {
    if (!path.is_string()) continue;
    Node* n = Layout::ResolvePath(self->node(), path.get<std::string>());
    T* c = n ? n->GetComponent<T>() : nullptr;
    if (!c) {
      std::fprintf(stderr, "heartline: \"%s\": %s entry \"%s\" not found\n", self->node()->Path().c_str(), key,
                   path.get<std::string>().c_str());
      continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

void NovelChoicePanel::Configure(const nlohmann::json& j) {
  buttons = ResolveAll<Button>(this, j, "buttons");
  labels = ResolveAll<Text>(this, j, "labels");
  if (j.contains("item") && j["item"].is_string()) itemLayout = j["item"].get<std::string>();
  if (j.contains("content") && j["content"].is_string())
    content = Layout::ResolvePath(node(), j["content"].get<std::string>());
  if (j.contains("scroll") && j["scroll"].is_string())
    if (Node* n = Layout::ResolvePath(node(), j["scroll"].get<std::string>())) scroll = n->GetComponent<ScrollRect>();
  if (j.contains("rowHeight") && j["rowHeight"].is_number()) rowHeight = j["rowHeight"].get<float>();
  if (j.contains("rowSpacing") && j["rowSpacing"].is_number()) rowSpacing = j["rowSpacing"].get<float>();
}

// Rows are only ever added: a later call with a smaller count keeps the extra buttons, while the
// content height follows the new count.
void NovelChoicePanel::Prepare(int count) {
  if (!IsList() || !content) return;
  // Rows are placed here, not by a layout group, so they are where they belong on the frame they
  // appear (a tap may come at once).
  while (static_cast<int>(buttons.size()) < count) {
    std::unique_ptr<Node> made = Layout::Instantiate(itemLayout);
    if (!made) return;
    const int index = static_cast<int>(buttons.size());
    Node* row = content->AddChild(std::move(made));
    row->name = "Choice" + std::to_string(index + 1);
    row->anchorMin = {0, 1};
    row->anchorMax = {1, 1};
    row->pivot = {0.5f, 1};
    row->sizeDelta = {0, rowHeight};
    // Anchored to the top edge, so lower rows have negative offsets: with the default sizes, index
    // 2 sits at -256.
    row->anchoredPosition = {0, -index * (rowHeight + rowSpacing)};
    Button* button = row->GetComponent<Button>();
    Node* labelNode = row->Find("Text");
    Text* label = labelNode ? labelNode->GetComponent<Text>() : nullptr;
    if (!button || !label) {
      std::fprintf(stderr, "heartline: choice row \"%s\" has no button or no label \"Text\"\n", itemLayout.c_str());
      row->Destroy();
      return;
    }
    buttons.push_back(button);
    labels.push_back(label);
  }
  // Spacing goes only between rows: three default rows need 3 * 104 + 2 * 24 = 360.
  const float height = count > 0 ? count * rowHeight + (count - 1) * rowSpacing : 0;
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, height};
  content->anchoredPosition = {0, 0};
}

void NovelChoicePanel::ScrollIntoView(int index) {
  if (!IsList() || !content || !scroll || index < 0) return;
  const float view = (scroll->viewport ? scroll->viewport : scroll->node())->RectSize().y;
  const float top = index * (rowHeight + rowSpacing);
  const float range = scroll->ScrollRange().y;
  float y = content->anchoredPosition.y;
  // Moves no further than needed. In a view 400 high at offset 0, default row 4 spans 512 to 616,
  // so the offset becomes 216.
  if (top < y) y = top;
  else if (top + rowHeight > y + view) y = top + rowHeight - view;
  content->anchoredPosition.y = std::clamp(y, 0.f, range);
  scroll->StopMovement();
}

bool NovelChoicePanel::IsInView(int index) const {
  if (!IsList() || !content || !scroll) return true;
  const float view = (scroll->viewport ? scroll->viewport : scroll->node())->RectSize().y;
  const float top = index * (rowHeight + rowSpacing);
  const float y = content->anchoredPosition.y;
  // Half a unit of slack keeps rounding in the positions from marking a fully shown row as
  // outside.
  return top >= y - 0.5f && top + rowHeight <= y + view + 0.5f;
}

void NovelChoicePanel::SetFittedText(Text& label, const std::string& text) {
  // Choice layouts are made afresh for each block, so the label starts at the layout's size.
  label.SetText(text);
  const Vec2 box = label.node()->RectSize();
  // Without a real box no size could fit, and the loop would shrink the font to its limit for
  // nothing.
  if (box.x <= 0 || box.y <= 0) return;
  while (label.style.fontSize > kSmallestFont && label.PreferredSize(box.x).y > box.y + 0.5f)
    label.style.fontSize -= 2;
}

}  // namespace hl
