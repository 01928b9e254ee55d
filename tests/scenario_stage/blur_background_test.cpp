// The background picture component: the blurred side fill of tall pictures, the shared fade queue,
// the fade-out's end, and the blurred copy itself; and the camera blur's cross-faded copies.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "engine/render/DrawList.h"
#include "scenario/stage/CameraBlur.h"
#include "ui/BlurCreator.h"

namespace hl::test {
namespace {

class BlurBackgroundTest : public StageTest {
 protected:
  // A background from the stage's own layout, in the stage scene.
  BlurBackground* MakeBackground(const std::string& name) {
    std::unique_ptr<Node> made = Layout::Instantiate("Prefab/View/NovelBGImage");
    Node* n = Root("BackgroundRoot")->AddChild(std::move(made));
    n->name = name;
    return n->GetComponent<BlurBackground>();
  }
  static std::shared_ptr<Sprite> Picture(int w, int h, Color c = Color::White()) {
    return Sprite::Create(Texture::FromPixels(w, h, Solid(w, h, c)));
  }
};

TEST_F(BlurBackgroundTest, OnlyATallPictureWithBlurAskedForGetsASideFill) {
  struct Case {
    int w, h;
    bool needBlur, fill;
  } cases[] = {{1000, 2000, true, true}, {2000, 1000, true, false}, {1000, 2000, false, false}, {1920, 1080, true, false}};
  Start("");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.needBlur ? " blur" : ""));
    BlurBackground* bg = MakeBackground("bg");
    bg->SetImage(Picture(c.w, c.h), c.needBlur);
    EXPECT_EQ(bg->HasBlurFill(), c.fill);
    if (c.fill) {
      const Sprite& fill = *bg->blurImage->sprite;
      EXPECT_EQ(fill.texture->Width(), 640);  // a third of the screen
      EXPECT_EQ(fill.texture->Height(), 360);
    }
    Frames(1);
    // The picture is as tall as the background; its width follows the picture.
    Node* normal = bg->node()->Find("Normal");
    EXPECT_NEAR(normal->RectSize().y, 1080, 0.5);
    EXPECT_NEAR(normal->RectSize().x, 1080.0 * c.w / c.h, 0.5);
    bg->node()->Destroy();
    Frames(1);
  }
  // The one-shot creators are gone.
  Frames(1);
  std::vector<BlurCreator*> creators;
  Root("BackgroundRoot")->GetComponentsInChildren(creators, true);
  EXPECT_TRUE(creators.empty());
}

TEST_F(BlurBackgroundTest, TheBlurredCopyCoversItsTargetAndSoftensEdges) {
  // Left half red, right half blue.
  std::vector<uint8_t> px(200 * 100 * 4);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * 200 + x) * 4];
      p[0] = x < 100 ? 255 : 0;
      p[2] = x < 100 ? 0 : 255;
      p[3] = 255;
    }
  auto sprite = Sprite::Create(Texture::FromPixels(200, 100, px));
  auto made = BlurCreator::Render(*sprite, 64, 64, 5);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->Width(), 64);
  ASSERT_EQ(made->Height(), 64);
  auto at = [&](int x, int y) { return &made->Pixels()[(static_cast<size_t>(y) * 64 + x) * 4]; };
  // Covering crops the sides of the wide picture, so both colours are still there, mixed in the middle.
  EXPECT_GT(at(2, 32)[0], 150);
  EXPECT_GT(at(61, 32)[2], 150);
  EXPECT_GT(at(32, 32)[0], 60);
  EXPECT_GT(at(32, 32)[2], 60);
  EXPECT_EQ(at(32, 32)[3], 255);
}

TEST_F(BlurBackgroundTest, FadesStartedTogetherRunOneAfterAnother) {
  Start("");
  BlurBackground* a = MakeBackground("a");
  Frames(1);
  a->FadeIn(1);
  a->FadeIn(1);  // queued behind the first
  EXPECT_FLOAT_EQ(BlurBackground::animateTime, 1);
  Seconds(0.5f);
  EXPECT_NEAR(a->canvasGroup->alpha, 0.5f, 0.05f);  // the first runs...
  Seconds(0.6f);
  // ...and the second starts about 1 s after it, from transparent.
  EXPECT_LT(a->canvasGroup->alpha, 0.2f);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(a->canvasGroup->alpha, 1);
}

