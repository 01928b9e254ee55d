/*
 * Keeps sprites in a plain list searched by file name, each entry with the keys that hold it.
 * Acquire adds a key to an existing entry, while MakeSprite only builds a sprite and leaves
 * storing it to Add. When an entry goes, its sprite is destroyed explicitly, even if other code
 * still has the shared pointer.
 */
#include "core/SpriteCache.h"

#include <algorithm>

namespace hl {

std::shared_ptr<Sprite> SpriteCache::Acquire(const std::string& filename, const std::string& key) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    CachedData& e = entries_[i];
    if (e.filename != filename) continue;
    if (!e.sprite || !e.sprite->Alive()) {
      // This erases the entry that e refers to, so the function must return without touching e
      // again.
      DestroyByName(filename);
      return nullptr;
    }
    // A key is listed once however often it asks, so this is no count: one Release undoes several
    // Acquire calls.
    if (std::find(e.keys.begin(), e.keys.end(), key) == e.keys.end()) e.keys.push_back(key);
    return e.sprite;
  }
  return nullptr;
}

// Does not look for an existing entry of the same name; Acquire and Find would keep answering the
// earlier one.
void SpriteCache::Add(const std::string& filename, std::shared_ptr<Sprite> sprite, const std::string& key) {
  entries_.push_back(CachedData{{key}, filename, std::move(sprite)});
}

void SpriteCache::DestroyByKey(const std::string& key) {
  // Walking backwards lets an entry be erased without skipping any, since only entries already
  // visited shift. With three entries i is 2, 1, 0; with none the loop does not run.
  for (size_t i = entries_.size(); i-- > 0;) {
    CachedData& e = entries_[i];
    auto it = std::find(e.keys.begin(), e.keys.end(), key);
    if (it == e.keys.end()) continue;
    if (e.keys.size() == 1) {
      if (e.sprite) e.sprite->Destroy();
      entries_.erase(entries_.begin() + static_cast<long>(i));
    } else {
      e.keys.erase(it);
    }
  }
}

void SpriteCache::Release(const std::string& filename, const std::string& key) {
  for (size_t i = entries_.size(); i-- > 0;) {
    CachedData& e = entries_[i];
    if (e.filename != filename) continue;
    auto it = std::find(e.keys.begin(), e.keys.end(), key);
    if (it == e.keys.end()) continue;
    e.keys.erase(it);
    // Other owners remain, so the sprite stays alive.
    if (!e.keys.empty()) continue;
    if (e.sprite) e.sprite->Destroy();
    entries_.erase(entries_.begin() + static_cast<long>(i));
  }
}

void SpriteCache::DestroyByName(const std::string& filename) {
  for (size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].filename != filename) continue;
    if (entries_[i].sprite) entries_[i].sprite->Destroy();
    entries_.erase(entries_.begin() + static_cast<long>(i));
  }
}

void SpriteCache::Clear() {
  for (auto& e : entries_)
    if (e.sprite) e.sprite->Destroy();
  entries_.clear();
}

// The pointer leads into the list itself, so it must not be kept across a call that adds or
// removes entries.
const CachedData* SpriteCache::Find(const std::string& filename) const {
  for (auto& e : entries_)
    if (e.filename == filename) return &e;
  return nullptr;
}

std::shared_ptr<Sprite> SpriteCache::MakeSprite(const std::string& bytes, const std::string& filename, int borderL,
                                                int borderB, int borderR, int borderT, int pixelPerUnit) {
  auto texture = Texture::FromBytes(bytes, filename);
  if (!texture) return nullptr;
  return Sprite::Create(std::move(texture), static_cast<float>(borderL), static_cast<float>(borderB),
                        static_cast<float>(borderR), static_cast<float>(borderT), static_cast<float>(pixelPerUnit),
                        filename);
}

}  // namespace hl
