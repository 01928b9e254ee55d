#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Database.h"
#include "Json.h"
#include "Player.h"
#include "PlayerStore.h"
#include "StoryTable.h"

namespace hlserver {

// One collectable of an album, found in the scripts of the album's stories: a still (a cut-in
// named "still_..."), a story's scenes (the backgrounds it shows, one gallery page each), a scenario
// (the story itself) or a music track. It opens when one of the stories that show it is finished,
// or by an early unlock.
struct AlbumEntry {
  int type = 0;                   // 0 picture, 1 scenario, 2 music
  std::string file;               // a still or a track: its file, which also names it ("" otherwise)
  std::vector<std::string> pages; // the gallery's pages, or the track
  std::string name;
  std::string thumbnail;          // a picture's tile, or the track's title
  int paragraph_id = 0;           // a scenario's story
  std::vector<int> shown_in;      // the stories that open it, in album order
  bool early_unlock = false;      // offered for rubies while locked
};

struct AlbumTab {
  std::string name;
  int type = 0;
  std::vector<AlbumEntry> items;
};

struct Album {
  std::string title;
  std::vector<AlbumTab> tabs;  // scenarios, stills, illustrations, music
};

// The album (album.json in the content folder names the characters' albums and their stories;
// without it there is one album of the whole story), built from what the story table's scripts
// show, and each player's early unlocks in their own table.
class AlbumService {
 public:
  static constexpr const char* kProductPrefix = "album:";

  AlbumService(Database& db, PlayerStore& store, const StoryTable& story,
               const std::filesystem::path& table);

  // AlbumsData.
  Json List(const Player& player);
  // AlbumStatusData: every item of every album, and the open ones.
  Json Status(const Player& player);
  // Whether a "api/shop/buy.json" product is an album unlock.
  static bool IsProduct(const std::string& product_id);
  // Buys an early unlock with rubies; answers PlayerData.
  Json Buy(Player& player, const std::string& product_id);

  const std::vector<Album>& albums() const { return albums_; }

 private:
  bool Open(const AlbumEntry& entry, const Progress& progress,
            const std::set<std::string>& bought) const;
  std::set<std::string> Bought(int64_t player_row);
  Json ProductFor(const AlbumEntry& entry) const;
  Json LockFor(const AlbumEntry& entry, const Progress& progress, bool open) const;

  Database& db_;
  PlayerStore& store_;
  const StoryTable& story_;
  std::vector<Album> albums_;
  int price_ = 200;
};

}  // namespace hlserver
