#pragma once
// Empty stand-ins for the screens a test passes through but does not look at: each scene is one
// root, named after the scene plus `rootSuffix`, with a canvas.
#include <initializer_list>
#include <string>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"

namespace hltest {

inline void RegisterPlaceholderScenes(std::initializer_list<const char*> names, const std::string& rootSuffix = "") {
  for (const char* name : names) {
    hl::SceneManager::RegisterScene(name, [name, rootSuffix](hl::Scene& scene) {
      hl::Node* root = scene.CreateRoot(name + rootSuffix);
      root->AddComponent<hl::Canvas>();
      return true;
    });
  }
}

}  // namespace hltest
