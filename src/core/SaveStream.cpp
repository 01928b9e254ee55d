#include "core/SaveStream.h"

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>

#include "core/Cipher.h"
#include "core/SaveFile.h"

namespace hl {

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Enciphered between two hand-overs; a multiple of 48 bytes, so pieces encode without padding.
constexpr size_t kPiece = 48 * 1024;
// Marks a hand-over that ends the write early (enciphering failed).
constexpr size_t kAbandoned = SIZE_MAX;

void PutInt32(char* at, size_t n) {
  auto u = static_cast<uint32_t>(n);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((u >> (8 * i)) & 0xff);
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

  SaveFile::Pending file;
  if (!SaveFile::Begin(path, file)) return SaveStreamResult::failed;

  // How many leading cipher bytes are final; the helper encodes and writes up to there.
  std::atomic<size_t> ready{0};
  auto encodeAndWrite = [&] {
    size_t encoded = 0;  // cipher bytes encoded
    size_t written = 0;  // file bytes written
    for (;;) {
      size_t now = ready.load(std::memory_order_acquire);
      if (now == kAbandoned) return;
      const bool last = now == cipherSize;
      const size_t upTo = last ? now : now / 3 * 3;
      if (upTo > encoded) {
        const size_t at = header + encoded / 3 * 4;
        EVP_EncodeBlock(fileBytes + at, cipherBytes + encoded, static_cast<int>(upTo - encoded));
        encoded = upTo;
        const size_t end = last ? bytes.size() : header + encoded / 3 * 4;
        if (!SaveFile::WriteAt(file, bytes.data() + written, end - written, written)) return;
        written = end;
      }
      if (last) return;
      ready.wait(now, std::memory_order_acquire);
    }
  };
  std::thread helper;
  try {
    helper = std::thread(encodeAndWrite);
  } catch (const std::system_error&) {
    SaveFile::Abandon(file);
    return SaveStreamResult::unavailable;
  }

  auto handOver = [&](size_t n) {
    ready.store(n, std::memory_order_release);
    ready.notify_one();
  };
  size_t made = 0;
  bool ok = true;
  for (size_t at = 0; at < plain.size() && ok; at += kPiece) {
    const size_t n = std::min(kPiece, plain.size() - at);
    int out = 0;
    ok = EVP_EncryptUpdate(ctx.get(), cipherBytes + made, &out, reinterpret_cast<const unsigned char*>(plain.data()) + at,
                           static_cast<int>(n)) == 1;
    made += static_cast<size_t>(out);
    if (ok) handOver(made);
  }
  int out = 0;
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), cipherBytes + made, &out) == 1;
  made += static_cast<size_t>(out);
  ok = ok && made == cipherSize;
  handOver(ok ? made : kAbandoned);
  helper.join();
  if (!ok || file.error != 0) {
    SaveFile::Abandon(file);
    return ok ? SaveStreamResult::failed : SaveStreamResult::unavailable;
  }
  return SaveFile::Commit(file) ? SaveStreamResult::written : SaveStreamResult::failed;
}

}  // namespace hl
