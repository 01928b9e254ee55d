/*
 * Decides what a player may read, opens and closes stories, and turns table and progress into the
 * JSON answers for the client. The usual path is SelectChapter, then Start, which sets
 * player.reading and may take a ticket, then End, which needs that flag, stores the report, pays
 * rewards and picks the next story through ChooseNext. The Player passed in is changed in place,
 * while reached, finished and cleared marks go to store_. The local Progress copy is updated
 * beside those marks, so MypageWith answers with the new state without a second load. Requests are
 * refused by throwing ApiError.
 */
#include "StoryService.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ApiError.h"
#include "LogText.h"
#include "Records.h"

namespace hlserver {

namespace {

// The parsers below take the header's limits, so what they refuse stays in step with
// kMaxFormBytes, which is computed from the same constants.
constexpr size_t kMaxFlags = EndReportLimits::kFlags;
constexpr size_t kMaxFlagKey = EndReportLimits::kFlagKey;
constexpr size_t kMaxFlagValue = EndReportLimits::kFlagValue;
constexpr size_t kMaxChoices = EndReportLimits::kChoices;
constexpr size_t kMaxChoiceCode = EndReportLimits::kChoiceCode;
// 64-bit, so that days multiplied by it cannot wrap an int: 30000 days is 2592000000 seconds, past
// INT_MAX.
constexpr int64_t kDaySeconds = 24 * 60 * 60;

// Accepts blanks or tabs around the number and a leading plus, which from_chars itself does not
// take. The rest must be consumed entirely: " +7 " gives 7, while "7a", "7.0" and a value too
// large for int return false. On failure out may hold a partial result (12 for "12a"), so callers
// look at the return value first.
bool ParseWhole(const std::string& text, int& out) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return false;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  if (*first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last;
}

// Zero and negative ids are refused along with text that is no number, since 0 stands for "none"
// in the player and condition records.
int RequireId(const std::string& text, const char* what) {
  int id = 0;
  if (!ParseWhole(text, id) || id <= 0) throw ApiError(std::string("Unknown ") + what + ".");
  return id;
}

// Keeps empty fields and always returns at least one, so callers may read fields[0] unchecked:
// "a,,b" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t at = line.find(separator, start);
    fields.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return fields;
    start = at + 1;
  }
}

