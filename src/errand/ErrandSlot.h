#pragma once
// One slot row of the errand list ("Prefab/View/ErrandSlot"): the character's picture, its
// friendliness, and the lock marks of a slot not bought yet (whose row cannot be pressed).
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "records/ErrandRecords.h"

namespace hl {

class Button;
class Image;
class Node;
class Text;

class ErrandSlot : public Behaviour {
 public:
  Image* backImage = nullptr;
  Text* friendlyLabel = nullptr;
  Text* stateLabel = nullptr;  // free, out on an errand, back
  Button* button = nullptr;
  std::vector<Node*> lockImages;

  // Pressing the row hands its slot to `onSelect`.
  void Init(const ErrandSlotData& slot, std::function<void(const ErrandSlotData&)> onSelect);
  const ErrandSlotData& Slot() const { return slot_; }

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ErrandSlot"; }

 private:
  ErrandSlotData slot_;
  std::function<void(const ErrandSlotData&)> onSelect_;
};

}  // namespace hl
