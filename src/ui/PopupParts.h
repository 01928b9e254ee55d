#pragma once
// The shared pieces popups are built from: a title text ("Prefab/View/Popup/PopupTitle") in a
// title area, a button row ("Prefab/View/Popup/PopupButtonLayout") in a button area, and close and
// OK buttons ("Prefab/View/CloseButton", "Prefab/View/OKButton") in the row, each labelled by a
// text key and bound by handler name to the popup (or any behaviour above the button).
//
//   PopupParts::PlaceTitle(titleArea, "shopPopup_title");
//   Node* row = PopupParts::PlaceButtonRow(buttonArea);
//   PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
//   PopupParts::AddOKButton(row, "common_yes", "OnOKButtonCliked");
#include <string>

namespace hl {

class Button;
class Node;
class Text;

class PopupParts {
 public:
  static constexpr const char* kTitle = "Prefab/View/Popup/PopupTitle";
  static constexpr const char* kButtonRow = "Prefab/View/Popup/PopupButtonLayout";
  static constexpr const char* kCloseButton = "Prefab/View/CloseButton";
  static constexpr const char* kOKButton = "Prefab/View/OKButton";

  // A title text showing the text of `key`, filling `area`; answers its label.
  static Text* PlaceTitle(Node* area, const std::string& key);
  // An empty button row filling `area`.
  static Node* PlaceButtonRow(Node* area);
  // A button from `prefab` appended to `row`, its label showing the text of `key`, its click bound to
  // `handler` ("" leaves it unbound). Null when a document is missing (reported).
  static Button* AddButton(Node* row, const std::string& prefab, const std::string& key, const std::string& handler);
  static Button* AddCloseButton(Node* row, const std::string& key, const std::string& handler) {
    return AddButton(row, kCloseButton, key, handler);
  }
  static Button* AddOKButton(Node* row, const std::string& key, const std::string& handler) {
    return AddButton(row, kOKButton, key, handler);
  }
  // Sets a label to the text of `key`, remembering the key (the automation driver finds it by key).
  static void SetKey(Text* label, const std::string& key);
  // The first label inside a node.
  static Text* LabelOf(Node* node);
};

}  // namespace hl
