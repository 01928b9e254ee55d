#pragma once
// The fever gauge of the lesson screen: it fills with pickups (the server's values); full, a press
// starts a fever, during which the stage stays full and the gauge drains; then it rests for an
// interval, which a purchase with rubies or a rewarded advertisement ends early. Also the glow over
// a full gauge and the character's speech balloon after a fever.
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/render/Texture.h"
#include "lesson/LessonData.h"

namespace hl {

class Button;
class Image;
class Text;
class GlowAnimeImage;

class LessonFeverButton : public Behaviour {
 public:
  static constexpr float kGaugeSeconds = 0.4f;

  Image* gaugeBack = nullptr;
  Image* gauge = nullptr;
  Image* icon = nullptr;
  Node* timeImage = nullptr;
  Text* timelabel = nullptr;
  GlowAnimeImage* glowAnimeImage = nullptr;
  std::shared_ptr<Sprite> gaugeOff, gaugeOn, gaugeInterval, iconOff, iconOn, iconInterval;
  LessonFeverData feverData;
  bool isFever = false;
  std::function<void()> feverStartCallback, feverFinishCallback;

  void Init(const LessonFeverData& data, std::function<void()> feverStart, std::function<void()> feverFinish);
  void OnClick();
  void UpdateFever(const LessonFeverData& data);
  void DidBuySkipRecast();
  void ApplyStyle();
  float Fill() const;
  // Which look a state takes: 0 off, 1 on (with glow), 2 interval.
  static int StyleOf(const LessonFeverData& data, float fill);

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "LessonFeverButton"; }

 private:
  Routine GaugeRoutine();
  Routine FeverRoutine();
  void SetInteractable(bool on);
  void Load(std::shared_ptr<Sprite>& slot, const char* file);
  bool requesting_ = false;
};

// A glow over a control: four frames, 0.15 seconds each.
class GlowAnimeImage : public Behaviour {
 public:
  static constexpr float kFrameSeconds = 0.15f;
  Image* animeImage = nullptr;
  std::shared_ptr<Sprite> sprites[4];

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "GlowAnimeImage"; }

 private:
  Routine Glow();
  int arrived_ = 0;
};

// A speech balloon that follows a target for 5 seconds.
class LessonMessage : public Behaviour {
 public:
  static constexpr float kSeconds = 5.0f;
  Image* image = nullptr;
  Image* arrow = nullptr;
  Text* textLbl = nullptr;
  Ref<Node> target;

  void Init(const std::string& message, Node* targetTransform);
  void Awake() override;
  void LateUpdate(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "LessonMessage"; }
};

}  // namespace hl
