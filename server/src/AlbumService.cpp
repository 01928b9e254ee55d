/*
 * Builds a catalogue of albums once, in the constructor, by scanning each story's script for the
 * pictures and music it shows, and answers list, status and purchase requests from it. Player
 * state is read anew for each request: finished stories come from the player store, early unlocks
 * from album_unlocks. Open joins the two and decides for listing, counting and buying alike, so
 * the three agree on what is locked. A purchase travels as a product id made from the entry's
 * file, which Buy turns back into the entry.
 */
#include "AlbumService.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ApiError.h"
#include "Records.h"
#include "TableReader.h"

namespace hlserver {

namespace {

// Splits at commas. Empty fields in the middle are kept, but a trailing comma adds none: "a,,b,"
// gives "a", "" and "b". Callers must check the size before they index.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) out.push_back(field);
  return out;
}

// Each list is free of duplicates and in order of first appearance; the first background also
// serves as the story's thumbnail.
struct Shown {
  std::vector<std::string> stills, backgrounds, music;
};

// Searches the list itself, because a set would lose the order of appearance.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
  for (const std::string& n : list) {
    if (n == name) return;
  }
  list.push_back(name);
}

// What one script shows, read by the reader's rules (comments skipped, tabs ignored).
Shown ReadScript(const std::filesystem::path& path) {
  // A script that cannot be opened yields no lines and so an empty result, not an error; its story
  // still gets a scenario entry, with an empty thumbnail.
  Shown shown;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::string clean;
    // Carriage returns must go as well as tabs: in a file with CRLF line ends the last field would
    // otherwise carry one into a file name.
    for (char c : line) {
      if (c != '\t' && c != '\r') clean.push_back(c);
    }
    // The empty test comes first because the later tests read clean[0].
    if (clean.empty() || clean[0] == ':') continue;
    std::vector<std::string> f = Fields(clean);
    if (f.empty()) continue;
    // A line such as "$bg_station_sunset,1" shows a background: the "$" is cut off and the
    // extension added, giving "bg_station_sunset.jpg".
    if (clean[0] == '$') {
      AddOnce(shown.backgrounds, f[0].substr(1) + ".jpg");
    } else if ((f[0] == "@cutin" || f[0] == "@00cutin") && f.size() >= 2 &&
               f[1].rfind("still_", 0) == 0) {
      // A still keeps its name exactly as the script writes it; no extension is added here, unlike
      // for backgrounds and music. Other cut-ins are left out.
      AddOnce(shown.stills, f[1]);
    } else if (f[0] == "@bgm" && f.size() >= 3 && f[1] == "play") {
      // "@bgm,play,bgm_rain" gives "bgm_rain.ogg"; other @bgm commands name no track to collect.
      AddOnce(shown.music, f[2] + ".ogg");
    }
  }
  return shown;
}

// "bg_station_sunset.jpg" -> "Station Sunset".
std::string NameOf(const std::string& file) {
  std::string stem = file.substr(0, file.find('.'));
  // One prefix at most is removed, so "still_bg_rain" becomes "Bg Rain".
  for (const char* prefix : {"still_", "bgm_", "bg_"}) {
    if (stem.rfind(prefix, 0) == 0) {
      stem = stem.substr(std::string(prefix).size());
      break;
    }
  }
  std::string out;
  bool start = true;
  for (char c : stem) {
    if (c == '_') {
      out.push_back(' ');
      start = true;
    } else {
      // The cast to unsigned char is needed because toupper is undefined for negative values,
      // which a plain char can hold for bytes outside ASCII.
      out.push_back(start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
      start = false;
    }
  }
  return out;
}

// Everything from the first dot on is replaced: "still_rain.png" gives "thumb_still_rain.jpg". A
// name without a dot is used whole.
std::string ThumbnailOf(const std::string& picture) {
  return "thumb_" + picture.substr(0, picture.find('.')) + ".jpg";
}

}  // namespace

