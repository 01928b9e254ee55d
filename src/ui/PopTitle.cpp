/*
 * Sizes, labels and places a popup's title bar from a fixed table with one row per PopupSize.
 * Place builds the bar from its layout document, hands it to the popup and calls Init, which
 * applies the row; UpdateTitle can change the text later. Init relies on the image and label that
 * Awake looks up.
 */
#include "ui/PopTitle.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(PopTitle);

namespace {
constexpr const char* kAsset = "Prefab/View/Popup/PopupTitleBar";

// Rows stand in the order of the PopupSize values, because PlacementOf uses the value as the
// index.
const PopTitle::Placement kPlacements[] = {
    {{2.5f, -24.f}, {637.3f, 39.f}, "s"},
    {{2.5f, -32.2f}, {1000.f, 47.f}, "m"},
    {{2.5f, -32.2f}, {1210.f, 60.f}, "b"},
    {{2.5f, -32.2f}, {1210.f, 60.f}, "b_sp"},
};
}  // namespace

const PopTitle::Placement& PopTitle::PlacementOf(PopupSize size) {
  // A negative value becomes a huge size_t, so one comparison catches both ends of the range; such
  // sizes get the first row.
  auto i = static_cast<size_t>(size);
  return i < std::size(kPlacements) ? kPlacements[i] : kPlacements[0];
}

std::string PopTitle::PictureOf(PopupSize size) {
  return std::string("gene_popup_title_") + PlacementOf(size).suffix + ".png";
}

void PopTitle::Configure(const nlohmann::json& j) {
  if (j.contains("label") && j["label"].is_string())
    if (Node* n = Layout::ResolvePath(node(), j["label"].get<std::string>())) label = n->GetComponent<Text>();
}

void PopTitle::Awake() {
  image = node()->GetComponent<Image>();
  // A label already set by Configure takes precedence over the search.
  if (!label) label = node()->GetComponentInChildren<Text>(true);
  UiSprites::Hold(this);
}

void PopTitle::OnDestroy() {
  // The bars of the popups still open keep their pictures.
  UiSprites::ReleaseWithLast(this);
}

// The font size is 0.62 of the bar's height, rounded to the nearest whole number: size m is 47
// high, 29.14 plus 0.5 is cut to 29.
void PopTitle::Init(PopupSize popupSize, const std::string& title) {
  const Placement& p = PlacementOf(popupSize);
  Node* n = node();
  n->anchoredPosition = p.position;
  n->SetSize(p.size);
  // The text fits the bar's height.
  if (label) label->style.fontSize = static_cast<int>(p.size.y * 0.62f + 0.5f);
  UiSprites::LoadInto(this, image, PictureOf(popupSize));
  UpdateTitle(title);
  n->SetAsFirstSibling();
}

void PopTitle::UpdateTitle(const std::string& title) {
  if (label) label->text = title;
}

PopTitle* PopTitle::Place(Node* popup, PopupSize popupSize, const std::string& title) {
  if (!popup) return nullptr;
  std::unique_ptr<Node> made = Layout::Instantiate(kAsset);
  if (!made) return nullptr;
  PopTitle* bar = made->GetComponent<PopTitle>();
  if (!bar) bar = made->AddComponent<PopTitle>();
  // Ownership of the node passes to the popup here; bar still points at the component inside it.
  popup->AddChild(std::move(made), 0);
  bar->Init(popupSize, title);
  return bar;
}

}  // namespace hl
