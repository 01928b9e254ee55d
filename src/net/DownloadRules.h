#pragma once
// What the download screens fetch, delete and show, as plain functions of the lists involved.
#include <string>
#include <vector>

#include "core/SaveData.h"

namespace hl::DownloadRules {

// The files of `list` to fetch for `type` (empty: the groups in `downloadedTypes`), in list order:
// missing from `present` or older there than the list says; only safe names and groups, each name once.
std::vector<ResourceData> SelectDownloads(const std::vector<ResourceData>& list, const std::string& type,
                                          const std::vector<ResourceData>& present,
                                          const std::vector<std::string>& downloadedTypes);
// Every file of `list` in a group of `downloadedTypes`, whatever is present (safe names only, each once).
std::vector<ResourceData> SelectGroups(const std::vector<ResourceData>& list,
                                       const std::vector<std::string>& downloadedTypes);
// Downloaded files (is_download) that `list` no longer names.
std::vector<ResourceData> SelectStale(const std::vector<ResourceData>& list, const std::vector<ResourceData>& present);
// The sum of the sizes.
double TotalBytes(const std::vector<ResourceData>& files);
// "{data1}" of the size alert: megabytes with two decimals (1,572,864 bytes: "1.50").
std::string FormatMegabytes(double bytes);
// The percentage shown with the progress: 0.4567 -> "45.67%".
std::string FormatPercent(float value);

}  // namespace hl::DownloadRules