AlbumService::AlbumService(Database& db, PlayerStore& store, const StoryTable& story,
                           const std::filesystem::path& table)
    : db_(db), store_(store), story_(story) {
  // The primary key allows one row per player and picture, so a repeated insert fails instead of
  // recording a second purchase.
  db_.Exec(R"SQL(
CREATE TABLE IF NOT EXISTS album_unlocks (
  player INTEGER NOT NULL REFERENCES players(id),
  item TEXT NOT NULL,
  PRIMARY KEY (player, item)
);
)SQL");
  nlohmann::json file = TableReader::LoadFile(table, true);
  const std::string where = table.filename().string();
  std::map<std::string, std::string> names;
  struct Listed {
    std::string title;
    std::vector<int> paragraphs;
  };
  std::vector<Listed> listed;
  // Without a table the price stays at its default, no names are given, and the whole-story album
  // below is used.
  if (!file.is_null()) {
    price_ = TableReader::Int(file, "early_unlock_price", where, price_);
    if (price_ <= 0) TableReader::Fail(where, "\"early_unlock_price\" must be above 0");
    const nlohmann::json& given = TableReader::Field(file, "names", where);
    if (!given.is_null()) {
      if (!given.is_object()) TableReader::Fail(where, "\"names\" must be an object");
      for (auto it = given.begin(); it != given.end(); ++it) {
        if (!it.value().is_string()) TableReader::Fail(where, "names: \"" + it.key() + "\" must be text");
        names[it.key()] = it.value().get<std::string>();
      }
    }
    for (const nlohmann::json& a : TableReader::List(file, "albums", where)) {
      Listed entry;
      entry.title = TableReader::Text(a, "title", where);
      for (const nlohmann::json& id : TableReader::List(a, "paragraphs", where)) {
        if (!id.is_number_integer()) {
          TableReader::Fail(where + ": album \"" + entry.title + "\"", "stories are named by their ids");
        }
        // The table belongs to the content folder's story; another story (--story) simply does
        // not have these, and gets the album of its whole story.
        if (story_.FindParagraph(id.get<int>()) != nullptr) entry.paragraphs.push_back(id.get<int>());
      }
      // An album left with no known story is dropped, so a table written for a different story
      // leaves the list empty and leads to the fallback below.
      if (!entry.paragraphs.empty()) listed.push_back(entry);
    }
  }
  // The fallback holds every paragraph in the story table's order. A story without paragraphs gets
  // no album at all.
  if (listed.empty() && !story_.paragraphs().empty()) {
    Listed whole{"Story", {}};
    for (const Paragraph& p : story_.paragraphs()) whole.paragraphs.push_back(p.paragraph_id);
    listed.push_back(whole);
  }
  // The table's names are keyed by the full file name, extension included, and win over the name
  // derived from the file.
  auto named = [&names](const std::string& file) {
    auto it = names.find(file);
    return it != names.end() ? it->second : NameOf(file);
  };

  // Entries are merged within one album only. A still shown by stories of two albums becomes one
  // entry in each, with its own shown_in.
  for (const Listed& l : listed) {
    Album album;
    album.title = l.title;
    AlbumTab scenarios{"Scenario", 1, {}}, stills{"Still", 0, {}}, scenes{"Scene", 0, {}},
        music{"Music", 2, {}};
    // Records that a story shows a file. A new file gives a pointer to its entry, for the caller
    // to fill in; a known one only gains the story and gives null. A still in stories 3 and 7 thus
    // ends as one entry with shown_in {3, 7}, named once. The pointer lasts only until the next
    // push_back on the tab.
    auto note = [](AlbumTab& tab, const std::string& file, int paragraph) -> AlbumEntry* {
      for (AlbumEntry& e : tab.items) {
        if (e.file == file) {
          e.shown_in.push_back(paragraph);
          return nullptr;
        }
      }
      AlbumEntry e;
      e.type = tab.type;
      e.file = file;
      e.pages = {file};
      e.shown_in.push_back(paragraph);
      tab.items.push_back(e);
      return &tab.items.back();
    };
    for (int id : l.paragraphs) {
      // Never null here: listed ids were checked with FindParagraph above, and the fallback takes
      // its ids from the story itself.
      const Paragraph* p = story_.FindParagraph(id);
      Shown shown = ReadScript(p->script);
      AlbumEntry scenario;
      scenario.type = 1;
      scenario.name = p->scenario_name;
      scenario.thumbnail = shown.backgrounds.empty() ? "" : ThumbnailOf(shown.backgrounds.front());
      scenario.paragraph_id = id;
      scenario.shown_in.push_back(id);
      scenarios.items.push_back(scenario);
      for (const std::string& f : shown.stills) {
        if (AlbumEntry* e = note(stills, f, id)) {
          // Stills are the one kind of entry that gets early_unlock, so they alone can be bought.
          e->name = named(f);
          e->thumbnail = ThumbnailOf(f);
          e->early_unlock = true;
        }
      }
      // All of a story's backgrounds share one entry, one page each, and open together when that
      // story is finished. The entry has no file, since it is neither merged with others nor sold.
      if (!shown.backgrounds.empty()) {
        AlbumEntry e;
        e.type = 0;
        e.name = p->scenario_name;
        e.thumbnail = ThumbnailOf(shown.backgrounds.front());
        e.pages = shown.backgrounds;
        e.shown_in.push_back(id);
        scenes.items.push_back(e);
      }
      for (const std::string& f : shown.music) {
        if (AlbumEntry* e = note(music, f, id)) {
          e->name = named(f);
          e->thumbnail = e->name;
        }
      }
    }
    album.tabs = {scenarios, stills, scenes, music};
    albums_.push_back(album);
  }
}

