#include <gtest/gtest.h>

#include <functional>

#include "RenderTestUtil.h"
#include "engine/render/DrawList.h"

namespace hl {
namespace {

DrawList Sample(std::shared_ptr<Texture> tex) {
  DrawList list;
  DrawCommand quad;
  quad.dst = {10, 20, 100, 50};
  quad.texture = tex;
  quad.src = {0, 0, 4, 4};
  list.Add(quad);
  DrawCommand text;
  text.kind = DrawCommand::Kind::Text;
  text.dst = {0, 0, 300, 40};
  text.text = "hello";
  list.Add(text);
  return list;
}

TEST(DrawListHash, ChangesWhenAnythingVisibleChanges) {
  auto tex = test::Solid(4, 4, {255, 255, 255, 255});
  auto other = test::Solid(4, 4, {255, 255, 255, 255});
  const DrawList base = Sample(tex);
  EXPECT_EQ(base.Hash(), Sample(tex).Hash());

  using Edit = std::function<void(DrawList&)>;
  auto quad = [](DrawList& l) -> DrawCommand& { return l.commands[0]; };
  auto text = [](DrawList& l) -> DrawCommand& { return l.commands[1]; };
  const std::pair<const char*, Edit> edits[] = {
      {"clear colour", [](DrawList& l) { l.clearColor = Color::White(); }},
      {"dst", [&](DrawList& l) { quad(l).dst.x += 1; }},
      {"clip", [&](DrawList& l) { quad(l).clip = {0, 0, 5, 5}; }},
      {"colour", [&](DrawList& l) { quad(l).color.a = 0.5f; }},
      {"rotation", [&](DrawList& l) { quad(l).rotation = 90; }},
      {"texture identity", [&](DrawList& l) { quad(l).texture = other; }},
      {"no texture", [&](DrawList& l) { quad(l).texture.reset(); }},
      {"src", [&](DrawList& l) { quad(l).src.w = 2; }},
      {"border L", [&](DrawList& l) { quad(l).borderL = 1; }},
      {"border B", [&](DrawList& l) { quad(l).borderB = 1; }},
      {"border R", [&](DrawList& l) { quad(l).borderR = 1; }},
      {"border T", [&](DrawList& l) { quad(l).borderT = 1; }},
      {"border scale", [&](DrawList& l) { quad(l).borderScale = 2; }},
      {"greyscale", [&](DrawList& l) { quad(l).greyscale = true; }},
      {"fill", [&](DrawList& l) { quad(l).fillAmount = 0.5f; }},
      {"text", [&](DrawList& l) { text(l).text = "hellO"; }},
      {"font size", [&](DrawList& l) { text(l).style.fontSize = 33; }},
      {"text colour", [&](DrawList& l) { text(l).style.color.g = 0.5f; }},
      {"alignment", [&](DrawList& l) { text(l).style.alignment = TextAnchor::LowerRight; }},
      {"line spacing", [&](DrawList& l) { text(l).style.lineSpacing = 1.5f; }},
      {"wrap", [&](DrawList& l) { text(l).style.wrap = false; }},
      {"rich text", [&](DrawList& l) { text(l).style.richText = false; }},
      {"bold", [&](DrawList& l) { text(l).style.bold = true; }},
      {"outline colour", [&](DrawList& l) { text(l).style.outlineColor = Color::White(); }},
      {"outline width", [&](DrawList& l) { text(l).style.outlineWidth = 2; }},
      {"order", [&](DrawList& l) { std::swap(l.commands[0], l.commands[1]); }},
      {"one more command", [&](DrawList& l) { l.Add(DrawCommand{}); }},
      {"one command less", [&](DrawList& l) { l.commands.pop_back(); }},
  };
  for (const auto& [what, edit] : edits) {
    DrawList changed = Sample(tex);
    edit(changed);
    EXPECT_NE(changed.Hash(), base.Hash()) << what;
  }
}

TEST(DrawListHash, ChangesWhenATexturesPixelsChange) {
  auto tex = test::Solid(4, 4, {255, 255, 255, 255});
  uint64_t before = Sample(tex).Hash();
  tex->SetPixels(std::vector<uint8_t>(64, 0));
  EXPECT_NE(Sample(tex).Hash(), before);
}

TEST(DrawListHash, NewTextureInTheMemoryOfAFreedOneStillChangesIt) {
  // Freed blocks are reused at once; the picture must still count as a different one.
  auto tex = test::Solid(4, 4, {255, 0, 0, 255});
  DrawList first = Sample(tex);
  uint64_t before = first.Hash();
  first.commands.clear();
  tex.reset();
  auto again = test::Solid(4, 4, {0, 0, 255, 255});
  EXPECT_NE(Sample(again).Hash(), before);
}

TEST(DrawListHash, IgnoresTheTreeWalksClipState) {
  auto tex = test::Solid(4, 4, {255, 255, 255, 255});
  DrawList a = Sample(tex), b = Sample(tex);
  b.currentClip = {1, 2, 3, 4};
  EXPECT_EQ(a.Hash(), b.Hash());
}

}  // namespace
}  // namespace hl
