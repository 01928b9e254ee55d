#pragma once
// AES-256-CBC with PKCS7 padding and a fresh random IV text per encryption, plus strict Base64.
// The key is always passed in: it is a build setting (AppManager::EncryptKey), never a constant here.
#include <cstdint>
#include <string>

namespace hl {

class Cipher {
 public:
  static constexpr size_t kKeyBytes = 32;
  static constexpr size_t kIvBytes = 16;

  // `count` characters drawn uniformly from `chars` (BuildSettings::PasswordChars by default).
  static std::string CreatePassword(int32_t count);
  static std::string CreatePassword(int32_t count, const std::string& chars);

  // Enciphers `src`; `iv` receives the new 16-character IV text and `dst` the cipher bytes (the next
  // multiple of 16 above src's length). Fails only for a key that is not 32 bytes.
  static bool EncryptAes(const std::string& src, const std::string& key, std::string& iv, std::string& dst);
  // Deciphers `src`: `dst` gets as many bytes as `src`, the plain bytes first and zeros after them.
  // False for a wrong key or IV size, a partial block or a bad padding; `dst` is then empty.
  static bool DecryptAes(const std::string& src, const std::string& iv, const std::string& key, std::string& dst);

  static bool EncryptAesBase64(const std::string& json, const std::string& key, std::string& iv,
                               std::string& base64);
  // The same text appended to `out`, with the IV text given (16 characters), enciphered and encoded a
  // piece at a time so no copy of the whole cipher text is made. Answers false (and `out` as it was)
  // for a wrong key or IV size.
  static bool AppendEncryptedBase64(const std::string& plain, const std::string& key, const std::string& iv,
                                    std::string& out);
  // The length of the Base64 text of `plainBytes` enciphered.
  static size_t EncryptedBase64Size(size_t plainBytes) { return 4 * (((plainBytes / 16 + 1) * 16 + 2) / 3); }
  // The plain text with NUL characters removed from both ends.
  static bool DecryptAesBase64(const std::string& base64, const std::string& iv, const std::string& key,
                               std::string& json);

  // Standard alphabet, "=" padding, no line breaks.
  static std::string Base64Encode(const std::string& bytes);
  // The same encoding written at `out` (4 characters per 3 bytes, rounded up); answers how many
  // characters were written. Several times faster than OpenSSL's block encoder: the save file's
  // text is mostly Base64.
  static size_t Base64EncodeTo(unsigned char* out, const unsigned char* in, size_t n);
  // Strict: only the standard alphabet, a length that is a multiple of 4 and "=" only at the end.
  static bool Base64Decode(const std::string& text, std::string& bytes);
};

}  // namespace hl
