/*
 * Enciphers text with AES-256-CBC, writes it as Base64 and reads both back. Encryption has two
 * routes: one builds the whole cipher text and then encodes it, the other streams pieces through a
 * stack buffer straight onto the caller's string. Decryption needs the same key and the IV used
 * for encryption, so the IV has to be kept with the text. The way back checks the Base64,
 * deciphers into a zero-filled buffer and strips the NULs at both ends. Calls share just the
 * random generator and the table of Base64 pairs.
 */
#include "core/Cipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

#include "core/BuildSettings.h"

namespace hl {

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One generator, seeded on first use, serves all calls without a lock, so calls that draw from it
// must not overlap.
std::mt19937& Random() {
  // A general-purpose generator is enough: the IV only has to differ from save to save.
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* Bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

// Answers 0 to 63, or -1 for any other character. "=" is among those, so Base64Decode leaves the
// padding out of its check.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Every 12-bit value as its two Base64 characters, so three bytes encode with two lookups.
struct Base64Pairs {
  char pair[4096][2];
  Base64Pairs() {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 4096; ++i) {
      // The upper six bits choose the first character and the lower six the second: 19 gives "AT".
      pair[i][0] = alphabet[i >> 6];
      pair[i][1] = alphabet[i & 63];
    }
  }
};
// Filled during static initialisation, so static initialisers in other sources must not encode.
const Base64Pairs kPairs;

}  // namespace

size_t Cipher::Base64EncodeTo(unsigned char* out, const unsigned char* in, size_t n) {
  unsigned char* to = out;
  size_t i = 0;
  // Six bytes a turn; two independent groups keep the lookups apart.
  for (; i + 6 <= n; i += 6, to += 8) {
    // Three bytes make one 24-bit number, cut into two 12-bit halves. "Man" is 0x4D616E: 0x4D6
    // gives "TW" and 0x16E gives "Fu".
    const uint32_t a = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
    const uint32_t b = uint32_t{in[i + 3]} << 16 | uint32_t{in[i + 4]} << 8 | in[i + 5];
    std::memcpy(to, kPairs.pair[a >> 12], 2);
    std::memcpy(to + 2, kPairs.pair[a & 0xfff], 2);
    std::memcpy(to + 4, kPairs.pair[b >> 12], 2);
    std::memcpy(to + 6, kPairs.pair[b & 0xfff], 2);
  }
  // Runs at most once, since fewer than six bytes are left; zero to two bytes remain after it.
  for (; i + 3 <= n; i += 3, to += 4) {
    const uint32_t a = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
    std::memcpy(to, kPairs.pair[a >> 12], 2);
    std::memcpy(to + 2, kPairs.pair[a & 0xfff], 2);
  }
  if (i < n) {
    // The missing bytes count as zero bits: a lone "M" becomes "TQ==", while two bytes give three
    // characters and one "=".
    const bool two = i + 1 < n;
    const uint32_t a = uint32_t{in[i]} << 16 | (two ? uint32_t{in[i + 1]} << 8 : 0);
    std::memcpy(to, kPairs.pair[a >> 12], 2);
    to[2] = two ? static_cast<unsigned char>(kPairs.pair[a & 0xfff][0]) : '=';
    to[3] = '=';
    to += 4;
  }
  return static_cast<size_t>(to - out);
}

std::string Cipher::CreatePassword(int32_t count) { return CreatePassword(count, BuildSettings::PasswordChars); }

std::string Cipher::CreatePassword(int32_t count, const std::string& chars) {
  // With no characters to choose from, size() - 1 below would wrap round to a huge upper bound.
  if (count <= 0 || chars.empty()) return "";
  std::uniform_int_distribution<size_t> pick(0, chars.size() - 1);
  std::string out(static_cast<size_t>(count), ' ');
  for (auto& c : out) c = chars[pick(Random())];
  return out;
}

// The key is checked before `iv` is replaced, so a key of the wrong size leaves the old IV in
// place. `dst` is cleared before `src` is read, so the two must be different strings.
bool Cipher::EncryptAes(const std::string& src, const std::string& key, std::string& iv, std::string& dst) {
  dst.clear();
  if (key.size() != kKeyBytes) return false;
  iv = CreatePassword(BuildSettings::EncryptPasswordCount);
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv)) != 1) return false;
  // Padding adds 1 to 16 bytes, so one spare block is enough: 16 plain bytes become 32.
  std::string out(src.size() + kIvBytes, '\0');
  int written = 0, last = 0;
  // Update writes whole blocks only and holds back the rest. For 20 bytes it writes 16, and the
  // final call adds the padded last block of 16.
  if (EVP_EncryptUpdate(ctx.get(), Bytes(out), &written, Bytes(src), static_cast<int>(src.size())) != 1) return false;
  if (EVP_EncryptFinal_ex(ctx.get(), Bytes(out) + written, &last) != 1) return false;
  out.resize(static_cast<size_t>(written + last));
  dst = std::move(out);
  return true;
}

