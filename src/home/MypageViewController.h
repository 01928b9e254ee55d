#pragma once
// The home screen ("MypageScene"): the hub every feature screen returns to. It fetches the home
// record, shows the character over the background, the tickets with the countdown to the next one,
// the ruby total, badges and locks of the menu, the current story, and opens every feature.
// The last home record stays in the shared `mypageData`, the client's cache of the player.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "home/MypageData.h"

namespace hl {

class Button;
class Image;
class Node;
class Text;

class MypageViewController : public Behaviour {
 public:
  // The last home record (empty until the first answer); later answers replace members of it.
  inline static MypageData mypageData;
  // The current time in Unix milliseconds; tests replace it to drive the countdowns.
  inline static std::function<int64_t()> clock;
  static int64_t NowMilliseconds();

  // --- references set in the layout ---
  Image* backgroundImage = nullptr;
  Image* characterImage = nullptr;
  Button* flowChartButton = nullptr;
  Button* albumButton = nullptr;
  Button* errandButton = nullptr;
  Node* achieveBadge = nullptr;
  Node* infoBadge = nullptr;
  Node* errandBadge = nullptr;  // an errand is back and waits to be collected
  Node* currentStory = nullptr;
  Text* storyTitle = nullptr;
  Node* ticketImage = nullptr;  // one child per ticket icon
  Text* ticketText = nullptr;
  Text* rubyCount = nullptr;
  Node* remainingTimeBalloon = nullptr;
  Text* remainingTimeTitle = nullptr;
  Text* remainingTime = nullptr;
  Node* tutorialPanel = nullptr;
  std::vector<std::string> helpImages;  // the pages of the help popup
  bool isUpdateRemainingTime = false;   // the ticket is being held

  // The open home screen, if there is one.
  static MypageViewController* Current();
  // Run each time a home screen's record and pictures are in and it shows itself: what lives above
  // home and appears on it (the early clear widget) joins here when the program starts.
  static std::vector<std::function<void()>>& UIReadyListeners();

  // "##0%" of open / total: the value times 100, rounded; an album without items reads 0%.
  static std::string AlbumPercent(int32_t open, int32_t total);
  // The countdown text to `recoverNext` (Unix seconds): "HH:MM:SS" without days; "" once it is due.
  static std::string CountdownText(int64_t recoverNext, int64_t nowMilliseconds);
  // The first slot with an errand under way, in list order; null when none runs.
  static const ErrandSlotData* RunningErrand(const ErrandSlotsData& slots);

  void DidGetMypageData(const MypageData& data);
  void InitUI();
  // Redraws the tickets; with a record, its player replaces the cached one first.
  void UpdateTickets(const MypageData* data = nullptr);
  void UpdatePlayer();
  bool IsUIReady() const { return uiReady_; }

  void OnShopButtonClicked();
  void OnShopButtonClickedRubies();
  void OnExchangesButtonClicked();
  void OnAchieveButtonClicked();
  void OnFlowChartButtonClicked();
  void OnAlbumButtonClicked();
  void OnScenarioButtonClicked();
  void OnErrandButtonClicked();
  void OnLessonButtonClicked();
  void OnSettingButtonClicked();
  void OnInformationButtonClicked();
  void OnHelpButtonClicked();
  void OnStartTicketLongPress();
  void OnFinishTicketLongPress();

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "MypageViewController"; }

 private:
  void SetLock(Button* button, bool locked);
  void UpdateErrandBadge();
  void PictureArrived();
  void RequestHome(bool refresh);
  int picturesArrived_ = 0;
  bool uiReady_ = false;
  bool recordArrived_ = false;
};

}  // namespace hl
