#pragma once
// The exchange screen ("ExchangesScene"): items bought with fragments, one tab per exchange period,
// a countdown to the shown period's end, a character with a line of talk over a blurred background.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "exchange/ExchangesData.h"

namespace hl {

class BlurBackground;
class Image;
class Node;
class Text;
class ToggleGroup;

class ExchangesViewController : public Behaviour {
 public:
  std::optional<ExchangesData> exchangesData;
  int32_t tabIndexNow = 0;
  bool isBlink = false;
  std::vector<std::string> helpImages{"help_exchange_01.jpg"};

  Image* backButton = nullptr;
  Image* notesButton = nullptr;
  Image* timeLimitPanel = nullptr;
  Text* timeLimitLbl = nullptr;
  Node* tabStrip = nullptr;
  ToggleGroup* toggleGroup = nullptr;
  Node* contentArea = nullptr;
  Image* contentsBack = nullptr;
  Image* sceneNamePanel = nullptr;
  BlurBackground* blurBackground = nullptr;
  Image* characterImage = nullptr;
  Image* talkBalloon = nullptr;
  Text* talkLbl = nullptr;

  // The screen while it is loaded (popups reload it after an exchange).
  static ExchangesViewController* Current();

  // The periods still running at `now`: those whose end has passed are dropped.
  static std::vector<ExchangeData> RunningPeriods(const std::vector<ExchangeData>& periods, DateTime now);

  void ReloadExchanges();
  void DidGetExchangesData(const ExchangesData& data);
  void UpdateTimeLimitLbl();
  void OnChangeTabButtonClicked(int32_t index);
  void OnBackButtonClicked();
  void OnShopButtonClicked();
  void OnNotesButtonClicked();

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ExchangesViewController"; }

 private:
  void Request();
  bool reloading_ = false;
  bool helpShown_ = false;
  float blinkTime_ = 0;
};

}  // namespace hl
