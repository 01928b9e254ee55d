#pragma once
// Drops the cached pictures of an object and its children from the cache when it is destroyed,
// whoever else holds them (for big one-off pictures that must not outlive their screen).
#include "engine/Component.h"

namespace hl {

class ImageCleaner : public Component {
 public:
  // Runs while the whole subtree still exists (OnDestroy would only see this node).
  void OnBeforeDestroy() override;
  const char* TypeName() const override { return "ImageCleaner"; }
};

}  // namespace hl
