#pragma once
// The parts every purchase confirmation shares (the ruby purchase, the fragment exchange): its
// message, the balance before and after, Cancel and OK, found by their layout names. A balance
// that would go below zero shows in the warning colour and leaves OK without presses.
#include <cstdint>
#include <string>

#include "engine/Math.h"

namespace hl {

class Button;
class Node;
class Text;

struct PurchaseWidgets {
  Text* messageLabel = nullptr;
  Text* beforeLabel = nullptr;
  Text* afterLabel = nullptr;
  Button* cancelBtn = nullptr;
  Button* okBtn = nullptr;
  Color warningMat{0.82f, 0.21f, 0.31f, 1};  // a balance that would go below zero

  // "MessageLabel", "BeforeLabel", "AfterLabel", "CancelButton" and "OKButton" below `root`.
  void FindPurchaseWidgets(Node* root);
  // The balance before and after paying `price`, each written by `format`; answers whether it pays.
  bool ShowBalance(int64_t before, int64_t price, std::string (*format)(int64_t));
  void ClearPurchaseWidgets();
};

}  // namespace hl
