/*
 * Fills two kinds of reward tile from plain values. Both find their parts in the same two ways,
 * through paths in the layout's JSON and through child nodes of fixed names, and both take a
 * UiSprites hold in Awake that OnDestroy gives back. Show then writes texts and loads pictures
 * into the parts found.
 */
#include "ui/RewardItem.h"

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/PopupParts.h"
#include "ui/RewardItemInfo.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(RewardItem);
HL_REGISTER_COMPONENT(RewardItemInfo);

namespace {
template <class T>
T* RefTo(Node* self, const nlohmann::json& j, const char* key) {
  // A missing key, a value that is not a string and a path that leads nowhere all give null, which
  // Configure takes as leaving the field alone.
  if (!j.contains(key) || !j[key].is_string()) return nullptr;
  Node* n = Layout::ResolvePath(self, j[key].get<std::string>());
  return n ? n->GetComponent<T>() : nullptr;
}
template <class T>
void Named(Node* self, T*& out, const char* name) {
  // A part that is already set is kept, so a reference from the JSON wins over the search by name.
  if (out) return;
  if (Node* n = self->FindDeep(name)) out = n->GetComponent<T>();
}
}  // namespace

// --- RewardItem ---

void RewardItem::Configure(const nlohmann::json& j) {
  if (auto* p = RefTo<Image>(node(), j, "frame")) frame = p;
  if (auto* p = RefTo<Image>(node(), j, "itemImage")) itemImage = p;
  if (auto* p = RefTo<Image>(node(), j, "countBack")) countBack = p;
  if (auto* p = RefTo<Text>(node(), j, "countLabel")) countLabel = p;
}

void RewardItem::Awake() {
  Named(node(), frame, "frame");
  Named(node(), itemImage, "itemImage");
  Named(node(), countBack, "countBack");
  Named(node(), countLabel, "countLabel");
  // Paired with ReleaseWithLast in OnDestroy; the same `this` is the owner passed to each
  // LoadInto.
  UiSprites::Hold(this);
}

void RewardItem::OnDestroy() { UiSprites::ReleaseWithLast(this); }

void RewardItem::Show(const std::string& thumbnail, int32_t quantity) {
  UiSprites::LoadInto(this, frame, kFrame);
  UiSprites::LoadInto(this, itemImage, thumbnail);
  UiSprites::LoadInto(this, countBack, kCountBack, 22, 22, 22, 22);
  // The count is a bare number, so it is written straight to the label without a text key.
  if (countLabel) countLabel->text = std::to_string(quantity);
}

// --- RewardItemInfo ---

void RewardItemInfo::Configure(const nlohmann::json& j) {
  if (auto* p = RefTo<Text>(node(), j, "routeCaption")) routeCaption = p;
  if (auto* p = RefTo<Text>(node(), j, "currentCaption")) currentCaption = p;
  if (auto* p = RefTo<Text>(node(), j, "routeLabel")) routeLabel = p;
  if (auto* p = RefTo<Text>(node(), j, "currentLabel")) currentLabel = p;
  if (auto* p = RefTo<Image>(node(), j, "clearMark")) clearMark = p;
}

void RewardItemInfo::Awake() {
  Named(node(), routeCaption, "routeCaption");
  Named(node(), currentCaption, "currentCaption");
  Named(node(), routeLabel, "routeLabel");
  Named(node(), currentLabel, "currentLabel");
  Named(node(), clearMark, "clearMark");
  UiSprites::Hold(this);
}

void RewardItemInfo::OnDestroy() { UiSprites::ReleaseWithLast(this); }

void RewardItemInfo::Show(const std::string& routeName, const std::string& chapterName, int32_t status) {
  // Captions are fixed texts and go through their keys, which passes over a null label; the route
  // and chapter names arrive as finished text.
  PopupParts::SetKey(routeCaption, "earlyClear_routeLabel");
  PopupParts::SetKey(currentCaption, "earlyClear_currentLabel");
  if (routeLabel) routeLabel->text = routeName;
  if (currentLabel) currentLabel->text = chapterName;
  if (!clearMark) return;
  // Only status 1 shows the mark. Any other value hides it, so a tile shown again with another
  // bonus doesn't keep the earlier mark.
  if (status == 1) {
    clearMark->node()->SetActive(true);
    UiSprites::LoadInto(this, clearMark, kClearMark);
  } else {
    clearMark->node()->SetActive(false);
  }
}

}  // namespace hl
