/*
 * Gathers the sprite names used by the images in its subtree and asks the AppManager to destroy
 * each by name; without an AppManager it does nothing.
 */
#include "ui/ImageCleaner.h"

#include <set>
#include <vector>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"

namespace hl {

HL_REGISTER_COMPONENT(ImageCleaner);

void ImageCleaner::OnBeforeDestroy() {
  AppManager* app = AppManager::InstanceIfExists();
  if (!app) return;
  std::vector<Image*> images;
  node()->GetComponentsInChildren<Image>(images, true);
  // Several images may share a sprite; the set makes each name go out once.
  std::set<std::string> names;
  for (Image* img : images)
    if (img->sprite && !img->sprite->name.empty()) names.insert(img->sprite->name);
  for (const std::string& name : names) app->DestroySpriteByName(name);
}

}  // namespace hl
