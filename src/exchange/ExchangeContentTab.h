#pragma once
// One period tab of the exchange screen: a picture while it is not chosen and one while it is.
#include <string>

#include "engine/Component.h"

namespace hl {

class Image;

class ExchangeContentTab : public Behaviour {
 public:
  Image* bgOffImage = nullptr;  // child "Off"
  Image* bgOnImage = nullptr;   // child "On"

  void InitTab(const std::string& offImgName, const std::string& OnImgName);
  void SetOn(bool on);

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ExchangeContentTab"; }
};

}  // namespace hl