std::string ReadScript(const Paragraph& paragraph) {
  std::ifstream in(paragraph.script, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  // Inserting an empty file's buffer sets the fail bit on text, not on in, so an empty script is
  // returned as an empty string and this test catches a file that could not be opened.
  if (!in) {
    std::fprintf(stderr, "heartline-server: cannot read %s\n", paragraph.script.string().c_str());
    throw ApiError("This story could not be loaded. Please try again later.");
  }
  return text.str();
}

// A flag list as the client reports it; values are text, other scalars are taken as their text.
Json ParseFlags(const std::string& text) {
  // With exceptions turned off, broken JSON gives a discarded value and ends in the same ApiError
  // as a wrong shape.
  Json parsed = Json::parse(text, nullptr, false);
  Json list = Json::array();
  if (parsed.is_discarded() || !parsed.is_object()) throw ApiError("The story report is not valid.");
  auto it = parsed.find("flags");
  // A missing or null "flags" member gives an empty list, which End stores over the old one. A
  // report without the flags field at all keeps the stored list instead.
  if (it == parsed.end() || it->is_null()) return list;
  if (!it->is_array() || it->size() > kMaxFlags) throw ApiError("The story report is not valid.");
  for (const Json& item : *it) {
    if (!item.is_object()) throw ApiError("The story report is not valid.");
    auto key = item.find("key");
    auto value = item.find("value");
    if (key == item.end() || !key->is_string()) throw ApiError("The story report is not valid.");
    std::string value_text;
    // Values become text so that a FlagTest can compare them: 5 turns into "5", true into "true",
    // null or an absent value into "". Arrays and objects refuse the report.
    if (value != item.end() && !value->is_null()) {
      if (value->is_string()) {
        value_text = value->get<std::string>();
      } else if (value->is_primitive()) {
        value_text = value->dump();
      } else {
        throw ApiError("The story report is not valid.");
      }
    }
    std::string key_text = key->get<std::string>();
    if (key_text.size() > kMaxFlagKey || value_text.size() > kMaxFlagValue) {
      throw ApiError("The story report is not valid.");
    }
    list.push_back(Json{{"key", key_text}, {"value", value_text}});
  }
  return list;
}

// Both members are required and nothing is converted, so a num sent as the text "2" refuses the
// report. Entries are rebuilt from the two known members, so others sent along are not stored.
Json ParseChoices(const std::string& text) {
  Json parsed = Json::parse(text, nullptr, false);
  Json list = Json::array();
  if (parsed.is_discarded() || !parsed.is_object()) throw ApiError("The story report is not valid.");
  auto it = parsed.find("choice");
  if (it == parsed.end() || it->is_null()) return list;
  if (!it->is_array() || it->size() > kMaxChoices) throw ApiError("The story report is not valid.");
  for (const Json& item : *it) {
    if (!item.is_object()) throw ApiError("The story report is not valid.");
    auto code = item.find("code");
    auto num = item.find("num");
    if (code == item.end() || !code->is_string() || num == item.end() ||
        !num->is_number_integer() || code->get<std::string>().size() > kMaxChoiceCode) {
      throw ApiError("The story report is not valid.");
    }
    list.push_back(Json{{"code", code->get<std::string>()}, {"num", num->get<int>()}});
  }
  return list;
}

// The stored lists are written by this server only; a broken one reads as empty.
Json StoredList(const std::string& text, const char* key) {
  Json parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return Json::array();
  auto it = parsed.find(key);
  return it != parsed.end() && it->is_array() ? *it : Json::array();
}

// With duplicate keys the earlier entry counts. An unset flag and one set to "" look the same to
// the caller.
std::string FlagValue(const Json& flags, const std::string& key) {
  for (const Json& flag : flags) {
    if (flag.value("key", "") == key) return flag.value("value", "");
  }
  return "";
}

int AsNumber(const std::string& text) {
  int value = 0;
  return ParseWhole(text, value) ? value : 0;
}

// equal and not_equal compare text, so "01" is not equal to "1". The other ops compare whole
// numbers, so "10" is over "9", and text that is no number counts as 0. An unset flag therefore
// passes not_equal "1" and under "1", and fails over "0".
bool Holds(const FlagTest& test, const Json& flags) {
  std::string value = FlagValue(flags, test.key);
  if (test.op == "equal") return value == test.value;
  if (test.op == "not_equal") return value != test.value;
  int a = AsNumber(value);
  int b = AsNumber(test.value);
  if (test.op == "over") return a > b;
  if (test.op == "over_or_equal") return a >= b;
  if (test.op == "under") return a < b;
  if (test.op == "under_or_equal") return a <= b;
  return false;
}

// Adds in 64 bits and clamps to 0..INT_MAX, so a balance neither wraps nor goes negative:
// 2147483600 + 100 gives 2147483647, and 5 + -8 gives 0.
int Add(int base, int amount) {
  int64_t sum = static_cast<int64_t>(base) + amount;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < 0) return 0;
  return static_cast<int>(sum);
}

}  // namespace

