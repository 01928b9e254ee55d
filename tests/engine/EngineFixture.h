#pragma once
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace hl::test {

// A headless engine with no window at all: frames advance by the fixed 1/60 s step.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineSettings s;
    s.headless = true;
    s.noVideo = true;
    Engine::Get().Init(s);
    Engine::Get().timeScale = 1;
  }
  void TearDown() override {
    SceneManager::Shutdown();
    Tweens::KillAll();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().RunFrame();
  }
  // A root in the persistent scene, so scene loads do not remove it.
  static Node* Root(const std::string& name = "Root") { return SceneManager::PersistentScene().CreateRoot(name); }
};

}  // namespace hl::test
