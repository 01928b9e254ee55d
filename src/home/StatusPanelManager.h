#pragma once
// The strip of the player's resources over the feature screens: the ticket gauge with the extra
// tickets, fragments, gold, the ruby total and an animated shop button. Holding it shows how long
// until the tickets are full. It reads the shared player record (MypageViewController::mypageData)
// and is redrawn by whoever changes that record (UpdatePlayer). It never asks the server anything.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/SingletonManager.h"
#include "engine/Component.h"
#include "engine/render/Texture.h"

namespace hl {

class Image;
class Node;
class Text;
struct PlayerData;

// Placed in the first scene: from then on the panel is shown on the screens of ShownOn (drawn from
// the cached player each time) and hidden on the others.
class StatusPanelStarter : public Behaviour {
 public:
  void Start() override;
  const char* TypeName() const override { return "StatusPanelStarter"; }
};

class StatusPanelManager : public Behaviour, public SingletonManager<StatusPanelManager> {
 public:
  static constexpr int kShopFrames = 11;
  static constexpr float kShopFrameSeconds = 0.1f;
  static constexpr float kShopRestSeconds = 1.2f;

  Image* statusPanel = nullptr;
  Image* ticketImage = nullptr;
  Text* fragmentLbl = nullptr;
  Text* ticketLbl = nullptr;
  Text* goldLbl = nullptr;
  Text* currencyLbl = nullptr;
  Image* shopButton = nullptr;
  Image* remainingTimeBalloon = nullptr;
  Text* remainingTimeTitle = nullptr;
  Text* remainingTime = nullptr;
  bool isUpdateRemainingTime = false;
  std::vector<std::shared_ptr<Sprite>> shopAnimeSprites;

  // "gauge_ticket" + two digits + ".png" (three and more digits as they come).
  static std::string GaugePicture(int32_t freeTicket);
  // The extra tickets as shown: "+5", "0", "-2".
  static std::string ExtraTicketText(int32_t addTicket);
  // "HH:MM:SS" of the time left until `recoverTime` (Unix seconds), hours without days; "" when there
  // is no time or it has passed.
  static std::string RemainingText(int64_t recoverTime, int64_t nowMilliseconds);

  // The screens the panel is shown over; on every other screen it hides itself.
  static bool ShownOn(const std::string& sceneName);

  void UpdatePlayer();
  void Show();
  // Shown over the screen under `screenRoot`, the panel's controls taking the keyboard focus as the
  // screen's own.
  void ShowOn(Node* screenRoot);
  void Hide();
  bool IsShown() const;
  int ShopFrame() const { return shopFrame_; }

  void OnShopButtonClicked();
  void OnStartStatusLongPress();
  void OnFinishStatusLongPress();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update(float dt) override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "StatusPanelManager"; }

 private:
  Routine ShopAnimation();
  void ShowShopFrame(int frame);
  Node* shown_ = nullptr;  // the visible part (the root stays active to follow the screens)
  int shopFrame_ = 0;
  bool started_ = false;
};

}  // namespace hl
