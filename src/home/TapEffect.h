#pragma once
// A small burst played wherever the screen is touched, above everything but the scene fade. One
// lives for the whole process in the persistent scene; it never takes a touch itself.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Texture.h"

namespace hl {

class Image;

class TapEffect : public Behaviour {
 public:
  static constexpr int kFrames = 6;
  static constexpr float kFrameSeconds = 0.05f;

  Image* effectImage = nullptr;  // the picture that is moved and animated

  // Creates the effect once (from "Prefab/View/TapEffect"); later calls do nothing.
  static TapEffect* Ensure();
  static TapEffect* Current();

  // Starts the burst at a screen point.
  void Play(Vec2 screenPoint);
  bool IsPlaying() const { return playing_; }

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "TapEffect"; }

 private:
  std::vector<std::shared_ptr<Sprite>> frames_;
  float clock_ = 0;
  bool playing_ = false;
};

}  // namespace hl
