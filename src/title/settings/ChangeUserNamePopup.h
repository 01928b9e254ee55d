#pragma once
// "ChangeUserName", from the home settings: changes the player's name and nickname
// ("api/player/rename.json"). Empty names are refused here with "ChangeUserNameError" (ChangeUserNameErrorPopup.h); the server's
// own rules (length, characters) are reported by the server client's alert, and the popup stays as
// it was so the player can correct the names.
#include <memory>

#include "ui/PopupBase.h"

namespace hl {

class Button;
class InputField;
class Text;
struct PlayerData;

class ChangeUserNamePopup : public PopupBase {
 public:
  static constexpr const char* kName = "ChangeUserName";
  static constexpr const char* kErrorName = "ChangeUserNameError";

  bool submit = false;  // the names were changed
  InputField* firstNameInput = nullptr;
  InputField* nickNameInput = nullptr;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ChangeUserNamePopup"; }

  void OnOKButtonCliked();
  void OnCloseButtonCliked();
  void DidChangeUserName(const PlayerData& data);

  bool IsRequesting() const { return !request_.expired(); }

 private:
  Text* message_ = nullptr;
  Button* closeButton_ = nullptr;
  std::weak_ptr<char> request_;  // alive while the rename request is (see GetDataTransferCodePopup)
};

}  // namespace hl
