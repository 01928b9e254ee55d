/*
 * Turns sprite names into pictures and an image's settings into one quad for the draw list.
 * LoadNamed records the name, then hands over to the installed loader or, when there is none,
 * reads the content folders through a cache of textures. Draw works from the node's current rect,
 * the shared opacity and the list's current clip, so it depends on the groups and masks above
 * having been drawn first.
 */
#include "engine/ui/Image.h"

#include <map>

#include "engine/DrawState.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/render/DrawList.h"

namespace hl {

namespace {
Image::SpriteLoader& Loader() {
  static Image::SpriteLoader loader;
  return loader;
}

// Without the game's cache, named pictures come straight from the content folders, shared by name.
std::shared_ptr<Sprite> DefaultLoad(const std::string& name, float l, float b, float r, float t) {
  // Weak entries keep no texture alive: once its last owner lets go, lock() gives null and the
  // file is read again.
  static std::map<std::string, std::weak_ptr<Texture>> textures;
  std::shared_ptr<Texture> tex = textures[name].lock();
  if (!tex) {
    std::string path = Platform::ContentFile("MainContent/" + name);
    if (path.empty()) return nullptr;
    tex = Texture::FromFile(path);
    if (!tex) return nullptr;
    textures[name] = tex;
  }
  return Sprite::Create(tex, l, b, r, t, 100, name);
}
}  // namespace

void Image::SetSpriteLoader(SpriteLoader loader) { Loader() = std::move(loader); }

void Image::LoadNamed(Image* image, const std::string& name, float l, float b, float r, float t) {
  image->spriteName = name;
  if (name.empty()) {
    image->sprite.reset();
    return;
  }
  if (Loader()) {
    // Nothing is assigned here; the loader receives the image and has to fill in its sprite.
    Loader()(image, name, l, b, r, t);
    return;
  }
  image->sprite = DefaultLoad(name, l, b, r, t);
}

void Image::SetNativeSize() {
  if (!sprite || !sprite->Alive()) return;
  // Sizes are based on 100 pixels per unit: a 200 pixel wide sprite at 50 per unit becomes 400
  // wide.
  float k = 100.f / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.f);
  node()->SetSize({sprite->rect.w * k, sprite->rect.h * k});
}

void Image::Draw(DrawList& list) {
  Node* n = node();
  Rect dst = n->WorldRect();
  Color c = color * tint;
  c.a *= DrawState::Alpha();
  if (c.a <= 0.001f || dst.w <= 0 || dst.h <= 0) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Quad;
  cmd.color = c;
  cmd.clip = list.currentClip;
  cmd.rotation = n->rotation;
  cmd.greyscale = greyscale;
  if (sprite) {
    if (!sprite->Alive()) return;  // a destroyed picture shows nothing
    cmd.texture = sprite->texture;
    cmd.src = sprite->rect;
    if (preserveAspect && sprite->rect.w > 0 && sprite->rect.h > 0) {
      float aspect = sprite->rect.w / sprite->rect.h;
      // The box shrinks on its longer side and the pivot shares out the slack: a square sprite in
      // a 200x100 box gets w = 100, and pivot.x 0.5 moves it right by 50.
      if (dst.w / dst.h > aspect) {
        float w = dst.h * aspect;
        dst.x += (dst.w - w) * n->pivot.x;
        dst.w = w;
      } else {
        float h = dst.w / aspect;
        dst.y += (dst.h - h) * n->pivot.y;
        dst.h = h;
      }
    }
    if (type == Type::Sliced && useSpriteBorder && sprite->HasBorder()) {
      cmd.borderL = sprite->borderL;
      cmd.borderB = sprite->borderB;
      cmd.borderR = sprite->borderR;
      cmd.borderT = sprite->borderT;
      float ws = n->WorldTransform().scale.x;
      // Borders follow the node's world scale and the same 100 per unit base as SetNativeSize.
      cmd.borderScale = ws * 100.f / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.f);
    }
  }
  if (type == Type::Filled) {
    cmd.fillAmount = std::clamp(fillAmount, 0.f, 1.f);
    cmd.fillMethod = fillMethod;
    cmd.fillOrigin = fillOrigin;
    cmd.fillClockwise = fillClockwise;
  }
  cmd.dst = dst;
  list.Add(std::move(cmd));
}

}  // namespace hl
