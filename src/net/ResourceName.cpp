#include "net/ResourceName.h"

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

std::string EscapeSegment(const std::string& segment) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(segment.size());
  for (unsigned char c : segment) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string ContentUrl(const std::string& baseUrl, const ResourceData& r) {
  return baseUrl + "/" + EscapeSegment(r.type) + "/" + EscapeSegment(r.name);
}

}  // namespace ResourceName

}  // namespace hl