bool Cipher::DecryptAes(const std::string& src, const std::string& iv, const std::string& key, std::string& dst) {
  dst.clear();
  // A damaged file may carry an IV of any length; never let the cipher read past it.
  if (key.size() != kKeyBytes || iv.size() != kIvBytes) return false;
  // Padding is added even to an empty text, so real cipher text has at least one block and no
  // partial one.
  if (src.empty() || src.size() % kIvBytes != 0) return false;
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv)) != 1) return false;
  std::string out(src.size() + kIvBytes, '\0');
  int written = 0, last = 0;
  if (EVP_DecryptUpdate(ctx.get(), Bytes(out), &written, Bytes(src), static_cast<int>(src.size())) != 1) return false;
  // Bad padding shows up only here, after plain bytes have been produced, which is why `dst` is
  // assigned last.
  if (EVP_DecryptFinal_ex(ctx.get(), Bytes(out) + written, &last) != 1) return false;
  // The plain bytes lead; the rest of a buffer as long as the cipher text stays zero.
  out.resize(src.size());
  std::fill(out.begin() + written + last, out.end(), '\0');
  dst = std::move(out);
  return true;
}

bool Cipher::EncryptAesBase64(const std::string& json, const std::string& key, std::string& iv,
                              std::string& base64) {
  std::string cipher;
  if (!EncryptAes(json, key, iv, cipher)) return false;
  base64 = Base64Encode(cipher);
  return true;
}

// `out` is resized while `plain` is still to be read, so they must be different strings.
bool Cipher::AppendEncryptedBase64(const std::string& plain, const std::string& key, const std::string& iv,
                                   std::string& out) {
  if (key.size() != kKeyBytes || iv.size() != kIvBytes) return false;
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv)) != 1) return false;
  const size_t start = out.size();
  // Growing to the exact final length first keeps `to` valid, as nothing reallocates later. For 20
  // plain bytes that is 32 cipher bytes and 44 characters.
  out.resize(start + EncryptedBase64Size(plain.size()));
  unsigned char* to = Bytes(out) + start;
  // Pieces of a multiple of 48 bytes: whole AES blocks that encode to Base64 without padding.
  constexpr size_t kPiece = 48 * 1024;
  unsigned char cipher[kPiece + 2 * kIvBytes];
  size_t held = 0;  // cipher bytes not yet encoded
  // Encodes the first n held bytes and slides the rest to the front; the ranges can overlap, hence
  // memmove.
  auto encode = [&](size_t n) {
    to += Base64EncodeTo(to, cipher, n);
    std::memmove(cipher, cipher + n, held - n);
    held -= n;
  };
  for (size_t at = 0; at < plain.size(); at += kPiece) {
    const size_t n = std::min(kPiece, plain.size() - at);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), cipher + held, &written, Bytes(plain) + at, static_cast<int>(n)) != 1) {
      out.resize(start);
      return false;
    }
    held += static_cast<size_t>(written);
    // 48 is a multiple of 3 and of 16, so no "=" lands inside the text. Full pieces leave nothing
    // held; the last one may leave 16 or 32 bytes for the final block to join.
    encode(held / 48 * 48);
  }
  int last = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), cipher + held, &last) != 1) {
    out.resize(start);
    return false;
  }
  held += static_cast<size_t>(last);
  // Only this last call may produce "=".
  encode(held);
  out.resize(static_cast<size_t>(to - Bytes(out)));
  return true;
}

bool Cipher::DecryptAesBase64(const std::string& base64, const std::string& iv, const std::string& key,
                              std::string& json) {
  json.clear();
  std::string cipher, plain;
  if (!Base64Decode(base64, cipher)) return false;
  if (!DecryptAes(cipher, iv, key, plain)) return false;
  // Removes the zeros DecryptAes leaves behind the text. NULs the text itself had at its ends go
  // too, but those inside stay.
  size_t begin = plain.find_first_not_of('\0');
  if (begin == std::string::npos) return true;  // all NUL: an empty text
  size_t end = plain.find_last_not_of('\0');
  json = plain.substr(begin, end - begin + 1);
  return true;
}

std::string Cipher::Base64Encode(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  Base64EncodeTo(Bytes(out), Bytes(bytes), bytes.size());
  return out;
}

bool Cipher::Base64Decode(const std::string& text, std::string& bytes) {
  bytes.clear();
  if (text.size() % 4 != 0) return false;
  size_t pad = 0;
  // At most two "=" count as padding. In "A===" the first one falls into the range checked below
  // and the text is refused.
  if (!text.empty() && text.back() == '=') pad = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
  // OpenSSL's decoder skips blanks around the text, so strictness has to be enforced before
  // calling it.
  for (size_t i = 0; i < text.size() - pad; ++i)
    if (Base64Value(text[i]) < 0) return false;
  if (text.empty()) return true;
  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(Bytes(out), Bytes(text), static_cast<int>(text.size()));
  if (n < 0) return false;
  // The decoder counts padding as zero bytes: "TQ==" answers 3, and taking off 2 leaves the single
  // byte "M".
  out.resize(static_cast<size_t>(n) - pad);
  bytes = std::move(out);
  return true;
}

}  // namespace hl
