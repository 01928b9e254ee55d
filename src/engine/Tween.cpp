/*
 * Turns elapsed time into eased progress and hands it to subclasses that write the value. Track
 * puts a tween in a shared list that keeps it alive, and UpdateAll advances that list once per
 * call, then drops what has ended. Tweens inside a sequence are skipped there, because the
 * sequence advances them from its own clock. Begin reads the start value before the first Apply,
 * and a tween whose owner is gone ends without touching its target.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace hl {

// Input is held to 0..1, but the Back curves leave that range on purpose: OutBack at 0.5 gives
// about 1.09 and InBack about -0.09, so setters must accept values beyond both ends.
float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  constexpr float kPi = 3.14159265f;
  constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    // Without the exact case the curve would start at 2^-10, about 0.001, instead of 0; OutExpo
    // has the same gap at its end.
    case Ease::InExpo: return t == 0 ? 0 : std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.f, -10 * t);
    // Four parabolas that meet at 1; each later branch shifts t to its own lowest point. The
    // second bottoms out at 0.75 and is back at 1 where the third begins.
    case Ease::OutBounce: {
      const float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
      if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  return t;
}

// Loop counts of 0 and 1 both mean one pass, and the delay counts once: delay 0.5, duration 2 and
// 3 loops give 6.5.
float Tween::TotalDuration() const {
  if (loops_ < 0) return -1;
  return delay_ + duration_ * static_cast<float>(std::max(1, loops_));
}

void Tween::Kill(bool complete) {
  if (killed_ || finished_) return;
  if (complete) {
    if (!begun_) {
      begun_ = true;
      Begin();
    }
    // A yoyo with an even number of loops ends where it began, so completing it applies 0 rather
    // than 1.
    Apply(EaseValue(ease_, yoyo_ && loops_ % 2 == 0 ? 0.f : 1.f));
    finished_ = true;
    if (onComplete_) {
      // Moved out first, so the callback runs at most once and stays intact even if it sets a new
      // OnComplete on this tween. finished_ is already set, so a Kill from inside it does nothing.
      auto fn = std::move(onComplete_);
      fn();
    }
    return;
  }
  killed_ = true;
}

bool Tween::Advance(const FrameTime& t) {
  if (killed_ || finished_) return true;
  // A token that was never set also counts as expired, so hasOwner_ is what lets a tween without
  // an owner run. The check comes before Begin and Apply because their functions may hold raw
  // pointers to the owner.
  if (hasOwner_ && ownerToken_.expired()) {
    killed_ = true;  // the animated object is gone: no late callback
    return true;
  }
  float dt = unscaled_ ? t.unscaledDt : t.dt;
  elapsed_ += dt;
  if (elapsed_ < delay_) return false;
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  // Time beyond the delay is kept, so a long frame does not push the animation back.
  float local = elapsed_ - delay_;
  bool done = false;
  float progress;
  // A zero duration jumps to the end and finishes on the first pass, even when set to loop
  // forever.
  if (duration_ <= 0) {
    progress = 1;
    done = true;
  } else {
    // With duration 2 and 3 loops, 4.5 seconds is loop 2 at progress 0.25. At 6 seconds the loop
    // number would be 3, so it is put back to 2, which keeps the yoyo direction of the last pass
    // right.
    int loop = static_cast<int>(local / duration_);
    if (loops_ >= 0 && loop >= std::max(1, loops_)) {
      done = true;
      loop = std::max(1, loops_) - 1;
      progress = 1;
    } else {
      progress = (local - loop * duration_) / duration_;
    }
    if (yoyo_ && loop % 2 == 1) progress = 1 - progress;
  }
  Apply(EaseValue(ease_, progress));
  if (onUpdate_) onUpdate_();
  if (done) {
    finished_ = true;
    if (onComplete_) {
      auto fn = std::move(onComplete_);
      fn();
    }
  }
  return done;
}

namespace {
class FloatTween : public Tween {
 public:
  FloatTween(std::function<float()> getter, float to, float duration, std::function<void(float)> setter, bool fromGiven, float from)
      : getter_(std::move(getter)), setter_(std::move(setter)), from_(from), to_(to), fromGiven_(fromGiven) {
    duration_ = duration;
  }

 protected:
  // Read when the delay has passed, not at creation, so the animation starts from wherever the
  // value is by then.
  void Begin() override {
    if (!fromGiven_ && getter_) from_ = getter_();
  }
  void Apply(float e) override { setter_(from_ + (to_ - from_) * e); }

 private:
  std::function<float()> getter_;
  std::function<void(float)> setter_;
  float from_, to_;
  bool fromGiven_;
};

class Vec2Tween : public Tween {
 public:
  Vec2Tween(std::function<Vec2()> getter, Vec2 to, float duration, std::function<void(Vec2)> setter)
      : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {
    duration_ = duration;
  }

 protected:
  void Begin() override { from_ = getter_(); }
  void Apply(float e) override { setter_(Vec2::Lerp(from_, to_, e)); }

 private:
  std::function<Vec2()> getter_;
  std::function<void(Vec2)> setter_;
  Vec2 from_, to_;
};

// Animates nothing and only lets time pass; intervals use its length and Delay uses its completion
// callback.
class CallbackTween : public Tween {
 public:
  explicit CallbackTween(float delay) { duration_ = delay; }

 protected:
  void Apply(float) override {}
};

std::vector<TweenPtr>& Active() {
  static std::vector<TweenPtr> list;
  return list;
}

TweenPtr Track(TweenPtr t, const Object* owner) {
  t->SetOwner(owner);
  Active().push_back(t);
  return t;
}
}  // namespace

// Starts after the latest end among the items, not just the last one: a 1 second tween joined by a
// 3 second one puts the next at 3. Lengths are read here, so delay and loops must be set before
// the tween is added. An endless tween counts as length 0.
Sequence& Sequence::Append(TweenPtr t) {
  if (!t) return *this;
  t->inSequence = true;
  float start = 0;
  for (auto& it : items_) start = std::max(start, it.start + (it.tween ? std::max(0.f, it.tween->TotalDuration()) : 0));
  lastStart_ = start;
  items_.push_back({t, start, nullptr, false});
  duration_ = std::max(duration_, start + std::max(0.f, t->TotalDuration()));
  return *this;
}

Sequence& Sequence::Join(TweenPtr t) {
  if (!t) return *this;
  t->inSequence = true;
  items_.push_back({t, lastStart_, nullptr, false});
  duration_ = std::max(duration_, lastStart_ + std::max(0.f, t->TotalDuration()));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  auto t = std::make_shared<CallbackTween>(seconds);
  return Append(t);
}

// Placed at the current end without lengthening the sequence, so a tween appended or joined next
// starts at the same moment.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  float start = duration_;
  lastStart_ = start;
  items_.push_back({nullptr, start, std::move(fn), false});
  return *this;
}

void Sequence::Apply(float eased) {
  // A sequence runs linearly: eased progress times its duration is its clock.
  float time = eased * duration_;
  for (auto& it : items_) {
    if (time < it.start) continue;
    if (it.callback) {
      if (!it.called) {
        it.called = true;
        it.callback();
      }
      continue;
    }
    if (!it.tween || !it.tween->IsActive()) continue;
    // A child gets only the time since its own start: starting at 1.0 between clock readings 0.9
    // and 1.1, it advances by 0.1, not 0.2.
    float from = std::max(lastTime_, it.start);
    float step = time - from;
    if (step < 0) step = 0;
    // Both times are the same, so a child follows the sequence's clock whether or not it is set to
    // unscaled.
    FrameTime ft{step, step};
    if (from == it.start && step == 0) ft = {0.00001f, 0.00001f};
    it.tween->Advance(ft);
  }
  // Updated after the loop because every child measures its step from the previous reading.
  lastTime_ = time;
}

namespace Tweens {

TweenPtr To(const Object* owner, float from, float to, float duration, std::function<void(float)> setter) {
  return Track(std::make_shared<FloatTween>(nullptr, to, duration, std::move(setter), true, from), owner);
}

// The functions hold the raw node pointer; making the node the owner is what stops them from
// running after it is gone.
TweenPtr Move(Node* node, Vec2 to, float duration) {
  return Track(std::make_shared<Vec2Tween>([node] { return node->anchoredPosition; }, to, duration,
                                           [node](Vec2 v) { node->anchoredPosition = v; }),
               node);
}

TweenPtr Scale(Node* node, Vec2 to, float duration) {
  return Track(std::make_shared<Vec2Tween>([node] { return node->localScale; }, to, duration,
                                           [node](Vec2 v) { node->localScale = v; }),
               node);
}

TweenPtr Fade(CanvasGroup* g, float to, float duration) {
  return Track(std::make_shared<FloatTween>([g] { return g->alpha; }, to, duration, [g](float v) { g->alpha = v; }, false, 0), g);
}

TweenPtr Fade(Image* img, float to, float duration) {
  return Track(std::make_shared<FloatTween>([img] { return img->color.a; }, to, duration, [img](float v) { img->color.a = v; }, false, 0), img);
}

TweenPtr Fade(Text* txt, float to, float duration) {
  return Track(std::make_shared<FloatTween>([txt] { return txt->style.color.a; }, to, duration,
                                            [txt](float v) { txt->style.color.a = v; }, false, 0),
               txt);
}

// Drives one 0 to 1 value for all four channels. The getter is used for its side effect: it stores
// the starting colour when the tween begins, in memory shared with the setter.
TweenPtr ColorTo(Image* img, Color to, float duration) {
  auto from = std::make_shared<Color>();
  auto t = std::make_shared<FloatTween>(
      [img, from] {
        *from = img->color;
        return 0.f;
      },
      1.f, duration,
      [img, from, to](float e) {
        img->color = {from->r + (to.r - from->r) * e, from->g + (to.g - from->g) * e, from->b + (to.b - from->b) * e,
                      from->a + (to.a - from->a) * e};
      },
      false, 0);
  return Track(t, img);
}

TweenPtr Delay(const Object* owner, float seconds, std::function<void()> fn) {
  auto t = std::make_shared<CallbackTween>(seconds);
  t->SetEase(Ease::Linear);
  t->OnComplete(std::move(fn));
  return Track(t, owner);
}

SequencePtr NewSequence(const Object* owner) {
  auto s = std::make_shared<Sequence>();
  // The default OutQuad would bend the clock, putting a sequence at 75% of its length when half
  // its time has passed.
  s->SetEase(Ease::Linear);
  Track(s, owner);
  return s;
}

void Kill(const Object* owner, bool complete) {
  if (!owner) return;
  // Completion callbacks may add tweens to the list, so a copy is walked; tweens they start for
  // the same owner are not killed. Killed ones stay listed until the next UpdateAll.
  auto copy = Active();
  for (auto& t : copy) {
    if (t->IsActive() && t->OwnerAlive() && t->OwnsToken(owner)) t->Kill(complete);
  }
}

void UpdateAll(const FrameTime& ft) {
  auto copy = Active();  // callbacks may start new tweens
  for (auto& t : copy)
    if (!t->inSequence) t->Advance(ft);
  auto& list = Active();
  list.erase(std::remove_if(list.begin(), list.end(), [](const TweenPtr& t) { return !t->IsActive(); }), list.end());
}

// Runs no completion callbacks.
void KillAll() { Active().clear(); }

int ActiveCount() { return static_cast<int>(Active().size()); }

}  // namespace Tweens
}  // namespace hl
