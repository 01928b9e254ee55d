/*
 * Decodes UTF-8 one character at a time and sorts code points into classes by fixed ranges.
 * DecodeUtf8 supplies the code point that the Is... tests take; the tests hold no state and their
 * classes overlap, so one character can match several.
 */
#include "TextRules.h"

namespace hlserver {

// `at` must be below text.size(). Use `code` only when the result is not 0, as a failed read may
// leave a partial value. Bytes E2 82 AC: the lead gives length 3 and bits 0x2, then 0x82, then
// 0x20AC.
size_t DecodeUtf8(std::string_view text, size_t at, uint32_t& code) {
  unsigned char c = static_cast<unsigned char>(text[at]);
  size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // One-byte characters skip the mask, which would cut 'A' (0x41) down to 0x01.
  code = length == 1 ? c : c & (0x7f >> length);
  for (size_t k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xc0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3f);
  }
  // Smallest code point for each length, indexed by length. C0 80 decodes to 0, below 0x80, so it
  // is refused as overlong.
  static const uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMinimum[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

bool IsControl(uint32_t code) {
  return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029;
}

bool IsDirectionControl(uint32_t code) {
  return code == 0x061c || code == 0x200e || code == 0x200f || (code >= 0x202a && code <= 0x202e) ||
         (code >= 0x2066 && code <= 0x2069);
}

bool IsInvisible(uint32_t code) {
  struct Range {
    uint32_t first, last;
  };
  // Both ends are inclusive; a single character has the same value twice.
  static constexpr Range kRanges[] = {
      {0x0009, 0x000d}, {0x0020, 0x0020}, {0x00a0, 0x00a0}, {0x00ad, 0x00ad},
      {0x034f, 0x034f}, {0x115f, 0x1160}, {0x1680, 0x1680}, {0x17b4, 0x17b5},
      {0x180b, 0x180f}, {0x2000, 0x200f}, {0x2028, 0x202f}, {0x205f, 0x206f},
      {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xfe00, 0xfe0f},
      {0xfeff, 0xfeff}, {0xffa0, 0xffa0}, {0xfff9, 0xfffb}, {0x1d173, 0x1d17a},
      {0xe0000, 0xe0fff},
  };
  for (const Range& range : kRanges) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

}  // namespace hlserver
