#pragma once
// "DownloadSetting", a reduced settings menu for the download screen: re-download, the backup menu,
// and the terms, funds settlement and help pages. Its layout carries all its texts.
#include "ui/PopupBase.h"

namespace hl {

class DownloadSettingPopup : public PopupBase {
 public:
  static constexpr const char* kName = "DownloadSetting";

  void Awake() override;
  const char* TypeName() const override { return "DownloadSettingPopup"; }

  void OnRedownloadButtonClicked();
  void OnDataTransferButtonClicked();
  void OnClickTermsButton();
  void OnClickLawButton();
  void OnFAQButtonClicked();
  void OnCloseButtonCliked();
};

}  // namespace hl
