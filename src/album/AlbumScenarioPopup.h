#pragma once
// "AlbumScenario": the replay of a scenario item. It runs its OK action as soon as it has its data
// and closes itself, so the replay starts at once.
#include <functional>
#include <string>

#include "ui/PopupBase.h"

namespace hl {

class Text;

class AlbumScenarioPopup : public PopupBase, public PopupData<std::string> {
 public:
  static constexpr const char* kName = "AlbumScenario";
  inline static std::function<void()> okAction;
  Text* nameLabel = nullptr;

  void SendParamData(const std::string& name) override;
  void Awake() override;
  void OnDestroy() override { nameLabel = nullptr; }
  const char* TypeName() const override { return "AlbumScenarioPopup"; }
};

}  // namespace hl
