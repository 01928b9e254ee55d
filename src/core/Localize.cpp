/*
 * Keeps one process-wide text table, filled from JSON and searched through an index from key to
 * position in the entry list. A lookup or a call for the list loads the asset first if nothing is
 * loaded. A failed load also marks the table loaded, so the asset is not tried again until Clear.
 * References handed out into the table last until the next load or Clear.
 */
#include "core/Localize.h"

#include "core/Debug.h"
#include "engine/Platform.h"

namespace hl {

namespace {

struct Table {
  bool loaded = false;
  std::vector<LocalizeData> items;
  std::unordered_map<std::string, size_t> firstIndex;  // key -> first entry in table order
};

Table& TheTable() {
  static Table t;
  return t;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that contains `from` cannot loop. `from`
  // must not be empty.
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
    s.replace(pos, from.size(), to);
}

}  // namespace

void FromJson(const Json& j, LocalizeData& r) {
  if (!j.is_object()) return;
  auto k = j.find("key");
  if (k != j.end() && k->is_string()) r.key = k->get<std::string>();
  ReadField(j, "English", r.English);
  ReadField(j, "Japanese", r.Japanese);
  ReplaceAll(r.English, "<br>", "\n");
}

void FromJson(const Json& j, LocalizeDataList& r) { ReadField(j, "item", r.item); }

bool Localize::LoadFromText(const std::string& json) {
  Json j = ParseJson(json);
  if (!j.is_object()) return false;
  LocalizeDataList list;
  FromJson(j, list);
  Table& t = TheTable();
  // Reached after parsing succeeded, so a rejected text leaves the old table in place.
  t.items = std::move(list.item);
  t.firstIndex.clear();
  for (size_t i = 0; i < t.items.size(); ++i)
    if (t.items[i].key) t.firstIndex.emplace(*t.items[i].key, i);  // emplace keeps the first
  t.loaded = true;
  return true;
}

const std::vector<LocalizeData>& Localize::Items() {
  GetText("");
  return TheTable().items;
}

void Localize::Clear() { TheTable() = Table{}; }

const std::string& Localize::GetText(const std::string& key) {
  static const std::string empty;
  Table& t = TheTable();
  if (!t.loaded) {
    std::string text;
    if (!Platform::ReadTextAsset("LocalizeText", text) || !LoadFromText(text)) {
      // The table ships with the application; without it every text is empty.
      Debug::LogError("LocalizeText could not be read");
      t.loaded = true;
    }
  }
  auto it = t.firstIndex.find(key);
  return it == t.firstIndex.end() ? empty : t.items[it->second].English;
}

}  // namespace hl
