/*
 * Checks the screen arithmetic with tables of numbers, then the components built on it in a live
 * scene, and further on touch masks, the image cleaner and the debug overlay. The safe area
 * becomes a pair of anchors, fractions of the screen counted from the bottom left, and these feed
 * both the game area's fit and the letter box area. In the scene tests the safe area and the
 * component's parts are set before the first frame, because the component reads them when it
 * starts.
 */
#include <vector>

#include "UiFixture.h"
#include "core/Debug.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "ui/GameAreaSetting.h"
#include "ui/ImageCleaner.h"
#include "ui/LetterBox.h"
#include "ui/LetterBoxAreaSetting.h"
#include "ui/RaycastMask.h"
#include "ui/SafeAreaSetting.h"
#include "ui/ShowDebugLog.h"
#include "ui/UiSprites.h"

namespace hl::test {
namespace {

// The tolerance allows for expected fractions written with six digits, such as 0.058333 for 63 /
// 1080.
void ExpectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

TEST(SafeAreaArithmetic, SafeAreaCornersAsFractionsOfTheScreen) {
  struct Case {
    const char* what;
    Rect safe;
    Vec2 screen, min, max;
  };
  // Each corner is divided by the screen size: 96 / 1920 = 0.05 and (96 + 1728) / 1920 = 0.95. A
  // screen of size zero gives the whole area instead of a division by zero.
  const Case cases[] = {
      {"whole screen", {0, 0, 1920, 1080}, {1920, 1080}, {0, 0}, {1, 1}},
      {"side cut-outs", {96, 0, 1728, 1080}, {1920, 1080}, {0.05f, 0}, {0.95f, 1}},
      {"bottom bar", {0, 54, 1920, 1026}, {1920, 1080}, {0, 0.05f}, {1, 1}},
      {"phone pixels", {132, 63, 2136, 1017}, {2400, 1080}, {0.055f, 0.058333f}, {0.945f, 1}},
      {"no screen yet", {0, 0, 0, 0}, {0, 0}, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    AnchorPair a = SafeAreaSetting::AnchorsFor(c.safe, c.screen);
    ExpectNear(a.min, c.min, c.what);
    ExpectNear(a.max, c.max, c.what);
  }
}

TEST(SafeAreaArithmetic, TheGameAreaRestsOnABottomInsetOrShrinksToTheSafeWidth) {
  struct Case {
    const char* what;
    AnchorPair safe;
    float panelHeight, scale, offsetY;
  };
  // Without a bottom inset the scale is the safe width, 0.95 - 0.05 = 0.9, and the panel stays
  // centred. With one, the panel moves up by half the inset: 0.05 * 1080 / 2 = 27, or 0.1 * 800 /
  // 2 = 40 for the lower panel.
  const Case cases[] = {
      {"whole screen", {{0, 0}, {1, 1}}, 1080, 1, 0},
      {"side cut-outs only", {{0.05f, 0}, {0.95f, 1}}, 1080, 0.9f, 0},
      {"min.y within 0.001 counts as none", {{0.05f, 0.0009f}, {0.95f, 1}}, 1080, 0.9f, 0},
      {"bottom inset of 5 %", {{0, 0.05f}, {1, 1}}, 1080, 0.95f, 27},
      {"bottom inset and side cut-outs", {{0.05f, 0.1f}, {0.95f, 1}}, 800, 0.9f, 40},
  };
  for (const Case& c : cases) {
    GameAreaFit f = GameAreaSetting::Fit(c.safe, c.panelHeight);
    EXPECT_NEAR(f.scale, c.scale, 1e-5) << c.what;
    EXPECT_NEAR(f.offsetY, c.offsetY, 1e-3) << c.what;
  }
}

TEST(SafeAreaArithmetic, LetterBoxBarsFillTheCanvasBesideOrAboveAndBelowThePicture) {
  struct Case {
    const char* what;
    Vec2 canvas, picture;
    bool changed, side;
    Vec2 bar;
  };
  // Only the shape of the picture counts, not its size. On a canvas 2400 wide a 16:9 picture fills
  // 1920, and the remaining 480 make two bars of 240; on one 1440 high, 360 are left over for two
  // bars of 180.
  const Case cases[] = {
      {"same aspect", {1920, 1080}, {1280, 720}, false, false, {0, 0}},
      {"canvas wider", {2400, 1080}, {1920, 1080}, true, true, {240, 1080}},
      {"canvas taller", {1920, 1440}, {1920, 1080}, true, false, {1920, 180}},
      {"4:3 picture on 16:9", {1920, 1080}, {1440, 1080}, true, true, {240, 1080}},
  };
  for (const Case& c : cases) {
    LetterBox::Bars b = LetterBox::Compute(c.canvas, c.picture);
    EXPECT_EQ(b.changed, c.changed) << c.what;
    // Without bars their side and size mean nothing, so they are not compared.
    if (!c.changed) continue;
    EXPECT_EQ(b.sideBars, c.side) << c.what;
    ExpectNear(b.size, c.bar, c.what);
  }
}

TEST(SafeAreaArithmetic, TheLetterBoxAreaIsTheLargestDesignShapedAreaInTheSafeArea) {
  struct Case {
    const char* what;
    AnchorPair safe;
    Vec2 canvas, reference, min, max;
  };
  // With an inset of 0.1 the area is 0.9 * 1080 = 972 high, so 972 * 16 / 9 = 1728 wide, which is
  // 0.9 of the canvas: 0.05 to 0.95. On the wide screen it is 1920 / 2400 = 0.8 of the width,
  // centred from 0.1 to 0.9.
  const Case cases[] = {
      {"whole 16:9 screen", {{0, 0}, {1, 1}}, {1920, 1080}, {1920, 1080}, {0, 0}, {1, 1}},
      {"wide screen: centred across, touching the top", {{0, 0}, {1, 1}}, {2400, 1080}, {1920, 1080}, {0.1f, 0}, {0.9f, 1}},
      {"tall screen: centred both ways", {{0, 0}, {1, 1}}, {1920, 1440}, {1920, 1080}, {0, 0.125f}, {1, 0.875f}},
      {"bottom inset: the area sits on it", {{0, 0.1f}, {1, 1}}, {1920, 1080}, {1920, 1080}, {0.05f, 0.1f}, {0.95f, 1}},
      {"4:3 design on 16:9", {{0, 0}, {1, 1}}, {1920, 1080}, {1440, 1080}, {0.125f, 0}, {0.875f, 1}},
  };
  for (const Case& c : cases) {
    AnchorPair a = LetterBoxAreaSetting::AreaFor(c.safe, c.canvas, c.reference);
    ExpectNear(a.min, c.min, c.what);
    ExpectNear(a.max, c.max, c.what);
  }
}

TEST(SafeAreaArithmetic, TheSafeAreaOptionReadsFourNumbers) {
  struct Case {
    const char* text;
    bool ok;
    Rect rect;
  };
  // The order is x, y, width, height. Exactly four numbers are required, with no empty field, no
  // negative position and no zero width.
  const Case cases[] = {
      {"0,54,1920,1026", true, {0, 54, 1920, 1026}},
      {"96.5,0,1727,1080", true, {96.5f, 0, 1727, 1080}},
      {"0,0,1920", false, {}},
      {"0,0,1920,1080,5", false, {}},
      {"a,b,c,d", false, {}},
      {"0,0,0,1080", false, {}},
      {"-5,0,100,100", false, {}},
      {"0,,100,100", false, {}},
  };
  for (const Case& c : cases) {
    Rect r{};
    EXPECT_EQ(SafeAreaSetting::ParseSafeArea(c.text, r), c.ok) << c.text;
    // After a refusal the content of r is left open, so it is compared only on success.
    if (c.ok) {
      EXPECT_EQ(r, c.rect) << c.text;
    }
  }
}

class ScreenAreaTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartScene("ScreenA");
    root = SceneManager::GetActiveScene()->Roots()[0].get();
  }
  Node* root = nullptr;
};

TEST_F(ScreenAreaTest, TheGameAreaComponentFitsItsPanelWhenItStarts) {
  Platform::SetSafeArea({0, 54, 1920, 1026});
  Node* panel = root->CreateChild("gameArea");
  panel->sizeDelta = {1920, 1080};
  panel->AddComponent<GameAreaSetting>();
  Frames(1);
  EXPECT_NEAR(panel->localScale.x, 0.95f, 1e-5);
  EXPECT_NEAR(panel->anchoredPosition.y, 27, 1e-3);
  // Its bottom edge rests on the inset and its top stays at the top.
  Rect r = panel->WorldRect();
  // Scaled to 1026 and moved up by 27, the panel has its centre at 567 and reaches 513 either way:
  // from 54 to 1080.
  EXPECT_NEAR(r.y, 54, 0.01);
  EXPECT_NEAR(r.y + r.h, 1080, 0.01);
}

TEST_F(ScreenAreaTest, TheLetterBoxAreaPlacesFourBarsAroundTheArea) {
  Platform::SetSafeArea({0, 108, 1920, 972});  // a bottom inset of 10 %
  auto* setting = root->AddComponent<LetterBoxAreaSetting>();
  for (const char* name : {"left", "right", "top", "bottom"}) root->CreateChild(name);
  setting->left = root->Find("left");
  setting->right = root->Find("right");
  setting->top = root->Find("top");
  setting->bottom = root->Find("bottom");
  Frames(1);
  // The area is 972 high and 1728 wide, which leaves 192 across, or 96 on each side. The side bars
  // begin above the bottom bar, which spans the full width, so no two bars overlap.
  EXPECT_EQ(setting->left->WorldRect(), (Rect{0, 108, 96, 972}));
  EXPECT_EQ(setting->right->WorldRect(), (Rect{1824, 108, 96, 972}));
  EXPECT_EQ(setting->bottom->WorldRect(), (Rect{0, 0, 1920, 108}));
  EXPECT_EQ(setting->top->WorldRect().h, 0);
}

TEST_F(ScreenAreaTest, TheLetterBoxSizesItsBarsFromThePicture) {
  auto* box = root->AddComponent<LetterBox>();
  Node* bg = root->CreateChild("bg");
  // Blank pixels, four bytes each; only the picture's size matters here.
  bg->AddComponent<Image>()->sprite = Sprite::Create(Texture::FromPixels(1440, 1080, std::vector<uint8_t>(1440 * 1080 * 4)));
  Node* left = root->CreateChild("left");
  left->anchorMin = {0, 0};
  left->anchorMax = {0, 1};
  box->background = bg;
  box->left = left;
  box->right = root->CreateChild("right");
  Frames(1);
  // The canvas is 1920 wide and the picture fills 1440 of it, so half of the remaining 480 goes to
  // each side.
  EXPECT_EQ(left->RectSize(), (Vec2{240, 1080}));
}

// A round picture: opaque inside the circle, transparent in the corners.
std::shared_ptr<Sprite> Disc(int size, float border = 0) {
  // Everything starts opaque; the loop rewrites only the alpha, the fourth byte of each pixel.
  std::vector<uint8_t> px(static_cast<size_t>(size * size * 4), 255);
  float c = size / 2.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measured from the pixel's centre, which keeps the circle symmetric. For size 100 the first
      // pixel lies 49.5 away in both directions: 4900.5 is more than 50 * 50, so it is
      // transparent.
      float dx = x + 0.5f - c, dy = y + 0.5f - c;
      px[static_cast<size_t>((y * size + x) * 4 + 3)] = dx * dx + dy * dy <= c * c ? 255 : 0;
    }
  return Sprite::Create(Texture::FromPixels(size, size, std::move(px)), border, border, border, border);
}

