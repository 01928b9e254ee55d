/*
 * Runs the lesson stage: garbage that piles up with time, pickups that pay prizes and friendship
 * points, and a fever gauge that moves from charging to on to interval and back. No timer drives
 * this; Load reads the stored row and Advance brings it up to the request's time, so a method that
 * changes the state loads first and saves after. Friendship levels and paid garbage ids live in
 * tables of their own. Balances change only in the Player object handed in, while most answers are
 * built by LessonJson from the state and the friendship rows already written.
 */
#include "LessonService.h"

#include <algorithm>

#include "ApiError.h"
#include "Records.h"

namespace hlserver {

namespace {

// Bounds the client's garbage ids, which are stored as part of the lesson_pickups key.
constexpr size_t kGarbageIdMax = 64;

// The status names the client plays, each drawn facing both ways.
constexpr const char* kStatusNames[] = {"normal_right", "normal_left", "walk_right",
                                        "walk_left",    "action_right", "action_left"};

// Builds one entry per status by splitting its name at the underscore: "walk_left" gives kind
// "walk" and side "left", so for "sora" the files run from lesson_sora_walk_left_1.png to
// lesson_sora_walk_left_4.png. A status whose kind is not in the kinds table gets no entry.
Json Animation(const std::string& chara) {
  // Frames per status and milliseconds per frame: a slow blink when standing, a quick step.
  struct Kind {
    const char* name;
    int frames;
    int msec;
  };
  static const Kind kinds[] = {{"normal", 2, 600}, {"walk", 4, 150}, {"action", 4, 150}};
  Json list = Json::array();
  for (const char* status : kStatusNames) {
    std::string name = status;
    std::string kind = name.substr(0, name.find('_'));
    std::string side = name.substr(name.find('_') + 1);
    for (const Kind& k : kinds) {
      if (kind != k.name) continue;
      Json files = Json::array();
      for (int i = 1; i <= k.frames; ++i) {
        files.push_back("lesson_" + chara + "_" + kind + "_" + side + "_" + std::to_string(i) + ".png");
      }
      list.push_back(Json{{"name", name}, {"msec", k.msec}, {"files", files}});
    }
  }
  return list;
}

// Returns -1 for anything but one to nine digits, a value no prize or room uses. Nine digits reach
// at most 999999999, which fits an int, so std::stoi cannot throw here.
int ParseId(const std::string& text) {
  if (text.empty() || text.size() > 9) return -1;
  for (char c : text)
    if (c < '0' || c > '9') return -1;
  return std::stoi(text);
}

// Accepts hex digits and dashes only, from 1 to kGarbageIdMax characters. Case is kept, so "ab"
// and "AB" count as two different ids.
bool SafeGarbageId(const std::string& id) {
  if (id.empty() || id.size() > kGarbageIdMax) return false;
  for (char c : id) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// The weights add up to 100 and go to the client in garbage_master. The pays text must be one that
// Pickup compares against, since with any other the pickup would count but add to no balance.
const std::vector<LessonService::Prize>& LessonService::Prizes() {
  static const std::vector<Prize> prizes = {
      {1, 50, "Gold x20", "lesson_garbage_paper.png", "lesson_prize_gold.png", 5, "gold", 20},
      {2, 30, "Fragment x1", "lesson_garbage_can.png", "lesson_prize_fragment.png", 8, "fragment", 1},
      {3, 20, "Ruby x1", "lesson_garbage_bottle.png", "lesson_prize_ruby.png", 10, "free_currency", 1},
  };
  return prizes;
}

// The character_id is the key of the lesson_friendly rows, so renumbering a room would detach
// players from their saved levels. The chara text becomes part of image file names.
const std::vector<LessonService::Room>& LessonService::Rooms() {
  static const std::vector<Room> rooms = {
      {1, "sora", "Sora's Attic", "bg_lesson_attic.jpg", "Thanks! The attic has never been this tidy."},
      {2, "yuzuki", "Yuzuki's Observatory", "bg_lesson_dome.jpg", "Now I can see every star again."},
      {3, "chiyo", "Chiyo's Cafe", "bg_lesson_cafe.jpg", "My, what a help you are. Tea's on me."},
  };
  return rooms;
}

// Adds one piece for each full interval since the given time, up to max. With count 18, max 20 and
// five intervals gone, room is 2 and the result is 20. A full stage keeps its time untouched, and
// a start time of zero or less, or an interval of zero or less, fills the stage at once.
LessonService::GarbageClock LessonService::Grow(int count, int64_t since, int64_t now, int max, int seconds) {
  if (count >= max) return {count, since};
  if (since <= 0 || seconds <= 0) return {max, now};
  int64_t elapsed = now - since;
  if (elapsed < seconds) return {count, since};
  int64_t due = elapsed / seconds;
  int64_t room = max - count;
  // The cap is applied in 64 bits before the cast, so a very long absence cannot overflow the int.
  return {count + static_cast<int>(std::min(due, room)), now};
}

// Carries surplus points over into the next levels. Where a level needs 10 points, a value of 8
// plus 5 goes up one level and leaves 3. Negative points count as zero.
LessonService::Friendly LessonService::AddPoints(Friendly friendly, int points, bool story_read) {
  friendly.value += std::max(points, 0);
  for (;;) {
    int full = LevelPoints(friendly.level);
    // The locked level opens only once the story is read, and the top level never does. This also
    // ends the loop, as each pass raises the level towards kLevelMax.
    bool open = friendly.level < kLevelMax && (friendly.level != kLockedLevel || story_read);
    if (!open) {
      // A closed level holds its points at the full mark. Once the story is read, the next pickup
      // finds the value full and moves the level up.
      friendly.value = std::min(friendly.value, full);
      return friendly;
    }
    if (friendly.value < full) return friendly;
    friendly.value -= full;
    ++friendly.level;
  }
}

// Creates the tables if they are not there yet, so the statements below can rely on them. The key
// of lesson_pickups allows a garbage id once per player, and two players may use the same id.
LessonService::LessonService(Database& db, PlayerStore& store, PlayerStats& stats)
    : db_(db), store_(store), stats_(stats) {
  db_.Exec(R"SQL(
CREATE TABLE IF NOT EXISTS lesson_state (
  player INTEGER PRIMARY KEY REFERENCES players(id),
  garbage INTEGER NOT NULL,
  garbage_since INTEGER NOT NULL,
  fever INTEGER NOT NULL,
  status INTEGER NOT NULL,
  fever_end INTEGER NOT NULL,
  recast_end INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS lesson_friendly (
  player INTEGER NOT NULL REFERENCES players(id),
  character_id INTEGER NOT NULL,
  level INTEGER NOT NULL,
  value INTEGER NOT NULL,
  PRIMARY KEY (player, character_id)
);
CREATE TABLE IF NOT EXISTS lesson_pickups (
  player INTEGER NOT NULL REFERENCES players(id),
  garbage_id TEXT NOT NULL,
  picked_at INTEGER NOT NULL,
  PRIMARY KEY (player, garbage_id)
);
)SQL");
}

// Applies the changes that fell due since the row was saved. The order matters: a fever that ended
// long ago passes through the interval and into charging within one call, before garbage is grown.
void LessonService::Advance(State& state, int64_t now) {
  if (state.status == kOn && now >= state.fever_end) {
    state.status = kInterval;
    state.fever = 0;
    // Counted from the end of the fever and not from now, so time away counts towards the rest.
    // With a fever_end of 1000 and a rest of 300, a load at 1400 finds the rest already over.
    state.recast_end = state.fever_end + kRecastSeconds;
    // The fever kept the stage full to its end.
    state.garbage = kGarbageMax;
    state.garbage_since = state.fever_end;
  }
  if (state.status == kInterval && now >= state.recast_end) {
    state.status = kCharging;
    state.fever = 0;
  }
  if (state.status == kOn) {
    // The stage stays full during a fever, so growth by time is skipped.
    state.garbage = kGarbageMax;
    return;
  }
  GarbageClock grown = Grow(state.garbage, state.garbage_since, now, kGarbageMax, kGarbageSeconds);
  state.garbage = grown.count;
  state.garbage_since = grown.since;
}

// A player without a row starts from the defaults of State, which Advance then handles like a
// stored row. Nothing is written here; the caller must Save to keep the result.
LessonService::State LessonService::Load(int64_t row, int64_t now) {
  State state;
  Statement query(db_.Handle(),
                  "SELECT garbage, garbage_since, fever, status, fever_end, recast_end FROM lesson_state "
                  "WHERE player = ?1");
  query.Bind(1, row);
  if (query.Step()) {
    state.garbage = static_cast<int>(query.Int(0));
    state.garbage_since = query.Int(1);
    state.fever = static_cast<int>(query.Int(2));
    state.status = static_cast<int>(query.Int(3));
    state.fever_end = query.Int(4);
    state.recast_end = query.Int(5);
  }
  Advance(state, now);
  return state;
}

// Inserts the player's first row or overwrites the one there, so callers need not know whether it
// exists.
void LessonService::Save(int64_t row, const State& state) {
  Statement(db_.Handle(),
            "INSERT INTO lesson_state (player, garbage, garbage_since, fever, status, fever_end, recast_end) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (player) DO UPDATE SET garbage = excluded.garbage, "
            "garbage_since = excluded.garbage_since, fever = excluded.fever, status = excluded.status, "
            "fever_end = excluded.fever_end, recast_end = excluded.recast_end")
      .Bind(1, row)
      .Bind(2, state.garbage)
      .Bind(3, state.garbage_since)
      .Bind(4, state.fever)
      .Bind(5, state.status)
      .Bind(6, state.fever_end)
      .Bind(7, state.recast_end)
      .Run();
}

// A pair without a row gets the defaults of Friendly; the row appears with the first paid pickup.
LessonService::Friendly LessonService::LoadFriendly(int64_t row, int character_id) {
  Statement query(db_.Handle(), "SELECT level, value FROM lesson_friendly WHERE player = ?1 AND character_id = ?2");
  query.Bind(1, row).Bind(2, character_id);
  Friendly friendly;
  if (query.Step()) {
    friendly.level = static_cast<int>(query.Int(0));
    friendly.value = static_cast<int>(query.Int(1));
  }
  return friendly;
}

void LessonService::SaveFriendly(int64_t row, int character_id, const Friendly& friendly) {
  Statement(db_.Handle(),
            "INSERT INTO lesson_friendly (player, character_id, level, value) VALUES (?1, ?2, ?3, ?4) "
            "ON CONFLICT (player, character_id) DO UPDATE SET level = excluded.level, value = excluded.value")
      .Bind(1, row)
      .Bind(2, character_id)
      .Bind(3, friendly.level)
      .Bind(4, friendly.value)
      .Run();
}

// One paragraph entry marked true is enough; the entries are not checked for a finished story.
bool LessonService::StoryRead(int64_t row) {
  Progress progress = store_.LoadProgress(row);
  return std::any_of(progress.paragraphs.begin(), progress.paragraphs.end(),
                     [](const auto& entry) { return entry.second; });
}

// The fever_end_sec and fever_recast_sec fields are points in time on the server's clock, while
// fever_sec is a length. Zero means that the phase does not apply. During a fever the end of the
// coming rest is already sent, worked out the same way as Advance will set it.
Json LessonService::FeverJson(const State& state) {
  return Json{{"status", state.status},
              {"fever", state.fever},
              {"fever_max", kFeverMax},
              {"fever_sec", kFeverSeconds},
              {"fever_end_sec", state.status == kOn ? state.fever_end : 0},
              {"fever_recast_sec", state.status == kInterval ? state.recast_end
                                   : state.status == kOn ? state.fever_end + kRecastSeconds : 0},
              {"shortening_currency", kRecastPrice}};
}

// The lock test matches the one in AddPoints, so the lock is shown exactly while points cannot
// raise that level. An id without a room gets an empty message instead of a null access.
Json LessonService::FriendlyJson(int64_t row, int character_id, bool story_read) {
  Friendly friendly = LoadFriendly(row, character_id);
  bool locked = friendly.level == kLockedLevel && !story_read;
  const Room* room = nullptr;
  for (const Room& r : Rooms())
    if (r.character_id == character_id) room = &r;
  return Json{{"value", friendly.value},
              {"max", LevelPoints(friendly.level)},
              {"level", friendly.level},
              {"level_max", kLevelMax},
              {"lock_detail",
               Json{{"filename", locked ? std::string("lesson_lock_") + (room ? room->chara : "") + ".png" : ""},
                    {"description", locked ? "Finish the first story to grow closer." : ""}}},
              {"fever_message", room ? room->fever_message : ""}};
}

// Reads friendship from the database but state and player from its arguments, so SaveFriendly must
// run before this for the answer to show new points.
Json LessonService::LessonJson(const Player& player, const State& state, int64_t now) {
  bool story_read = StoryRead(player.row);
  Json details = Json::array();
  for (const Room& room : Rooms()) {
    details.push_back(Json{{"room_name", room.room_name},
                           {"character_id", room.character_id},
                           {"icon_filename", std::string("lesson_icon_") + room.chara + ".png"},
                           {"background_filename", room.background},
                           {"friendly", FriendlyJson(player.row, room.character_id, story_read)},
                           {"animation", Animation(room.chara)}});
  }
  Json master = Json::array();
  for (const Prize& prize : Prizes()) {
    master.push_back(Json{{"prize_id", prize.prize_id},
                          {"weight", prize.weight},
                          {"text", prize.text},
                          {"garbage_image", prize.garbage_image},
                          {"item_image", prize.item_image},
                          {"friendly_value", prize.friendly_value}});
  }
  // Sent as both max and have, so every room counts as owned.
  int rooms = static_cast<int>(Rooms().size());
  return Json{{"lesson_rooms", Json{{"max", rooms},
                                    {"have", rooms},
                                    {"garbage_max", kGarbageMax},
                                    {"garbage_sec", kGarbageSeconds},
                                    {"details", details},
                                    {"animation", Animation("hana")}}},
              {"fever", FeverJson(state)},
              {"garbage_master", master},
              // Not read by the screens' records: the lesson counts garbage and fever time on the
              // server's clock, and pickups show the new balance in the status panel.
              {"server_time", now},
              {"garbage", state.garbage},
              {"player", PlayerJson(player)}};
}

// Saves even though the player did nothing, which keeps the growth and phase changes that Load
// worked out.
Json LessonService::Init(const Player& player, int64_t now) {
  State state = Load(player.row, now);
  Save(player.row, state);
  return LessonJson(player, state, now);
}

// Pays a garbage id at most once per player. A repeated id, or an empty stage, is no error: the
// usual answer comes back with paid set to false, so a client may resend a request. Bad ids are
// refused before any state is read.
Json LessonService::Pickup(Player& player, const std::string& prize_text, const std::string& character_text,
                           const std::string& garbage_id, int64_t now) {
  int prize_id = ParseId(prize_text);
  int character_id = ParseId(character_text);
  const Prize* prize = nullptr;
  for (const Prize& p : Prizes())
    if (p.prize_id == prize_id) prize = &p;
  bool known_room = std::any_of(Rooms().begin(), Rooms().end(),
                                [&](const Room& r) { return r.character_id == character_id; });
  if (prize == nullptr || !known_room) throw ApiError("There is nothing to pick up here.");
  if (!SafeGarbageId(garbage_id)) throw ApiError("There is nothing to pick up here.");

  State state = Load(player.row, now);
  Statement seen(db_.Handle(), "SELECT 1 FROM lesson_pickups WHERE player = ?1 AND garbage_id = ?2");
  seen.Bind(1, player.row).Bind(2, garbage_id);
  bool paid = false;
  if (!seen.Step() && state.garbage > 0) {
    // The id is recorded only when it pays, so one sent while the stage was empty can still pay
    // later.
    Statement(db_.Handle(), "INSERT INTO lesson_pickups (player, garbage_id, picked_at) VALUES (?1, ?2, ?3)")
        .Bind(1, player.row)
        .Bind(2, garbage_id)
        .Bind(3, now)
        .Run();
    // During a fever the stage does not shrink, so pickups are not limited by the count.
    if (state.status != kOn) {
      // A full stage does not count time; taking from it starts the next interval now.
      if (state.garbage >= kGarbageMax) state.garbage_since = now;
      // Must follow the full test above, which needs the count as it was before this piece was
      // taken.
      --state.garbage;
    }
    std::string pays = prize->pays;
    if (pays == "gold") player.gold += prize->amount;
    if (pays == "fragment") player.fragment += prize->amount;
    if (pays == "free_currency") player.free_currency += prize->amount;
    Friendly friendly = LoadFriendly(player.row, character_id);
    SaveFriendly(player.row, character_id, AddPoints(friendly, prize->friendly_value, StoryRead(player.row)));
    // Only charging fills the gauge; pickups during a fever or the rest still pay but add nothing
    // here.
    if (state.status == kCharging) state.fever = std::min(state.fever + 1, kFeverMax);
    stats_.Add(player.row, PlayerStats::kGarbagePicked, 1);
    paid = true;
  }
  Save(player.row, state);
  Json answer = LessonJson(player, state, now);
  answer["paid"] = paid;
  return answer;
}

// Needs a full gauge in the charging phase. The gauge value is left full while the fever runs, and
// Advance empties it and sets recast_end when the fever is over.
Json LessonService::StartFever(const Player& player, int64_t now) {
  State state = Load(player.row, now);
  if (state.status != kCharging || state.fever < kFeverMax) throw ApiError("The fever gauge is not full yet.");
  state.status = kOn;
  state.fever_end = now + kFeverSeconds;
  state.garbage = kGarbageMax;
  Save(player.row, state);
  return Json{{"fever", FeverJson(state)}, {"server_time", now}};
}

// Ends the rest with a full gauge at no price, so StartFever is accepted right after. In another
// phase nothing changes and the plain lesson answer is returned, which makes a repeated call
// harmless.
Json LessonService::Adsense(const Player& player, int64_t now) {
  State state = Load(player.row, now);
  if (state.status == kInterval) {
    state.status = kCharging;
    state.fever = kFeverMax;
    state.recast_end = 0;
    Save(player.row, state);
  }
  return LessonJson(player, state, now);
}

// Offers the skip only during the rest and answers with an empty list otherwise. Price and product
// id are the constants Buy uses, so the offer and the charge agree.
Json LessonService::RecastShop(const Player& player, int64_t now) {
  State state = Load(player.row, now);
  if (state.status != kInterval) return ShopsJson("", "", false, Json::array());
  Product product;
  product.id = kRecastProductId;
  product.title = "Skip the rest";
  product.description = "Fills the fever gauge again at once.";
  product.thumbnail = "circle_gauge_fever_on.png";
  product.quantity = 1;
  product.currency_price = kRecastPrice;
  product.set_cnt = 1;
  (void)player;
  return ShopsJson("lesson_recast", "Fever", false, Json::array({ProductJson(product)}));
}

// Returns nullopt for a product that is not the lesson's, which tells the caller it was not
// handled here; a refusal throws instead.
std::optional<Json> LessonService::Buy(Player& player, const std::string& product_id, int64_t now) {
  if (product_id != kRecastProductId) return std::nullopt;
  State state = Load(player.row, now);
  // Checked before SpendRubies, so a purchase outside the rest costs nothing.
  if (state.status != kInterval) throw ApiError("The fever gauge is not resting now.");
  // Rubies spent are counted by the request itself (GameServer::Api), as for every purchase.
  if (!SpendRubies(player, kRecastPrice)) throw ApiError("You do not have enough rubies.");
  state.status = kCharging;
  state.fever = kFeverMax;
  // Advance reads recast_end only during the interval, so zero simply clears the old time.
  state.recast_end = 0;
  Save(player.row, state);
  return PlayerJson(player);
}

}  // namespace hlserver
