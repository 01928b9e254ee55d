#pragma once
// The pages the player has read, remembered across runs of the game so that skip can stop at text
// that is new to the player. A page is known by its story paragraph and its own words (speaker and
// text, tokens unreplaced), never by its line number: an edited script reads its new and changed
// lines as unread, and lines moved about keep their mark.
//
// Kept in "readpages.bytes" beside the save file and belonging to its account:
//   [4 bytes "HLRP"][uint32 LE version][uint64 LE account tag][uint64 LE page key]...
// Reading a page adds one key in memory; the keys read since the last write are appended when the
// save is written, so the file grows by eight bytes a page and is never rewritten whole while it can
// be large. A file that is damaged or too large is moved aside and reading starts afresh.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace hl {

class ReadPages {
 public:
  static constexpr const char* kFileName = "readpages.bytes";
  static constexpr uint32_t kVersion = 1;
  static constexpr size_t kHeaderBytes = 16;
  // About two million pages: far beyond any story, so a larger file is damage.
  static constexpr uint64_t kMaxBytes = 16ull << 20;

  // The identity of a page of paragraph `paragraphId`.
  static uint64_t PageKey(int32_t paragraphId, std::string_view name, std::string_view message);

  // Reads the file at `path` for `account` (the save record's player id). No file: nothing read yet.
  // A damaged or oversized file is moved aside (LastDamagedPath); another account's file is started
  // afresh at the next write.
  void Load(const std::string& path, const std::string& account);
  // Another account takes this device's place: nothing of the old one is read, on disk either (the
  // file is started afresh at the next write).
  void Reset(const std::string& account);

  bool IsRead(uint64_t key) const { return keys_.count(key) != 0; }
  // Marks a page read; answers whether it had been read before.
  bool MarkRead(uint64_t key);
  // A reading begins (the scenario screen starts): the pages marked from now on are this reading's.
  void BeginReading() { thisReading_.clear(); }
  // Read before this reading began: the backlog's mark.
  bool WasReadBefore(uint64_t key) const { return IsRead(key) && thisReading_.count(key) == 0; }

  // Writes what was read since the last write for `account` (appended; the whole file only when it
  // is started afresh). A write that fails keeps the keys for the next one. True when all is on disk.
  bool Flush(const std::string& account);
  bool HasUnwritten() const { return restart_ || !unwritten_.empty(); }

  size_t Count() const { return keys_.size(); }
  const std::string& Path() const { return path_; }
  const std::string& LastDamagedPath() const { return lastDamagedPath_; }

 private:
  static uint64_t AccountTag(const std::string& account);
  std::string path_;
  uint64_t tag_ = 0;
  uint64_t fileBytes_ = 0;  // where our last write ended
  bool restart_ = true;  // the file on disk is not ours to append to: write it whole
  std::unordered_set<uint64_t> keys_;
  std::unordered_set<uint64_t> thisReading_;
  std::vector<uint64_t> unwritten_;
  std::string lastDamagedPath_;
};

}  // namespace hl
