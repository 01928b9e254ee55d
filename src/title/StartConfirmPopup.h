#pragma once
// The start choice ("StartConfirm"): continue an account from another device with a transfer code,
// or start a new one.
#include "ui/PopupBase.h"

namespace hl {

class Node;
class Text;

class StartConfirmPopup : public PopupBase {
 public:
  // Called once with true (new account) or false (continue) when the player chose and the popup closed.
  inline static PopupCallback<bool> callback;

  Node* title = nullptr;
  Text* description = nullptr;
  Node* buttons = nullptr;

  void OnContinueButtonClicked();
  void OnNewButtonClicked();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnPopupClosed() override;
  const char* TypeName() const override { return "StartConfirmPopup"; }

 private:
  void Answer(bool isNew);
  bool answered_ = false;
  bool isNew_ = false;
};

}  // namespace hl
