#pragma once
// "Backup": signs in to the player's account and keeps this device's identity there (see
// AccountBackup), then reports it done; its second OK returns to the title screen. A failed sign-in
// or save is reported with an alert and the popup stays as it was, so the player may try again.
#include "ui/PopupBase.h"

namespace hl {

class Button;
class Image;
class Text;

class BackupPopup : public PopupBase {
 public:
  static constexpr const char* kName = "Backup";

  bool isBackuped = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "BackupPopup"; }

  void OnOKButtonCliked();
  void OnCloseButtonCliked();
  void DidSignIn(bool ok);
  void DidBackup(bool ok);

  bool IsBusy() const { return busy_; }

 private:
  void ShowFailure(const char* key);
  void ShowComplete();
  Text* info_ = nullptr;
  Text* completeTitle_ = nullptr;
  Text* completeInfo_ = nullptr;
  Image* icon_ = nullptr;
  Button* okButton_ = nullptr;
  Button* closeButton_ = nullptr;
  bool busy_ = false;
};

}  // namespace hl
