/*
 * Checks two duties of DrawList: Hash() must differ whenever something visible does, and
 * DamageTo() must turn the difference between two lists into a few rectangles to redraw. The hash
 * tests start from one sample of two commands, make a change and compare with the hash of the
 * unchanged sample. The damage tests build a before and an after list in step, so that a command
 * and its moved self share an index. No backend is created, since lists and textures in memory are
 * enough.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RenderTestUtil.h"
#include "engine/render/DrawList.h"

namespace hl {
namespace {

// The order of the commands matters: the quad is at index 0 and the text at index 1, and the edits
// below look them up there. Two samples made from the same texture differ in nothing.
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
  // Same size and pixels as tex, so the "texture identity" edit can be noticed only by which
  // texture it is, not by its content.
  auto other = test::Solid(4, 4, {255, 255, 255, 255});
  const DrawList base = Sample(tex);
  // Without this check a hash that came out different on each call would pass all the inequalities
  // below.
  EXPECT_EQ(base.Hash(), Sample(tex).Hash());

  using Edit = std::function<void(DrawList&)>;
  auto quad = [](DrawList& l) -> DrawCommand& { return l.commands[0]; };
  auto text = [](DrawList& l) -> DrawCommand& { return l.commands[1]; };
  // An edit has to move its field away from what Sample leaves there, as src.w goes from 4 to 2,
  // or its row fails whatever the hash does. The last three rows change the list itself; the swap
  // keeps both commands as they are, so only a hash that depends on order sees it.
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
      {"fill method", [&](DrawList& l) { quad(l).fillMethod = FillMethod::Radial360; }},
      {"fill origin", [&](DrawList& l) { quad(l).fillOrigin = FillOrigin::Left; }},
      {"fill direction", [&](DrawList& l) { quad(l).fillClockwise = false; }},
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
  // A fresh sample each round keeps the edits from piling up, where an earlier change would hide a
  // field that the hash leaves out.
  for (const auto& [what, edit] : edits) {
    DrawList changed = Sample(tex);
    edit(changed);
    EXPECT_NE(changed.Hash(), base.Hash()) << what;
  }
}

TEST(DrawListHash, ChangesWhenATexturesPixelsChange) {
  auto tex = test::Solid(4, 4, {255, 255, 255, 255});
  uint64_t before = Sample(tex).Hash();
  // 4 x 4 pixels of 4 bytes are 64 bytes, so the size still fits. The object stays the same too,
  // which leaves the content as the only difference.
  tex->SetPixels(std::vector<uint8_t>(64, 0));
  EXPECT_NE(Sample(tex).Hash(), before);
}

TEST(DrawListHash, NewTextureInTheMemoryOfAFreedOneStillChangesIt) {
  // Freed blocks are reused at once; the picture must still count as a different one.
  auto tex = test::Solid(4, 4, {255, 0, 0, 255});
  DrawList first = Sample(tex);
  uint64_t before = first.Hash();
  // The command shares ownership of the texture, so both the list and tex must let go before it is
  // freed. The hash is taken before that.
  first.commands.clear();
  tex.reset();
  auto again = test::Solid(4, 4, {0, 0, 255, 255});
  EXPECT_NE(Sample(again).Hash(), before);
}

TEST(DrawListHash, IgnoresTheTreeWalksClipState) {
  auto tex = test::Solid(4, 4, {255, 255, 255, 255});
  DrawList a = Sample(tex), b = Sample(tex);
  // Only the list's own field differs here. The clip stored in a command does count, as the "clip"
  // edit above checks.
  b.currentClip = {1, 2, 3, 4};
  EXPECT_EQ(a.Hash(), b.Hash());
}

// What a partial redraw covers: changes far apart stay apart, near or overlapping ones join, a
// change of the list's shape asks for the whole screen.
TEST(DrawListDamage, KeepsDistantChangesApartAndJoinsNearOnes) {
  // The size is fixed at 100 x 100, so the expected number of rectangles follows from the
  // positions alone.
  auto quadAt = [](float x, float y) {
    DrawCommand c;
    c.dst = {x, y, 100, 100};
    return c;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<Vec2, Vec2>> moves;  // each command's place before and after
    size_t rects;
  };
  // Side by side, the first quad sweeps x 0 to 102 and the second 104 to 206: a gap of 2, so one
  // rectangle. The jump leaves its old and new places apart instead of one box spanning the
  // screen.
  const Case cases[] = {
      {"nothing moved", {{{0, 0}, {0, 0}}, {{1500, 0}, {1500, 0}}}, 0},
      {"one step of one", {{{0, 0}, {2, 0}}, {{1500, 0}, {1500, 0}}}, 1},
      {"two at either side", {{{0, 0}, {2, 0}}, {{1500, 800}, {1498, 800}}}, 2},
      {"two side by side", {{{0, 0}, {2, 0}}, {{104, 0}, {106, 0}}}, 1},
      {"a jump across the screen: where it was and where it is", {{{0, 0}, {1500, 800}}}, 2},
  };
  for (const Case& c : cases) {
    DrawList before, after;
    for (const auto& [from, to] : c.moves) {
      before.Add(quadAt(from.x, from.y));
      after.Add(quadAt(to.x, to.y));
    }
    std::vector<Rect> damage;
    // True means that the two lists could be compared. It is expected even when nothing moved, so
    // empty damage means that nothing needs redrawing.
    ASSERT_TRUE(before.DamageTo(after, damage)) << c.what;
    EXPECT_EQ(damage.size(), c.rects) << c.what;
    // Every moved command's old and new place is inside the damage.
    for (const auto& [from, to] : c.moves) {
      if (from == to) continue;
      for (Vec2 p : {from, to}) {
        Rect placed{p.x, p.y, 100, 100};
        bool covered = false;
        for (const Rect& r : damage) {
          Rect in = r.Intersect(placed);
          // A 100 x 100 overlap means that this one rectangle holds the whole quad; a quad split
          // between two rectangles would not count.
          covered = covered || (in.w >= 100 && in.h >= 100);
        }
        EXPECT_TRUE(covered) << c.what << ": " << p.x << "," << p.y;
      }
    }
  }
  // Many scattered changes are capped.
  DrawList before, after;
  // A grid of 5 by 4 quads, each moved 3 to the right. Gaps of 297 across and 200 up remain
  // between the swept areas.
  for (int i = 0; i < 20; ++i) {
    before.Add(quadAt(static_cast<float>(i % 5) * 400, static_cast<float>(i / 5) * 300));
    after.Add(quadAt(static_cast<float>(i % 5) * 400 + 3, static_cast<float>(i / 5) * 300));
  }
  std::vector<Rect> damage;
  ASSERT_TRUE(before.DamageTo(after, damage));
  EXPECT_LE(damage.size(), DrawList::kMaxDamageRects);
  // Keeping to the cap must not end in a single rectangle around everything.
  EXPECT_GE(damage.size(), 2u);
  // A command more or less: the whole screen.
  after.Add(quadAt(0, 0));
  EXPECT_FALSE(before.DamageTo(after, damage));
}

}  // namespace
}  // namespace hl