TEST_F(ScreenAreaTest, ARoundPictureIgnoresTouchesInItsCornersAndAPictureWithoutSpriteIgnoresAll) {
  Node* b = root->CreateChild("Round");
  b->sizeDelta = {200, 200};  // centred: screen 860..1060 x 440..640
  Image* img = b->AddComponent<Image>();
  img->sprite = Disc(100);  // drawn at twice its size
  b->AddComponent<RaycastMask>();
  Frames(1);
  EXPECT_EQ(EventSystem::RaycastTop({960, 540}), b);
  // 95 from the centre both ways is 47.5 in picture pixels, a distance of about 67 and outside the
  // radius of 50. The point at the top edge is 47.5 away in one direction only and so inside.
  EXPECT_NE(EventSystem::RaycastTop({1055, 635}), b) << "corner";
  EXPECT_NE(EventSystem::RaycastTop({865, 445}), b) << "corner";
  EXPECT_EQ(EventSystem::RaycastTop({960, 635}), b) << "top edge, inside the circle";
  img->sprite = nullptr;
  EXPECT_NE(EventSystem::RaycastTop({960, 540}), b);
}

TEST(RaycastMaskPixels, NineSlicedPicturesMapTheirBordersOneToOne) {
  auto s = Disc(100, 20);
  struct Case {
    Vec2 offset, size, pixel;
  };
  // The borders are 20 wide, so across a width of 400 the span from 20 to 380 shows pixels 20 to
  // 80: 200 gives 20 + 180 * 60 / 360 = 50. Near the far edge 390 is 10 short of it, which gives
  // pixel 90.
  const Case cases[] = {
      {{10, 10}, {400, 200}, {10, 10}},    // in the corner: one to one
      {{200, 100}, {400, 200}, {50, 50}},  // the middle of the stretched span
      {{390, 195}, {400, 200}, {90, 95}},  // the far corner, counted from the far edge
      {{20, 20}, {400, 200}, {20, 20}},    // where the middle begins
  };
  for (const Case& c : cases) {
    Vec2 p = RaycastMask::TexturePixel(*s, true, c.offset, c.size);
    EXPECT_NEAR(p.x, c.pixel.x, 1e-3);
    EXPECT_NEAR(p.y, c.pixel.y, 1e-3);
  }
  // Without slicing the whole picture is stretched evenly: 200 * 100 / 400 = 50.
  Vec2 plain = RaycastMask::TexturePixel(*s, false, {200, 100}, {400, 200});
  EXPECT_NEAR(plain.x, 50, 1e-3);
  EXPECT_NEAR(plain.y, 50, 1e-3);
}

