#pragma once
#include "ui/PopupBase.h"

namespace hl {

// "ChangeUserNameError": tells the player that both names are needed.
class ChangeUserNameErrorPopup : public PopupBase {
 public:
  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "ChangeUserNameErrorPopup"; }
  void OnCloseButtonCliked();
};

}  // namespace hl
