#pragma once
// "Errand": a slot's errand under way, the place with the character's errand animation
// ("Prefab/Odekake/" + the slot's animation name) and the countdown; once the time is up, the
// finished view, whose OK collects the rewards ("api/errand/finish.json") and shows them.
#include "records/ErrandRecords.h"
#include "ui/PopupBase.h"

namespace hl {

class Image;
class Node;
class Text;
struct MypageData;

class ErrandPopup : public PopupBase, public PopupData<ErrandSlotData> {
 public:
  static constexpr const char* kName = "Errand";

  Node* title = nullptr;
  Node* buttons = nullptr;
  Image* backImage = nullptr;
  Node* animeChara = nullptr;
  Text* animeTimeLabel = nullptr;
  Node* finishImage = nullptr;
  Text* finishTitleLabel = nullptr;
  Text* finishInfoLabel = nullptr;
  Text* titleText = nullptr;

  ErrandSlotData slotData;

  void SendParamData(const ErrandSlotData& data) override;
  void OnOKButtonClicked();
  void OnCancelButtonClicked();
  // To the list of slots, for sending another character while this one is out.
  void OnListButtonClicked();
  void DidFinishErrand(const MypageData& data);
  bool ShowsFinished() const { return slotData.status.is_finish; }

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ErrandPopup"; }

 private:
  void ShowFinished();
  void HideCountdown();
};

}  // namespace hl
