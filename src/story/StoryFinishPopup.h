#pragma once
// "StoryFinish": the story just read is over and the next one costs a ticket. Home runs the cancel
// action it was given (close everything, go home); OK leads through the skill mission and the ticket
// check to the next story, handing the cancel action on.
#include <functional>
#include <string>

#include "ui/PopupBase.h"

namespace hl {

class Text;

class StoryFinishPopup : public PopupBase, public PopupData<std::string> {
 public:
  static constexpr const char* kName = "StoryFinish";
  // Set by the scenario player just before opening; runs at most once.
  inline static std::function<void()> OnCancelCallback;

  Text* messageLabel = nullptr;

  void SendParamData(const std::string& storyName) override;
  void OnCloseButtonCliked();  // "common_home"
  void OnOKButtonCliked();     // "storyFinishPopup_buttonPositive"

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "StoryFinishPopup"; }
};

}  // namespace hl
