/*
 * Lets players trade fragments for rewards, with a limit on each item per time window. The
 * constructor loads the periods and items, List shows them with what is left, and Buy checks and
 * carries out one exchange. Both find the count through CountWindow and Used, so the list and the
 * purchase agree. Windows are numbered from the clock, so an allowance renews by itself when the
 * number changes and no job has to reset it.
 */
#include "ExchangeService.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <set>

#include "ApiError.h"
#include "TableReader.h"

namespace hlserver {

namespace {

constexpr int64_t kDaySeconds = 24 * 60 * 60;

// Returns 0 for anything but a whole positive int: "12x" stops before the end, and a number too
// large reports an error. Item ids are above 0, so 0 matches no item.
int ParseId(const std::string& text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0) return 0;
  return value;
}

}  // namespace

ExchangeService::ExchangeService(Database& db, PlayerStore& store, PlayerStats& stats,
                                 const std::filesystem::path& table)
    : db_(db), store_(store), stats_(stats) {
  db_.Exec(R"SQL(
CREATE TABLE IF NOT EXISTS exchange_counts (
  player INTEGER NOT NULL REFERENCES players(id),
  exchange_bonus_id INTEGER NOT NULL,
  window INTEGER NOT NULL,
  used INTEGER NOT NULL,
  PRIMARY KEY (player, exchange_bonus_id, window)
);
)SQL");
  // Blank values are set first so that "setting" has its keys even when the table or its setting
  // is absent.
  setting_ = Json{{"character_filename", ""}, {"background_filename", ""}, {"talk_list", ""}};
  nlohmann::json file = TableReader::LoadFile(table, true);
  // Without a table there are no periods: List answers an empty exchange and Buy refuses every id.
  if (file.is_null()) return;
  const std::string name = table.filename().string();
  const nlohmann::json& setting = TableReader::Field(file, "setting", name);
  if (!setting.is_null()) {
    setting_ = Json{{"character_filename", TableReader::Text(setting, "character_filename", name)},
                    {"background_filename", TableReader::Text(setting, "background_filename", name)},
                    {"talk_list", TableReader::Text(setting, "talk_list", name)}};
  }
  // Shared by all periods, because Buy looks an item up by its id alone and the counts are stored
  // under that id. One id in two periods would mix their counts.
  std::set<int> ids;
  for (const nlohmann::json& p : TableReader::List(file, "periods", name)) {
    ExchangePeriod period;
    std::string where = name + ": period " + std::to_string(periods_.size() + 1);
    period.exchange_id = TableReader::Int(p, "exchange_id", where);
    period.tab_on_filename = TableReader::Text(p, "tab_on_filename", where);
    period.tab_off_filename = TableReader::Text(p, "tab_off_filename", where);
    period.period_days = TableReader::Int(p, "period_days", where);
    period.display_end = TableReader::Bool(p, "display_end", where, period.period_days > 0);
    if (period.period_days < 0) TableReader::Fail(where, "\"period_days\" cannot be negative");
    for (const nlohmann::json& b : TableReader::List(p, "bonuses", where)) {
      ExchangeItem item;
      item.exchange_bonus_id = TableReader::Int(b, "exchange_bonus_id", where);
      std::string at = where + ": item " + std::to_string(item.exchange_bonus_id);
      TableReader::UniqueId(ids, item.exchange_bonus_id, at, "needs an \"exchange_bonus_id\" of its own above 0");
      item.bonus_id = TableReader::Int(b, "bonus_id", at);
      item.title = TableReader::Text(b, "title", at);
      item.description = TableReader::Text(b, "description", at);
      item.thumbnail = TableReader::Text(b, "thumbnail", at);
      item.required_quantity = TableReader::Int(b, "required_quantity", at);
      item.limit = TableReader::Int(b, "limit", at);
      item.reset_days = TableReader::Int(b, "reset_days", at);
      item.reward_type = TableReader::Text(b, "reward_type", at);
      item.reward_quantity = TableReader::Int(b, "reward_quantity", at);
      item.lock_chapter_id = TableReader::Int(b, "lock_chapter_id", at);
      item.unlock_description = TableReader::Text(b, "unlock_description", at);
      if (item.required_quantity <= 0) TableReader::Fail(at, "\"required_quantity\" must be above 0");
      if (item.limit <= 0) TableReader::Fail(at, "\"limit\" must be above 0");
      if (item.reset_days < 0) TableReader::Fail(at, "\"reset_days\" cannot be negative");
      // Checked at load because Buy takes the fragments before it grants the reward, so an
      // unusable reward must not get that far.
      if (!KnownRewardType(item.reward_type) || item.reward_quantity <= 0) {
        TableReader::Fail(at, "needs a known \"reward_type\" and a \"reward_quantity\" above 0");
      }
      period.items.push_back(item);
    }
    periods_.push_back(period);
  }
}

