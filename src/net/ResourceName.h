#pragma once
// Names and groups of content files come from the server and become file paths and URL segments,
// so each must be one harmless path segment before anything is done with it.
#include <string>

#include "core/SaveData.h"

namespace hl {

namespace ResourceName {

// One path segment that stays inside its folder: not empty, not longer than 255 bytes, without "/",
// "\", "..", NUL or other control characters, and neither "." nor "..".
bool IsSafeSegment(const std::string& segment);

// An entry of a resource list that may be downloaded or deleted: its name and its group are safe.
inline bool IsSafe(const ResourceData& r) { return IsSafeSegment(r.name) && IsSafeSegment(r.type); }

// Percent-encodes every byte outside letters, digits and "-._~", so a segment cannot add a query,
// a fragment or another path level to a URL.
std::string EscapeSegment(const std::string& segment);

// base + "/" + type + "/" + name, the segments escaped.
std::string ContentUrl(const std::string& baseUrl, const ResourceData& r);

}  // namespace ResourceName

}  // namespace hl
