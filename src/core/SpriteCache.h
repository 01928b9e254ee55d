#pragma once
// Decoded pictures shared by every screen, each held by the owners (class names) that loaded it and
// released when its last owner lets go.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace hl {

struct CachedData {
  std::vector<std::string> keys;  // owners, in the order they asked
  std::string filename;
  std::shared_ptr<Sprite> sprite;
};

class SpriteCache {
 public:
  // The live picture cached for `filename`, with `key` added to its owners; null on a miss. An entry
  // whose picture was destroyed behind the cache's back is dropped.
  std::shared_ptr<Sprite> Acquire(const std::string& filename, const std::string& key);
  // Caches a freshly decoded picture under its first owner.
  void Add(const std::string& filename, std::shared_ptr<Sprite> sprite, const std::string& key);
  // Releases every picture `key` holds: pictures it alone holds are destroyed, shared ones lose it.
  void DestroyByKey(const std::string& key);
  // `key` lets go of one picture: destroyed when it was the last owner.
  void Release(const std::string& filename, const std::string& key);
  // Destroys the picture of this file whoever holds it.
  void DestroyByName(const std::string& filename);
  void Clear();

  const std::vector<CachedData>& Entries() const { return entries_; }
  const CachedData* Find(const std::string& filename) const;

  // A picture over the whole texture from PNG or JPEG bytes: pivot at the centre, the given nine-slice
  // borders (left, bottom, right, top, in pixels) and pixels per unit. Null when the bytes do not decode.
  static std::shared_ptr<Sprite> MakeSprite(const std::string& bytes, const std::string& filename, int borderL,
                                            int borderB, int borderR, int borderT, int pixelPerUnit);

 private:
  std::vector<CachedData> entries_;
};

}  // namespace hl
