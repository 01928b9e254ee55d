#pragma once
// The byte layout of savedata.bytes and its safe replacement on disk.
//   [int32 LE N1][N1 bytes: IV text][int32 LE N2][N2 bytes: Base64 cipher text]
// No header, version or checksum.
#include <cstdint>
#include <string>

namespace hl {

class SaveFile {
 public:
  static std::string Encode(const std::string& iv, const std::string& base64);
  // False when the lengths are negative or run past the end of the bytes.
  static bool Decode(const std::string& bytes, std::string& iv, std::string& base64);

  // Writes a temporary file beside `path`, flushes it to disk and renames it over `path`, so a crash
  // at any moment leaves either the old or the new file, never a torn one. The file is private to the
  // user (it carries the account's credential).
  static bool WriteAtomically(const std::string& path, const std::string& bytes);
  // The system's error number of the last WriteAtomically (or Commit) that failed (0 after a success).
  static int LastWriteError();

  // WriteAtomically in steps, for bytes written while they are still being made: Begin opens the
  // temporary file, WriteAt puts bytes at an offset (from any one thread at a time), Commit syncs the file and renames it over the path, Abandon removes it.
  struct Pending {
    int fd = -1;
    std::string temp, path;
    int error = 0;  // the first failure's error number
  };
  static bool Begin(const std::string& path, Pending& file);
  static bool WriteAt(Pending& file, const char* data, size_t n, uint64_t offset);
  // Starts the disk writing bytes already written, without waiting, so Commit's sync has less left.
  static void StartWriteback(Pending& file, uint64_t offset, size_t n);
  static bool Commit(Pending& file);
  static void Abandon(Pending& file);
  // Removes the temporary files that writers of `path` killed mid-write left behind (they hold the
  // account's credential); a file of a writer still running is left alone. Answers how many went.
  static int RemoveStaleTemporaries(const std::string& path);
  // Reads the whole file; false for a file over kMaxBytes, which is read no further (a record is a
  // few hundred kilobytes even with a long backlog, so such a file is damage, not a save).
  static constexpr uint64_t kMaxBytes = 64ull << 20;
  static bool ReadAll(const std::string& path, std::string& bytes);
  static bool Exists(const std::string& path);

  // Moves a damaged file aside as "<path>.damaged-<unix time>" (with "-2", "-3"... if taken) so the
  // fresh record saved next does not destroy it. Answers the new path, or "" when it could not move.
  static std::string KeepAside(const std::string& path);
};

}  // namespace hl
