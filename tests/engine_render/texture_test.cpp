/*
 * Checks how Texture decodes, refuses and revises pictures, and how Sprite wraps a texture. Most
 * encoded input is made at run time: an SDL surface is filled, saved by SDL_image into a folder of
 * the process's own, then read back as bytes or opened by path. The small picture's table is the
 * reference for both row orders, since Pixels() runs from the top and AlphaAt counts from the
 * bottom.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <cstring>
#include <fstream>
#include <sstream>

#include "RenderTestUtil.h"
#include "engine/render/Texture.h"

namespace hl {
namespace {

// Rows from the top: red green / blue transparent-white / grey black.
const uint8_t kPicture[3][2][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}},
    {{0, 0, 255, 255}, {255, 255, 255, 0}},
    {{128, 128, 128, 200}, {0, 0, 0, 255}},
};

// Binary mode keeps the encoded bytes unchanged. A file that cannot be opened gives an empty
// string, which then fails to decode in the caller.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Encodes the picture above with SDL_image, so decoding is tested against a real encoder.
// ctest runs tests in parallel processes: each writes its pictures in a folder of its own.
std::string ProcessDir() {
  std::string dir = test::OutputDir() + "/" + std::to_string(::getpid());
  // Does nothing when the folder already exists, so every test may call this.
  std::filesystem::create_directories(dir);
  return dir;
}

std::string EncodePicture(bool jpeg) {
  // RGBA32 means the bytes R, G, B, A in memory order on any processor, which lets the table be
  // copied in as it is.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 3, 32, SDL_PIXELFORMAT_RGBA32);
  // Rows are stepped by pitch, as a surface may pad them beyond width times 4.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x)
      std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4, kPicture[y][x], 4);
  std::string path = ProcessDir() + (jpeg ? "/tiny.jpg" : "/tiny.png");
  int rc = jpeg ? IMG_SaveJPG(s, path.c_str(), 100) : IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
  // return a string.
  EXPECT_EQ(rc, 0) << IMG_GetError();
  return ReadAll(path);
}

TEST(Texture, DecodesPngIntoRgbaRowsFromTheTop) {
  auto tex = Texture::FromBytes(EncodePicture(false), "tiny");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->Width(), 2);
  EXPECT_EQ(tex->Height(), 3);
  EXPECT_EQ(tex->Name(), "tiny");
  // Rows are packed without padding, so a channel sits at (y * 2 + x) * 4 + k: the grey pixel's
  // alpha, at x 0 and y 2, is byte 19 of 24.
  ASSERT_EQ(tex->Pixels().size(), 2u * 3 * 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x)
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(tex->Pixels()[(y * 2 + x) * 4 + k], kPicture[y][x][k]) << "x " << x << " y " << y << " channel " << k;
}

TEST(Texture, AlphaAtCountsRowsFromTheBottom) {
  auto tex = Texture::FromBytes(EncodePicture(false));
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->AlphaAt(0, 0), 200);  // bottom-left: the grey pixel of the last row
  EXPECT_EQ(tex->AlphaAt(1, 1), 0);    // the transparent one in the middle row
  EXPECT_EQ(tex->AlphaAt(0, 2), 255);  // top-left red
  // Coordinates one step outside any edge answer 0, as if transparent.
  for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 3}}) EXPECT_EQ(tex->AlphaAt(x, y), 0) << x << "," << y;
}

TEST(Texture, DecodesJpeg) {
  // A solid picture survives JPEG's loss almost exactly.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 120, 200, 255));
  std::string path = ProcessDir() + "/solid.jpg";
  ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0) << IMG_GetError();
  SDL_FreeSurface(s);
  auto tex = Texture::FromFile(path);
  ASSERT_NE(tex, nullptr);
  // The name is the file name without folder and extension.
  EXPECT_EQ(tex->Name(), "solid");
  EXPECT_EQ(tex->Width(), 16);
  auto p = test::PixelAt(*tex, 8, 8);
  EXPECT_NEAR(p[0], 40, 3);
  EXPECT_NEAR(p[1], 120, 3);
  EXPECT_NEAR(p[2], 200, 3);
  // JPEG stores no alpha, so decoding has to fill in full opacity.
  EXPECT_EQ(p[3], 255);
}

TEST(Texture, RefusesWhatIsNotAPicture) {
  std::string png = EncodePicture(false);
  std::string hugeHeader = png;
  // IHDR claims 100000 x 100000: refused before the decoder allocates anything.
  const unsigned char big[8] = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0};
  // Width and height, four big-endian bytes each, follow the 8-byte signature and the chunk's
  // length and type, hence offset 16. 0x000186A0 is 100000.
  hugeHeader.replace(16, 8, reinterpret_cast<const char*>(big), 8);
  // The first 33 bytes are the signature (8) and the whole IHDR chunk (25), so that case has a
  // valid size but no picture data.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "not a picture at all"},
      {"truncated png", png.substr(0, png.size() / 2)},
      {"png header only", png.substr(0, 33)},
      {"huge declared size", hugeHeader},
  };
  for (const auto& [what, bytes] : cases) EXPECT_EQ(Texture::FromBytes(bytes), nullptr) << what;
  EXPECT_EQ(Texture::FromFile(test::OutputDir() + "/does-not-exist.png"), nullptr);
}

TEST(Texture, SetPixelsBumpsARevisionNoOtherTextureHas) {
  auto a = test::Solid(2, 2, {1, 2, 3, 4});
  auto b = test::Solid(2, 2, {1, 2, 3, 4});
  ASSERT_NE(a, nullptr);
  // Both textures hold equal bytes, so the revision cannot come from the content.
  EXPECT_NE(a->Revision(), b->Revision());
  uint64_t before = a->Revision();
  a->SetPixels(std::vector<uint8_t>(16, 9));
  EXPECT_NE(a->Revision(), before);
  EXPECT_NE(a->Revision(), b->Revision());
  EXPECT_EQ(a->Pixels()[5], 9);
}

TEST(Sprite, CoversTheWholeTextureAndTakesItsName) {
  auto tex = Texture::FromPixels(4, 3, std::vector<uint8_t>(48, 255), "frame");
  auto sprite = Sprite::Create(tex, 1, 2, 1, 0, 50);
  EXPECT_EQ(sprite->rect, (Rect{0, 0, 4, 3}));
  EXPECT_EQ(sprite->name, "frame");
  // One nonzero side is enough: the last border here is 0.
  EXPECT_TRUE(sprite->HasBorder());
  EXPECT_EQ(sprite->pixelsPerUnit, 50);
  EXPECT_TRUE(sprite->Alive());
  sprite->Destroy();
  // The pointer still owns the object after Destroy; only Alive() tells that it is gone.
  EXPECT_FALSE(sprite->Alive());
  EXPECT_EQ(Sprite::Create(tex, 0, 0, 0, 0, 100, "named")->name, "named");
  // Without a texture Create still returns an object, but one that is not alive.
  EXPECT_FALSE(Sprite::Create(nullptr)->Alive());
}

}  // namespace
}  // namespace hl
