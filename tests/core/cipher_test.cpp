// The save-file cipher: block sizes, fresh IVs, wrong IVs and keys, malformed input, NUL trimming.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <openssl/evp.h>

#include <set>

#include "core/AppManager.h"
#include "core/BuildSettings.h"
#include "core/Cipher.h"

namespace hl {
namespace {

// AES-256 takes a key of exactly 32 bytes, which is the length of this one.
const std::string kKey = "q7vxr2lwzet4nudy8kgoahs0fjcb6mi1";

// The whole text enciphered at once with PKCS7 padding, straight through OpenSSL.
std::string ReferenceEncrypt(const std::string& plain, const std::string& iv) {
  // Padding adds at most one block of 16 bytes, so 32 spare bytes are enough. The string is cut to
  // the real length once both counts are known.
  std::string out(plain.size() + 32, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kKey.data()),
                     reinterpret_cast<const unsigned char*>(iv.data()));
  int n = 0, m = 0;
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  // The last, padded block is written behind the n bytes already produced, and m counts it. The
  // whole cipher text is therefore n + m bytes long.
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + m));
  return out;
}

// One block enciphered without padding, so deciphering it with padding meets the given last byte.
std::string RawBlock(const std::string& iv, char lastByte) {
  std::string plain(16, 'p'), out(32, '\0');
  plain[15] = lastByte;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kKey.data()),
                     reinterpret_cast<const unsigned char*>(iv.data()));
  // With padding off, 16 bytes in give exactly 16 bytes out and the final call adds nothing. The
  // chosen last byte then stands where a padded text would hold its padding count.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  int n = 0, m = 0;
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                    reinterpret_cast<const unsigned char*>(plain.data()), 16);
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + m));
  return out;
}

TEST(Cipher, CipherTextIsTheNextWholeBlockAboveThePlainText) {
  struct Case {
    size_t plain, cipher, base64;
  };
  // PKCS7 adds 1 to 16 bytes, so a text of exactly 16 gains a whole block and becomes 32. Base64
  // turns each started group of three bytes into four characters: 1000 bytes become 1008 of cipher
  // text, and 1008 / 3 * 4 = 1344.
  const Case cases[] = {{0, 16, 24}, {1, 16, 24}, {15, 16, 24}, {16, 32, 44}, {17, 32, 44}, {1000, 1008, 1344}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    std::string plain(c.plain, 'x'), iv, dst, back;
    ASSERT_TRUE(Cipher::EncryptAes(plain, kKey, iv, dst));
    EXPECT_EQ(iv.size(), 16u);
    EXPECT_EQ(dst.size(), c.cipher);
    ASSERT_TRUE(Cipher::DecryptAes(dst, iv, kKey, back));
    // As long as the cipher text: the plain bytes, then zeros.
    ASSERT_EQ(back.size(), c.cipher);
    EXPECT_EQ(back.substr(0, c.plain), plain);
    // The raw call leaves zeros where the padding was. The Base64 call below trims NULs, so it
    // gives back the exact text.
    EXPECT_EQ(back.substr(c.plain), std::string(c.cipher - c.plain, '\0'));

    std::string b64, json;
    ASSERT_TRUE(Cipher::EncryptAesBase64(plain, kKey, iv, b64));
    EXPECT_EQ(b64.size(), c.base64);
    ASSERT_TRUE(Cipher::DecryptAesBase64(b64, iv, kKey, json));
    EXPECT_EQ(json, plain);
  }
}

// The piecewise path the save file takes gives the Base64 of the whole cipher text, at every length
// around the block, the Base64 group and the piece boundaries, appended after what the buffer held.
TEST(Cipher, PiecewiseEncipheringEqualsTheWholeCipherTextInBase64) {
  const std::string iv = "0123456789abcdef";
  // 48 is the smallest length at which 16-byte blocks and three-byte Base64 groups end together.
  // 49152 is 1024 times that, so a piece of this size can be encoded without padding in the
  // middle.
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 47u, 48u, 49u, 49151u, 49152u, 49153u, 98304u, 200003u}) {
    std::string plain(n, '\0');
    // The i / 13 term shifts the letters by one every 13 bytes, so the pattern does not simply
    // repeat every 26. Pieces swapped or written twice would show.
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    std::string out = "head";
    ASSERT_TRUE(Cipher::AppendEncryptedBase64(plain, kKey, iv, out)) << n;
    EXPECT_EQ(out.size(), 4 + Cipher::EncryptedBase64Size(n)) << n;
    EXPECT_EQ(out.substr(0, 4), "head");
    EXPECT_EQ(out.substr(4), Cipher::Base64Encode(ReferenceEncrypt(plain, iv))) << n;
  }
  std::string out = "x";
  // An IV of 5 bytes and a key of 7 are refused before anything is appended, so a caller's
  // half-built buffer stays as it was.
  EXPECT_FALSE(Cipher::AppendEncryptedBase64("text", kKey, "short", out));
  EXPECT_FALSE(Cipher::AppendEncryptedBase64("text", "bad key", "0123456789abcdef", out));
  EXPECT_EQ(out, "x");
}