TEST_F(ScreenAreaTest, TheImageCleanerDropsThePicturesOfTheWholeSubtreeFromTheCache) {
  class Owner : public Behaviour {};
  Node* holder = root->CreateChild("Holder");
  holder->AddComponent<ImageCleaner>();
  Node* child = holder->CreateChild("Child");
  Image* img = child->AddComponent<Image>();
  // The loads belong to a component outside the holder, so destroying the holder does not take
  // their owner away.
  Owner* other = root->AddComponent<Owner>();
  Image* elsewhere = root->CreateChild("Elsewhere")->AddComponent<Image>();
  UiSprites::LoadInto(other, img, "gene_panel.png");
  UiSprites::LoadInto(other, elsewhere, "gene_panel.png");
  Frames(2);
  ASSERT_NE(img->sprite, nullptr);
  ASSERT_NE(AppManager::Instance()->cachedDatas.Find("gene_panel.png"), nullptr);
  holder->Destroy();
  Frames(1);
  EXPECT_EQ(AppManager::Instance()->cachedDatas.Find("gene_panel.png"), nullptr);
  // The image keeps its pointer, but the sprite behind it is no longer alive; a picture shared
  // with other screens has to be loaded again.
  EXPECT_FALSE(elsewhere->sprite->Alive()) << "dropped whoever else holds it";
}

