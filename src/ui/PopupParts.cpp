/*
 * Builds popup pieces by instantiating a layout under a parent node, then filling in its label and
 * click handler. A null parent or a layout that can't be made yields null at each step, so
 * PlaceButtonRow's result can go into AddButton unchecked.
 */
#include "ui/PopupParts.h"

#include <memory>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Signal.h"
#include "engine/ui/Text.h"

namespace hl {

namespace {
Node* Place(Node* parent, const std::string& prefab) {
  if (!parent) return nullptr;
  std::unique_ptr<Node> made = Layout::Instantiate(prefab);
  if (!made) return nullptr;
  // Ownership moves to the parent; callers get a plain pointer that is valid only while the parent
  // keeps the child.
  return parent->AddChild(std::move(made));
}
}  // namespace

void PopupParts::SetKey(Text* label, const std::string& key) {
  if (!label) return;
  label->textKey = key;
  label->text = AppManager::GetLocalizeText(key);
}

Text* PopupParts::LabelOf(Node* node) { return node ? node->GetComponentInChildren<Text>(true) : nullptr; }

Text* PopupParts::PlaceTitle(Node* area, const std::string& key) {
  Node* title = Place(area, kTitle);
  if (!title) return nullptr;
  Text* label = LabelOf(title);
  SetKey(label, key);
  return label;
}

Node* PopupParts::PlaceButtonRow(Node* area) { return Place(area, kButtonRow); }

Button* PopupParts::AddButton(Node* row, const std::string& prefab, const std::string& key, const std::string& handler) {
  Node* n = Place(row, prefab);
  if (!n) return nullptr;
  Button* button = n->GetComponent<Button>();
  if (!button) button = n->GetComponentInChildren<Button>(true);
  SetKey(LabelOf(n), key);
  // The piece stays in the row even when it holds no Button; the answer is then null.
  if (button && !handler.empty()) button->onClick.AddNamed(NamedHandler{handler, "", false});
  return button;
}

}  // namespace hl
