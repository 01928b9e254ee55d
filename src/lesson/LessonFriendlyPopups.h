#pragma once
// Why a character's friendliness cannot rise: "LessonFriendlyLock" shows the condition of the next
// level with its picture, "LessonFriendlyMax" says the top level is reached.
#include "records/LessonFriendlyData.h"
#include "ui/PopupBase.h"

namespace hl {

class Image;
class Text;
class PopTitle;

class LessonFriendlyLockPopup : public PopupBase, public PopupData<LessonFriendlyLockData> {
 public:
  static constexpr const char* kName = "LessonFriendlyLock";
  Image* popupBack = nullptr;
  Image* image = nullptr;
  Text* messageLabel = nullptr;
  Image* descriptionImage = nullptr;
  Text* descriptionLabel = nullptr;
  Image* closeButtonImage = nullptr;

  void SendParamData(const LessonFriendlyLockData& data) override;
  void OnCloseButtonCliked();
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "LessonFriendlyLockPopup"; }
};

class LessonFriendlyMaxPopup : public PopupBase {
 public:
  static constexpr const char* kName = "LessonFriendlyMax";
  Image* popupBack = nullptr;
  Text* messageLabel = nullptr;
  Image* closeButtonImage = nullptr;

  void OnCloseButtonCliked();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "LessonFriendlyMaxPopup"; }
};

}  // namespace hl
