#include "net/ResourceName.h"

#include "core/AppManager.h"

namespace hl {

namespace ResourceName {

bool IsSafeSegment(const std::string& segment) {
  if (segment.empty() || segment.size() > 255 || segment == "." || segment.find("..") != std::string::npos)
    return false;
  for (unsigned char c : segment) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

// Same rule as the support mail's: every byte but letters, digits and "-._~" is escaped.
std::string EscapeSegment(const std::string& segment) { return AppManager::EscapeUriData(segment); }

std::string ContentUrl(const std::string& baseUrl, const ResourceData& r) {
  return baseUrl + "/" + EscapeSegment(r.type) + "/" + EscapeSegment(r.name);
}

}  // namespace ResourceName

}  // namespace hl
