#pragma once
// The frame clock as the engine tests drive it (game time, never sleeping), a scene loaded at once,
// and a tap or a key through the device's input path. Fixtures take these by deriving from FrameSteps.
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Scene.h"

namespace hltest {

struct FrameSteps {
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) hl::Engine::Get().RunFrame();
  }
  static void Seconds(float s) { hl::Engine::Get().AdvanceSeconds(s); }
  static bool RunUntil(const std::function<bool()>& cond, float maxSeconds = 5) {
    return hl::Engine::Get().RunUntil(cond, maxSeconds);
  }
  // Loads a scene at once, as the engine does when the game starts.
  static void StartScene(const std::string& name) {
    hl::SceneManager::LoadScene(name);
    Frames(1);
  }
  // A press and a release at a screen point, a frame apart.
  static void TapAt(hl::Vec2 at) {
    hl::InputEvent e;
    e.type = hl::InputEvent::Type::PointerDown;
    e.position = at;
    hl::Engine::Get().InjectEvent(e);
    Frames(1);
    e.type = hl::InputEvent::Type::PointerUp;
    hl::Engine::Get().InjectEvent(e);
    Frames(1);
  }
  // A key pressed and released a frame apart, Shift held around it when asked.
  static void PressKey(hl::Key key, bool shift = false) {
    auto send = [](hl::InputEvent::Type type, hl::Key k) {
      hl::InputEvent e;
      e.type = type;
      e.key = k;
      hl::Engine::Get().InjectEvent(e);
    };
    if (shift) send(hl::InputEvent::Type::KeyDown, hl::Key::LShift);
    send(hl::InputEvent::Type::KeyDown, key);
    Frames(1);
    send(hl::InputEvent::Type::KeyUp, key);
    if (shift) send(hl::InputEvent::Type::KeyUp, hl::Key::LShift);
    Frames(1);
  }
};

}  // namespace hltest
