#pragma once
// The lesson record ("api/lesson/init.json", also the answer of a pickup and of the advertisement
// reward): the rooms with their characters, the garbage rules and kinds, and the fever gauge.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "net/PlayerData.h"
#include "records/LessonFriendlyData.h"

namespace hl {

struct LessonFeverData {
  int32_t status = 0;  // 0 charging (or full), 1 on, 2 interval
  int32_t fever = 0;
  int32_t fever_max = 0;
  int32_t fever_sec = 0;          // length of a full fever (scale of the draining gauge)
  int64_t fever_end_sec = 0;      // Unix time the running fever ends
  int64_t fever_recast_sec = 0;   // Unix time the interval ends
  int32_t shortening_currency = 0;
};

struct LessonFeverStartData {
  LessonFeverData fever;
  int64_t server_time = 0;
};

struct LessonGabageMasterData {
  int32_t prize_id = 0;
  int32_t weight = 0;
  std::string text;
  std::string garbage_image;
  std::string item_image;
  int32_t friendly_value = 0;
};

struct LessonRoomData {
  std::string room_name;
  int32_t character_id = 0;
  std::string icon_filename;
  std::string background_filename;
  LessonFriendlyData friendly;
  std::vector<AnimeData> animation;
};

struct LessonRoomsData {
  int32_t max = 0;
  int32_t have = 0;
  int32_t garbage_max = 0;
  int32_t garbage_sec = 0;
  std::vector<LessonRoomData> details;
  std::vector<AnimeData> animation;  // the player's own character
};

struct LessonData {
  LessonRoomsData lesson_rooms;
  bool has_lesson_rooms = false;  // the answer carried "lesson_rooms"
  LessonFeverData fever;
  std::vector<LessonGabageMasterData> garbage_master;
  // Our server also sends its clock (garbage and fever times are counted on it) and the player
  // after a pickup has paid its prize.
  int64_t server_time = 0;
  std::optional<PlayerData> player;
};

void FromJson(const Json& j, LessonFeverData& r);
void FromJson(const Json& j, LessonFeverStartData& r);
void FromJson(const Json& j, LessonGabageMasterData& r);
void FromJson(const Json& j, LessonRoomData& r);
void FromJson(const Json& j, LessonRoomsData& r);
void FromJson(const Json& j, LessonData& r);

}  // namespace hl
