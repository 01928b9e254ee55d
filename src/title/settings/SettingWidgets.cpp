/*
 * Implements small helpers for the settings popups: null-tolerant widget access, text replacement,
 * number formatting and opening named pages.
 */
#include "title/settings/SettingWidgets.h"

#include "core/AppManager.h"
#include "services/WebViewController.h"
#include "title/TopViewController.h"
#include "ui/PopupParts.h"

namespace hl::SettingWidgets {

void SetActive(Node* node, bool active) {
  if (node) node->SetActive(active);
}

void SetKey(Text* label, const std::string& key) { PopupParts::SetKey(label, key); }

std::string Replace(std::string text, const std::string& marker, const std::string& value) {
  // An empty marker is found at every position, so the loop would not end.
  if (marker.empty()) return text;
  // The search resumes after the inserted value, so a value that itself contains the marker is not
  // replaced again.
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
  return text;
}

std::string FormatCount(int64_t value) {
  // Unsigned arithmetic, so the most negative value has a magnitude too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: in "1250", three are left at
    // index 1, giving "1,250".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

bool OpenPage(const std::string& pageName, const std::string& titleKey) {
  const URLData* page = TopViewController::FindShownPage(pageName);
  if (!page) return false;
  return WebViewController::Open(page->url, titleKey) != nullptr;
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace hl::SettingWidgets
