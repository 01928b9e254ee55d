#include "core/SaveStream.h"

#include <openssl/evp.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/Cipher.h"
#include "core/SaveFile.h"

namespace hl {

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The file is written in whole aligned blocks of this size (and the rest at the end): on ext4 the
// same bytes written in 32 KB pieces starting off a page boundary take a millisecond longer to sync.
constexpr size_t kWriteBlock = 64 * 1024;
// Every this many bytes written the disk is set to writing them while the rest is still being made,
// so the sync at the end waits for less (on ext4 about 0.9 ms less at 1.1 MB).
constexpr size_t kWritebackBlock = 256 * 1024;
// Marks a hand-over that ends the write early (enciphering or writing failed).
constexpr size_t kAbandoned = SIZE_MAX;

void PutInt32(char* at, size_t n) {
  auto u = static_cast<uint32_t>(n);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((u >> (8 * i)) & 0xff);
}

void HandOver(std::atomic<size_t>& to, size_t n) {
  to.store(n, std::memory_order_release);
  to.notify_all();
}

// While a save runs the stages hand over every few tens of microseconds: a short spin catches the next
// piece without the wake-up of a sleeping thread (tens of microseconds on a virtual machine). A stage
// left waiting longer (a slow disk, a machine short of cores) sleeps.
void AwaitChange(const std::atomic<size_t>& value, size_t old, bool spin) {
  for (int i = 0; spin && i < 4096; ++i) {
    if (value.load(std::memory_order_acquire) != old) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  value.wait(old, std::memory_order_acquire);
}

// A thread kept from the first save to the end of the process, running one task at a time. Starting
// and ending a thread costs about as much as enciphering 200 KB, every save; a kept one sleeps
// without cost between saves.
class Helper {
 public:
  explicit Helper(const char* name) : name_(name) {}

  // False when no thread can be started; the task is then not run.
  bool Start(std::function<void()> task) {
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] {
#if defined(__linux__)
          ::pthread_setname_np(::pthread_self(), name_);  // as `top -H` and debuggers show it
#endif
          Loop();
        });
      } catch (const std::system_error&) {
        return false;
      }
    }
    {
      std::lock_guard lock(mutex_);
      task_ = std::move(task);
    }
    ++started_;
    wake_.notify_one();
    return true;
  }

  // Until the task handed over last has ended.
  void Finish(bool spin) {
    for (size_t now; (now = ended_.load(std::memory_order_acquire)) != started_;) AwaitChange(ended_, now, spin);
  }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return bool(task_); });
      auto task = std::move(task_);
      task_ = nullptr;
      lock.unlock();
      task();
      HandOver(ended_, ended_.load(std::memory_order_relaxed) + 1);
      lock.lock();
    }
  }

  const char* name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> task_;
  size_t started_ = 0;  // the saving thread's count
  std::atomic<size_t> ended_{0};
  std::thread thread_;
};

// One encodes finished cipher bytes to Base64 while the next are enciphered, the other writes
// finished Base64 into the file: each keeps pace with the cipher, so only the last piece of each
// is left when enciphering ends. On a machine of two cores the first does both.
struct Helpers {
  Helper encoder{"hl-save-encode"}, writer{"hl-save-write"};
};

Helpers& SaveHelpers() {
  // Never destroyed: the threads wait without cost and end with the process. A forked child has none of
  // its parent's threads, so it leaves the parent's helpers unused and starts its own.
  static Helpers* helpers = nullptr;
  [[maybe_unused]] static Helpers* parents = nullptr;  // kept reachable, for leak checkers
  static pid_t owner = 0;
  if (!helpers || owner != ::getpid()) {
    parents = helpers;
    helpers = new Helpers;
    owner = ::getpid();
  }
  return *helpers;
}

int UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

