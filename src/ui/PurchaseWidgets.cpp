/*
 * Looks up a purchase dialog's widgets by node name and fills in its balance. FindPurchaseWidgets
 * has to run before ShowBalance, which skips the widgets that are null.
 */
#include "ui/PurchaseWidgets.h"

#include "engine/Node.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace hl {

void PurchaseWidgets::FindPurchaseWidgets(Node* root) {
  messageLabel = FindWidget<Text>(root, "MessageLabel");
  beforeLabel = FindWidget<Text>(root, "BeforeLabel");
  afterLabel = FindWidget<Text>(root, "AfterLabel");
  cancelBtn = FindWidget<Button>(root, "CancelButton");
  okBtn = FindWidget<Button>(root, "OKButton");
}

bool PurchaseWidgets::ShowBalance(int64_t before, int64_t price, std::string (*format)(int64_t)) {
  // A balance of exactly zero still pays: 300 - 300 gives 0 and true, while 200 - 300 gives -100
  // and false.
  const int64_t after = before - price;
  if (beforeLabel) beforeLabel->SetText(format(before));
  if (afterLabel) afterLabel->SetText(format(after));
  if (after >= 0) return true;
  if (afterLabel) afterLabel->style.color = warningMat;
  if (okBtn) okBtn->interactable = false;
  return false;
}

void PurchaseWidgets::ClearPurchaseWidgets() {
  messageLabel = beforeLabel = afterLabel = nullptr;
  cancelBtn = okBtn = nullptr;
}

}  // namespace hl
