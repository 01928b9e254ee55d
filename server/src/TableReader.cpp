/*
 * Reads content-table JSON and credits rewards to a player. LoadFile parses a file, then Text,
 * Int, Bool and List each go through Field, which turns a missing key into null, so that null
 * means "use the fallback" and a value of the wrong kind ends in Fail. The reward functions at the
 * end share one set of type names, and each credited amount passes through Credit.
 */
#include "TableReader.h"

#include <climits>
#include <fstream>
#include <stdexcept>

#include "Player.h"

namespace hlserver {

using nlohmann::json;

json TableReader::LoadFile(const std::filesystem::path& file, bool optional) {
  // With `optional` a missing file gives JSON null, not an empty object, and Field refuses null as
  // "must be an object", so the caller has to test for it first.
  if (optional && !std::filesystem::exists(file)) return nullptr;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    // Parser errors are rethrown with the file path, as the parser reads a stream and knows no
    // name.
    throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
  }
}

void TableReader::Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

const json& TableReader::Field(const json& object, const char* key, const std::string& where) {
  // Static because a reference to it is returned; otherwise the reference would outlive the null.
  // A found value is likewise a reference into `object`, which must stay alive.
  static const json kNull;
  if (!object.is_object()) Fail(where, "must be an object");
  auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::string TableReader::Text(const json& object, const char* key, const std::string& where,
                              const std::string& fallback) {
  const json& value = Field(object, key, where);
  if (value.is_null()) return fallback;
  if (!value.is_string()) Fail(where, std::string("\"") + key + "\" must be text");
  return value.get<std::string>();
}

int TableReader::Int(const json& object, const char* key, const std::string& where, int fallback) {
  const json& value = Field(object, key, where);
  if (value.is_null()) return fallback;
  // A number written as 2.0 is refused too, since the parser stores it as floating point.
  if (!value.is_number_integer()) Fail(where, std::string("\"") + key + "\" must be a whole number");
  return value.get<int>();
}

bool TableReader::Bool(const json& object, const char* key, const std::string& where,
                       bool fallback) {
  const json& value = Field(object, key, where);
  if (value.is_null()) return fallback;
  if (!value.is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
  return value.get<bool>();
}

const json& TableReader::List(const json& object, const char* key, const std::string& where) {
  static const json kEmpty = json::array();
  const json& value = Field(object, key, where);
  if (value.is_null()) return kEmpty;
  if (!value.is_array()) Fail(where, std::string("\"") + key + "\" must be a list");
  return value;
}

void TableReader::UniqueId(std::set<int>& used, int id, const std::string& where, const std::string& what) {
  // The range is tested first, so a refused 0 or negative id is never recorded. An absent id read
  // with Int's default of 0 fails here as well.
  if (id <= 0 || !used.insert(id).second) Fail(where, what);
}

namespace {
// Adds in 64 bits because int overflow is undefined, then clamps to 0..INT_MAX: 2147483640 + 10
// gives 2147483647, and 5 + -8 gives 0.
int Credit(int base, int amount) {
  int64_t sum = static_cast<int64_t>(base) + amount;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < 0) return 0;
  return static_cast<int>(sum);
}
}  // namespace

// Must list the same types as GrantReward, or a type could count as known and still not be
// credited.
bool KnownRewardType(const std::string& type) {
  return type == "free_currency" || type == "add_ticket" || type == "fragment" || type == "gold" ||
         type == "skill" || type == "errand_ticket";
}

bool GrantReward(Player& player, const std::string& type, int quantity) {
  if (type == "free_currency") {
    player.free_currency = Credit(player.free_currency, quantity);
  } else if (type == "add_ticket") {
    player.add_ticket = Credit(player.add_ticket, quantity);
  } else if (type == "fragment") {
    player.fragment = Credit(player.fragment, quantity);
  } else if (type == "gold") {
    player.gold = Credit(player.gold, quantity);
  } else if (type == "skill") {
    player.skill = Credit(player.skill, quantity);
  } else if (type == "errand_ticket") {
    player.errand_ticket = Credit(player.errand_ticket, quantity);
  } else {
    // Nothing has been changed on the player at this point.
    return false;
  }
  return true;
}

}  // namespace hlserver
