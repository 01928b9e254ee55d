#pragma once
// The lazy singleton base of every manager. Instance() answers the one manager of type T: one already
// present in a loaded scene, or else a new object made from the asset "Prefab/Manager/" + T's name
// (a layout document, or an empty node when the manager has no document), kept across scene changes.
// Once the application quits it answers null and creates nothing, so code that runs during shutdown
// never brings a manager back to life.
//
//   class WebManager : public Behaviour, public SingletonManager<WebManager> {
//     void Awake() override { CheckInstance(); }
//   };
#include <memory>
#include <string>

#include "core/TypeName.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Platform.h"
#include "engine/Scene.h"

namespace hl {

template <class T>
class SingletonManager {
 public:
  static T* Instance() {
    if (IsQuitting()) return nullptr;
    if (!instance_) {
      if (T* found = FindInScenes()) Register(found);
    }
    if (!instance_) Create();
    return instance_.get();
  }

  // The registered manager without creating one (null when there is none).
  static T* InstanceIfExists() { return IsQuitting() ? nullptr : instance_.get(); }

  static bool IsQuitting() { return applicationIsQuitting || Platform::IsQuitting(); }

  // Set when the application quits; from then on Instance() answers null.
  inline static bool applicationIsQuitting = false;

 protected:
  // The base creation step, run when a manager object wakes: registers it when none is registered,
  // and removes a second one.
  bool CheckInstance() {
    T* self = static_cast<T*>(this);
    if (!instance_) {
      Register(self);
      return true;
    }
    if (instance_.get() != self) {
      self->Destroy();
      return false;
    }
    return true;
  }

  // For managers with their own creation step: registers this object without a duplicate check.
  void RegisterSelf() { Register(static_cast<T*>(this)); }

 private:
  static void Register(T* manager) {
    instance_ = Ref<T>(manager);
    static bool quitHooked = false;
    if (!quitHooked) {
      quitHooked = true;
      Platform::OnQuit().push_back([] { applicationIsQuitting = true; });
    }
  }

  static T* FindInScenes() {
    auto search = [](Scene& scene) -> T* {
      for (auto& root : scene.Roots()) {
        if (root->IsDestroying()) continue;
        if (T* t = root->template GetComponentInChildren<T>()) {
          if (!t->IsDestroying()) return t;
        }
      }
      return nullptr;
    };
    for (Scene* s : SceneManager::LoadedScenes())
      if (T* t = search(*s)) return t;
    return search(SceneManager::PersistentScene());
  }

  static void Create() {
    const std::string& name = hl::TypeName<T>();
    const std::string asset = "Prefab/Manager/" + name;
    std::unique_ptr<Node> node;
    if (Layout::Exists(asset)) node = Layout::Instantiate(asset);
    if (!node) node = std::make_unique<Node>(name);
    node->name = name;
    // The persistent scene is the one that survives scene changes.
    Node* root = SceneManager::PersistentScene().AddRoot(std::move(node));
    SceneManager::DontDestroyOnLoad(root);
    T* manager = root->GetComponent<T>();
    if (!manager) manager = root->AddComponent<T>();  // wakes it: its creation step registers it
    if (!instance_) Register(manager);
  }

  inline static Ref<T> instance_;
};

}  // namespace hl
