#pragma once
// One place row of the errand list ("Prefab/View/ErrandPlace"): its picture, name, length and
// price in rubies.
#include <functional>

#include "engine/Component.h"
#include "records/ErrandRecords.h"

namespace hl {

class Button;
class Image;
class Text;

class ErrandPlace : public Behaviour {
 public:
  Image* backImage = nullptr;
  Text* titleLabel = nullptr;
  Text* timeLabel = nullptr;
  Text* priceLabel = nullptr;
  Button* button = nullptr;

  void Init(const ErrandPlaceData& place, std::function<void(const ErrandPlaceData&)> onSelect);

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ErrandPlace"; }

 private:
  ErrandPlaceData place_;
  std::function<void(const ErrandPlaceData&)> onSelect_;
};

}  // namespace hl
