#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace hlserver {

// Checked reading of the content tables (story, errand, exchange, album, achievement): each fault
// names the file and the place, so a writer sees at once what to fix. Throws std::runtime_error.
namespace TableReader {

// The parsed file; none (null) when `optional` and the file does not exist.
nlohmann::json LoadFile(const std::filesystem::path& file, bool optional);

[[noreturn]] void Fail(const std::string& where, const std::string& what);
// A field of an object; null when absent.
const nlohmann::json& Field(const nlohmann::json& object, const char* key, const std::string& where);
std::string Text(const nlohmann::json& object, const char* key, const std::string& where,
                 const std::string& fallback = "");
int Int(const nlohmann::json& object, const char* key, const std::string& where, int fallback = 0);
bool Bool(const nlohmann::json& object, const char* key, const std::string& where,
          bool fallback = false);
// A list field; an empty list when absent.
const nlohmann::json& List(const nlohmann::json& object, const char* key, const std::string& where);
// Calls read(item, place) for each item of `list`, its place being `where` + "[index]".
template <class F>
void Each(const nlohmann::json& list, const std::string& where, F&& read) {
  for (size_t i = 0; i < list.size(); ++i) read(list[i], where + "[" + std::to_string(i) + "]");
}
// Fails with `what` unless `id` is above 0 and not yet in `used`; then records it.
void UniqueId(std::set<int>& used, int id, const std::string& where, const std::string& what);

}  // namespace TableReader

// Credits one reward line to the player; false for a type the server does not know.
struct Player;
bool GrantReward(Player& player, const std::string& type, int quantity);
bool KnownRewardType(const std::string& type);

}  // namespace hlserver
