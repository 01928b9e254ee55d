#pragma once
#include <nlohmann/json_fwd.hpp>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/render/DrawList.h"

namespace hl {

// A text label with wrapping, alignment and a small rich-text subset.
class Text : public Component {
 public:
  std::string text;
  std::string textKey;  // set when the layout named a text key; kept for automation
  TextStyle style;
  bool raycastTarget = false;

  void SetText(const std::string& t) { text = t; }
  Vec2 PreferredSize(float maxWidth = 0) const;
  const char* TypeName() const override { return "Text"; }
  void Configure(const nlohmann::json& j) override;
  void Draw(DrawList& list) override;
  bool IsRaycastTarget() const override { return raycastTarget; }

  // How layout documents' text keys become texts; the game installs its text table lookup.
  static void SetLocalizer(std::function<std::string(const std::string& key)> fn);
  static std::string Localize(const std::string& key);
};

}  // namespace hl
