#pragma once
// "ExchangeConfirmation": why an item cannot be exchanged (sold out for now, too few fragments).
#include <string>

#include "ui/PopupBase.h"

namespace hl {

class Image;
class Text;

class ExchangeConfirmationPopup : public PopupBase, public PopupData<std::string> {
 public:
  static constexpr const char* kName = "ExchangeConfirmation";
  Image* background = nullptr;
  Text* descriptionLabel = nullptr;

  void SendParamData(const std::string& text) override;
  void OnCloseButtonCliked() { Close(); }

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ExchangeConfirmationPopup"; }
};

}  // namespace hl
