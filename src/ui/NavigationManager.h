#pragma once
// Scene changes: fade the whole display to black, load the new scene (replacing the others or
// added on top), make it active, fade back in. While a change runs, further plain changes are
// ignored, so a double tap cannot start two changes; a forced LoadScene starts a second change,
// which takes over: the earlier one stops where it is and the later one's scene wins.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/SingletonManager.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Scene.h"

namespace hl {

class Image;
class Node;

class NavigationManager : public Behaviour, public SingletonManager<NavigationManager> {
 public:
  bool isFading = false;                  // a scene change is running
  float fadeAlpha = 0;                    // opacity of the overlay, 0..1
  float defaultSpeed = 0.3f;              // seconds of each half of the normal fade
  float speed = 0.3f;                     // seconds of each half of the fade (0: change at once)
  Color fadeColor = Color::Black();       // its alpha is replaced by fadeAlpha when drawn
  std::vector<std::string> sceneHistory;  // kept by the history operations

  // The scene the last completed load made active; "" while a plain change runs.
  inline static std::string activeUISceneName;

  // Replaces the current scene; ignored while a change runs unless `isForce`. An unknown scene is
  // reported on the diagnostic output and changes nothing.
  void LoadScene(const std::string& newSceneName, bool isForce = false);
  // Adds a scene over the loaded ones; ignored while a change runs.
  void AddScene(const std::string& newSceneName);
  // Unloads an added scene; ignored while a change runs.
  void UnloadScene(const std::string& sceneName);
  // The change itself, one step per frame.
  Routine TransScene(std::string newSceneName, float interval, bool isDelete, LoadSceneMode loadSceneMode);

  void SetSpeed(float value) { speed = value; }
  void SetDefaultSpeed() { speed = defaultSpeed; }
  void AddHistory(const std::string& scene);
  std::optional<std::string> GetLastHistory();
  void DeleteAllHistory() { sceneHistory.clear(); }

  // Changes running now (a forced change runs beside the first).
  int RunningChanges() const { return running_; }

  void Awake() override;
  void LateUpdate(float) override { SyncOverlay(); }
  void OnDisable() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "NavigationManager"; }

 private:
  void Begin(const std::string& name, bool isDelete, LoadSceneMode mode);
  void SyncOverlay();
  Node* overlay_ = nullptr;
  Image* overlayImage_ = nullptr;
  int running_ = 0;
  // Counts the changes started; a change whose number is no longer the latest has been overtaken.
  unsigned latest_ = 0;
};

}  // namespace hl