TEST_F(BlurBackgroundTest, TwoBackgroundsOnScreenDrainTheQueueFaster) {
  Start("");
  BlurBackground* a = MakeBackground("a");
  BlurBackground* b = MakeBackground("b");
  Frames(1);
  a->FadeIn(1);
  b->FadeIn(1);
  float second = SecondsUntil([&] { return b->canvasGroup->alpha > 0.01f; }, 3);
  EXPECT_GT(second, 0.4f);
  EXPECT_LT(second, 0.65f);  // half the time: both drain it
}

TEST_F(BlurBackgroundTest, AFadeOutDestroysTheBackgroundAndHoldsItsLookWhileQueued) {
  Start("");
  BlurBackground* a = MakeBackground("a");
  BlurBackground* b = MakeBackground("b");
  Frames(1);
  Ref<Node> bNode(b->node());
  a->FadeIn(0.5f);
  b->FadeOut(0.5f);
  Frames(3);
  EXPECT_FLOAT_EQ(b->canvasGroup->alpha, 1);  // waiting its turn, still fully shown
  Seconds(1.5f);
  EXPECT_FALSE(bNode);
}

// Blurred copies are kept at the resolution their blur needs and cover the same region of the picture.
TEST(CameraBlurCopies, AreKeptSmallAndShowTheSameRegion) {
  auto texture = Texture::FromPixels(320, 180, std::vector<uint8_t>(320 * 180 * 4, 200), "wide");
  auto sprite = Sprite::Create(texture, 0, 0, 0, 0, 100, "wide");
  sprite->rect = {32, 18, 256, 144};  // a region, as an atlas or a nine-slice picture has
  struct Case {
    int level, width;
  } cases[] = {{1, 160}, {3, 80}, {5, 20}};
  for (const Case& c : cases) {
    auto copy = CameraBlur::BlurredSprite(sprite, c.level);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->texture->Width(), c.width) << c.level;
    const float s = c.width / 320.f;
    EXPECT_FLOAT_EQ(copy->rect.x, 32 * s);
    EXPECT_FLOAT_EQ(copy->rect.w, 256 * s);
    EXPECT_NEAR(copy->rect.h / copy->rect.w, 144.f / 256, 0.05f);
    EXPECT_FLOAT_EQ(copy->pixelsPerUnit, 100 * s);
  }
  CameraBlur::ClearCache();
}

TEST_F(BlurBackgroundTest, TheCameraBlurDrawsCrossFadedCopiesMadeOncePerPicture) {
  AddPicture("park.jpg", 320, 180, {0.3f, 0.7f, 0.3f, 1});
  AddPicture("mika.png", 100, 200, {1, 0.6f, 0.7f, 1});
  Start("$park\n@ch,mika,left,1\nshown\n");
  ASSERT_TRUE(ReadUntilPage("shown", 1));
  CameraBlur* camera = CameraBlur::Main();
  ASSERT_NE(camera, nullptr);
  auto translucentQuads = [](const DrawList& list) {
    int n = 0;
    for (auto& c : list.commands)
      if (c.texture && std::abs(c.color.a - 0.5f) < 0.01f) ++n;
    return n;
  };
  DrawList sharp;
  Engine::Get().BuildDrawList(sharp);
  const size_t sharpCount = sharp.commands.size();

  camera->BlurTo(2.5f, 0);
  DrawList blurred;
  Engine::Get().BuildDrawList(blurred);
  // Each stage picture is drawn twice (levels 2 and 3), nothing else changes.
  EXPECT_EQ(blurred.commands.size(), sharpCount + 2);
  const int copies = CameraBlur::CachedCopies();
  EXPECT_EQ(copies, 4);
  EXPECT_EQ(translucentQuads(blurred), 2);

  // Animating the strength reuses the copies.
  camera->BlurTo(3, 0);
  Engine::Get().BuildDrawList(blurred);
  camera->BlurTo(2.2f, 0);
  Engine::Get().BuildDrawList(blurred);
  EXPECT_EQ(CameraBlur::CachedCopies(), copies);

  camera->BlurTo(0, 0);
  DrawList again;
  Engine::Get().BuildDrawList(again);
  EXPECT_EQ(again.commands.size(), sharpCount);
  EXPECT_EQ(translucentQuads(again), 0);
}

}  // namespace
}  // namespace hl::test
