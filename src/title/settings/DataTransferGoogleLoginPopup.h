#pragma once
// "DataTransferGoogleLogin", the second step of a restore: the player signs in to the account the
// backup was made to; OK then reads the backup of the player ID typed before and, when there is one,
// makes its identity this device's. "DataTransfer" reports the outcome.
#include <string>

#include "ui/PopupBase.h"

namespace hl {

class Button;

class DataTransferGoogleLoginPopup : public PopupBase, public PopupData<std::string> {
 public:
  static constexpr const char* kName = "DataTransferGoogleLogin";

  std::string userID;  // the player ID typed in "DataTransfer"

  void SendParamData(const std::string& data) override { userID = data; }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "DataTransferGoogleLoginPopup"; }

  void OnSignInButtonClicked();
  void OnOKButtonCliked();
  void OnCloseButtonCliked();
  void DidSignIn(bool ok);

  // Restores the backup of `userID` from the signed-in account into the save record and opens
  // "DataTransfer" with the outcome (once that name is free again).
  static void RunTransfer(const std::string& userID);

 private:
  void SetOKEnabled(bool enabled);
  Button* okButton_ = nullptr;
  Button* signInButton_ = nullptr;
  bool signingIn_ = false;
  bool lossConfirmed_ = false;
  bool leaving_ = false;
};

}  // namespace hl
