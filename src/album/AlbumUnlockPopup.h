#pragma once
// "AlbumUnlock": the notice after an early unlock, with the unlocked thing's picture and name.
#include <string>

#include "ui/PopupBase.h"

namespace hl {

class Image;
class PopTitle;
class Text;

struct AlbumUnlockData {
  std::string filename;
  std::string name;
  std::string title;  // text key
  std::string info;   // text key
};

class AlbumUnlockPopup : public PopupBase, public PopupData<AlbumUnlockData> {
 public:
  static constexpr const char* kName = "AlbumUnlock";
  Image* background = nullptr;
  Image* picture = nullptr;
  Text* nameLabel = nullptr;
  Text* messageLabel = nullptr;

  void SendParamData(const AlbumUnlockData& data) override;
  void OnCloseButtonCliked() { Close(); }
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AlbumUnlockPopup"; }
};

}  // namespace hl
