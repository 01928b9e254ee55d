#pragma once
// One character's button in the lesson screen's row: the icon, a gauge of the friendliness points
// within the level, a level-up mark when the server reports a new level, and a lock when the level
// cannot rise for now (a condition, or the top level). Pressing a locked button explains why.
#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "lesson/LessonData.h"

namespace hl {

class Image;

class LessonCharaButton : public Behaviour {
 public:
  static constexpr float kGaugeSeconds = 0.2f;
  static constexpr float kLevelUpSeconds = 1.0f;

  Image* gaugeBack = nullptr;
  Image* gauge = nullptr;
  Image* icon = nullptr;
  Node* levelUp = nullptr;
  Node* lockImage = nullptr;
  LessonRoomData roomData;
  std::function<void(LessonCharaButton*)> onClickCallback;
  RoutineHandle gaugeAnimeCoroutine;
  int32_t prevFriendly = 0;
  int32_t prevLevel = 0;

  void Init(const LessonRoomData& data, std::function<void(LessonCharaButton*)> callback);
  void AddFriendly(int32_t value);
  void UpdateData(const LessonRoomData& data);
  void OnClick();
  bool IsLocked() const;
  void ShowLevelPopup();
  float GaugeFill() const;

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "LessonCharaButton"; }

 private:
  Routine GaugeAnime();
  Routine LevelUp();
  Routine FillTo(float target, float seconds);
};

}  // namespace hl