// Formats in the server's local time zone, whereas the windows themselves are cut in UTC.
std::string ExchangeService::LocalText(int64_t unix_time) {
  std::time_t t = static_cast<std::time_t>(unix_time);
  std::tm fields{};
  localtime_r(&t, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &fields);
  return text;
}

// Numbers the windows from the Unix epoch: with 7 days the span is 604800 seconds, so time 1000000
// falls in window 1. A length of 0 days puts all times in window 0, and one-day windows change at
// midnight UTC.
int64_t ExchangeService::WindowOf(int64_t now, int days) {
  if (days <= 0) return 0;
  int64_t span = days * kDaySeconds;
  // Division truncates toward zero, so negative times need the shift to round down: -1 gives -1
  // instead of sharing window 0.
  return now >= 0 ? now / span : (now - span + 1) / span;
}

// The end is the first second of the next window: window 1 of 7 days ends at 2 * 7 * 86400 =
// 1209600. A result of 0 stands for no end.
int64_t ExchangeService::WindowEnd(int64_t window, int days) {
  return days <= 0 ? 0 : (window + 1) * days * kDaySeconds;
}

// The window number depends on the length in days, so changing reset_days or period_days in the
// table moves players to other counts: day 20000 is window 20000 for 1 day but 2857 for 7 days.
int64_t ExchangeService::CountWindow(const ExchangePeriod& period, const ExchangeItem& item,
                                     int64_t now) const {
  // An allowance that renews counts per renewal; one that does not, per run of its period (a
  // period that starts again offers its items again).
  if (item.reset_days > 0) return WindowOf(now, item.reset_days);
  // If the period has no length either, this is always window 0 and the limit holds for good.
  return WindowOf(now, period.period_days);
}

