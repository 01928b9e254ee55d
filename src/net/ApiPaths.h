#pragma once
// Every endpoint of the game server in one place: its path (appended to the base URL as it stands),
// its method and form fields, and the record its answer carries as "data". Screens pass these to
// WebManager::Call, so a path and the type it answers cannot drift apart:
//
//   WebManager::Instance()->Call(ApiPaths::MypageInit, [this](const MypageData& d) { ... });
//   WebManager::Instance()->Call(ApiPaths::StoryChapter, callback, {{"chapter_id", "3"}});
//
// The records of the feature screens are declared here and defined by their own subsystem (each a
// struct in namespace hl with FromJson(const Json&, Record&)); a caller includes the full definition.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace hl {

// Defined by the application core (core/SaveData.h).
struct URLData;
struct ResourceDataSet;
struct PaymentBuyData;
// Defined in net/PlayerData.h.
struct PlayerData;
struct PlayerCreateData;
// Defined by the feature subsystems.
struct DataTransferCodeData;
struct MypageData;
struct FlowchartData;
struct ScriptData;
struct ShopsData;
struct EarlyClearData;
struct LessonData;
struct LessonFeverStartData;
struct ErrandPlacesData;
struct ExchangesData;
struct AlbumsData;
struct AchievesData;

// A GET endpoint answering a T.
template <class T>
struct ApiGet {
  using Record = T;
  const char* path;
};

// A POST endpoint answering a T, with the names of the form fields it reads (a request sends the
// fields it needs of these, in the caller's order).
template <class T, size_t N>
struct ApiPost {
  using Record = T;
  const char* path;
  std::array<const char*, N> fields;

  bool Accepts(std::string_view field) const {
    for (const char* f : fields)
      if (field == f) return true;
    return false;
  }
};

namespace ApiPaths {

// Title and account.
inline constexpr ApiGet<std::vector<URLData>> ResourceInit{"api/resource/init.json"};
inline constexpr ApiGet<PlayerCreateData> PlayerInit{"api/player/init.json"};
inline constexpr ApiGet<PlayerData> PlayerCreate{"api/player/create.json"};
inline constexpr ApiGet<ResourceDataSet> ResourceList{"api/resource/list.json"};
inline constexpr ApiGet<DataTransferCodeData> PlayerToken{"api/player/token.json"};
inline constexpr ApiPost<PlayerCreateData, 1> PlayerTakeover{"api/player/takeover.json", {"token"}};
// The installation's push token, kept by the server for the account.
inline constexpr ApiPost<PlayerData, 1> PlayerPushToken{"api/player/push_token.json", {"token"}};
inline constexpr ApiPost<PlayerData, 2> PlayerRename{"api/player/rename.json", {"firstname", "nickname"}};

// Home and story.
inline constexpr ApiGet<MypageData> MypageInit{"api/mypage/init.json"};
inline constexpr ApiGet<FlowchartData> StoryFlowchart{"api/story/flowchart.json"};
inline constexpr ApiPost<MypageData, 1> StoryChapter{"api/story/chapter.json", {"chapter_id"}};
inline constexpr ApiGet<ScriptData> StoryStart{"api/story/start.json"};
// "goto" only after a "start/" jump in the script.
inline constexpr ApiPost<MypageData, 3> StoryEnd{"api/story/end.json", {"flags", "choice", "goto"}};
inline constexpr ApiPost<ScriptData, 1> StoryGet{"api/story/get.json", {"paragraph_id"}};
inline constexpr ApiGet<ShopsData> ShopTicket{"api/shop/ticket.json"};
inline constexpr ApiGet<std::vector<EarlyClearData>> EarlyList{"api/early/list.json"};

// Lesson.
inline constexpr ApiGet<LessonData> LessonInit{"api/lesson/init.json"};
// "garbage_id" names the item, so a repeated report of one pickup is paid once.
inline constexpr ApiPost<LessonData, 3> LessonPickup{"api/lesson/pickup.json",
                                                    {"prize_id", "character_id", "garbage_id"}};
inline constexpr ApiGet<LessonFeverStartData> LessonFever{"api/lesson/fever.json"};
inline constexpr ApiGet<LessonData> LessonAdsense{"api/lesson/adsense.json"};
inline constexpr ApiGet<ShopsData> ShopLessonRecast{"api/shop/lesson_recast.json"};

// Errands.
inline constexpr ApiGet<MypageData> ErrandSlots{"api/errand/slots.json"};
inline constexpr ApiGet<ErrandPlacesData> ErrandList{"api/errand/list.json"};
inline constexpr ApiPost<MypageData, 2> ErrandStart{"api/errand/start.json", {"slot_no", "errand_id"}};
inline constexpr ApiPost<MypageData, 1> ErrandFinish{"api/errand/finish.json", {"slot_no"}};
inline constexpr ApiGet<ShopsData> ShopErrandSlots{"api/shop/errand_slots.json"};

// Shop and payments.
inline constexpr ApiGet<ShopsData> ShopList{"api/shop/list.json"};
inline constexpr ApiPost<PaymentBuyData, 1> PaymentBuy{"api/payment/buy.json", {"currency_id"}};
inline constexpr ApiPost<PlayerData, 3> PaymentCallback{"api/payment/callback.json",
                                                        {"status", "paymentId", "receipt"}};
inline constexpr ApiPost<PlayerData, 1> PaymentRestore{"api/payment/restore.json", {"receipt"}};
inline constexpr ApiPost<PlayerData, 2> ShopBuy{"api/shop/buy.json", {"product_id", "amount"}};

// Exchanges, album, achievements.
inline constexpr ApiGet<ExchangesData> ExchangeInit{"api/exchange/init.json"};
inline constexpr ApiPost<PlayerData, 2> ExchangeBuy{"api/exchange/buy.json",
                                                    {"exchange_bonus_id", "exchange_quantity"}};
inline constexpr ApiGet<AlbumsData> AlbumList{"api/album/list.json"};
inline constexpr ApiGet<AchievesData> AchievementTabs{"api/achievement/tabs.json"};
inline constexpr ApiPost<AchievesData, 1> AchievementReceive{"api/achievement/receive.json", {"condition_id"}};

}  // namespace ApiPaths

}  // namespace hl