// The items are file names, compared with AlbumEntry::file. Renaming a still in the scripts
// therefore detaches it from unlocks already bought.
std::set<std::string> AlbumService::Bought(int64_t player_row) {
  std::set<std::string> out;
  Statement query(db_.Handle(), "SELECT item FROM album_unlocks WHERE player = ?1");
  query.Bind(1, player_row);
  while (query.Step()) out.insert(query.Text(0));
  return out;
}

// One finished story is enough, however many show the entry. A purchase counts only for entries
// that offer an early unlock.
bool AlbumService::Open(const AlbumEntry& entry, const Progress& progress,
                        const std::set<std::string>& bought) const {
  for (int id : entry.shown_in) {
    if (progress.Finished(id)) return true;
  }
  return entry.early_unlock && bought.count(entry.file) != 0;
}

// The id must stay in the form Buy takes apart: the file "still_rain" is sold as
// "album:still_rain".
Json AlbumService::ProductFor(const AlbumEntry& entry) const {
  Product product;
  product.id = kProductPrefix + entry.file;
  product.title = entry.name;
  product.description = "Opens this picture in the album before its story is read.";
  product.thumbnail = entry.thumbnail;
  product.quantity = 1;
  product.currency_price = price_;
  product.set_cnt = 1;
  return ProductJson(product);
}

// Describes how to open a locked entry, with one condition per story that shows it; finishing any
// one of them suffices. front() relies on shown_in never being empty, which the constructor
// ensures by adding a story to each entry it makes. The chapter named is that of the first story.
Json AlbumService::LockFor(const AlbumEntry& entry, const Progress& progress, bool open) const {
  if (open) return EmptyLockJson();
  const Paragraph* first = story_.FindParagraph(entry.shown_in.front());
  const Chapter* chapter = first ? story_.FindChapter(first->chapter_id) : nullptr;
  Json details = Json::array();
  for (size_t i = 0; i < entry.shown_in.size(); ++i) {
    const Paragraph* p = story_.FindParagraph(entry.shown_in[i]);
    if (p == nullptr) continue;
    // Only the first condition carries the early unlock: the client reads the first one.
    Json product = i == 0 && entry.early_unlock ? ProductFor(entry) : ProductJson(Product{});
    details.push_back(Json{{"title", "Read \"" + p->scenario_name + "\""},
                           {"is_clear", progress.Finished(p->paragraph_id)},
                           {"product", product},
                           {"early_bonus_id", 0}});
  }
  return Json{{"name", entry.name},
              {"thumbnail", entry.thumbnail},
              {"chapter_name", chapter ? chapter->title : ""},
              {"chapter_id", chapter ? chapter->chapter_id : 0},
              {"details", details}};
}

