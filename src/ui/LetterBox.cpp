/*
 * Sizes the bars that cover the space a background picture leaves when fitted whole into the
 * canvas. Generate runs at Start and then every frame until the picture is there, measures it
 * once, and sets the size of either the side pair or the top and bottom pair. Positions are left
 * to the layout.
 */
#include "ui/LetterBox.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/FloatExtensions.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"

namespace hl {

HL_REGISTER_COMPONENT(LetterBox);

LetterBox::Bars LetterBox::Compute(Vec2 c, Vec2 p) {
  Bars b;
  if (p.x <= 0 || p.y <= 0 || c.x <= 0 || c.y <= 0) return b;
  float kx = c.x / p.x, ky = c.y / p.y;
  if (FloatExtensions::SafeEquals(kx, ky, 0.001f)) return b;
  b.changed = true;
  // A canvas of 1920x1080 and a picture of 1280x960 give 1.5 and 1.125: fitted to the height the
  // picture is 1440 wide, leaving two side bars of 240x1080.
  if (kx > ky) {
    b.sideBars = true;
    b.size = {(c.x - p.x * c.y / p.y) * 0.5f, c.y};
  } else {
    b.size = {c.x, (c.y - p.y * c.x / p.x) * 0.5f};
  }
  return b;
}

void LetterBox::Configure(const nlohmann::json& j) {
  auto ref = [&](const char* key, Node*& out) {
    if (j.contains(key) && j[key].is_string()) out = Layout::ResolvePath(node(), j[key].get<std::string>());
  };
  ref("canvas", canvas);
  ref("background", background);
  ref("left", left);
  ref("right", right);
  ref("top", top);
  ref("bottom", bottom);
}

void LetterBox::Start() { Generate(); }

// A background whose picture arrives later (through the cache) is measured when it arrives.
void LetterBox::Update(float) {
  if (!done_) Generate();
}

void LetterBox::Generate() {
  Node* c = canvas;
  if (!c) {
    c = node();
    while (c->Parent()) c = c->Parent();
  }
  Image* img = background ? background->GetComponent<Image>() : nullptr;
  if (!img || !img->sprite || !img->sprite->Alive()) return;
  done_ = true;
  // Converts pixels to canvas units at 100 pixels per unit, so a sprite with 200 counts at half
  // its pixel size.
  float k = 100.f / (img->sprite->pixelsPerUnit > 0 ? img->sprite->pixelsPerUnit : 100.f);
  Bars b = Compute(c->RectSize(), {img->sprite->rect.w * k, img->sprite->rect.h * k});
  if (!b.changed) return;
  if (b.sideBars) {
    if (left) left->SetSize(b.size);
    if (right) right->SetSize(b.size);
  } else {
    if (top) top->SetSize(b.size);
    if (bottom) bottom->SetSize(b.size);
  }
}

}  // namespace hl
