#include "core/ReadPages.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/Debug.h"
#include "core/SaveFile.h"

namespace hl {

namespace {

constexpr char kMagic[4] = {'H', 'L', 'R', 'P'};

// FNV-1a, 64 bits: stable across builds and machines, which std::hash is not.
struct Fnv {
  uint64_t h = 14695981039346656037ull;
  void Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  void U64(uint64_t v) {
    unsigned char b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
    Bytes(b, 8);
  }
  // Length first, so that no two different pairs of texts run together into the same bytes.
  void Text(std::string_view s) {
    U64(s.size());
    Bytes(s.data(), s.size());
  }
};

void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint64_t GetU64(const std::string& b, size_t at) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

}  // namespace

uint64_t ReadPages::PageKey(int32_t paragraphId, std::string_view name, std::string_view message) {
  Fnv f;
  f.U64(static_cast<uint32_t>(paragraphId));
  f.Text(name);
  f.Text(message);
  return f.h;
}

uint64_t ReadPages::AccountTag(const std::string& account) {
  Fnv f;
  f.Text(account);
  return f.h;
}

void ReadPages::Load(const std::string& path, const std::string& account) {
  path_ = path;
  tag_ = AccountTag(account);
  restart_ = true;
  keys_.clear();
  thisReading_.clear();
  unwritten_.clear();
  lastDamagedPath_.clear();
  if (path.empty() || !SaveFile::Exists(path)) return;

  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(path, ec);
  std::string bytes;
  const bool readable = !ec && size <= kMaxBytes && SaveFile::ReadAll(path, bytes);
  const bool ours = readable && bytes.size() >= kHeaderBytes && std::memcmp(bytes.data(), kMagic, 4) == 0 &&
                    static_cast<unsigned char>(bytes[4]) == kVersion && bytes[5] == 0 && bytes[6] == 0 && bytes[7] == 0;
  if (!ours) {
    // Kept for a look, never read again: a fresh record of read pages starts at the next write.
    lastDamagedPath_ = SaveFile::KeepAside(path);
    Debug::LogWarning(std::string(kFileName) + " could not be read; moved to " + lastDamagedPath_);
    return;
  }
  // Another account's pages are not this one's: the file is started afresh at the next write.
  if (GetU64(bytes, 8) != tag_) return;
  const size_t whole = kHeaderBytes + (bytes.size() - kHeaderBytes) / 8 * 8;
  keys_.reserve((whole - kHeaderBytes) / 8);
  for (size_t at = kHeaderBytes; at < whole; at += 8) keys_.insert(GetU64(bytes, at));
  // A write cut short leaves part of a key at the end: cut it off, or the next keys would not line up.
  if (whole != bytes.size()) {
    std::filesystem::resize_file(path, whole, ec);
    if (ec) return;  // written whole next time
  }
  fileBytes_ = whole;
  restart_ = false;
}

void ReadPages::Reset(const std::string& account) {
  tag_ = AccountTag(account);
  restart_ = true;
  keys_.clear();
  thisReading_.clear();
  unwritten_.clear();
}

bool ReadPages::MarkRead(uint64_t key) {
  if (!keys_.insert(key).second) return true;
  thisReading_.insert(key);
  unwritten_.push_back(key);
  return false;
}

bool ReadPages::Flush(const std::string& account) {
  if (AccountTag(account) != tag_) Reset(account);
  if (path_.empty()) return false;
  if (!restart_) {
    if (unwritten_.empty()) return true;
    // The file must end where our last write ended; anything else (removed, cut, written by another
    // hand) is written whole instead of appended to.
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path_, ec);
    if (ec || size != fileBytes_) restart_ = true;
  }
  std::string bytes;
  if (restart_) {
    if (keys_.empty() && !SaveFile::Exists(path_)) return true;  // nothing read, nothing to replace
    bytes.reserve(kHeaderBytes + keys_.size() * 8);
    bytes.append(kMagic, 4);
    bytes.push_back(static_cast<char>(kVersion));
    bytes.append(3, '\0');
    PutU64(bytes, tag_);
    for (uint64_t key : keys_) PutU64(bytes, key);
    if (!SaveFile::WriteAtomically(path_, bytes)) return false;
    fileBytes_ = bytes.size();
    restart_ = false;
    unwritten_.clear();
    return true;
  }
  bytes.reserve(unwritten_.size() * 8);
  for (uint64_t key : unwritten_) PutU64(bytes, key);
  std::FILE* file = std::fopen(path_.c_str(), "ab");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    // Part of it may have reached the file: the next write checks the size and writes it whole.
    fileBytes_ = static_cast<uint64_t>(-1);
    return false;
  }
  fileBytes_ += bytes.size();
  unwritten_.clear();
  return true;
}

}  // namespace hl