Json AlbumService::List(const Player& player) {
  Progress progress = store_.LoadProgress(player.row);
  std::set<std::string> bought = Bought(player.row);
  Json albums = Json::array();
  for (const Album& album : albums_) {
    Json tabs = Json::array();
    for (const AlbumTab& tab : album.tabs) {
      Json items = Json::array();
      for (const AlbumEntry& e : tab.items) {
        // Computed once so that is_lock and the lock description cannot disagree.
        bool open = Open(e, progress, bought);
        Json files = Json::array();
        for (const std::string& page : e.pages) files.push_back(page);
        items.push_back(Json{{"name", e.name},
                             {"thumbnail", e.thumbnail},
                             {"filenames", files},
                             {"paragraph_id", e.paragraph_id},
                             {"is_lock", !open},
                             {"unlock_descriptions", LockFor(e, progress, open)}});
      }
      tabs.push_back(Json{{"name", tab.name}, {"on_filename", ""}, {"off_filename", ""},
                          {"type", tab.type}, {"items", items}});
    }
    albums.push_back(Json{{"title", album.title}, {"filename", ""}, {"tabs", tabs},
                          {"is_lock", false}, {"unlock_descriptions", EmptyLockJson()}});
  }
  return Json{{"albums", albums}};
}

// Counts entries per album, so a still that appears in two albums adds 2 to the total.
Json AlbumService::Status(const Player& player) {
  Progress progress = store_.LoadProgress(player.row);
  std::set<std::string> bought = Bought(player.row);
  int total = 0, open = 0;
  for (const Album& album : albums_) {
    for (const AlbumTab& tab : album.tabs) {
      for (const AlbumEntry& e : tab.items) {
        ++total;
        open += Open(e, progress, bought);
      }
    }
  }
  return Json{{"total", total}, {"open", open}};
}

// rfind with position 0 matches at the start only. Check this before calling Buy, which cuts off
// the prefix's length without looking at it.
bool AlbumService::IsProduct(const std::string& product_id) {
  return product_id.rfind(kProductPrefix, 0) == 0;
}

Json AlbumService::Buy(Player& player, const std::string& product_id) {
  std::string file = product_id.substr(std::string(kProductPrefix).size());
  const AlbumEntry* entry = nullptr;
  for (const Album& album : albums_) {
    for (const AlbumTab& tab : album.tabs) {
      for (const AlbumEntry& e : tab.items) {
        // A file found in several albums leaves the last match, which does no harm to the stored
        // row: it holds the file name, not the album.
        if (e.early_unlock && e.file == file) entry = &e;
      }
    }
  }
  if (entry == nullptr) throw ApiError("This item is not on sale.");
  Progress progress = store_.LoadProgress(player.row);
  // Also refuses a picture opened by reading, not just one bought before. This comes ahead of the
  // spending so that a refusal costs nothing.
  if (Open(*entry, progress, Bought(player.row))) throw ApiError("This picture is already open.");
  if (!SpendRubies(player, price_)) throw ApiError("You do not have enough rubies.");
  // Buy opens no Transaction of its own; the payment and this row stand or fall together only
  // inside one held by the caller.
  Statement(db_.Handle(), "INSERT INTO album_unlocks (player, item) VALUES (?1, ?2)")
      .Bind(1, player.row)
      .Bind(2, entry->file)
      .Run();
  return PlayerJson(player);
}

}  // namespace hlserver