// Line ends are unified first (\r\n and a lone \r each become one \n) and tabs are dropped, so an
// indented command is still recognised. A %select line carries its choices itself, while a @select
// line opens a block that later @selectadd lines fill.
Json ChoiceBlocks(const std::string& script) {
  std::string text;
  text.reserve(script.size());
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '\r') {
      text.push_back('\n');
      if (i + 1 < script.size() && script[i + 1] == '\n') ++i;
    } else if (script[i] != '\t') {
      text.push_back(script[i]);
    }
  }
  // The client scans a block whose choices are all hidden on into the following lines and offers
  // the next visible ones under the first block's code, numbered on. So each block lists, after its
  // own choices, every later choice of its vocabulary, numbered as that scan numbers them: the
  // hidden choices set for a code and the picks reported under it then mean the same choice here.
  Json blocks = Json::array();
  // Positions in blocks, not references, because pushing a new block can move the earlier ones.
  // Two lists keep the vocabularies apart, so a @selectadd does not add to a %select block.
  std::vector<size_t> mainBlocks, otherBlocks;
  auto add = [&blocks](size_t block, const std::string& message, const std::string& label) {
    Json& choices = blocks[block]["choices"];
    const int num = static_cast<int>(choices.size()) + 1;
    choices.push_back(Json{{"num", num}, {"message", message},
                           {"label", label.empty() ? "%cm," + std::to_string(num) : label},
                           {"is_hidden", false}});
  };
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == ':') continue;
    std::vector<std::string> fields = Split(line, ',');
    if (fields[0] == "%select") {
      blocks.push_back(Json{{"code", fields.size() > 1 ? fields[1] : ""}, {"choices", Json::array()}});
      // Registered before its own choices are added, so the loop serves this block and the earlier
      // ones alike. After "%select,A,x,y" and "%select,B,z", block A holds x, y, z as 1, 2, 3 and
      // B holds z as 1; the label of z is "%cm,3" in A and "%cm,1" in B.
      otherBlocks.push_back(blocks.size() - 1);
      for (size_t f = 2; f < fields.size(); ++f)
        for (size_t block : otherBlocks) add(block, fields[f], "");
    } else if (fields[0] == "@select") {
      blocks.push_back(Json{{"code", fields.size() > 1 ? fields[1] : ""}, {"choices", Json::array()}});
      mainBlocks.push_back(blocks.size() - 1);
    } else if (fields[0] == "@selectadd" && fields.size() >= 3) {
      // A @selectadd before the first @select is dropped, as mainBlocks is still empty then.
      for (size_t block : mainBlocks) add(block, fields[1], fields[2]);
    }
  }
  return blocks;
}

bool StoryService::Met(const Condition& condition, const Progress& progress) const {
  // ReadCondition lets exactly one of the two ids be non-zero, so a zero chapter_id means that
  // paragraph_id decides.
  if (condition.chapter_id != 0) return progress.chapters_cleared.count(condition.chapter_id) != 0;
  return progress.Finished(condition.paragraph_id);
}

// An empty list counts as met, so a home feature without conditions is unlocked.
bool StoryService::AllMet(const std::vector<Condition>& conditions,
                          const Progress& progress) const {
  for (const Condition& condition : conditions) {
    if (!Met(condition, progress)) return false;
  }
  return true;
}

bool StoryService::ChapterLocked(const Chapter& chapter, const Progress& progress) const {
  return chapter.has_lock && !AllMet(chapter.lock, progress);
}

// Gives 2 for cleared, 1 for open and 0 for not open. Cleared is tested first and holds even if
// the lock is unmet. A chapter the player stands in, or has reached a story of, is open whatever
// the table says. A result of 1 does not mean that the lock is met: a chapter with open set and an
// unmet lock gives 1 too, so ChapterLocked must be asked separately.
int StoryService::OpenStatus(const Chapter& chapter, const Player& player,
                             const Progress& progress) const {
  if (progress.chapters_cleared.count(chapter.chapter_id)) return 2;
  if (chapter.open || (chapter.has_lock && !ChapterLocked(chapter, progress))) return 1;
  const Paragraph* current = table_.FindParagraph(player.current_paragraph);
  if (current && current->chapter_id == chapter.chapter_id) return 1;
  for (const Paragraph* p : table_.ChapterParagraphs(chapter.chapter_id)) {
    if (progress.Reached(p->paragraph_id)) return 1;
  }
  return 0;
}

void StoryService::InitPlayer(Player& player) {
  player.current_paragraph = table_.start_paragraph();
  player.reading = false;
  // A start paragraph of 0 means the player has no story, so there is nothing to mark as reached.
  if (player.current_paragraph != 0) store_.MarkReached(player.row, player.current_paragraph);
}

