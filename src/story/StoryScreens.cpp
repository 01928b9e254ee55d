/*
 * Formats counts with commas and tells the status panel and home screen, where they exist, to
 * redraw the player.
 */
#include "story/StoryScreens.h"

#include "home/MypageViewController.h"
#include "home/StatusPanelManager.h"

namespace hl {

std::string FormatCount(int64_t value) {
  // Negating after the cast to unsigned keeps even the smallest int64_t well defined.
  std::string digits = std::to_string(value < 0 ? -static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // For 1200 the comma falls at i = 1, where 4 - 1 = 3 digits remain.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

void RedrawHomePlayer() {
  if (auto* panel = StatusPanelManager::InstanceIfExists()) panel->UpdatePlayer();
  if (auto* home = MypageViewController::Current()) home->UpdatePlayer();
}

}  // namespace hl
