#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hlserver {

// Reads the UTF-8 character at `at`: its length in bytes, or 0 when the bytes there are not
// well-formed UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
size_t DecodeUtf8(std::string_view text, size_t at, uint32_t& code);

// C0 and C1 controls, DEL, and the line and paragraph separators.
bool IsControl(uint32_t code);
// Marks and embeddings that change the direction of the text around them.
bool IsDirectionControl(uint32_t code);
// Characters that draw nothing: spaces, zero-width characters, joiners, the byte-order mark,
// fillers, variation selectors and tags. They may sit between visible characters (an emoji
// sequence joins with U+200D) but a name made only of them is blank.
bool IsInvisible(uint32_t code);
// What the log escapes besides control bytes.
inline bool IsFormatCharacter(uint32_t code) { return IsDirectionControl(code) || code == 0xfeff; }

}  // namespace hlserver
