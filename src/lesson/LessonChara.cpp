/*
 * Moves and animates a lesson character with routines that communicate through status.
 * FrameAnimation plays the frames whose animation name matches the status, while Wander and Pickup
 * set the status and the position. Wander and Pickup must not run together, so MoveAndCleanGabage
 * stops the first before starting the second, and Pickup starts Wander again once the shared queue
 * is empty. Init fills the animations and starts the routines, and it needs the image found in
 * Awake because their loops run only while image is set.
 */
#include "lesson/LessonChara.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "lesson/LessonGabage.h"
#include "lesson/LessonViewController.h"

namespace hl {

HL_REGISTER_COMPONENT(LessonChara);

namespace {
// One generator, seeded on first use and shared by all characters.
std::mt19937& Rng() {
  static std::mt19937 rng(std::random_device{}());
  return rng;
}
float Dt() { return Engine::Get().DeltaTime(); }
Vec2 Lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
float Distance(Vec2 a, Vec2 b) { return std::hypot(b.x - a.x, b.y - a.y); }
}  // namespace

// These strings are also the keys by which Find and spriteDic look up animations, so they must
// match the names in the animation data exactly.
const char* LessonChara::StatusName(STATUS s) {
  switch (s) {
    case STATUS::normal_right: return "normal_right";
    case STATUS::normal_left: return "normal_left";
    case STATUS::walk_right: return "walk_right";
    case STATUS::walk_left: return "walk_left";
    case STATUS::action_right: return "action_right";
    case STATUS::action_left: return "action_left";
    default: return "none";
  }
}

float LessonChara::RandomRange(float a, float b) {
  // The bounds may come in either order; the distribution itself requires the lower one first.
  if (b < a) std::swap(a, b);
  return std::uniform_real_distribution<float>(a, b)(Rng());
}

int LessonChara::RandomWait() { return std::uniform_int_distribution<int>(2, 3)(Rng()); }

void LessonChara::Awake() {
  // An Image on the character's own node wins over a descendant named "Image".
  image = node()->GetComponent<Image>();
  if (!image) {
    if (Node* n = node()->FindDeep("Image")) image = n->GetComponent<Image>();
  }
}

Vec2 LessonChara::Position() const { return node()->anchoredPosition; }
void LessonChara::SetPosition(Vec2 p) { node()->anchoredPosition = p; }

void LessonChara::Init(const std::vector<AnimeData>& data, Vec2 cornerLT, Vec2 cornerRB, bool isLeft) {
  animeDatas = data;
  Ref<LessonChara> self(this);
  for (const AnimeData& anime : animeDatas) {
    auto& frames = spriteDic[anime.name];
    // Every slot exists before loading starts, so a picture can arrive in any order and still land
    // at its own index.
    frames.assign(anime.files.size(), nullptr);
    for (size_t i = 0; i < anime.files.size(); ++i) {
      std::string name = anime.name;
      if (AppManager* app = AppManager::Instance())
        app->LoadSprite(this, [self, name, i](std::shared_ptr<Sprite> sprite) {
          LessonChara* c = self.get();
          if (!c || !sprite) return;
          auto& list = c->spriteDic[name];
          // The list may have been emptied or resized by the time the picture arrives; an index
          // outside it drops the picture.
          if (i < list.size()) list[i] = std::move(sprite);
        }, anime.files[i]);
    }
  }
  moveCornerLT = cornerLT;
  moveCornerRB = cornerRB;
  isMove = true;
  status = isLeft ? STATUS::normal_left : STATUS::normal_right;
  StartRoutine(FrameAnimation());
  autoMoveAnimeCoroutine = StartRoutine(Wander());
}

// Gives null when the data has no animation for the status. Callers then use a duration of zero.
const AnimeData* LessonChara::Find(STATUS s) const {
  std::string name = StatusName(s);
  for (const AnimeData& a : animeDatas)
    if (a.name == name) return &a;
  return nullptr;
}

void LessonChara::ShowFrame(const std::string& name, size_t index) {
  if (!image) return;
  auto it = spriteDic.find(name);
  if (it == spriteDic.end() || index >= it->second.size()) return;
  // A frame that has not arrived yet keeps the picture shown before it.
  if (it->second[index] && image->sprite != it->second[index]) image->sprite = it->second[index];
}

Routine LessonChara::FrameAnimation() {
  // Starts as none so that the first pass after Init sees a change of status and loads that
  // animation's values.
  STATUS shown = STATUS::none;
  float timer = 0, frameSeconds = 0;
  size_t index = 0;
  std::string name;
  size_t frames = 0;
  while (image) {
    timer += Dt();
    if (status == shown) {
      // A duration of zero holds the first frame. Otherwise the index wraps, so with three frames
      // 2 is followed by 0.
      if (frameSeconds > 0 && timer >= frameSeconds && frames > 0) {
        index = (index + 1) % frames;
        ShowFrame(name, index);
        timer = 0;
      } else if (frames > 0) {
        ShowFrame(name, index);  // a frame may have arrived since
      }
    } else {
      const AnimeData* anime = Find(status);
      // Duration of a single frame, not of the whole animation: 250 ms gives 0.25 seconds.
      frameSeconds = anime ? static_cast<float>(anime->msec) / 1000.0f : 0;
      timer = 0;
      index = 0;
      shown = status;
      name = StatusName(status);
      frames = anime ? anime->files.size() : 0;
      ShowFrame(name, 0);
    }
    co_await NextFrame();
  }
}

Routine LessonChara::Wander() {
  float wait = static_cast<float>(RandomWait());
  Vec2 start = Position(), target = start;
  float walkTime = 0, walkDuration = 0;
  // Ends a walk where the character stands, keeps the side it faces and draws a new waiting time.
  // Used both on reaching the target and when movement is switched off midway.
  auto arrive = [&] {
    wait = static_cast<float>(RandomWait());
    start = Position();
    status = status == STATUS::walk_left ? STATUS::normal_left : STATUS::normal_right;
  };
  while (image) {
    bool walking = status == STATUS::walk_left || status == STATUS::walk_right;
    if (isMove) {
      if (status == STATUS::normal_left || status == STATUS::normal_right) {
        // The wait counts down only while isMove is set, so Stop also freezes the time left to
        // stand.
        wait -= Dt();
        if (wait <= 0) {
          target = {RandomRange(moveCornerLT.x, moveCornerRB.x), RandomRange(moveCornerRB.y, moveCornerLT.y)};
          start = Position();
          // The duration comes from the distance, which keeps the speed constant: 250 units at 100
          // a second take 2.5 seconds.
          walkDuration = Distance(start, target) / kWanderSpeed;
          walkTime = 0;
          status = target.x < Position().x ? STATUS::walk_left : STATUS::walk_right;
        }
      } else if (walking) {
        // A target equal to the start gives a duration of zero and goes straight to arrive, so the
        // division below never has a zero divisor.
        if (walkTime < walkDuration) {
          walkTime += Dt();
          SetPosition(Lerp(start, target, std::min(walkTime / walkDuration, 1.0f)));
        } else {
          arrive();
        }
      }
    } else if (walking) {
      arrive();
    }
    co_await NextFrame();
  }
}

void LessonChara::MoveAndCleanGabage(std::function<void(LessonGabage*)> callback) {
  // Wander also writes position and status, so it has to stop before Pickup takes over.
  if (autoMoveAnimeCoroutine.Running()) {
    StopRoutine(autoMoveAnimeCoroutine);
    autoMoveAnimeCoroutine.Clear();
  }
  // If a pickup is already running, the new callback is dropped. The running routine reads the
  // shared queue again after each item, so garbage added meanwhile is still collected with the
  // first callback.
  if (!moveAndCleanAnimeCoroutine.Running()) moveAndCleanAnimeCoroutine = StartRoutine(Pickup(std::move(callback)));
}

Routine LessonChara::Pickup(std::function<void(LessonGabage*)> callback) {
  auto& queue = LessonViewController::collectGabages;
  while (!queue.empty()) {
    // The item stays at the front while the character walks and acts, and is removed only after it
    // has been reported.
    Ref<LessonGabage> item = queue.front();
    // Garbage destroyed before its turn is dropped without a walk.
    if (!item) {
      queue.erase(queue.begin());
      continue;
    }
    Vec2 target = item->node()->anchoredPosition;
    status = target.x < Position().x ? STATUS::walk_left : STATUS::walk_right;
    Vec2 start = Position();
    float walkTime = 0, walkDuration = Distance(start, target) / kPickupSpeed;
    bool lost = false;
    while (walkTime < walkDuration) {
      if (!image) {
        lost = true;
        break;
      }
      walkTime += Dt();
      SetPosition(Lerp(start, target, std::min(walkTime / walkDuration, 1.0f)));
      co_await NextFrame();
    }
    if (lost) {
      // Without an image the walk cannot be shown, so the item is removed unreported and the loop
      // moves on to the next.
      if (!queue.empty()) queue.erase(queue.begin());
      continue;
    }
    status = status == STATUS::walk_left ? STATUS::action_left : STATUS::action_right;
    float actionSeconds = 0;
    // Time for one full pass of the action: 4 frames of 150 ms make 0.6 seconds. With no such
    // animation the wait is zero.
    if (const AnimeData* action = Find(status))
      actionSeconds = static_cast<float>(action->msec) / 1000.0f * static_cast<float>(spriteDic[action->name].size());
    co_await WaitSeconds(actionSeconds);
    // The garbage may have disappeared during the walk or the action, so the reference is checked
    // again before reporting it.
    if (LessonGabage* g = item.get()) callback(g);
    // Emptiness is tested again because the queue is shared and may have changed during the waits
    // or the callback.
    if (!queue.empty()) queue.erase(queue.begin());
  }
  if (!autoMoveAnimeCoroutine.Running()) {
    // Returns to a standing status first, since Wander begins its countdown only from one of the
    // two standing states.
    status = status == STATUS::action_left ? STATUS::normal_left : STATUS::normal_right;
    autoMoveAnimeCoroutine = StartRoutine(Wander());
  }
  moveAndCleanAnimeCoroutine.Clear();
}

void LessonChara::OnDestroy() {
  // The pictures stay cached under "LessonChara" for the next room; the screen releases them.
  image = nullptr;
  spriteDic.clear();
}

}  // namespace hl
