// The resource list as the content server sends it, and the download rules over it: which files to
// fetch, which groups to fetch again, which kept files are stale. Whatever the list says, only safe
// names are chosen, each once.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "core/SaveData.h"
#include "net/DownloadRules.h"
#include "net/Envelope.h"
#include "net/ResourceName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  hl::SystemData<hl::ResourceDataSet> envelope;
  hl::ReadEnvelope(hl::ResponseFacts{false, 200, body}, true, envelope);
  const auto& list = envelope.data.list;
  // What the player has: every other file of the list, as downloaded.
  std::vector<hl::ResourceData> present;
  for (size_t i = 0; i < list.size(); i += 2) {
    hl::ResourceData r = list[i];
    r.is_download = true;
    present.push_back(r);
  }
  std::vector<std::string> groups;
  for (const auto& r : list) groups.push_back(r.type);
  for (const auto& chosen : {hl::DownloadRules::SelectDownloads(list, "", present, groups),
                             hl::DownloadRules::SelectDownloads(list, list.empty() ? "" : list[0].type, present, groups),
                             hl::DownloadRules::SelectGroups(list, groups)}) {
    std::set<std::string> names;
    for (const auto& r : chosen) {
      if (!hl::ResourceName::IsSafe(r)) std::abort();
      if (!names.insert(r.type + "/" + r.name).second) std::abort();
    }
  }
  hl::DownloadRules::SelectStale(list, present);
  hl::DownloadRules::TotalBytes(list);
  return 0;
}
