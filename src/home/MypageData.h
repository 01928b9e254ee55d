#pragma once
// The home record ("api/mypage/init.json"). The last one received is the client's shared cache of the
// player (MypageViewController::mypageData); other answers replace single members of it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "core/SaveData.h"
#include "records/BonusData.h"
#include "records/EarlyClearData.h"
#include "records/ErrandRecords.h"
#include "net/PlayerData.h"

namespace hl {

struct AlbumStatusData {
  int32_t total = 0;  // album items
  int32_t open = 0;   // of them unlocked
};

struct MypageData {
  PlayerData player;
  std::string character_image_filepath;  // empty: no character
  std::string background_image_filepath;
  std::string bgm_filepath;
  EarlyClearData early;
  StoryData current_story;
  bool is_ending = false;
  ErrandSlotsData errand_slots;
  int32_t achieve_badge = 0;  // claimable achievements
  int32_t news_count = 0;     // unread news
  bool is_album_lock = false;
  bool is_errand_lock = false;
  bool is_flowchart_lock = false;
  std::optional<AlbumStatusData> album_status;  // absent until a record carries it
  std::vector<BonusData> bonuses;
};

void FromJson(const Json& j, AlbumStatusData& r);
void FromJson(const Json& j, MypageData& r);

}  // namespace hl
