#pragma once
// The help pages (popup "TutorialHelp"): one picture at a time with back, next and close buttons;
// close is there on every page.
// It is opened with the pictures' file names; the class-wide callback runs once when the player
// closes it with its close button.
//
//   PopupManager::Instance()->OpenPopupWithData("TutorialHelp", std::vector<std::string>{"help_a.jpg"});
#include <cstdint>
#include <string>
#include <vector>

#include "ui/PopupBase.h"

namespace hl {

class Button;
class Image;
class Text;

class TutorialHelpPopup : public PopupBase, public PopupData<std::vector<std::string>> {
 public:
  static constexpr const char* kName = "TutorialHelp";
  inline static PopupCallback<> callback;

  std::vector<std::string> helpImages;
  int32_t currentPage = 1;  // 1-based
  int32_t lastPage = 0;
  Node* backButton = nullptr;
  Node* nextButton = nullptr;
  Node* closeButton = nullptr;
  Image* pageImage = nullptr;
  Text* pageLabel = nullptr;

  void SendParamData(const std::vector<std::string>& data) override;
  void SwitchButton();
  void SwitchHelpImages();
  void OnPreviousButtonCliked();
  void OnNextButtonCliked();
  void OnOkButtonCliked();

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "TutorialHelpPopup"; }
};

}  // namespace hl
