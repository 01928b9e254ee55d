#include "ui/NavigationManager.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "ui/LoadingManager.h"

namespace hl {

HL_REGISTER_COMPONENT(NavigationManager);

namespace {
// Frame times add up with rounding: without a little slack 0.3 s at 60 frames a second would be
// 18 or 19 steps depending on the last bit.
constexpr float kSlack = 1e-4f;

bool SceneLoaded(const std::string& name) {
  Scene* s = SceneManager::GetSceneByName(name);
  return s && s->isLoaded;
}
}  // namespace

void NavigationManager::Configure(const nlohmann::json& j) {
  if (j.contains("defaultSpeed") && j["defaultSpeed"].is_number()) defaultSpeed = j["defaultSpeed"].get<float>();
  fadeColor = Layout::ReadColor(j.value("fadeColor", nlohmann::json()), fadeColor);
  if (j.contains("overlay") && j["overlay"].is_string())
    overlay_ = Layout::ResolvePath(node(), j["overlay"].get<std::string>());
}

void NavigationManager::Awake() {
  if (!CheckInstance()) return;
  speed = defaultSpeed;
  if (!overlay_) overlay_ = node()->FindDeep("fade");
  if (!overlay_) {
    if (!node()->GetComponent<Canvas>()) node()->AddComponent<Canvas>()->sortingOrder = 1000;
    overlay_ = node()->CreateChild("fade");
    overlay_->SetStretch();
    overlay_->AddComponent<Image>();
  }
  overlayImage_ = overlay_->GetComponent<Image>();
  if (!overlayImage_) overlayImage_ = overlay_->AddComponent<Image>();
  overlayImage_->raycastTarget = false;  // it only draws; the screens below keep their touches
  SyncOverlay();
}

void NavigationManager::OnDisable() {
  // Stopping the routines ends every change; nothing may stay "fading" for ever.
  Behaviour::OnDisable();
  running_ = 0;
  isFading = false;
  fadeAlpha = 0;
  SyncOverlay();
}

void NavigationManager::SyncOverlay() {
  if (!overlay_) return;
  overlay_->SetActive(isFading);
  if (overlayImage_) {
    Color c = fadeColor;
    c.a = std::clamp(fadeAlpha, 0.f, 1.f);
    overlayImage_->color = c;
  }
}

void NavigationManager::LoadScene(const std::string& newSceneName, bool isForce) {
  if (isFading && !isForce) return;
  if (!SceneManager::SceneExists(newSceneName)) {
    std::fprintf(stderr, "heartline: no scene named \"%s\"; the scene change was not started\n", newSceneName.c_str());
    return;
  }
  // The new screen hides it when it is ready.
  if (LoadingManager* loading = LoadingManager::Instance()) loading->Show();
  activeUISceneName = "";
  Begin(newSceneName, false, LoadSceneMode::Single);
}

void NavigationManager::AddScene(const std::string& newSceneName) {
  if (isFading) return;
  if (!SceneManager::SceneExists(newSceneName)) {
    std::fprintf(stderr, "heartline: no scene named \"%s\"; nothing was added\n", newSceneName.c_str());
    return;
  }
  if (LoadingManager* loading = LoadingManager::Instance()) loading->Show();
  Begin(newSceneName, false, LoadSceneMode::Additive);
}

void NavigationManager::UnloadScene(const std::string& sceneName) {
  if (isFading) return;
  if (!SceneManager::GetSceneByName(sceneName)) {
    std::fprintf(stderr, "heartline: scene \"%s\" is not loaded; nothing was unloaded\n", sceneName.c_str());
    return;
  }
  if (LoadingManager* loading = LoadingManager::Instance()) loading->Show();
  Begin(sceneName, true, LoadSceneMode::Single);
}

void NavigationManager::Begin(const std::string& name, bool isDelete, LoadSceneMode mode) {
  StartRoutine(TransScene(name, speed, isDelete, mode));
}

Routine NavigationManager::TransScene(std::string name, float interval, bool isDelete, LoadSceneMode mode) {
  ++running_;
  isFading = true;
  const unsigned self = ++latest_;
  // A change overtaken by a later (forced) one leaves the overlay and the scenes to it. Without this
  // an overtaken change would wait for ever for a scene the later load replaced.
  auto overtaken = [this, self] { return self != latest_; };
  auto leave = [this] {
    running_ = std::max(0, running_ - 1);
    isFading = running_ > 0;
    if (!isFading) fadeAlpha = 0;
    SyncOverlay();
  };
  float t = 0;
  // A duration of 0 (or less) changes the scene at once instead of dividing by it.
  if (interval > 0) {
    while (t <= interval + kSlack) {
      if (overtaken()) {
        leave();
        co_return;
      }
      fadeAlpha = std::max(fadeAlpha, std::clamp(t / interval, 0.f, 1.f));
      SyncOverlay();
      t += Engine::Get().DeltaTime();
      co_await NextFrame();
    }
  }
  if (overtaken()) {
    leave();
    co_return;
  }
  if (!isDelete) {
    // Requests take effect at the start of the next frame.
    if (SceneManager::LoadScene(name, mode)) {
      do {
        co_await NextFrame();
        if (overtaken()) {
          leave();
          co_return;
        }
      } while (!SceneLoaded(name));
      activeUISceneName = name;
      SceneManager::SetActiveScene(SceneManager::GetSceneByName(name));
    }
  } else if (SceneManager::UnloadScene(name)) {
    do {
      co_await NextFrame();
      if (overtaken()) {
        leave();
        co_return;
      }
    } while (SceneManager::GetSceneByName(name));
  }
  t = 0;
  if (interval > 0) {
    while (t <= interval + kSlack) {
      if (overtaken()) {
        leave();
        co_return;
      }
      fadeAlpha = std::clamp(1 - t / interval, 0.f, 1.f);
      SyncOverlay();
      t += Engine::Get().DeltaTime();
      co_await NextFrame();
    }
  }
  leave();
}

void NavigationManager::AddHistory(const std::string& scene) {
  if (std::find(sceneHistory.begin(), sceneHistory.end(), scene) == sceneHistory.end()) sceneHistory.push_back(scene);
}

std::optional<std::string> NavigationManager::GetLastHistory() {
  if (sceneHistory.empty()) return std::nullopt;
  std::string last = sceneHistory.back();
  sceneHistory.pop_back();
  return last;
}

}  // namespace hl
