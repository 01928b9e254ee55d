#pragma once
// The achievement screen ("AchieveScene"): one list per tab of the player's achievements with their
// progress and rewards; a reached one is claimed from its row. Every answer rebuilds the lists, each
// at the scroll position it had.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "achieve/AchievesData.h"
#include "engine/Component.h"

namespace hl {

class Node;
class Text;

class AchieveViewController : public Behaviour {
 public:
  std::optional<AchievesData> achievesData;
  std::map<int32_t, float> scrollPosition;  // list index -> its content's vertical position
  std::vector<std::string> helpImages{"help_achieve_01.jpg"};
  Text* titleText = nullptr;
  Node* contentArea = nullptr;

  static AchieveViewController* Current();

  void GetAchieveData();
  void DidGetAchieveData(const AchievesData& data);
  void OnHelpButtonClicked();
  // Fetches the player's record again (after a claim) and redraws the counters with it.
  void RefreshPlayer();
  void OnBackButtonClicked();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AchieveViewController"; }
};

}  // namespace hl
