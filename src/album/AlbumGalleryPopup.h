#pragma once
// "AlbumGallery": the pictures of an item, one page each, paged by drag (it snaps to the nearest
// page), by the arrows, or by the close button, which turns the page until the last. Each page
// zooms by pinch on a touch screen and by the wheel on a desktop.
#include <string>
#include <vector>

#include "ui/PopupBase.h"

namespace hl {

class Button;
class Node;
class ScrollRectSnap;
class Text;

class AlbumGalleryPopup : public PopupBase, public PopupData<std::vector<std::string>> {
 public:
  static constexpr const char* kName = "AlbumGallery";
  static constexpr float kMaxScale = 3.0f;
  static constexpr float kMinScale = 1.0f;
  static constexpr float kScaleSpeed = 0.02f;

  std::vector<std::string> pages;
  ScrollRectSnap* scrollSnap = nullptr;
  Node* pageContainer = nullptr;
  Button* prevButton = nullptr;
  Button* nextButton = nullptr;
  Text* pageLabel = nullptr;

  void SendParamData(const std::vector<std::string>& filenames) override;
  void onChangePage(int32_t page);
  void OnCloseButtonCliked();
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AlbumGalleryPopup"; }
};

}  // namespace hl