// EncryptAesBase64 draws a new IV on each call and returns it. The caller has to keep it with the
// cipher text to read the text back.
TEST(Cipher, SameTextTwiceGivesDifferentIvsAndCipherTexts) {
  const std::string json = R"({"social_id":"abc"})";
  std::string iv1, iv2, c1, c2, p1, p2;
  ASSERT_TRUE(Cipher::EncryptAesBase64(json, kKey, iv1, c1));
  ASSERT_TRUE(Cipher::EncryptAesBase64(json, kKey, iv2, c2));
  EXPECT_NE(iv1, iv2);
  EXPECT_NE(c1, c2);
  ASSERT_TRUE(Cipher::DecryptAesBase64(c1, iv1, kKey, p1));
  ASSERT_TRUE(Cipher::DecryptAesBase64(c2, iv2, kKey, p2));
  EXPECT_EQ(p1, json);
  EXPECT_EQ(p2, json);
}

TEST(Cipher, AnotherIvSpoilsOnlyTheFirstBlockAndAnotherKeyEverything) {
  const std::string json = R"({"social_id":"0123456789","player_id":"abcdefghij"})";
  std::string iv, b64, out;
  ASSERT_TRUE(Cipher::EncryptAesBase64(json, kKey, iv, b64));
  std::string otherIv = iv;
  // CBC mixes the IV into the first block only, and each later block with the cipher text before
  // it. Changing one IV byte therefore spoils the first 16 characters at most, and the padding at
  // the end still checks out.
  otherIv[0] = otherIv[0] == 'a' ? 'b' : 'a';
  ASSERT_TRUE(Cipher::DecryptAesBase64(b64, otherIv, kKey, out));  // CBC: the padding is still fine
  EXPECT_NE(out.substr(0, 16), json.substr(0, 16));
  EXPECT_EQ(out.substr(16), json.substr(16));

  std::string otherKey = kKey;
  otherKey[5] ^= 1;
  bool ok = Cipher::DecryptAesBase64(b64, iv, otherKey, out);
  // A wrong key usually fails the padding check, but the garbage can end in valid padding by
  // chance. So either a failure or a different text is accepted.
  EXPECT_TRUE(!ok || out != json);
}

TEST(Cipher, MalformedInputFailsWithoutPlainText) {
  std::string iv, b64;
  ASSERT_TRUE(Cipher::EncryptAesBase64("{}", kKey, iv, b64));
  // Fifteen bytes make 20 characters of correct Base64, so this case passes the decoder and fails
  // only because 15 is not a multiple of the block size.
  std::string fifteen = Cipher::Base64Encode(std::string(15, 'z'));
  struct Case {
    const char* name;
    std::string base64, iv, key;
  };
  const Case cases[] = {
      {"length not a multiple of four", b64.substr(1), iv, kKey},
      {"padding inside", b64.substr(0, 2) + "=" + b64.substr(3), iv, kKey},
      {"line break", b64.substr(0, 12) + "\n" + b64.substr(12), iv, kKey},
      {"space", " " + b64.substr(1), iv, kKey},
      {"URL-safe alphabet", std::string(b64.size(), '-'), iv, kKey},
      {"only padding", "====", iv, kKey},
      {"empty cipher text", "", iv, kKey},
      {"partial block", fifteen, iv, kKey},
      {"short IV", b64, "0123456789", kKey},
      {"long IV", b64, iv + "x", kKey},
      {"empty IV", b64, "", kKey},
      {"short key", b64, iv, kKey.substr(1)},
      {"padding byte zero", Cipher::Base64Encode(RawBlock(iv, '\0')), iv, kKey},
      {"padding byte above the block size", Cipher::Base64Encode(RawBlock(iv, '\x11')), iv, kKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output starts with text in it, to show that a failed call empties it and leaves no old
    // value that could pass for a result.
    std::string out = "untouched";
    EXPECT_FALSE(Cipher::DecryptAesBase64(c.base64, c.iv, c.key, out));
    EXPECT_EQ(out, "");
  }
}

TEST(Cipher, NulCharactersAreTrimmedFromBothEndsOnly) {
  struct Case {
    std::string plain, expected;
  };
  // The lengths are given because a literal with NULs inside would be cut at the first one. The
  // NUL between "a" and "b" survives, and a text of NULs alone comes back empty.
  const Case cases[] = {{std::string("\0\0{}\0\0", 6), "{}"},
                        {std::string("a\0b", 3), std::string("a\0b", 3)},
                        {std::string("\0\0\0", 3), ""}};
  for (const Case& c : cases) {
    std::string iv, b64, out;
    ASSERT_TRUE(Cipher::EncryptAesBase64(c.plain, kKey, iv, b64));
    ASSERT_TRUE(Cipher::DecryptAesBase64(b64, iv, kKey, out));
    EXPECT_EQ(out, c.expected);
  }
}

TEST(Cipher, Base64UsesTheStandardAlphabetWithPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
      {"\xfb\xff", "+/8="}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Cipher::Base64Encode(bytes), text);
    std::string back;
    ASSERT_TRUE(Cipher::Base64Decode(text, back)) << text;
    EXPECT_EQ(back, bytes);
  }
}

