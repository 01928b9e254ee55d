#pragma once
// "DownloadComplete": tells the player the content is in place; its button returns to the title.
#include "ui/PopupBase.h"

namespace hl {

class DownloadCompletePopup : public PopupBase {
 public:
  static constexpr const char* kName = "DownloadComplete";

  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "DownloadCompletePopup"; }

  void OnCloseButtonCliked();
};

}  // namespace hl