TEST(DebugLogOverlay, KeepsTheLastFiveNonEmptyMessages) {
  // The list is static and shared with the overlay test, so it is emptied before and after.
  ShowDebugLog::logMsg.clear();
  for (const char* m : {"one", "", "two", "three", "four", "five"}) ShowDebugLog::Keep(m);
  EXPECT_EQ(ShowDebugLog::OverlayText(), "one\ntwo\nthree\nfour\nfive\n");
  // The empty message took no place, so the list was just full; a sixth message pushes out the
  // oldest.
  ShowDebugLog::Keep("six");
  EXPECT_EQ(ShowDebugLog::OverlayText(), "two\nthree\nfour\nfive\nsix\n");
  ShowDebugLog::logMsg.clear();
}

TEST_F(ScreenAreaTest, TheOverlayListensToTheLogOnlyWhileItExists) {
  ShowDebugLog::logMsg.clear();
  ShowDebugLog* overlay = ShowDebugLog::Attach();
  Debug::Log("hello overlay");
  Frames(1);
  EXPECT_EQ(overlay->GetNode()->Find("DebugLogText")->GetComponent<Text>()->text, "hello overlay\n");
  overlay->GetNode()->Destroy();
  Frames(1);
  Debug::Log("nobody hears this");
  // The list outlives the overlay and still holds its one message. The second was logged after the
  // overlay had gone, so it was not added.
  EXPECT_EQ(ShowDebugLog::logMsg.size(), 1u);
  ShowDebugLog::logMsg.clear();
}

}  // namespace
}  // namespace hl::test
