#pragma once
// "ShortageRuby": not enough rubies. Close runs the cancel action it was given (once); the shop
// button opens the shop on its ruby tab and leaves the action for a later close.
#include <functional>

#include "ui/PopupBase.h"

namespace hl {

class ShortageRubyPopup : public PopupBase {
 public:
  static constexpr const char* kName = "ShortageRuby";
  // Set by the caller before opening; outlives the popup until a close runs it.
  inline static std::function<void()> OnCancelCallback;

  void OnCloseButtonCliked();
  void OnOKButtonCliked();

  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "ShortageRubyPopup"; }
};

}  // namespace hl
