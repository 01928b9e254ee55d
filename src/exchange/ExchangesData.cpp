/*
 * Reads the exchange screen's records from JSON and converts between its time values and text.
 * Date fields stay as text in the records; the screen and its tiles parse them with
 * ParseLocalDateTime when they need a moment to compare with now.
 */
#include "exchange/ExchangesData.h"

#include <cstdio>

namespace hl {

void FromJson(const Json& j, ExchangeSettingData& r) {
  ReadField(j, "character_filename", r.character_filename);
  ReadField(j, "background_filename", r.background_filename);
  ReadField(j, "talk_list", r.talk_list);
}

void FromJson(const Json& j, ExchangeBonusData& r) {
  ReadField(j, "exchange_bonus_id", r.exchange_bonus_id);
  ReadField(j, "bonus_id", r.bonus_id);
  ReadField(j, "required_quantity", r.required_quantity);
  ReadField(j, "exchangeable_quantity", r.exchangeable_quantity);
  ReadField(j, "reset_days", r.reset_days);
  ReadField(j, "next_reset_at", r.next_reset_at);
  ReadField(j, "thumbnail_filename", r.thumbnail_filename);
  ReadField(j, "title", r.title);
  ReadField(j, "description", r.description);
  ReadField(j, "is_lock", r.is_lock);
  ReadField(j, "unlock_description", r.unlock_description);
}

void FromJson(const Json& j, ExchangeData& r) {
  ReadField(j, "exchange_id", r.exchange_id);
  ReadField(j, "tab_on_filename", r.tab_on_filename);
  ReadField(j, "tab_off_filename", r.tab_off_filename);
  ReadField(j, "sort_order", r.sort_order);
  ReadField(j, "started_at", r.started_at);
  ReadField(j, "ended_at", r.ended_at);
  ReadField(j, "is_display_ended_at", r.is_display_ended_at);
  ReadField(j, "bonuses", r.bonuses);
}

void FromJson(const Json& j, ExchangesData& r) {
  ReadField(j, "setting", r.setting);
  ReadField(j, "exchange", r.exchange);
}

std::optional<DateTime> ParseLocalDateTime(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char sep1 = 0, sep2 = 0;
  int used = 0;
  // %n stores how many characters the date took and is not counted in the result, so a full date
  // gives 5.
  if (std::sscanf(text.c_str(), " %4d%c%2d%c%2d%n", &y, &sep1, &mo, &sep2, &d, &used) != 5) return std::nullopt;
  // Both separators must match: "2026/12-31" is refused.
  if (sep1 != sep2 || (sep1 != '/' && sep1 != '-')) return std::nullopt;
  std::string rest = text.substr(static_cast<size_t>(used));
  size_t at = rest.find_first_not_of(" T");
  // With nothing after the date the time stays at midnight.
  if (at != std::string::npos) {
    rest = rest.substr(at);
    int got = std::sscanf(rest.c_str(), "%2d:%2d:%2d", &h, &mi, &s);
    // Hours and minutes are required; "23:59" gives 2 and leaves the seconds at 0.
    if (got < 2) return std::nullopt;
  }
  // Second 60 is let through, as in a leap second.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) {
    return std::nullopt;
  }
  return DateTime::FromFields(y, mo, d, h, mi, s, DateTimeKind::Local);
}

std::string FormatPeriodLeft(TimeSpan left) {
  int64_t total = left.milliseconds / 1000;
  // A time already past reads as "00:00".
  if (total < 0) total = 0;
  // 279900 seconds is 3 days, 5 hours and 45 minutes, giving "03d 05:45". Seconds are dropped, so
  // 59 seconds also reads "00:00".
  int64_t days = total / 86400;
  int64_t hours = total / 3600 % 24;
  int64_t minutes = total / 60 % 60;
  char buffer[48];
  if (days >= 1) {
    std::snprintf(buffer, sizeof buffer, "%02lldd %02lld:%02lld", static_cast<long long>(days),
                  static_cast<long long>(hours), static_cast<long long>(minutes));
  } else {
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes));
  }
  return buffer;
}

}  // namespace hl
