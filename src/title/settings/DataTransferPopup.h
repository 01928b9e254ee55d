#pragma once
// "DataTransfer", the restore of a backed-up account, in one of three states: asking for the
// player ID to restore (`input`), reporting the restore done (`backup_success`) or failed
// (`backup_error`). The sign-in itself is the next popup, "DataTransferGoogleLogin".
//
//   PopupManager::Instance()->OpenPopupWithData("DataTransfer", DataTransferPopup::BACKUP_STATE::input);
#include <cstdint>
#include <string>

#include "ui/PopupBase.h"

namespace hl {

class Button;
class Image;
class InputField;
class Text;

// DataTransferPopup::BACKUP_STATE (declared here so the popup can take it as its parameter).
enum class DataTransferBackupState : int32_t { input = 0, backup_success = 1, backup_error = 2 };

class DataTransferPopup : public PopupBase, public PopupData<DataTransferBackupState> {
 public:
  using BACKUP_STATE = DataTransferBackupState;
  static constexpr const char* kName = "DataTransfer";
  // The length of a player ID.
  static constexpr size_t kIdLength = 9;

  BACKUP_STATE backupState = BACKUP_STATE::input;
  InputField* inputId = nullptr;

  // Whether OK may go on with this ID: exactly kIdLength characters.
  static bool IsCompleteId(const std::string& text);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "DataTransferPopup"; }

  void SendParamData(const BACKUP_STATE& state) override { backupState = state; }
  void OnEndEditId();
  void OnOKButtonCliked();
  void OnCloseButtonCliked();

 private:
  void ShowState();
  void SetOKEnabled(bool enabled);
  Text* info_ = nullptr;
  Text* completeTitle_ = nullptr;
  Text* completeInfo_ = nullptr;
  Image* icon_ = nullptr;
  Button* okButton_ = nullptr;
  Button* closeButton_ = nullptr;
  int okLook_ = -1;  // the OK picture shown: 1 enabled, 0 disabled, -1 not yet set
  bool leaving_ = false;
};

}  // namespace hl
