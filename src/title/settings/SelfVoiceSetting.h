#pragma once
// The self-voicing row of the settings popup's reading tab: an on/off pair below the tab's last row,
// showing the save record's switch and turning it as the V key does. A build without a speech engine
// says so beside the pair.
namespace hl {

class Node;

namespace SelfVoiceSetting {

inline constexpr const char* kLayout = "Prefab/View/SelfVoiceRow";
// Adds the row to `readingPanel` (once) and answers it; null when the layout is missing.
Node* AddRow(Node* readingPanel);

}  // namespace SelfVoiceSetting
}  // namespace hl