// No row means nothing was exchanged in this window yet, so a new window starts from 0.
int ExchangeService::Used(int64_t player_row, int bonus_id, int64_t window) {
  Statement query(db_.Handle(),
                  "SELECT used FROM exchange_counts WHERE player = ?1 AND exchange_bonus_id = ?2 "
                  "AND window = ?3");
  query.Bind(1, player_row).Bind(2, static_cast<int64_t>(bonus_id)).Bind(3, window);
  return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

Json ExchangeService::List(const Player& player, int64_t now) {
  Progress progress = store_.LoadProgress(player.row);
  Json exchange = Json::array();
  int order = 0;
  for (const ExchangePeriod& period : periods_) {
    int64_t window = WindowOf(now, period.period_days);
    Json bonuses = Json::array();
    for (const ExchangeItem& item : period.items) {
      int64_t counted = CountWindow(period, item, now);
      // Goes negative when the limit was lowered after use: 5 used of a limit now 3 gives -2,
      // which is shown as 0.
      int left = item.limit - Used(player.row, item.exchange_bonus_id, counted);
      // A lock_chapter_id of 0 means the item has no lock; otherwise the chapter must be among the
      // player's cleared ones.
      bool locked = item.lock_chapter_id != 0 &&
                    progress.chapters_cleared.count(item.lock_chapter_id) == 0;
      bonuses.push_back(Json{
          {"exchange_bonus_id", item.exchange_bonus_id},
          {"bonus_id", item.bonus_id},
          {"required_quantity", item.required_quantity},
          {"exchangeable_quantity", left < 0 ? 0 : left},
          {"reset_days", item.reset_days},
          {"next_reset_at", item.reset_days > 0
                                ? LocalText(WindowEnd(counted, item.reset_days))
                                : ""},
          {"thumbnail_filename", item.thumbnail},
          {"title", item.title},
          {"description", item.description},
          {"is_lock", locked},
          {"unlock_description", item.unlock_description},
      });
    }
    // A period of 0 days runs without end, so its dates are blank and the end is not displayed.
    bool ends = period.period_days > 0;
    exchange.push_back(Json{
        {"exchange_id", period.exchange_id},
        {"tab_on_filename", period.tab_on_filename},
        {"tab_off_filename", period.tab_off_filename},
        {"sort_order", ++order},
        {"started_at", ends ? LocalText(window * period.period_days * kDaySeconds) : ""},
        {"ended_at", ends ? LocalText(WindowEnd(window, period.period_days)) : ""},
        {"is_display_ended_at", ends && period.display_end},
        {"bonuses", bonuses},
    });
  }
  return Json{{"setting", setting_}, {"exchange", exchange}};
}

// All checks come before the first change, so a refused exchange takes no fragments and uses no
// allowance. The player's balance changes in memory only, while the count is written to the
// database, so the two must be saved together.
Json ExchangeService::Buy(Player& player, const std::string& bonus_id_text,
                          const std::string& quantity_text, int64_t now) {
  int bonus_id = ParseId(bonus_id_text);
  // A missing quantity counts as 1. The comparison is on the text, so even "01" is refused.
  if (!quantity_text.empty() && quantity_text != "1") {
    throw ApiError("Items are exchanged one at a time.");
  }
  const ExchangePeriod* period = nullptr;
  const ExchangeItem* item = nullptr;
  // The loops need no early exit, since ids are unique across periods and at most one item
  // matches. The period is kept too, because CountWindow needs its length.
  for (const ExchangePeriod& p : periods_) {
    for (const ExchangeItem& i : p.items) {
      if (i.exchange_bonus_id == bonus_id) {
        period = &p;
        item = &i;
      }
    }
  }
  if (item == nullptr) throw ApiError("This item cannot be exchanged.");
  // The lock is tested again here because the request carries only an id and can name an item that
  // List showed as locked.
  if (item->lock_chapter_id != 0 &&
      store_.LoadProgress(player.row).chapters_cleared.count(item->lock_chapter_id) == 0) {
    throw ApiError("This item is still locked.");
  }
  int64_t window = CountWindow(*period, *item, now);
  int used = Used(player.row, item->exchange_bonus_id, window);
  if (used >= item->limit) throw ApiError("This item cannot be exchanged any more for now.");
  if (player.fragment < item->required_quantity) throw ApiError("You do not have enough fragments.");
  player.fragment -= item->required_quantity;
  GrantReward(player, item->reward_type, item->reward_quantity);
  // The first exchange in a window inserts a row with 1 and later ones add to it. Rows of past
  // windows stay but are no longer read.
  Statement(db_.Handle(),
            "INSERT INTO exchange_counts (player, exchange_bonus_id, window, used) "
            "VALUES (?1, ?2, ?3, 1) ON CONFLICT (player, exchange_bonus_id, window) "
            "DO UPDATE SET used = used + 1")
      .Bind(1, player.row)
      .Bind(2, static_cast<int64_t>(item->exchange_bonus_id))
      .Bind(3, window)
      .Run();
  stats_.Add(player.row, PlayerStats::kExchanges, 1);
  return PlayerJson(player);
}

}  // namespace hlserver
