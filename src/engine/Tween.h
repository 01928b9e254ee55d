#pragma once
// Tweens: values animated over time with easing, owned by an object and killed with it.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace hl {

class Node;
class CanvasGroup;
class Image;
class Text;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, InBack, OutBack, InOutBack, InExpo, OutExpo, OutBounce };
float EaseValue(Ease ease, float t);

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween& SetEase(Ease e) { ease_ = e; return *this; }
  Tween& SetDelay(float s) { delay_ = s; return *this; }
  Tween& SetLoops(int loops, bool yoyo = false) { loops_ = loops; yoyo_ = yoyo; return *this; }  // -1: forever
  Tween& SetUnscaled(bool on = true) { unscaled_ = on; return *this; }
  Tween& OnComplete(std::function<void()> fn) { onComplete_ = std::move(fn); return *this; }
  Tween& OnUpdate(std::function<void()> fn) { onUpdate_ = std::move(fn); return *this; }
  // Stops the tween; with complete, jumps to the end and runs the completion callback.
  void Kill(bool complete = false);
  bool IsActive() const { return !killed_ && !finished_; }
  float Duration() const { return duration_; }
  float TotalDuration() const;  // delay and loops included (-1 loops: infinite)
  bool OwnerAlive() const { return !ownerToken_.expired(); }
  bool OwnsToken(const Object* o) const {
    auto other = o->LifeToken();
    return hasOwner_ && !ownerToken_.owner_before(other) && !other.owner_before(ownerToken_);
  }

  // Advances by dt; answers true when finished.
  bool Advance(const FrameTime& t);
  void SetOwner(const Object* owner) { ownerToken_ = owner ? owner->LifeToken() : std::weak_ptr<char>(); hasOwner_ = owner != nullptr; }
  bool inSequence = false;

 protected:
  virtual void Begin() {}              // captures start values when the delay has passed
  virtual void Apply(float eased) = 0;  // 0..1
  float duration_ = 0;

 private:
  Ease ease_ = Ease::OutQuad;
  float delay_ = 0, elapsed_ = 0;
  int loops_ = 1;
  bool yoyo_ = false, unscaled_ = false, begun_ = false, killed_ = false, finished_ = false, hasOwner_ = false;
  std::weak_ptr<char> ownerToken_;
  std::function<void()> onComplete_, onUpdate_;
};
using TweenPtr = std::shared_ptr<Tween>;

// Tweens played one after another (Append) or together with the last appended (Join).
class Sequence : public Tween {
 public:
  Sequence& Append(TweenPtr t);
  Sequence& Join(TweenPtr t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);

 protected:
  void Apply(float eased) override;

 private:
  struct Item {
    TweenPtr tween;
    float start = 0;
    std::function<void()> callback;
    bool called = false;
  };
  std::vector<Item> items_;
  float lastStart_ = 0;
  float lastTime_ = 0;
};
using SequencePtr = std::shared_ptr<Sequence>;

namespace Tweens {
// A value from `from` to `to` handed to `setter`.
TweenPtr To(const Object* owner, float from, float to, float duration, std::function<void(float)> setter);
TweenPtr Move(Node* node, Vec2 to, float duration);     // anchoredPosition
TweenPtr Scale(Node* node, Vec2 to, float duration);    // localScale
TweenPtr Fade(CanvasGroup* group, float to, float duration);
TweenPtr Fade(Image* image, float to, float duration);
TweenPtr Fade(Text* text, float to, float duration);
TweenPtr ColorTo(Image* image, Color to, float duration);
// Calls fn after a delay (owned by `owner`).
TweenPtr Delay(const Object* owner, float seconds, std::function<void()> fn);
SequencePtr NewSequence(const Object* owner);
void Kill(const Object* owner, bool complete = false);
void UpdateAll(const FrameTime& t);
void KillAll();
int ActiveCount();
}  // namespace Tweens

}  // namespace hl
