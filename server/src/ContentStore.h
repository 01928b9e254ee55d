#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Json.h"

namespace hlserver {

// The downloadable content: files laid out as <root>/<type>/<name>, where the first root is
// <content>/resources and the others come from --resources. <content>/resources.json may
// override an entry's version or size, or add entries that have no file (for tests of what a
// client does with a bad list).
class ContentStore {
 public:
  ContentStore(std::filesystem::path content_dir, std::vector<std::filesystem::path> extra_roots);

  // ResourceDataSet: {"url": base, "list": [ResourceData...]}.
  Json ResourceList(const std::string& base_url) const;

  // The file for type/name, or none when either is unsafe or no root holds it.
  std::optional<std::filesystem::path> Resolve(const std::string& type,
                                               const std::string& name) const;

  // A single path segment made only of letters, digits, ".", "_" and "-", not starting with
  // ".": it can neither leave its folder nor change a URL's path.
  static bool IsSafeSegment(const std::string& segment);

 private:
  std::filesystem::path content_dir_;
  std::vector<std::filesystem::path> roots_;
};

}  // namespace hlserver
