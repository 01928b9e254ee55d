#pragma once
// The records of the exchange screen ("api/exchange/init.json"), and the reading of its date texts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/JsonFields.h"

namespace hl {

struct ExchangeSettingData {
  std::string character_filename;
  std::string background_filename;
  std::string talk_list;  // shown as given
};

struct ExchangeBonusData {
  int32_t exchange_bonus_id = 0;
  int32_t bonus_id = 0;
  int32_t required_quantity = 0;      // fragments per exchange
  int32_t exchangeable_quantity = 0;  // exchanges still allowed
  int32_t reset_days = 0;             // 0: the allowance never renews
  std::string next_reset_at;          // local date and time text
  std::string thumbnail_filename;
  std::string title;
  std::string description;
  bool is_lock = false;
  std::string unlock_description;
};

struct ExchangeData {
  int32_t exchange_id = 0;
  std::string tab_on_filename, tab_off_filename;
  int32_t sort_order = 0;
  std::string started_at;
  std::string ended_at;  // local date and time text; empty: the period does not end
  bool is_display_ended_at = false;
  std::vector<ExchangeBonusData> bonuses;
};

struct ExchangesData {
  ExchangeSettingData setting;
  std::vector<ExchangeData> exchange;
};

void FromJson(const Json& j, ExchangeSettingData& r);
void FromJson(const Json& j, ExchangeBonusData& r);
void FromJson(const Json& j, ExchangeData& r);
void FromJson(const Json& j, ExchangesData& r);

// A date and time text read in the device's local time zone: "2026/12/31 23:59:59", also with "-"
// between the date's parts, a "T" before the time, without seconds, or a date alone. None when the
// text is empty or not a date.
std::optional<DateTime> ParseLocalDateTime(const std::string& text);

// The period countdown: "03d 07:45" from a day on, "07:45" below; hours and minutes, two digits.
std::string FormatPeriodLeft(TimeSpan left);

}  // namespace hl
