/*
 * Switches a tab between its two pictures by activating one node and deactivating the other. The
 * label and images come from layout paths in Configure, and Awake searches by node name for those
 * still null, so a layout reference wins when Configure has run first. InitTab loads both pictures
 * with the same border, which must therefore be set before it.
 */
#include "ui/ContentTab.h"

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ContentTab);

void ContentTab::Configure(const nlohmann::json& j) {
  auto ref = [&](const char* key) -> Node* {
    return j.contains(key) && j[key].is_string() ? Layout::ResolvePath(node(), j[key].get<std::string>()) : nullptr;
  };
  if (Node* n = ref("label")) label = n->GetComponent<Text>();
  if (Node* n = ref("bgImage")) bgImage = n->GetComponent<Image>();
  if (Node* n = ref("activeBgImage")) activeBgImage = n->GetComponent<Image>();
  // The array must have exactly four entries, or the defaults stay. An entry that is not a number
  // keeps its own default, such as 34 for the first.
  if (j.contains("border") && j["border"].is_array() && j["border"].size() == 4)
    for (size_t i = 0; i < 4; ++i)
      if (j["border"][i].is_number()) border[i] = j["border"][i].get<int>();
}

void ContentTab::Awake() {
  if (!label)
    if (Node* n = node()->FindDeep("label")) label = n->GetComponent<Text>();
  if (!bgImage)
    if (Node* n = node()->FindDeep("bgImage")) bgImage = n->GetComponent<Image>();
  if (!activeBgImage)
    if (Node* n = node()->FindDeep("activeBgImage")) activeBgImage = n->GetComponent<Image>();
}

void ContentTab::OnDestroy() { UiSprites::ReleaseWithLast(this); }

void ContentTab::InitTab(const std::string& offImgName, const std::string& OnImgName) {
  UiSprites::LoadInto(this, bgImage, offImgName, border[0], border[1], border[2], border[3]);
  UiSprites::LoadInto(this, activeBgImage, OnImgName, border[0], border[1], border[2], border[3]);
}

void ContentTab::SetText(const std::string& text) {
  if (label) label->text = text;
}

void ContentTab::SetOn(bool on) {
  if (activeBgImage) activeBgImage->node()->SetActive(on);
  // When both fields point to the same node, this second call would undo the first and hide the
  // chosen tab, so it is skipped.
  if (bgImage && (!activeBgImage || bgImage->node() != activeBgImage->node())) bgImage->node()->SetActive(!on);
}

}  // namespace hl
