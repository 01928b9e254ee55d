#pragma once
// The "LocalizeText" table: every text shown to the player, by key. The English text is what every
// player sees; the device language plays no part.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/JsonFields.h"

namespace hl {

struct LocalizeData {
  std::optional<std::string> key;  // an entry without a key never matches
  std::string English;             // "<br>" already turned into "\n"
  std::string Japanese;            // read, never shown
};

struct LocalizeDataList {
  std::vector<LocalizeData> item;
};

void FromJson(const Json& j, LocalizeData& r);
void FromJson(const Json& j, LocalizeDataList& r);

class Localize {
 public:
  // The English text of the first entry with this key, or "" when there is none. Loads the
  // "LocalizeText" asset on first use.
  static const std::string& GetText(const std::string& key);
  // Replaces the table with a parsed JSON text (the asset, or a table given by a test).
  static bool LoadFromText(const std::string& json);
  static const std::vector<LocalizeData>& Items();
  // Forgets the table; the next lookup reads the asset again.
  static void Clear();
};

}  // namespace hl
