/*
 * Lists the downloadable files for the client and finds the file behind a type and name. Both walk
 * roots_ in order, so an earlier root hides the same file in a later one. Nothing is cached: the
 * folders and resources.json are read again for each list, and changes appear without a restart.
 * The overrides affect only the list, not which file Resolve returns.
 */
#include "ContentStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <system_error>

#include "LogText.h"

namespace hlserver {

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string name;
  std::string type;
  int64_t size = 0;
  int64_t version = 0;
};

// Compares whole path components after links and ".." are resolved, so "/data/res-old" is not
// inside "/data/res", as a plain text prefix test would claim. A path that cannot be resolved
// counts as outside.
bool Inside(const fs::path& root, const fs::path& path) {
  std::error_code ec;
  fs::path canonical_root = fs::weakly_canonical(root, ec);
  if (ec) return false;
  fs::path canonical = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto r = canonical_root.begin();
  auto p = canonical.begin();
  for (; r != canonical_root.end(); ++r, ++p) {
    if (p == canonical.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

ContentStore::ContentStore(fs::path content_dir, std::vector<fs::path> extra_roots)
    : content_dir_(std::move(content_dir)) {
  // Must be added first, so that the content folder's own files win over the extra roots.
  roots_.push_back(content_dir_ / "resources");
  for (auto& root : extra_roots) roots_.push_back(std::move(root));
}

bool ContentStore::IsSafeSegment(const std::string& segment) {
  // The leading dot rule excludes "." and ".." as well as hidden files.
  if (segment.empty() || segment.size() > 200 || segment[0] == '.') return false;
  // The ranges are spelled out instead of using isalnum, whose answer depends on the locale.
  for (char c : segment) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<fs::path> ContentStore::Resolve(const std::string& type,
                                              const std::string& name) const {
  if (!IsSafeSegment(type) || !IsSafeSegment(name)) return std::nullopt;
  // A file that fails the tests does not end the search; the next root is still tried.
  for (const fs::path& root : roots_) {
    fs::path path = root / type / name;
    std::error_code ec;
    // A symbolic link inside the content may not point outside it either.
    if (fs::is_regular_file(path, ec) && Inside(root, path)) return path;
  }
  return std::nullopt;
}

Json ContentStore::ResourceList(const std::string& base_url) const {
  // Keyed by name: names are unique within a list, and the first root holding a name wins.
  std::map<std::string, Entry> entries;
  // The map sorts by name, so this keeps the order in which entries were found.
  std::vector<std::string> order;
  for (const fs::path& root : roots_) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    std::vector<fs::path> files;
    for (const auto& type_dir : fs::directory_iterator(root, ec)) {
      std::string type = type_dir.path().filename().string();
      if (!type_dir.is_directory() || !IsSafeSegment(type)) continue;
      for (const auto& file : fs::directory_iterator(type_dir.path(), ec)) {
        if (file.is_regular_file()) files.push_back(file.path());
      }
    }
    // Directory iteration has no fixed order. Sorting keeps the list stable and settles clashes
    // within a root: of "audio/a.bin" and "image/a.bin", the first is listed.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::string name = file.filename().string();
      std::string type = file.parent_path().filename().string();
      if (!IsSafeSegment(name)) {
        std::fprintf(stderr, "heartline-server: not listing %s (unsafe name)\n",
                     LogText(file.string()).c_str());
        continue;
      }
      if (entries.count(name)) continue;
      struct stat info {};
      // A file removed since the scan is left out.
      if (::stat(file.c_str(), &info) != 0) continue;
      // The version is the modification time in seconds: a rewritten file is newer.
      Entry entry{name, type, static_cast<int64_t>(info.st_size),
                  info.st_mtime > 0 ? static_cast<int64_t>(info.st_mtime) : 1};
      entries[name] = entry;
      order.push_back(name);
    }
  }

  std::ifstream overrides_file(content_dir_ / "resources.json", std::ios::binary);
  if (overrides_file) {
    // With exceptions turned off, bad JSON gives a discarded value that fails is_object; the
    // message below is printed and the scanned list is still answered.
    nlohmann::json overrides = nlohmann::json::parse(overrides_file, nullptr, false);
    if (overrides.is_object() && overrides.contains("list") && overrides["list"].is_array()) {
      for (const auto& item : overrides["list"]) {
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) continue;
        std::string name = item["name"].get<std::string>();
        // A name with no file starts with an empty type, size 0 and version 1.
        if (!entries.count(name)) {
          entries[name] = Entry{name, "", 0, 1};
          order.push_back(name);
        }
        Entry& entry = entries[name];
        // Each field is replaced on its own, and one that is absent or of the wrong kind keeps its
        // value: {"name": "a.ogg", "version": 9} changes only the version.
        if (item.contains("type") && item["type"].is_string()) entry.type = item["type"];
        if (item.contains("size") && item["size"].is_number_integer()) entry.size = item["size"];
        if (item.contains("version") && item["version"].is_number_integer()) {
          entry.version = item["version"];
        }
      }
    } else {
      std::fprintf(stderr, "heartline-server: resources.json is not {\"list\": [...]}\n");
    }
  }

  Json list = Json::array();
  for (const std::string& name : order) {
    const Entry& e = entries[name];
    list.push_back(Json{{"name", e.name}, {"type", e.type}, {"size", e.size},
                        {"version", e.version}, {"is_download", true}});
  }
  return Json{{"url", base_url}, {"list", list}};
}

}  // namespace hlserver
