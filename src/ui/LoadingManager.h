#pragma once
// The full-screen loading indicator. It is a switch, not a counter: one Hide hides it whatever
// number of Show calls came before. While shown it keeps touches from the screen below.
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/SingletonManager.h"
#include "engine/Component.h"

namespace hl {

class Image;
class Node;
struct Sprite;

class LoadingManager : public Behaviour, public SingletonManager<LoadingManager> {
 public:
  static constexpr int kFrames = 8;
  static constexpr float kFrameSeconds = 0.1f;

  Node* canvasObj = nullptr;  // the indicator's full-screen layer
  Image* icon = nullptr;      // the animated heart

  void Show();
  void Hide();
  bool IsShown() const;

  void Awake() override;
  void OnDestroy() override;
  void Update(float dt) override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "LoadingManager"; }

 private:
  std::vector<std::shared_ptr<Sprite>> frames_;
  float clock_ = 0;
  int frame_ = 0;
};

}  // namespace hl
