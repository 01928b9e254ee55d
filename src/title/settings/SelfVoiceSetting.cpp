/*
 * Adds one row to a panel, places it by measuring the rows already there and connects its toggles
 * to SelfVoicing. The toggles are set from the current switch before the listener is attached, so
 * filling them in can't write the setting back.
 */
#include "title/settings/SelfVoiceSetting.h"

#include <algorithm>
#include <memory>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "title/settings/SettingWidgets.h"
#include "ui/SelfVoicing.h"

namespace hl::SelfVoiceSetting {

namespace {
constexpr float kRowGap = 4;  // between the bottom of one row and the top of the next
}  // namespace

Node* AddRow(Node* readingPanel) {
  if (!readingPanel) return nullptr;
  // A repeated call returns the row made earlier, so there is no second row and no second
  // listener.
  if (Node* existing = readingPanel->Find("SelfVoiceRow")) return existing;
  // Below the lowest row there is, so rows added to the tab later keep their places.
  float bottom = 0;
  bool any = false;
  for (const auto& other : readingPanel->Children()) {
    // The lower edge of a child: at y -100, with height 80 and pivot 0.5, it is -140. The smallest
    // edge wins, and the first child sets the start value so that 0 is never taken for an edge.
    const float edge = other->anchoredPosition.y - other->RectSize().y * other->pivot.y;
    bottom = any ? std::min(bottom, edge) : edge;
    any = true;
  }
  std::unique_ptr<Node> made = Layout::Instantiate(kLayout);
  if (!made) return nullptr;
  Node* row = readingPanel->AddChild(std::move(made));
  // Puts the new row's top kRowGap below that edge. With bottom -140, height 60 and pivot 0.5, y
  // becomes -174 and the top -144. In an empty panel the layout's own position stays.
  if (any) row->anchoredPosition = {0, bottom - kRowGap - row->RectSize().y * (1 - row->pivot.y)};

  using SettingWidgets::SetKey;
  if (Node* n = row->Find("SelfVoiceLabel")) SetKey(n->GetComponent<Text>(), "settingMypagePopup_selfVoicing");
  Toggle* on = nullptr;
  Toggle* off = nullptr;
  if (Node* n = row->Find("SelfVoiceOnToggle")) on = n->GetComponent<Toggle>();
  if (Node* n = row->Find("SelfVoiceOffToggle")) off = n->GetComponent<Toggle>();
  for (auto [toggle, key] : {std::pair{on, "common_on"}, std::pair{off, "common_off"}}) {
    if (!toggle) continue;
    std::vector<Text*> labels;
    toggle->node()->GetComponentsInChildren<Text>(labels, true);
    for (Text* label : labels) SetKey(label, key);
  }
  const bool isOn = SelfVoicing::IsOn();
  if (on) on->SetIsOn(isOn, false);
  if (off) off->SetIsOn(!isOn, false);
  if (on)
    on->onValueChanged.AddListener([](bool value) {
      // Skips a value that is already in force, so SetOn runs for real changes only.
      if (value != SelfVoicing::IsOn()) SelfVoicing::SetOn(value, true);
    });
  if (Node* missing = row->Find("SelfVoiceMissing")) {
    SelfVoicing* voicing = SelfVoicing::Instance();
    // A missing SelfVoicing instance counts as unable to speak, and the notice is shown.
    const bool canSpeak = voicing && voicing->CanSpeak();
    missing->SetActive(!canSpeak);
    if (!canSpeak) SetKey(missing->GetComponent<Text>(), "settingMypagePopup_selfVoicingMissing");
  }
  return row;
}

}  // namespace hl::SelfVoiceSetting
