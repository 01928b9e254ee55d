#pragma once
// Scenes: named sets of root nodes, loaded replacing the others or added beside them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace hl {

class Scene {
 public:
  explicit Scene(std::string n) : name(std::move(n)) {}
  ~Scene();
  std::string name;
  bool isLoaded = false;

  Node* AddRoot(std::unique_ptr<Node> root);
  Node* CreateRoot(const std::string& rootName);
  std::unique_ptr<Node> DetachRoot(Node* root);
  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
  int RootIndex(const Node* root) const;
  void SetRootIndex(Node* root, int index);
  // The first root (or a descendant of any root) with this name.
  Node* Find(const std::string& nodeName) const;
  void SweepDestroyed();
  void DestroyAll();

 private:
  std::vector<std::unique_ptr<Node>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Builds a scene's roots. By default a scene is the layout document "Scene/<name>".
using SceneBuilder = std::function<bool(Scene& scene)>;

class SceneManager {
 public:
  // Requests take effect at the start of the next frame, as on the engines the screens expect.
  // An unknown scene is reported on the diagnostic output and changes nothing.
  static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static bool UnloadScene(const std::string& name);
  static Scene* GetActiveScene();
  static Scene* GetSceneByName(const std::string& name);
  static void SetActiveScene(Scene* scene);
  static std::vector<Scene*> LoadedScenes();  // in load order, the persistent scene excluded
  static bool SceneExists(const std::string& name);
  static void RegisterScene(const std::string& name, SceneBuilder builder);
  // Keeps a root node alive across scene changes.
  static void DontDestroyOnLoad(Node* root);
  static Scene& PersistentScene();
  static bool HasPendingLoads();

  // Engine internals.
  // Answers whether a scene went (replaced or unloaded).
  static bool ProcessPending();
  static void SweepDestroyed();
  static void Shutdown();
  static std::vector<Scene*> AllScenesForDrawing();  // load order, persistent last
};

}  // namespace hl
