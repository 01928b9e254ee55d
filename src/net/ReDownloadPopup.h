#pragma once
// "ReDownload", opened from the settings: fetches every group downloaded before again (to repair
// damaged or missing files), then shows its completed state, whose OK returns to the title screen.
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "ui/PopupBase.h"

namespace hl {

class Button;
class Text;

class ReDownloadPopup : public PopupBase {
 public:
  static constexpr const char* kName = "ReDownload";
  // Cleared by the settings before opening; set once the re-download has finished.
  inline static bool isDownloaded = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ReDownloadPopup"; }

  void OnOKButtonClicked();
  void OnCloseButtonCliked();
  void DidGetDownloadList(const std::vector<ResourceData>& list);
  void DownloadCallback(float value, bool finish);

  bool IsRunning() const { return running_; }

 private:
  void ShowState();
  void SetBusy(bool busy);

  Text* label_ = nullptr;
  Text* info_ = nullptr;
  Text* progress_ = nullptr;
  Button* okButton_ = nullptr;
  Button* closeButton_ = nullptr;
  bool running_ = false;
};

}  // namespace hl
