#pragma once
// A diagnostic overlay with the last five log messages over the whole screen. No release screen
// carries it; Attach() puts one over everything for a debug run.
#include <deque>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/render/DrawList.h"

namespace hl {

class Text;

class ShowDebugLog : public Behaviour {
 public:
  static constexpr size_t kKept = 5;
  TextStyle style;
  inline static std::deque<std::string> logMsg;

  // Appends a message; empty ones are not kept, and the oldest goes when more than five are kept.
  static void Keep(const std::string& message);
  // The overlay's text: each kept message followed by a newline.
  static std::string OverlayText();
  // A persistent overlay above everything (answers the existing one when there is one).
  static ShowDebugLog* Attach();

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate(float dt) override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "ShowDebugLog"; }

 private:
  int subscription_ = -1;
  Text* label_ = nullptr;
};

}  // namespace hl
