#pragma once
// The download screen ("DownloadScene"): compares the server's resource list with the files on
// this device, deletes what the server no longer lists, asks before downloading, shows the progress
// with paged pictures to look at, and then goes on to the screen that sent the player here.
#include <optional>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "engine/Component.h"

namespace hl {

class Button;
class ScrollRectSnap;
class Slider;
class Text;

class DownloadViewController : public Behaviour {
 public:
  // Set by the screen that sends the player here, just before it loads "DownloadScene".
  // The group to fetch; empty: every group downloaded before (downloadedTypes).
  inline static std::string downloadType;
  inline static std::string completeSceneName = "MypageScene";
  inline static std::string errorSceneName = "TopScene";
  // Where declining the download goes ("" : errorSceneName). Declining is a choice, not a failure:
  // a story's download goes back to the screen the story was opened from.
  inline static std::string declineSceneName;
  // The last list received in this process; later visits compare against it instead of asking again.
  inline static std::optional<std::vector<ResourceData>> serverList;

  Slider* progressSlider = nullptr;
  Text* percentText = nullptr;
  ScrollRectSnap* scrollView = nullptr;
  Button* scrollPrev = nullptr;
  Button* scrollNext = nullptr;
  Node* videoTarget = nullptr;  // not used
  std::vector<ResourceData> downloadList;
  double downloadByte = 0;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "DownloadViewController"; }

  void DidGetDownloadList(const std::vector<ResourceData>& list);
  void DidClickAlertButton(int32_t alertTag, int32_t buttonIndex);
  void DownloadCallback(float value, bool finish);
  void DidClickErrorAlertButton(int32_t alertTag, int32_t buttonIndex);
  void FinishDownload();
};

}  // namespace hl
