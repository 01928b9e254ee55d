#pragma once
// The tab button of tabbed lists: a label and two pictures, one shown while the tab is chosen.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"

namespace hl {

class Image;
class Text;

class ContentTab : public Behaviour {
 public:
  Text* label = nullptr;
  Image* bgImage = nullptr;        // shown while off
  Image* activeBgImage = nullptr;  // shown while on
  int border[4] = {34, 12, 34, 34};  // nine-slice borders of the tab pictures (layout field "border")

  void InitTab(const std::string& offImgName, const std::string& OnImgName);
  // Shows the text as given (no text lookup).
  void SetText(const std::string& text);
  // Shows the chosen or the plain picture.
  void SetOn(bool on);

  void Awake() override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "ContentTab"; }
};

}  // namespace hl
