/*
 * Escapes text from outside byte by byte for the log: ASCII goes through a switch, anything from
 * 0x80 up is decoded as UTF-8 and copied only when it is well formed and visible.
 */
#include "LogText.h"

#include <cstdint>
#include <cstdio>

#include "TextRules.h"

namespace hlserver {

std::string LogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Five bytes hold the backslash, the x, two hex digits and the terminating null.
  auto hex = [&out](unsigned char byte) {
    char buffer[5];
    std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
    out += buffer;
  };
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        // Doubling the backslash keeps a typed \n distinct from an escaped line break.
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        default:
          if (c < 0x20 || c == 0x7f) {
            hex(c);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    uint32_t code = 0;
    size_t length = DecodeUtf8(text, i, code);
    // U+202E, for example, comes out as \xe2\x80\xae.
    if (length == 0 || IsControl(code) || IsFormatCharacter(code)) {
      // One escape per byte: a bad byte, or a character that would move or hide the text.
      size_t bytes = length == 0 ? 1 : length;
      for (size_t k = 0; k < bytes; ++k) hex(static_cast<unsigned char>(text[i + k]));
      i += bytes;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

}  // namespace hlserver
