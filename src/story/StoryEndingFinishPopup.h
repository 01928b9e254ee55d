#pragma once
// "StoryEndingFinish": the story just read ended a route. Its one button goes home.
#include <string>

#include "ui/PopupBase.h"

namespace hl {

class Text;

class StoryEndingFinishPopup : public PopupBase, public PopupData<std::string> {
 public:
  static constexpr const char* kName = "StoryEndingFinish";

  Text* messageLabel = nullptr;

  void SendParamData(const std::string& storyName) override;
  void OnOKButtonCliked();  // "common_home"

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "StoryEndingFinishPopup"; }
};

}  // namespace hl
