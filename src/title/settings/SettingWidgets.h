#pragma once
// Small helpers shared by the settings and account popups: finding their widgets by name, the
// "{data1}" placeholders, counts with thousands separators, and opening the named pages of the save record.
#include <cstdint>
#include <string>

#include "engine/Node.h"

namespace hl {

class Button;
class Image;
class InputField;
class Text;

namespace SettingWidgets {

// The component on the first descendant of that name (depth first), or null.
template <class T>
T* Find(Node* root, const char* name) {
  return FindWidget<T>(root, name);
}

void SetActive(Node* node, bool active);
template <class T>
void SetActive(T* component, bool active) {
  if (component) SetActive(component->node(), active);
}

// Sets a label to the text of `key` (keeping the key, so the automation finds it).
void SetKey(Text* label, const std::string& key);

// Replaces every "{data1}" / "{data2}" (or any marker) in `text`.
std::string Replace(std::string text, const std::string& marker, const std::string& value);

// "#,0": 1250 -> "1,250", -1250 -> "-1,250".
std::string FormatCount(int64_t value);

// Opens the named page of the save record's list in the in-app web view, titled by `titleKey`.
// Nothing opens (and false is answered) when the list has no such page or its url is empty.
bool OpenPage(const std::string& pageName, const std::string& titleKey);

// True when the text is empty or only spaces, tabs and line breaks.
bool IsBlank(const std::string& text);

}  // namespace SettingWidgets
}  // namespace hl
