#pragma once
// CPU-side RGBA picture; the video backend uploads it lazily to whatever it draws with.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace hl {

class Texture {
 public:
  ~Texture();
  // Decodes PNG or JPEG bytes; null when they cannot be decoded.
  static std::shared_ptr<Texture> FromBytes(const std::string& bytes, const std::string& name = "");
  static std::shared_ptr<Texture> FromFile(const std::string& path);
  // Pixels are RGBA, 8 bits each, rows from the top.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             const std::string& name = "");

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Name() const { return name_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  // Alpha at a pixel counted from the bottom-left (as the rect transforms count), 0 outside.
  uint8_t AlphaAt(int x, int yFromBottom) const;
  // Bumped whenever the pixels change, so backends re-upload.
  uint64_t Revision() const { return revision_; }
  void SetPixels(std::vector<uint8_t> rgba);

  // The backend's uploaded copy, owned by the backend through this slot.
  struct BackendData {
    virtual ~BackendData() = default;
  };
  std::unique_ptr<BackendData> backendData;
  uint64_t backendRevision = 0;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::string name_;
  uint64_t revision_ = 1;
};

// A picture: a texture region with nine-slice borders, as the cache hands it out.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;                     // region of the texture in pixels (x, y from the bottom-left)
  float borderL = 0, borderB = 0, borderR = 0, borderT = 0;  // nine-slice borders in pixels
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};
  std::string name;
  bool destroyed = false;

  bool Alive() const { return !destroyed && texture != nullptr; }
  bool HasBorder() const { return borderL > 0 || borderB > 0 || borderR > 0 || borderT > 0; }
  // Frees the texture now; images that still show the sprite draw nothing.
  void Destroy() {
    destroyed = true;
    texture.reset();
  }
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> tex, float l = 0, float b = 0, float r = 0,
                                        float t = 0, float ppu = 100, const std::string& name = "");
};

}  // namespace hl
