#pragma once
// The info tile of one early clear bonus in the bonus list: route and current chapter with their
// captions, and a clear mark when the bonus is cleared. Init takes the bonus record
// (EarlyClearData: `route_name`, `chapter_name`, `status`).
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"

namespace hl {

class Image;
class Text;

class RewardItemInfo : public Behaviour {
 public:
  static constexpr const char* kClearMark = "gene_icon_check.png";

  Text* routeCaption = nullptr;
  Text* currentCaption = nullptr;
  Text* routeLabel = nullptr;
  Text* currentLabel = nullptr;
  Image* clearMark = nullptr;

  template <class Bonus>
  void Init(const Bonus& clear) {
    Show(clear.route_name, clear.chapter_name, clear.status);
  }
  void Show(const std::string& routeName, const std::string& chapterName, int32_t status);

  void Awake() override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "RewardItemInfo"; }
};

}  // namespace hl
