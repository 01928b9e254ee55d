#pragma once
// A character of the lesson screen: the player's own, which also walks to tapped garbage and picks
// it up, and the room's, which only wanders. Its picture is animated frame by frame from the
// server's animations; a wandering routine stands 2 or 3 seconds, walks to a random point of its
// area at 100 units a second and stands again; the pickup routine walks to each queued item at 1000
// units a second, plays the action animation once and reports the pickup.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Texture.h"
#include "records/LessonFriendlyData.h"

namespace hl {

class Image;
class LessonGabage;

class LessonChara : public Behaviour {
 public:
  enum class STATUS : int32_t { none, normal_right, normal_left, walk_right, walk_left, action_right, action_left };
  static const char* StatusName(STATUS s);
  static constexpr float kWanderSpeed = 100;
  static constexpr float kPickupSpeed = 1000;

  Image* image = nullptr;
  Vec2 moveCornerLT, moveCornerRB;
  bool isMove = false;
  bool isAction = false;
  STATUS status = STATUS::none;
  std::vector<AnimeData> animeDatas;
  // Frames by animation name, at their frame index (an entry stays empty until its picture arrived).
  std::map<std::string, std::vector<std::shared_ptr<Sprite>>> spriteDic;
  RoutineHandle autoMoveAnimeCoroutine;
  RoutineHandle moveAndCleanAnimeCoroutine;

  void Init(const std::vector<AnimeData>& data, Vec2 cornerLT, Vec2 cornerRB, bool isLeft);
  void Move() { isMove = true; }
  void Stop() { isMove = false; }
  void MoveAndCleanGabage(std::function<void(LessonGabage*)> callback);
  Vec2 Position() const;
  void SetPosition(Vec2 p);
  // Random numbers of the walks (tests fix them): a uniform float in [a, b] and the wait 2 or 3.
  static float RandomRange(float a, float b);
  static int RandomWait();

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "LessonChara"; }

 private:
  Routine FrameAnimation();
  Routine Wander();
  Routine Pickup(std::function<void(LessonGabage*)> callback);
  void ShowFrame(const std::string& name, size_t index);
  const AnimeData* Find(STATUS s) const;
};

}  // namespace hl
