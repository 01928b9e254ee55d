/*
 * Produces random text and SHA-256 digests through OpenSSL, turning a failure there into an
 * exception so that no caller receives an unfilled buffer.
 */
#include "Crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace hlserver {

namespace {

void Fill(unsigned char* out, size_t size) {
  if (RAND_bytes(out, static_cast<int>(size)) != 1) {
    throw std::runtime_error("the random generator failed");
  }
}

std::string ToHex(const unsigned char* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    // The high four bits come first, so the byte 0x3a is written "3a".
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 0x0f]);
  }
  return text;
}

}  // namespace

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  Fill(buffer.data(), buffer.size());
  return ToHex(buffer.data(), buffer.size());
}

std::string RandomText(size_t length, std::string_view alphabet) {
  // An empty alphabet would divide by zero below; one above 256 characters would make the limit 0,
  // and the loop would redraw forever.
  if (alphabet.empty() || alphabet.size() > 256) throw std::invalid_argument("bad alphabet");
  // Largest multiple of the alphabet size that fits in a byte: values at or above it are redrawn.
  const unsigned limit = 256 - (256 % alphabet.size());
  std::string text;
  text.reserve(length);
  unsigned char buffer[64];
  while (text.size() < length) {
    Fill(buffer, sizeof buffer);
    for (unsigned char value : buffer) {
      // With 62 characters the limit is 248: bytes 248 to 255 are dropped, since they would make
      // the first eight characters more likely.
      if (value >= limit) continue;
      text.push_back(alphabet[value % alphabet.size()]);
      if (text.size() == length) break;
    }
  }
  return text;
}

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return ToHex(digest, size);
}

}  // namespace hlserver
