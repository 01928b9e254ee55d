/*
 * Reads the album list from JSON into nested records, from the list down to the single item, and
 * works out how much of an album is unlocked. Each level has its own FromJson overload, and the
 * fields that hold vectors lead from one level to the next.
 */
#include "album/AlbumsData.h"

namespace hl {

void FromJson(const Json& j, AlbumItemData& r) {
  ReadField(j, "name", r.name);
  ReadField(j, "thumbnail", r.thumbnail);
  ReadField(j, "filenames", r.filenames);
  ReadField(j, "paragraph_id", r.paragraph_id);
  ReadField(j, "is_lock", r.is_lock);
  ReadField(j, "unlock_descriptions", r.unlock_descriptions);
}

void FromJson(const Json& j, AlbumTabData& r) {
  ReadField(j, "name", r.name);
  ReadField(j, "on_filename", r.on_filename);
  ReadField(j, "off_filename", r.off_filename);
  ReadField(j, "type", r.type);
  ReadField(j, "items", r.items);
}

void FromJson(const Json& j, AlbumData& r) {
  ReadField(j, "title", r.title);
  ReadField(j, "filename", r.filename);
  ReadField(j, "tabs", r.tabs);
  ReadField(j, "is_lock", r.is_lock);
  ReadField(j, "unlock_descriptions", r.unlock_descriptions);
}

void FromJson(const Json& j, AlbumsData& r) { ReadField(j, "albums", r.albums); }

float CollectionRate(const AlbumData& album) {
  int count = 0, locked = 0;
  for (const AlbumTabData& tab : album.tabs) {
    for (const AlbumItemData& item : tab.items) {
      ++count;
      // The flag adds 0 or 1, and both counts run across all tabs together. With 12 items of which
      // 3 are locked, the result is 1 - 3/12 = 0.75.
      locked += item.is_lock;
    }
  }
  // Nothing to collect is nothing missing (a division by zero otherwise).
  if (count == 0) return 1;
  return 1 - static_cast<float>(locked) / static_cast<float>(count);
}

}  // namespace hl
