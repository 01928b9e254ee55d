#pragma once
// The errand records the server sends: the player's slots (inside the home record) and the places a
// character can be sent to.
#include <cstdint>
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "records/LessonFriendlyData.h"

namespace hl {

struct ErrandRewardDetailData {
  std::string type;
  std::string name;
  std::string thumbnail;
  int32_t quantity = 0;
};

struct ErrandRewardData {
  float lottery = 0;
  std::vector<ErrandRewardDetailData> detail;
};

struct ErrandPlaceData {
  int32_t id = 0;  // sent as "errand_id"
  std::string title;
  std::string description;
  std::string thumbnail_filename;
  std::string background_filename;
  int32_t price_currency = 0;
  int32_t necessary_sec = 0;
  std::vector<ErrandRewardData> rewards;
  std::vector<AnimeData> animation;
};

struct ErrandPlacesData {
  std::vector<ErrandPlaceData> errands;
};

struct ErrandSlotDetailData {
  std::string title;
  bool is_running = false;  // under way, or finished and not yet collected
  bool is_finish = false;
  int64_t start_sec = 0;
  int64_t end_sec = 0;
  int32_t shortening_currency = 0;
  ErrandPlaceData errand;
};

struct ErrandSlotData {
  int32_t slot_no = 0;
  std::string filename;
  std::string animation_filename;
  bool is_lock = false;
  LessonFriendlyData friendly;
  int32_t get_friendly = 0;
  ErrandSlotDetailData status;
};

struct ErrandSlotsData {
  int32_t max = 0;
  int32_t have = 0;
  std::vector<ErrandSlotData> details;  // in display order
};

void FromJson(const Json& j, ErrandRewardDetailData& r);
void FromJson(const Json& j, ErrandRewardData& r);
void FromJson(const Json& j, ErrandPlaceData& r);
void FromJson(const Json& j, ErrandPlacesData& r);
void FromJson(const Json& j, ErrandSlotDetailData& r);
void FromJson(const Json& j, ErrandSlotData& r);
void FromJson(const Json& j, ErrandSlotsData& r);

}  // namespace hl
