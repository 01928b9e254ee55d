#pragma once
// One shake of a stage object: four moves of `move` units diagonally around its rest position, each
// `speed` seconds long (twice over for a large shake), then back to rest in half that time. The
// component removes itself when the shake is over.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace hl {

class Node;

class QuakeEffect : public Behaviour {
 public:
  enum class LEVEL { small = 0, large = 1 };

  float move = 20;    // stage units of each displacement
  float speed = 0.1f;  // seconds per displacement

  // Adds a shake to `target`. A shake still running there is cut short at its rest position first,
  // so shakes in quick succession never carry the object away from where it stood.
  static QuakeEffect* Shake(Node* target, LEVEL level);
  static float Duration(LEVEL level);

  void StartQuake(LEVEL level);
  // Ends the shake at once, at the rest position.
  void Stop();
  Vec2 RestPosition() const { return rest_; }
  const char* TypeName() const override { return "QuakeEffect"; }

 private:
  SequencePtr sequence_;
  Vec2 rest_;
  bool started_ = false;
};

}  // namespace hl
