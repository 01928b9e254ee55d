#pragma once
// "SettingTop", the title screen's settings: re-download of the content, issuing a transfer code,
// the legal and help pages and the inquiry mail.
#include "ui/PopupBase.h"

namespace hl {

class SettingTopPopup : public PopupBase {
 public:
  static constexpr const char* kName = "SettingTop";

  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "SettingTopPopup"; }

  void OnRedownloadButtonClicked();
  void OnDataTransferButtonClicked();
  void DidCloseGetDataTransferPopup(bool success);
  void OnClickTermsButton();
  void OnClickPolicyButton();
  void OnClickLawButton();
  void OnFAQButtonClicked();
  void OnInquiryButtonClicked();
  void OnCloseButtonCliked();

  // Shared with the download screen's menu: re-download every group downloaded before.
  static void OpenReDownload();
};

}  // namespace hl
