#pragma once
// The local save record and every record nested in it. Field names are the JSON keys, and the
// declaration order is the key order of the stored JSON. A fresh record holds the defaults below.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "engine/Math.h"

namespace hl {

// One named page announced by the server ("agreement", "privacy", "faq", "shikin", "tokusyo").
struct URLData {
  std::string name;
  int32_t ver = 0;
  std::string url;
  bool operator==(const URLData&) const = default;
};

// One content file: downloaded (is_download) or shipped with the application.
struct ResourceData {
  std::string name;
  std::string type;
  int32_t size = 0;
  int64_t version = 0;
  bool is_download = false;
  bool operator==(const ResourceData&) const = default;
};

// A list of content files with the content server's base URL.
struct ResourceDataSet {
  std::string url;
  std::vector<ResourceData> list;
};

// Reminder kinds of the local notifications.
enum class PushNotificationType : int32_t { errand = 0, day1 = 1, ticket_full = 2 };

// One scheduled reminder: its kind and the scheduler's id in decimal.
struct PushData {
  PushNotificationType type = PushNotificationType::errand;
  std::string identifier;
  bool operator==(const PushData&) const = default;
};

// The store service's handle of a product; defined by the store integration.
struct StoreProduct;

// The store purchase in flight. `product` lives in memory only and is never written.
struct PaymentBuyData {
  std::string payment_id;
  std::shared_ptr<StoreProduct> product;
};

struct SkillData {
  int32_t target_value = 0;
  bool operator==(const SkillData&) const = default;
};

struct StoryData {
  int32_t chapter_id = 0;
  int32_t paragraph_id = 0;
  std::string scenario_name;
  bool is_direct = false;
  std::string download_type_name;
  bool use_ticket = false;
  bool is_no_ticket = false;
  bool is_reading = false;
  bool is_pass_valid = false;
  bool is_forced = false;
  bool is_ending = false;
  int32_t mission_id = 0;
  SkillData skill;
  bool operator==(const StoryData&) const = default;
};

struct BacklogData {
  int32_t index = 0;
  std::string name;
  std::string message;
  bool isSelect = false;
  std::string voice_filename;
  bool operator==(const BacklogData&) const = default;
};

struct ScenarioFlagData {
  std::string key;
  std::string value;
  bool operator==(const ScenarioFlagData&) const = default;
};

struct ChoiceData {
  std::string code;
  int32_t num = 0;
  bool operator==(const ChoiceData&) const = default;
};

// The scenario in progress, so that a scenario left midway resumes.
struct CurrentScenarioData {
  StoryData storyData;
  int32_t readLineCnt = 0;
  std::vector<std::string> charaCommands;
  std::vector<std::string> backgroundCommands;
  std::vector<std::string> cutinCommands;
  std::vector<std::string> cutin00Commands;
  std::string bgmName;
  std::vector<BacklogData> backlogDatas;
  std::vector<ScenarioFlagData> flagDatas;
  std::vector<ChoiceData> choiceDatas;
  std::string gotoLabel;
};

// A piece of garbage lying in a lesson room.
struct LessonActiveGabage {
  std::string id;
  int32_t prize_id = 0;
  Vec2 position;  // stored as {"x": .., "y": ..}
};

struct SaveData {
  std::string social_id;
  std::string player_id;
  bool is_first_time = true;
  bool is_first_mypage = true;
  bool is_first_flowchart = true;
  bool is_first_achieve = true;
  bool is_first_album = true;
  bool is_first_lesson = true;
  bool is_first_exchanges = true;
  bool is_first_errand = true;
  bool is_first_selectRoute = true;
  std::vector<URLData> urlDatas;
  std::string downloadBaseUrl;
  std::vector<ResourceData> downloadDatas;
  std::vector<std::string> downloadedTypes;
  float bgm_volume = 0.5f;
  float voice_volume = 0.5f;
  float se_volume = 0.5f;
  bool is_scenario_auto = false;
  bool is_scenario_skip = false;
  bool is_push_notification = false;
  std::vector<PushData> pushDatas;
  bool is_text_show_at_once = true;
  PaymentBuyData paymentBuyData;
  std::vector<PaymentBuyData> paymentRestoreDatas;
  std::vector<std::string> restoredProductIds;
  CurrentScenarioData currentScenarioData;
  int64_t lessonGabageUpdateSec = 0;
  std::vector<LessonActiveGabage> activeGabages;
  // The account has a way back: a transfer code was made or a backup taken since it came to this
  // device. Replacing an account without one loses it for good, so the player is warned first.
  bool is_account_kept = false;
  // Reading options added after the fields above; a record written before them loads the defaults,
  // which read as before.
  float text_speed = 0;             // typing pace: 0 the classic pace (a character every 0.02 s) .. 1 instant
  float auto_wait_sec = 3;          // seconds auto play leaves a fully shown page
  bool is_auto_wait_voice = false;  // auto play also waits for the page's voice line to end
  bool is_skip_read_only = false;   // skip stops at the first page not read before
  bool is_self_voicing = false;     // pages, choices and focused controls are read aloud

  // The compact JSON of the record, every field in declared order.
  std::string ToJsonText() const;
  // Parses a stored JSON text over a fresh record; false (and `out` untouched) when the text is not a
  // JSON object.
  static bool FromJsonText(const std::string& text, SaveData& out);
};

// JSON of each record: reading is lenient (see JsonFields.h), writing keeps the declared order.
void FromJson(const Json& j, URLData& r);
void FromJson(const Json& j, ResourceData& r);
void FromJson(const Json& j, ResourceDataSet& r);
void FromJson(const Json& j, PushData& r);
void FromJson(const Json& j, PaymentBuyData& r);
void FromJson(const Json& j, SkillData& r);
void FromJson(const Json& j, StoryData& r);
void FromJson(const Json& j, BacklogData& r);
void FromJson(const Json& j, ScenarioFlagData& r);
void FromJson(const Json& j, ChoiceData& r);
void FromJson(const Json& j, CurrentScenarioData& r);
void FromJson(const Json& j, Vec2& r);
void FromJson(const Json& j, LessonActiveGabage& r);
void FromJson(const Json& j, SaveData& r);

OrderedJson ToJson(const URLData& r);
OrderedJson ToJson(const ResourceData& r);
OrderedJson ToJson(const ResourceDataSet& r);
OrderedJson ToJson(const PushData& r);
OrderedJson ToJson(const PaymentBuyData& r);
OrderedJson ToJson(const SkillData& r);
OrderedJson ToJson(const StoryData& r);
OrderedJson ToJson(const BacklogData& r);
OrderedJson ToJson(const ScenarioFlagData& r);
OrderedJson ToJson(const ChoiceData& r);
OrderedJson ToJson(const CurrentScenarioData& r);
OrderedJson ToJson(const Vec2& r);
OrderedJson ToJson(const LessonActiveGabage& r);
OrderedJson ToJson(const SaveData& r);

}  // namespace hl
