/*
 * Scenes own their trees of nodes, and one shared state holds the loaded scenes, a persistent
 * scene kept apart from them, the scene builders and a queue of requests. LoadScene and
 * UnloadScene check the name and queue the request; ProcessPending later carries the queue out in
 * order, destroying and building scenes. Nodes marked as destroying stay in their tree until
 * SweepDestroyed frees them.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <cstdio>

#include "engine/Layout.h"

namespace hl {

Scene::~Scene() { DestroyAll(); }

Node* Scene::AddRoot(std::unique_ptr<Node> root) {
  Node* raw = root.get();
  raw->SetSceneInternal(this);
  roots_.push_back(std::move(root));
  raw->QueuePendingStarts();  // a tree that was outside every scene may hold sleeping starts
  return raw;
}

Node* Scene::CreateRoot(const std::string& rootName) { return AddRoot(std::make_unique<Node>(rootName)); }

// Hands ownership to the caller, so dropping the result deletes the tree. Answers null, with
// nothing changed, when the node is not a root of this scene.
std::unique_ptr<Node> Scene::DetachRoot(Node* root) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == root) {
      std::unique_ptr<Node> r = std::move(*it);
      roots_.erase(it);
      r->SetSceneInternal(nullptr);
      return r;
    }
  }
  return nullptr;
}

int Scene::RootIndex(const Node* root) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == root) return static_cast<int>(i);
  return 0;
}

// The index counts after the root has been taken out: with A, B, C, moving A to 1 gives B, A, C. A
// negative or too large index puts it last.
void Scene::SetRootIndex(Node* root, int index) {
  auto r = DetachRoot(root);
  if (!r) return;
  r->SetSceneInternal(this);
  if (index < 0 || index > static_cast<int>(roots_.size())) index = static_cast<int>(roots_.size());
  roots_.insert(roots_.begin() + index, std::move(r));
}

// Root names are tried across the whole scene first, so a later root wins over a deeper node under
// an earlier one.
Node* Scene::Find(const std::string& nodeName) const {
  for (auto& r : roots_)
    if (r->name == nodeName && !r->IsDestroying()) return r.get();
  for (auto& r : roots_)
    if (Node* n = r->FindDeep(nodeName)) return n;
  return nullptr;
}

void Scene::SweepDestroyed() {
  for (size_t i = 0; i < roots_.size();) {
    if (roots_[i]->IsDestroying()) {
      // Taken out of the list before it is freed, so code run by its destruction no longer finds
      // it among the roots. The index stays put because the next root has moved into this slot.
      std::unique_ptr<Node> dead = std::move(roots_[i]);
      roots_.erase(roots_.begin() + static_cast<long>(i));
      dead.reset();
    } else {
      roots_[i]->SweepDestroyed();
      ++i;
    }
  }
}

void Scene::DestroyAll() {
  // Destroy from the last root so later roots (popups over a screen) go first.
  while (!roots_.empty()) {
    std::unique_ptr<Node> r = std::move(roots_.back());
    roots_.pop_back();
    r->Destroy();
    r.reset();
  }
}

namespace {
struct PendingLoad {
  std::string name;
  LoadSceneMode mode;
  bool unload = false;
};
// The persistent scene sits outside the scenes list, which is why a Single load leaves it alone
// and GetSceneByName does not find it. The active pointer owns nothing and must be changed when
// its scene goes.
struct SceneState {
  std::vector<std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
  Scene* active = nullptr;
  std::vector<PendingLoad> pending;
  std::map<std::string, SceneBuilder> builders;
};
SceneState& State() {
  static SceneState s;
  return s;
}

// A registered builder takes precedence over the layout document, and its answer is final: a false
// does not fall back to the layout.
bool BuildScene(const std::string& name, Scene& scene) {
  auto& st = State();
  auto it = st.builders.find(name);
  if (it != st.builders.end()) return it->second(scene);
  auto root = Layout::Instantiate("Scene/" + name);
  if (!root) return false;
  scene.AddRoot(std::move(root));
  return true;
}
}  // namespace

bool SceneManager::SceneExists(const std::string& name) {
  return State().builders.count(name) > 0 || Layout::Exists("Scene/" + name);
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!SceneExists(name)) {
    std::fprintf(stderr, "heartline: no scene named \"%s\"; nothing changed\n", name.c_str());
    return false;
  }
  State().pending.push_back({name, mode, false});
  return true;
}

// Looks only at scenes already loaded, so a scene whose load is still queued is refused.
bool SceneManager::UnloadScene(const std::string& name) {
  if (!GetSceneByName(name)) {
    std::fprintf(stderr, "heartline: scene \"%s\" is not loaded; nothing to unload\n", name.c_str());
    return false;
  }
  State().pending.push_back({name, LoadSceneMode::Additive, true});
  return true;
}

bool SceneManager::HasPendingLoads() { return !State().pending.empty(); }

Scene* SceneManager::GetActiveScene() { return State().active; }

Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : State().scenes)
    if (s->name == name) return s.get();
  return nullptr;
}

void SceneManager::SetActiveScene(Scene* scene) { State().active = scene; }

std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> out;
  for (auto& s : State().scenes) out.push_back(s.get());
  return out;
}

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
  State().builders[name] = std::move(builder);
}

// Climbs to the top of the tree first, so passing a child keeps its whole tree. A tree that is in
// no scene is left as it is.
void SceneManager::DontDestroyOnLoad(Node* root) {
  if (!root) return;
  while (root->Parent()) root = root->Parent();
  Scene& p = *State().persistent;
  if (root->GetScene() == &p) return;
  if (Scene* s = root->GetScene()) {
    auto owned = s->DetachRoot(root);
    if (owned) p.AddRoot(std::move(owned));
  }
}

Scene& SceneManager::PersistentScene() { return *State().persistent; }

bool SceneManager::ProcessPending() {
  auto& st = State();
  // The queue is taken over first, so requests made while scenes are destroyed or built wait for
  // the next call.
  auto pending = std::move(st.pending);
  st.pending.clear();
  bool gone = false;
  for (auto& p : pending) {
    if (p.unload) {
      for (auto it = st.scenes.begin(); it != st.scenes.end(); ++it) {
        if ((*it)->name == p.name) {
          std::unique_ptr<Scene> dead = std::move(*it);
          st.scenes.erase(it);
          // The most recently loaded of the remaining scenes takes over as active.
          if (st.active == dead.get()) st.active = st.scenes.empty() ? nullptr : st.scenes.back().get();
          dead.reset();
          gone = true;
          break;
        }
      }
      continue;
    }
    if (p.mode == LoadSceneMode::Single) {
      while (!st.scenes.empty()) {
        std::unique_ptr<Scene> dead = std::move(st.scenes.back());
        st.scenes.pop_back();
        dead.reset();
        gone = true;
      }
      st.active = nullptr;
    }
    auto scene = std::make_unique<Scene>(p.name);
    Scene* raw = scene.get();
    // Listed before it is built, so code run by the builder can already find it by name, though
    // isLoaded is still false.
    st.scenes.push_back(std::move(scene));
    if (!BuildScene(p.name, *raw)) {
      std::fprintf(stderr, "heartline: scene \"%s\" could not be built\n", p.name.c_str());
    }
    raw->isLoaded = true;
    if (p.mode == LoadSceneMode::Single || !st.active) st.active = raw;
  }
  return gone;
}

void SceneManager::SweepDestroyed() {
  auto& st = State();
  for (auto& s : st.scenes) s->SweepDestroyed();
  st.persistent->SweepDestroyed();
}

void SceneManager::Shutdown() {
  auto& st = State();
  while (!st.scenes.empty()) {
    std::unique_ptr<Scene> dead = std::move(st.scenes.back());
    st.scenes.pop_back();
    dead.reset();
  }
  // The persistent roots go after the other scenes. The queue is cleared last, which also drops
  // requests made during the teardown.
  st.persistent->DestroyAll();
  st.active = nullptr;
  st.pending.clear();
}

std::vector<Scene*> SceneManager::AllScenesForDrawing() {
  auto out = LoadedScenes();
  out.push_back(State().persistent.get());
  return out;
}

}  // namespace hl
