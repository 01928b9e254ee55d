#pragma once
// "AlbumLockDetail": what unlocks an item, one row per condition with its mark, and a button to the
// chapter on the flowchart.
#include "records/LockData.h"
#include "ui/PopupBase.h"

namespace hl {

class Node;
class Text;

class AlbumLockDetailPopup : public PopupBase, public PopupData<LockData> {
 public:
  static constexpr const char* kName = "AlbumLockDetail";
  LockData lockData;
  Text* messageLabel = nullptr;
  Node* detailList = nullptr;

  void SendParamData(const LockData& data) override;
  void OnCloseButtonCliked() { Close(); }
  void OnFlowchartButtonCliked();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AlbumLockDetailPopup"; }
};

}  // namespace hl
