#pragma once
// A reward tile of the early clear bonus: frame, item picture, count backdrop and count.
// Init takes the bonus's reward record (EarlyClearRewardData: `thumbnail`, `quantity`).
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"

namespace hl {

class Image;
class Text;

class RewardItem : public Behaviour {
 public:
  static constexpr const char* kFrame = "gene_icon_item_frame.png";
  static constexpr const char* kCountBack = "gene_base_quantity.png";

  Image* frame = nullptr;
  Image* itemImage = nullptr;
  Image* countBack = nullptr;
  Text* countLabel = nullptr;

  template <class Reward>
  void Init(const Reward& reward) {
    Show(reward.thumbnail, reward.quantity);
  }
  void Show(const std::string& thumbnail, int32_t quantity);

  void Awake() override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "RewardItem"; }
};

}  // namespace hl
