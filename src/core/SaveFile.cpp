/*
 * Packs two texts with their lengths into one byte string and back, and replaces files on disk
 * through a temporary one. Begin resets a Pending and opens its temporary file, WriteAt fills it
 * at given offsets, and Commit or Abandon ends it. The first failure stays in the Pending and
 * makes later WriteAt calls and Commit fail. It reaches the shared lastWriteError when the write
 * is ended, or at once if Begin fails.
 */
#include "core/SaveFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>

namespace hl {

namespace {

// Shifting an unsigned value puts the low byte first on any machine: 300 (0x12C) becomes 2C 01 00
// 00.
void PutInt32(std::string& out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

bool GetInt32(const std::string& in, size_t& pos, int32_t& v) {
  // pos never passes in.size(), since it only moves over bytes already checked, so the subtraction
  // cannot wrap.
  if (in.size() - pos < 4) return false;
  uint32_t u = 0;
  // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
  // higher bits.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
  pos += 4;
  v = static_cast<int32_t>(u);
  return true;
}

bool GetText(const std::string& in, size_t& pos, std::string& out) {
  int32_t n = 0;
  // The remaining size is compared first because assign would quietly take a shorter text when the
  // bytes run out.
  if (!GetInt32(in, pos, n) || n < 0 || in.size() - pos < static_cast<size_t>(n)) return false;
  out.assign(in, pos, static_cast<size_t>(n));
  pos += static_cast<size_t>(n);
  return true;
}

// Gives Commit the folder to sync: "save" gives ".", "/save" gives "/", "/a/save" gives "/a".
std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::string SaveFile::Encode(const std::string& iv, const std::string& base64) {
  std::string out;
  out.reserve(8 + iv.size() + base64.size());
  PutInt32(out, static_cast<int32_t>(iv.size()));
  out += iv;
  PutInt32(out, static_cast<int32_t>(base64.size()));
  out += base64;
  return out;
}

// Bytes after the second text are ignored. When only the second text is bad, iv has already been
// filled, so the outputs count only on true.
bool SaveFile::Decode(const std::string& bytes, std::string& iv, std::string& base64) {
  size_t pos = 0;
  return GetText(bytes, pos, iv) && GetText(bytes, pos, base64);
}

int SaveFile::RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path file(path);
  const std::string prefix = file.filename().string() + ".tmp-";
  std::error_code ec;
  // A bare file name has an empty parent path, which cannot be opened as a folder, hence ".".
  fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
  if (ec) return 0;
  int removed = 0;
  for (const fs::directory_entry& entry : it) {
    std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    std::string digits = name.substr(prefix.size());
    // Nine digits at most keep stol in range even where long has 32 bits (999999999 is below
    // 2147483647).
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    // Signal 0 is not delivered, it only tests whether the process exists; EPERM means it does but
    // belongs to another user. Zero is excluded because kill would take it as the caller's own
    // process group.
    long pid = std::stol(digits);
    // A writer that still runs (this process included) owns its file.
    bool running = pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
    if (pid == static_cast<long>(::getpid()) || running) continue;
    std::error_code rm;
    if (fs::remove(entry.path(), rm)) ++removed;
  }
  return removed;
}

namespace {
// One value for the whole process, reset by the next Begin, so read it before another write
// starts.
int lastWriteError = 0;
}  // namespace

int SaveFile::LastWriteError() { return lastWriteError; }

bool SaveFile::Begin(const std::string& path, Pending& file) {
  lastWriteError = 0;
  // The reset forgets any open descriptor, so a Pending in use must go through Commit or Abandon
  // before it is begun again.
  file = Pending{};
  file.path = path;
  if (path.empty()) {
    lastWriteError = file.error = ENOENT;
    return false;
  }
  // Named by the process, so two games sharing a data folder never write into one temporary file.
  file.temp = path + ".tmp-" + std::to_string(static_cast<long>(::getpid()));
  file.fd = ::open(file.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file.fd < 0) {
    lastWriteError = file.error = errno;
    return false;
  }
  return true;
}

// pwrite may take fewer bytes than asked, so the loop goes on from where it stopped: 50 bytes at
// offset 100 with 30 taken continue with 20 at 130. After a failure the temporary file stays until
// Abandon or Commit removes it.
bool SaveFile::WriteAt(Pending& file, const char* data, size_t n, uint64_t offset) {
  if (file.fd < 0 || file.error != 0) return false;
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::pwrite(file.fd, data + done, n - done, static_cast<off_t>(offset + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      file.error = errno;
      return false;
    }
    done += static_cast<size_t>(w);
  }
  return true;
}

void SaveFile::StartWriteback(Pending& file, uint64_t offset, size_t n) {
#if defined(__linux__)
  // Only a head start: the result is ignored, as Commit's fsync still waits for the data and
  // reports errors.
  if (file.fd >= 0 && file.error == 0)
    ::sync_file_range(file.fd, static_cast<off64_t>(offset), static_cast<off64_t>(n), SYNC_FILE_RANGE_WRITE);
#else
  (void)file, (void)offset, (void)n;
#endif
}

void SaveFile::Abandon(Pending& file) {
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  // The old file is untouched: only the temporary one goes.
  if (!file.temp.empty()) ::unlink(file.temp.c_str());
  // EIO stands in when the caller gives up without a recorded error, so LastWriteError is not 0
  // after an abandoned write.
  lastWriteError = file.error != 0 ? file.error : EIO;
}

bool SaveFile::Commit(Pending& file) {
  if (file.fd < 0) {
    lastWriteError = file.error != 0 ? file.error : EBADF;
    return false;
  }
  // The data must be on disk before the rename, or a power cut could leave the final name on
  // incomplete contents. An earlier write error skips the fsync.
  bool ok = file.error == 0 && ::fsync(file.fd) == 0;
  if (!ok && file.error == 0) file.error = errno;
  // close can report a late write error too; it counts only if nothing failed before, so the first
  // error is kept.
  if (::close(file.fd) != 0 && ok) {
    ok = false;
    file.error = errno;
  }
  // Cleared before Abandon can run, which would otherwise close the same descriptor number twice.
  file.fd = -1;
  if (ok && ::rename(file.temp.c_str(), file.path.c_str()) != 0) {
    ok = false;
    file.error = errno;
  }
  if (!ok) {
    Abandon(file);
    return false;
  }
  // The first rename into a folder makes the file's entry: that one is made durable at once. Later
  // renames only replace the entry; the file system commits them within seconds, and a power cut
  // before that brings back the previous complete file, never a torn one. Syncing the folder on
  // every save would double the cost of a save for that small window.
  static std::set<std::string> synced;
  // insert reports true only for the first commit of this path in this process.
  if (synced.insert(file.path).second) {
    int dir = ::open(DirectoryOf(file.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  lastWriteError = 0;
  return true;
}

bool SaveFile::WriteAtomically(const std::string& path, const std::string& bytes) {
  Pending file;
  if (!Begin(path, file)) return false;
  if (!WriteAt(file, bytes.data(), bytes.size(), 0)) {
    Abandon(file);
    return false;
  }
  return Commit(file);
}

bool SaveFile::ReadAll(const std::string& path, std::string& bytes) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > kMaxBytes) {
    ::close(fd);
    return false;
  }
  char buf[65536];
  for (;;) {
    // Tested before each read, so a growing file overshoots the limit by at most one buffer. This
    // also covers a failed fstat.
    if (bytes.size() > kMaxBytes) {  // grew while being read
      ::close(fd);
      bytes.clear();
      return false;
    }
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool SaveFile::Exists(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SaveFile::KeepAside(const std::string& path) {
  const std::string base = path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string target = base;
  // rename replaces an existing target, so a name that stat cannot find is looked for first.
  for (int n = 2; n < 1000; ++n) {
    struct stat st{};
    if (::stat(target.c_str(), &st) != 0) break;
    target = base + "-" + std::to_string(n);
  }
  if (::rename(path.c_str(), target.c_str()) != 0) return "";
  return target;
}

}  // namespace hl
