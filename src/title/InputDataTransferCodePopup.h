#pragma once
// Entering a transfer code ("InputDataTransferCode"): the account of another device replaces the
// local identity. A wrong or expired code is refused by the server (its alert); the popup stays.
#include <functional>

#include "ui/PopupBase.h"

namespace hl {

class InputField;
class Node;
class Text;
struct PlayerCreateData;

class InputDataTransferCodePopup : public PopupBase {
 public:
  // Called once with `submit` when the player closed the popup.
  inline static PopupCallback<bool> callback;

  bool submit = false;  // a code was accepted
  Node* title = nullptr;
  Text* titleLabel = nullptr;
  Text* messageText = nullptr;
  InputField* codeInput = nullptr;
  Node* buttons = nullptr;
  Node* okButton = nullptr;

  void OnOKButtonCliked();
  void OnCloseButtonCliked();
  // The takeover's answer: the identity is stored even when the popup is gone by then, so an
  // accepted code (which the server has used up) is never lost.
  static void DidTakeover(const PlayerCreateData& data, Ref<InputDataTransferCodePopup> popup);
  // Asks whether to replace this device's account, which has no transfer code and no backup and so
  // would be lost; `answer` gets true for "replace it".
  static void ConfirmAccountLoss(std::function<void(bool replace)> answer);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnPopupClosed() override;
  const char* TypeName() const override { return "InputDataTransferCodePopup"; }

 private:
  void ShowAccepted();
  bool lossConfirmed_ = false;
  bool requesting_ = false;
  bool closedByPlayer_ = false;
};

}  // namespace hl
