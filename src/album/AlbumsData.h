#pragma once
// The records of the album ("api/album/list.json").
#include <cstdint>
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "records/LockData.h"

namespace hl {

struct AlbumItemData {
  std::string name;
  std::string thumbnail;               // a tile's picture; for music the track's title
  std::vector<std::string> filenames;  // the gallery's pages; for music the track (first entry)
  int32_t paragraph_id = 0;            // the story a scenario item replays
  bool is_lock = false;
  LockData unlock_descriptions;
};

struct AlbumTabData {
  std::string name, on_filename, off_filename;
  int32_t type = 0;  // 0 picture, 1 scenario, 2 music
  std::vector<AlbumItemData> items;
};

struct AlbumData {
  std::string title;
  std::string filename;
  std::vector<AlbumTabData> tabs;
  bool is_lock = false;
  LockData unlock_descriptions;
};

struct AlbumsData {
  std::vector<AlbumData> albums;
};

void FromJson(const Json& j, AlbumItemData& r);
void FromJson(const Json& j, AlbumTabData& r);
void FromJson(const Json& j, AlbumData& r);
void FromJson(const Json& j, AlbumsData& r);

// The share of items unlocked, 1 − locked / count; an album without items counts as complete.
float CollectionRate(const AlbumData& album);

}  // namespace hl