Json StoryService::StoryJson(const Player& player, const Paragraph* p) const {
  // Carries the same keys as the full record, so the client can read the answer alike when the
  // player has no current story.
  if (p == nullptr) {
    return Json{{"chapter_id", 0}, {"paragraph_id", 0}, {"scenario_name", ""},
                {"is_direct", false}, {"download_type_name", ""}, {"use_ticket", false},
                {"is_no_ticket", false}, {"is_reading", false}, {"is_pass_valid", false},
                {"is_forced", false}, {"is_ending", false}, {"mission_id", 0},
                {"skill", Json{{"target_value", 0}}}};
  }
  // player.reading belongs to the current story, so a record for another paragraph shows false.
  bool reading = player.reading && player.current_paragraph == p->paragraph_id;
  return Json{{"chapter_id", p->chapter_id},
              {"paragraph_id", p->paragraph_id},
              {"scenario_name", p->scenario_name},
              {"is_direct", p->is_direct},
              {"download_type_name", p->download_type_name},
              {"use_ticket", p->use_ticket},
              {"is_no_ticket", !p->use_ticket},
              {"is_reading", reading},
              {"is_pass_valid", false},
              {"is_forced", p->is_forced},
              {"is_ending", p->ending},
              {"mission_id", p->mission_id},
              {"skill", Json{{"target_value", p->skill_target}}}};
}

Json StoryService::EarlyJson(const Player& player, const Progress& progress,
                             const EarlyBonus* bonus) const {
  if (bonus == nullptr) {
    return Json{{"id", 0}, {"route_name", ""}, {"chapter_name", ""}, {"status", 0},
                {"expire_second", 0}, {"rewards", Json::array()}, {"is_receive", false}};
  }
  const Chapter* chapter = table_.FindChapter(bonus->chapter_id);
  // One fact gives both status and is_receive, because End pays the rewards in the same step that
  // marks the bonus.
  bool cleared = progress.early_cleared.count(bonus->id) != 0;
  Json rewards = Json::array();
  for (const Reward& r : bonus->rewards) {
    rewards.push_back(Json{{"id", r.id}, {"name", r.name}, {"thumbnail", r.thumbnail},
                           {"quantity", r.quantity}, {"type", r.type}});
  }
  // expire_second is an absolute time: created_at 1000 with 2 days gives 1000 + 172800 = 173800.
  return Json{{"id", bonus->id},
              {"route_name", bonus->route_name},
              {"chapter_name", chapter ? chapter->title : ""},
              {"status", cleared ? 1 : 0},
              {"expire_second", player.created_at + bonus->days * kDaySeconds},
              {"rewards", rewards},
              {"is_receive", cleared}};
}

// Takes progress from the caller instead of loading it, so SelectChapter and End can pass the copy
// they have just updated.
Json StoryService::MypageWith(const Player& player, const Progress& progress, int64_t now) {
  // The running bonus: the first one neither cleared nor past its deadline.
  const EarlyBonus* running = nullptr;
  for (const EarlyBonus& bonus : table_.early()) {
    if (progress.early_cleared.count(bonus.id)) continue;
    // The deadline second itself still counts. End uses the same test, so the bonus shown as
    // running is one that can still be earned.
    if (now > player.created_at + bonus.days * kDaySeconds) continue;
    running = &bonus;
    break;
  }
  int finished = 0;
  // Counts over the table and not over the player's records, so "open" cannot exceed "total" if a
  // record names a story the table does not have.
  for (const Paragraph& p : table_.paragraphs()) finished += progress.Finished(p.paragraph_id);
  const HomeSettings& home = table_.home();
  return Json{
      {"player", PlayerJson(player)},
      {"character_image_filepath", home.character_image_filepath},
      {"background_image_filepath", home.background_image_filepath},
      {"bgm_filepath", home.bgm_filepath},
      {"early", EarlyJson(player, progress, running)},
      {"current_story", StoryJson(player, table_.FindParagraph(player.current_paragraph))},
      {"is_ending", player.last_ending},
      {"errand_slots", Json{{"max", 0}, {"have", 0}, {"details", Json::array()}}},
      {"achieve_badge", 0},
      {"news_count", 1},
      {"is_album_lock", !AllMet(home.album_lock, progress)},
      {"is_errand_lock", !AllMet(home.errand_lock, progress)},
      {"is_flowchart_lock", !AllMet(home.flowchart_lock, progress)},
      {"album_status",
       Json{{"total", static_cast<int>(table_.paragraphs().size())}, {"open", finished}}},
      {"bonuses", Json::array()},
  };
}

Json StoryService::Mypage(const Player& player, int64_t now) {
  return MypageWith(player, store_.LoadProgress(player.row), now);
}

