#pragma once
// The title bar used by many popups ("Prefab/View/Popup/PopupTitleBar"): a picture in one of four
// sizes and a text, placed behind the popup's other contents.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/Math.h"

namespace hl {

class Image;
class Node;
class Text;

class PopTitle : public Behaviour {
 public:
  enum class PopupSize : int32_t { s = 0, m = 1, b = 2, b_sp = 3 };
  struct Placement {
    Vec2 position;
    Vec2 size;
    const char* suffix;  // of the picture "gene_popup_title_<suffix>.png"
  };
  static const Placement& PlacementOf(PopupSize size);
  static std::string PictureOf(PopupSize size);

  Image* image = nullptr;  // the bar's picture (on its own node)
  Text* label = nullptr;   // the text child

  void Init(PopupSize popupSize, const std::string& title);
  void UpdateTitle(const std::string& title);
  // Places a new bar from its layout document as the first child of `popup`; null when the document is missing.
  static PopTitle* Place(Node* popup, PopupSize popupSize, const std::string& title);

  void Awake() override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "PopTitle"; }
};

}  // namespace hl