// The save's own encoder against OpenSSL's at every length around its six- and three-byte turns and
// the padding, over every byte value.
TEST(Cipher, Base64EncoderMatchesOpenSsl) {
  std::string bytes;
  // 167 is odd, so the products run through all 256 byte values before repeating.
  for (int i = 0; i < 700; ++i) bytes.push_back(static_cast<char>((i * 167 + 13) & 0xff));
  for (size_t n = 0; n <= bytes.size(); n += n < 64 ? 1 : 37) {
    SCOPED_TRACE(n);
    // One spare character follows the encoded text. In ours the "#" there shows any write past the
    // end, and in theirs it takes the NUL that EVP_EncodeBlock adds but does not count.
    std::string ours(4 * ((n + 2) / 3) + 1, '#'), theirs(ours.size(), '\0');
    size_t written = Cipher::Base64EncodeTo(reinterpret_cast<unsigned char*>(ours.data()),
                                            reinterpret_cast<const unsigned char*>(bytes.data()), n);
    int expected = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(theirs.data()),
                                   reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(n));
    ASSERT_EQ(written, static_cast<size_t>(expected));
    EXPECT_EQ(ours.substr(0, written), theirs.substr(0, written));
    EXPECT_EQ(ours[written], '#');  // nothing past the end
  }
}

TEST(Cipher, PasswordsUseEveryCharacterOfTheSetAndNothingElse) {
  const std::string chars = BuildSettings::PasswordChars;
  ASSERT_EQ(chars.size(), 62u);
  std::set<char> seen;
  // 400 passwords of 16 characters are 6400 draws, about 103 for each of the 62 characters, so one
  // that is missing at the end means it cannot be drawn.
  for (int i = 0; i < 400; ++i) {
    std::string p = Cipher::CreatePassword(BuildSettings::EncryptPasswordCount);
    ASSERT_EQ(p.size(), 16u);
    for (char c : p) {
      ASSERT_NE(chars.find(c), std::string::npos) << c;
      seen.insert(c);
    }
  }
  EXPECT_EQ(seen.size(), 62u) << "the first and last characters must be drawn too";
  EXPECT_EQ(Cipher::CreatePassword(0), "");
  EXPECT_EQ(Cipher::CreatePassword(-3), "");
}

TEST(SaveKey, TheBuildSettingIsTheKeyWhateverTheEnvironmentSays) {
  const char* saved = getenv("HEARTLINE_SAVE_KEY");
  // The value is copied because the pointer from getenv may no longer hold once setenv is called.
  std::string restore = saved ? saved : "";
  // An empty key removes the one that was set and brings back the build setting. The third
  // environment value below has a valid length of 32, so it is not ignored for its size.
  ASSERT_TRUE(AppManager::SetEncryptKey(""));
  for (const char* env : {"", "too short", "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"}) {
    setenv("HEARTLINE_SAVE_KEY", env, 1);
    EXPECT_EQ(AppManager::EncryptKey(), BuildSettings::EncryptKey) << "HEARTLINE_SAVE_KEY=" << env;
  }
  unsetenv("HEARTLINE_SAVE_KEY");
  EXPECT_EQ(AppManager::EncryptKey(), BuildSettings::EncryptKey);

  const std::string setKey(32, 's');
  EXPECT_FALSE(AppManager::SetEncryptKey(std::string(31, 's')));
  // This key has the right length of 32 bytes, but its last byte is not ASCII, so length alone
  // does not make a key acceptable.
  EXPECT_FALSE(AppManager::SetEncryptKey(std::string(31, 's') + "\xc3"));
  ASSERT_TRUE(AppManager::SetEncryptKey(setKey));
  EXPECT_EQ(AppManager::EncryptKey(), setKey);

  // What one key wrote, another cannot read.
  std::string iv, b64, out;
  ASSERT_TRUE(AppManager::EncryptAesBase64(R"({"a":1})", iv, b64));
  ASSERT_TRUE(AppManager::SetEncryptKey(""));
  unsetenv("HEARTLINE_SAVE_KEY");
  bool ok = AppManager::DecryptAesBase64(b64, iv, out);
  EXPECT_TRUE(!ok || out != R"({"a":1})");

  if (saved) setenv("HEARTLINE_SAVE_KEY", restore.c_str(), 1);
}

}  // namespace
}  // namespace hl
