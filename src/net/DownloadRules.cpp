/*
 * Compares the server's resource list with the saved file records and returns new vectors, leaving
 * its arguments unchanged. Both selectors that feed a download demand a safe name and group and
 * skip names already taken; they differ in whether the version on the device counts. The remaining
 * functions pick files to delete and turn a selection into a byte total and display text.
 */
#include "net/DownloadRules.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "net/ResourceName.h"

namespace hl::DownloadRules {

namespace {
bool Contains(const std::vector<std::string>& types, const std::string& type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}
}  // namespace

std::vector<ResourceData> SelectDownloads(const std::vector<ResourceData>& list, const std::string& type,
                                          const std::vector<ResourceData>& present,
                                          const std::vector<std::string>& downloadedTypes) {
  std::vector<ResourceData> out;
  std::unordered_set<std::string> taken;
  for (const ResourceData& f : list) {
    if (!ResourceName::IsSafe(f)) continue;  // refused: neither downloaded nor deleted
    bool wanted = type.empty() ? Contains(downloadedTypes, f.type) : f.type == type;
    if (!wanted || taken.count(f.name)) continue;
    auto have = std::find_if(present.begin(), present.end(), [&](const ResourceData& p) { return p.name == f.name; });
    if (have != present.end() && have->version >= f.version) continue;
    // A name is taken only once it is selected. With version 2 present and the list holding the
    // name at 2 and then at 3, the first entry is skipped as current and the second is still
    // chosen.
    taken.insert(f.name);
    out.push_back(f);
  }
  return out;
}

std::vector<ResourceData> SelectGroups(const std::vector<ResourceData>& list,
                                       const std::vector<std::string>& downloadedTypes) {
  std::vector<ResourceData> out;
  std::unordered_set<std::string> taken;
  for (const ResourceData& f : list) {
    if (!ResourceName::IsSafe(f) || !Contains(downloadedTypes, f.type) || taken.count(f.name)) continue;
    taken.insert(f.name);
    out.push_back(f);
  }
  return out;
}

std::vector<ResourceData> SelectStale(const std::vector<ResourceData>& list, const std::vector<ResourceData>& present) {
  std::unordered_set<std::string> listed;
  // Names of every group count, even unsafe ones, so a file outside the downloaded groups is not
  // stale while the list names it.
  for (const ResourceData& f : list) listed.insert(f.name);
  std::vector<ResourceData> out;
  for (const ResourceData& p : present)
    if (p.is_download && !listed.count(p.name)) out.push_back(p);
  return out;
}

double TotalBytes(const std::vector<ResourceData>& files) {
  double total = 0;
  for (const ResourceData& f : files) total += static_cast<double>(f.size);
  return total;
}

std::string FormatMegabytes(double bytes) {
  char text[64];
  // The factor is 1/1,048,576; 1,000 bytes therefore print as "0.00".
  std::snprintf(text, sizeof text, "%.2f", bytes * 9.5367431640625e-7);
  return text;
}

std::string FormatPercent(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(value) * 100.0);
  return text;
}

}  // namespace hl::DownloadRules