Json StoryService::Flowchart(const Player& player) {
  Progress progress = store_.LoadProgress(player.row);
  const Paragraph* current = table_.FindParagraph(player.current_paragraph);
  Json chapters = Json::array();
  for (const Chapter& chapter : table_.chapters()) {
    Json lock = EmptyLockJson();
    // A chapter without a lock keeps the record from EmptyLockJson, so lock_detail is filled in
    // either case.
    if (chapter.has_lock) {
      Json details = Json::array();
      for (const Condition& condition : chapter.lock) {
        details.push_back(Json{{"title", condition.title},
                               {"is_clear", Met(condition, progress)},
                               {"product", ProductJson(Product{})},
                               {"early_bonus_id", 0}});
      }
      lock = Json{{"name", chapter.lock_name}, {"thumbnail", chapter.lock_thumbnail},
                  {"chapter_name", chapter.title}, {"chapter_id", chapter.chapter_id},
                  {"details", details}};
    }
    chapters.push_back(Json{{"chapter_id", chapter.chapter_id},
                            {"chapter_title", chapter.title},
                            {"chapter_description", chapter.description},
                            {"open_status", OpenStatus(chapter, player, progress)},
                            {"is_reading", current && current->chapter_id == chapter.chapter_id},
                            {"is_lock", ChapterLocked(chapter, progress)},
                            {"lock_detail", lock}});
  }
  return Json{{"chapters", chapters}};
}

Json StoryService::SelectChapter(Player& player, const std::string& chapter_text, int64_t now) {
  int chapter_id = RequireId(chapter_text, "chapter");
  const Chapter* chapter = table_.FindChapter(chapter_id);
  if (chapter == nullptr) throw ApiError("Unknown chapter.");
  Progress progress = store_.LoadProgress(player.row);
  // Tested before the open state, because OpenStatus can give 1 or 2 for a chapter whose lock is
  // unmet.
  if (ChapterLocked(*chapter, progress)) throw ApiError("This chapter is still locked.");
  if (OpenStatus(*chapter, player, progress) == 0) throw ApiError("This chapter is not open yet.");
  const Paragraph* current = table_.FindParagraph(player.current_paragraph);
  // Selecting the chapter the player already stands in moves nothing, so a story opened there
  // stays open and Start takes no second ticket for it.
  if (current == nullptr || current->chapter_id != chapter_id) {
    // The first story of the chapter still unfinished, or its first story to read it again.
    std::vector<const Paragraph*> list = table_.ChapterParagraphs(chapter_id);
    if (list.empty()) throw ApiError("This chapter has no story yet.");
    const Paragraph* target = list.front();
    // With stories 11 finished, 12 reached and 13 not reached, the target is 12. With all three
    // finished, or none reached, it stays 11.
    for (const Paragraph* p : list) {
      if (progress.Reached(p->paragraph_id) && !progress.Finished(p->paragraph_id)) {
        target = p;
        break;
      }
    }
    player.current_paragraph = target->paragraph_id;
    // A flag left over from the previous story would let Start open this one without a ticket.
    player.reading = false;
    store_.MarkReached(player.row, target->paragraph_id);
    // emplace leaves an existing entry alone, so a story finished before stays finished; an
    // assignment would undo that.
    progress.paragraphs.emplace(target->paragraph_id, false);
  }
  return MypageWith(player, progress, now);
}

// Replay passes with_player as false and gets no player record and an empty flag list in place of
// the player's stored one.
Json StoryService::ScriptJson(const Player& player, const Paragraph& paragraph,
                              const Progress& progress, bool with_player) const {
  std::string script = ReadScript(paragraph);
  Json blocks = ChoiceBlocks(script);
  for (const HiddenChoice& hidden : paragraph.hidden_choices) {
    // A choice with a condition is hidden until it is met; one without is hidden for good.
    if (hidden.until && Met(*hidden.until, progress)) continue;
    for (Json& block : blocks) {
      if (block["code"] != hidden.code) continue;
      for (Json& choice : block["choices"]) {
        // The number counts in the extended numbering of ChoiceBlocks, so it may lie past the
        // block's own choices. With blocks A (x, y, z) and B (z), hiding A 3 marks z under A and
        // leaves B 1 visible.
        if (choice["num"] == hidden.num) choice["is_hidden"] = true;
      }
    }
  }
  Json data;
  if (with_player) data["player"] = PlayerJson(player);
  data["script"] = script;
  data["flags"] = Json{{"flags", with_player ? StoredList(player.flags, "flags") : Json::array()}};
  data["choice"] = blocks;
  return data;
}

