#pragma once
// Pictures of the UI come through the application's cache under their owner's class name, so each
// screen, popup or item releases what it loaded with AppManager::DestroySprite.
#include <cstdio>
#include <memory>
#include <string>

#include "core/AppManager.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace hl::UiSprites {

// Loads `filename` for `owner` and shows it on `image` when it arrives (on the next frame at the
// earliest). Borders make the image nine-sliced. A missing picture is reported and leaves the image as it is.
template <class Owner>
void LoadInto(const Owner* owner, Image* image, const std::string& filename, int borderL = 0, int borderB = 0,
              int borderR = 0, int borderT = 0) {
  if (!image || filename.empty()) return;
  bool sliced = borderL > 0 || borderB > 0 || borderR > 0 || borderT > 0;
  Ref<Image> target(image);
  auto show = [target, filename, sliced](std::shared_ptr<Sprite> sprite) {
    Image* img = target.get();
    if (!img) return;
    if (!sprite) {
      std::fprintf(stderr, "heartline: no picture \"%s\"\n", filename.c_str());
      return;
    }
    img->sprite = std::move(sprite);
    img->spriteName = filename;
    if (sliced) img->type = Image::Type::Sliced;
  };
  if (AppManager* app = AppManager::Instance()) {
    app->LoadSprite(owner, std::move(show), filename, borderL, borderB, borderR, borderT);
  } else {
    // Shutting down: no cache any more, read the picture directly.
    Image::LoadNamed(image, filename, static_cast<float>(borderL), static_cast<float>(borderB),
                     static_cast<float>(borderR), static_cast<float>(borderT));
    if (sliced) image->type = Image::Type::Sliced;
  }
}

// The skins of a popup's Cancel and OK buttons; OK gets its own dimmed picture for when it cannot
// be pressed (a shortfall), instead of a tint.
template <class Owner>
void LoadCancelAndOK(const Owner* owner, Button* cancel, Button* ok) {
  if (cancel) LoadInto(owner, cancel->node()->GetComponent<Image>(), "gene_btn_cancel.png");
  if (!ok) return;
  LoadInto(owner, ok->node()->GetComponent<Image>(), "gene_btn_check.png");
  if (AppManager* app = AppManager::Instance()) {
    Ref<Button> target(ok);
    app->LoadSprite(owner, [target](std::shared_ptr<Sprite> sprite) {
      if (Button* b = target.get()) b->disabledSprite = std::move(sprite);
    }, "gene_btn_check_ng.png");
  }
}

// Releases what the owner's class holds, when the application manager still exists.
template <class Owner>
void Release(const Owner* owner) {
  if (AppManager* app = AppManager::InstanceIfExists()) app->DestroySprite(owner);
}

// The cache keeps pictures per owner class, so destroying one of several live instances (two open
// popups with title bars, the tabs of a list) would take the pictures the others still show. Count
// the instances and release with the last one.
template <class Owner>
struct LiveInstances {
  inline static int count = 0;
};
template <class Owner>
void Hold(const Owner*) {
  ++LiveInstances<Owner>::count;
}
template <class Owner>
void ReleaseWithLast(const Owner* owner) {
  if (--LiveInstances<Owner>::count > 0) return;
  LiveInstances<Owner>::count = 0;
  Release(owner);
}

}  // namespace hl::UiSprites