SaveStreamResult WriteSaveStreamed(const std::string& path, const std::string& plain, const std::string& key,
                                   const std::string& iv, std::string& bytes) {
  if (key.size() != Cipher::kKeyBytes || iv.size() != Cipher::kIvBytes) return SaveStreamResult::unavailable;
  const size_t cipherSize = (plain.size() / 16 + 1) * 16;
  const size_t base64Size = Cipher::EncryptedBase64Size(plain.size());
  const size_t header = 4 + iv.size() + 4;
  bytes.resize(header + base64Size);
  PutInt32(bytes.data(), iv.size());
  std::copy(iv.begin(), iv.end(), bytes.begin() + 4);
  PutInt32(bytes.data() + 4 + iv.size(), base64Size);
  // The whole cipher text stays until it is encoded (kept between saves, as the file image is).
  static std::string cipher;
  cipher.resize(cipherSize + Cipher::kIvBytes);
  auto* cipherBytes = reinterpret_cast<unsigned char*>(cipher.data());
  auto* fileBytes = reinterpret_cast<unsigned char*>(bytes.data());

  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(iv.data())) != 1)
    return SaveStreamResult::unavailable;

  // The writer opens the temporary file while the first piece is enciphered (making a file costs a
  // tenth of a millisecond on ext4).
  SaveFile::Pending file;

  // How many leading cipher bytes are final, and how many leading file bytes (the header is).
  std::atomic<size_t> enciphered{0}, encoded{header};
  std::atomic<bool> writeFailed{false};
  // Each step takes what the stage before has made final and answers whether more is to come.
  size_t encodedCipher = 0;
  auto encodeStep = [&](size_t now) {
    if (now == kAbandoned) {
      HandOver(encoded, kAbandoned);
      return false;
    }
    const bool last = now == cipherSize;
    const size_t upTo = last ? now : now / 3 * 3;
    if (upTo > encodedCipher) {
      Cipher::Base64EncodeTo(fileBytes + header + encodedCipher / 3 * 4, cipherBytes + encodedCipher, upTo - encodedCipher);
      encodedCipher = upTo;
      HandOver(encoded, last ? bytes.size() : header + encodedCipher / 3 * 4);
    }
    return !last;
  };
  bool opened = false;
  size_t written = 0, handedToDisk = 0;
  auto writeStep = [&](size_t now) {
    if (!opened && !(opened = SaveFile::Begin(path, file))) {
      writeFailed.store(true, std::memory_order_relaxed);
      return false;
    }
    if (now == kAbandoned) return false;
    const size_t upTo = now == bytes.size() ? now : now / kWriteBlock * kWriteBlock;
    if (upTo > written) {
      if (!SaveFile::WriteAt(file, bytes.data() + written, upTo - written, written)) {
        writeFailed.store(true, std::memory_order_relaxed);
        return false;
      }
      written = upTo;
      if (written - handedToDisk >= kWritebackBlock && written != bytes.size()) {
        SaveFile::StartWriteback(file, handedToDisk, written - handedToDisk);
        handedToDisk = written;
      }
    }
    return written != bytes.size();
  };
  // With a core for each stage the stages run on two helpers that spin between pieces; with fewer,
  // one helper encodes and writes in turn and sleeps between pieces, leaving the cipher its core.
  const bool spin = UsableCores() >= 3;
  auto encodeLoop = [&] {
    for (size_t now; encodeStep(now = enciphered.load(std::memory_order_acquire));) AwaitChange(enciphered, now, spin);
  };
  auto writeLoop = [&] {
    for (size_t now; writeStep(now = encoded.load(std::memory_order_acquire));) AwaitChange(encoded, now, spin);
  };
  auto encodeAndWriteLoop = [&] {
    bool encoding = true;
    for (;;) {
      const size_t now = enciphered.load(std::memory_order_acquire);
      if (encoding) encoding = encodeStep(now);
      if (!writeStep(encoded.load(std::memory_order_acquire))) return;
      if (encoding) AwaitChange(enciphered, now, spin);
    }
  };
  Helpers& helpers = SaveHelpers();
  Helper* second = spin ? &helpers.writer : nullptr;
  if (!helpers.encoder.Start(spin ? std::function<void()>(encodeLoop) : encodeAndWriteLoop))
    return SaveStreamResult::unavailable;
  if (second && !second->Start(writeLoop)) {
    HandOver(enciphered, kAbandoned);
    helpers.encoder.Finish(spin);
    return SaveStreamResult::unavailable;
  }

  size_t made = 0;
  bool ok = true;
  for (size_t at = 0; at < plain.size() && ok && !writeFailed.load(std::memory_order_relaxed); at += kSaveStreamPiece) {
    const size_t n = std::min(kSaveStreamPiece, plain.size() - at);
    int out = 0;
    ok = EVP_EncryptUpdate(ctx.get(), cipherBytes + made, &out, reinterpret_cast<const unsigned char*>(plain.data()) + at,
                           static_cast<int>(n)) == 1;
    made += static_cast<size_t>(out);
    if (ok) HandOver(enciphered, made);
  }
  int out = 0;
  ok = ok && !writeFailed.load(std::memory_order_relaxed) && EVP_EncryptFinal_ex(ctx.get(), cipherBytes + made, &out) == 1;
  made += static_cast<size_t>(out);
  const bool complete = ok && made == cipherSize;
  HandOver(enciphered, complete ? made : kAbandoned);
  helpers.encoder.Finish(spin);
  if (second) second->Finish(spin);
  if (!complete || file.error != 0) {
    const bool cipherFailed = !complete && !writeFailed.load(std::memory_order_relaxed);
    SaveFile::Abandon(file);
    return cipherFailed ? SaveStreamResult::unavailable : SaveStreamResult::failed;
  }
  return SaveFile::Commit(file) ? SaveStreamResult::written : SaveStreamResult::failed;
}

}  // namespace hl