Json StoryService::Start(Player& player, int64_t now) {
  const Paragraph* paragraph = table_.FindParagraph(player.current_paragraph);
  if (paragraph == nullptr) throw ApiError("There is no story to read right now.");
  Progress progress = store_.LoadProgress(player.row);
  const Chapter* chapter = table_.FindChapter(paragraph->chapter_id);
  if (chapter && ChapterLocked(*chapter, progress)) throw ApiError("This chapter is still locked.");
  // A mission_id of 0 means that the story asks for no skill, whatever skill_target holds.
  if (paragraph->mission_id != 0 && player.skill < paragraph->skill_target) {
    throw ApiError("Your skill is not high enough to read this story yet.");
  }
  // Built first, so a story that cannot be loaded costs nothing.
  Json data = ScriptJson(player, *paragraph, progress, true);
  // A story already opened is not paid again: a repeated request or a resumed reading.
  if (!player.reading) {
    // SpendTicket both tests and takes the ticket, so reading is set after it succeeds; a refusal
    // leaves the story unopened.
    if (paragraph->use_ticket && !SpendTicket(player, now)) {
      throw ApiError("You have no tickets left. Wait for them to recover or buy more.");
    }
    player.reading = true;
    store_.MarkReached(player.row, paragraph->paragraph_id);
  }
  // The player record inside data was built before the ticket was spent, so it is replaced with
  // the current one.
  data["player"] = PlayerJson(player);
  return data;
}

// Changes the player without writing to store_. The names must match kRewardTypes in the story
// table, since a type without a branch here grants nothing and raises no error.
void StoryService::Grant(Player& player, const std::vector<Reward>& rewards) const {
  for (const Reward& reward : rewards) {
    if (reward.type == "free_currency") {
      player.free_currency = Add(player.free_currency, reward.quantity);
    } else if (reward.type == "add_ticket") {
      player.add_ticket = Add(player.add_ticket, reward.quantity);
    } else if (reward.type == "fragment") {
      player.fragment = Add(player.fragment, reward.quantity);
    } else if (reward.type == "gold") {
      player.gold = Add(player.gold, reward.quantity);
    } else if (reward.type == "skill") {
      player.skill = Add(player.skill, reward.quantity);
    }
  }
}

// Returns the target of the first rule whose parts all hold, or 0 if none does. A rule without
// goto, choice and flags matches always, so it is the fallback and hides the rules behind it. With
// goto "b" to 12, choice A 2 to 13 and a bare rule to 14, a report without goto and with A 1
// picked gives 14. End passes the merged history as choices, so a rule can also test a pick from
// an earlier story.
int StoryService::ChooseNext(const Paragraph& paragraph, const Json& flags, const Json& choices,
                             const std::string& goto_label) const {
  if (!goto_label.empty()) {
    bool known = false;
    for (const NextRule& rule : paragraph.next) known = known || rule.goto_label == goto_label;
    // A writer's slip worth seeing; the other rules still choose a story.
    if (!known) {
      std::fprintf(stderr, "heartline-server: paragraph %d has no rule for goto \"%s\"\n",
                   paragraph.paragraph_id, LogText(goto_label).c_str());
    }
  }
  for (const NextRule& rule : paragraph.next) {
    if (!rule.goto_label.empty() && rule.goto_label != goto_label) continue;
    if (!rule.choice_code.empty()) {
      bool picked = false;
      for (const Json& choice : choices) {
        picked = picked || (choice.value("code", "") == rule.choice_code &&
                            choice.value("num", 0) == rule.choice_num);
      }
      if (!picked) continue;
    }
    bool flags_hold = true;
    for (const FlagTest& test : rule.flags) flags_hold = flags_hold && Holds(test, flags);
    if (flags_hold) return rule.paragraph_id;
  }
  return 0;
}

Json StoryService::End(Player& player, const EndReport& report, int64_t now) {
  const Paragraph* paragraph = table_.FindParagraph(player.current_paragraph);
  if (paragraph == nullptr) throw ApiError("There is no story to finish right now.");
  Progress progress = store_.LoadProgress(player.row);
  if (!player.reading) {
    // Already reported (a repeated request after a lost answer), or never opened: the answer of
    // the report stands, nothing moves twice.
    return MypageWith(player, progress, now);
  }
  // Parsing comes before the first change to player or store_, so a refused report leaves both as
  // they were. Reported flags replace the stored list as a whole.
  Json flags = report.flags ? ParseFlags(*report.flags) : StoredList(player.flags, "flags");
  Json reported = report.choice ? ParseChoices(*report.choice) : Json::array();
  std::string goto_label = report.goto_label.value_or("");
  if (goto_label.size() > EndReportLimits::kGotoLabel) throw ApiError("The story report is not valid.");

  Json history = StoredList(player.choices, "choice");
  // Each pick removes older picks with its code and goes to the end, so the last one wins, also
  // within one report. History A 1, B 2 with a reported A 3 becomes B 2, A 3.
  for (const Json& pick : reported) {
    Json kept = Json::array();
    for (const Json& old : history) {
      if (old.value("code", "") != pick["code"].get<std::string>()) kept.push_back(old);
    }
    kept.push_back(pick);
    history = std::move(kept);
  }
  player.flags = Dump(Json{{"flags", flags}});
  player.choices = Dump(Json{{"choice", history}});

  // Must be read before the progress entry is set to true below, or a first reading would look
  // like a repeat and pay no rewards.
  bool first_finish = !progress.Finished(paragraph->paragraph_id);
  store_.MarkFinished(player.row, paragraph->paragraph_id);
  progress.paragraphs[paragraph->paragraph_id] = true;
  if (first_finish) {
    Grant(player, paragraph->rewards);
    stats_.Add(player.row, PlayerStats::kStoriesFinished, 1);
  }

  int next_id = ChooseNext(*paragraph, flags, history, goto_label);
  const Paragraph* next = table_.FindParagraph(next_id);
  // The chapter counts as cleared when nothing follows, when the next story lies in another
  // chapter, or when this story is an ending, even if a rule names a successor.
  if (next == nullptr || next->chapter_id != paragraph->chapter_id || paragraph->ending) {
    int chapter_id = paragraph->chapter_id;
    if (!progress.chapters_cleared.count(chapter_id)) {
      store_.MarkChapterCleared(player.row, chapter_id);
      progress.chapters_cleared.insert(chapter_id);
    }
    for (const EarlyBonus& bonus : table_.early()) {
      // Bonuses already in early_cleared are passed over, so finishing the chapter again does not
      // pay them twice.
      if (bonus.chapter_id != chapter_id || progress.early_cleared.count(bonus.id)) continue;
      if (now > player.created_at + bonus.days * kDaySeconds) continue;
      store_.MarkEarlyCleared(player.row, bonus.id, now);
      progress.early_cleared.insert(bonus.id);
      Grant(player, bonus.rewards);
    }
  }
  // With 0 the player has no story, and Start refuses until SelectChapter sets one.
  player.current_paragraph = next ? next->paragraph_id : 0;
  player.reading = false;
  player.last_ending = paragraph->ending;
  if (next) {
    store_.MarkReached(player.row, next->paragraph_id);
    progress.paragraphs.emplace(next->paragraph_id, false);
  }
  return MypageWith(player, progress, now);
}

// Having finished the story is the one condition: lock, skill and tickets are not looked at.
Json StoryService::Replay(const Player& player, const std::string& paragraph_text) {
  int paragraph_id = RequireId(paragraph_text, "story");
  const Paragraph* paragraph = table_.FindParagraph(paragraph_id);
  if (paragraph == nullptr) throw ApiError("Unknown story.");
  Progress progress = store_.LoadProgress(player.row);
  if (!progress.Finished(paragraph_id)) throw ApiError("This story has not been read yet.");
  return ScriptJson(player, *paragraph, progress, false);
}

// Lists cleared and expired bonuses too, unlike the home record, which shows the running one.
Json StoryService::EarlyList(const Player& player) {
  Progress progress = store_.LoadProgress(player.row);
  Json list = Json::array();
  for (const EarlyBonus& bonus : table_.early()) list.push_back(EarlyJson(player, progress, &bonus));
  return list;
}

}  // namespace hlserver
