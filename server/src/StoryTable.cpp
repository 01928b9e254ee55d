/*
 * Loads the story table from JSON and then answers lookups on it. Load reads home, chapters,
 * paragraphs and early bonuses in that order, because paragraphs and bonuses are checked against
 * the chapter ids gathered before them. References that may point forward, such as a rule's next
 * paragraph or the conditions of a lock, are checked once both id sets are complete. Problems are
 * reported through Fail together with their place in the table. The Find methods walk the vectors
 * and return pointers into them, so those hold only while the table lives and its vectors stay
 * unchanged.
 */
#include "StoryTable.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "TableReader.h"

namespace hlserver {

namespace {

using nlohmann::json;

using TableReader::Bool;
using TableReader::Each;
using TableReader::Fail;
using TableReader::Field;
using TableReader::Int;
using TableReader::List;
using TableReader::LoadFile;
using TableReader::Text;
using TableReader::UniqueId;

Condition ReadCondition(const json& item, const std::string& where) {
  Condition condition;
  condition.title = Text(item, "title", where);
  condition.chapter_id = Int(item, "chapter_id", where);
  condition.paragraph_id = Int(item, "paragraph_id", where);
  // An id of 0 counts as not given, so this refuses conditions with both ids as well as with
  // neither. StoryService::Met relies on it, as it looks at paragraph_id just when chapter_id is
  // 0.
  if ((condition.chapter_id == 0) == (condition.paragraph_id == 0)) {
    Fail(where, "a condition names exactly one of \"chapter_id\" and \"paragraph_id\"");
  }
  return condition;
}

std::vector<Condition> ReadConditions(const json& list, const std::string& where) {
  std::vector<Condition> conditions;
  Each(list, where,
       [&](const json& item, const std::string& at) { conditions.push_back(ReadCondition(item, at)); });
  return conditions;
}

// These names must match the branches of StoryService::Grant; a type added here alone would load
// and then grant nothing.
const std::set<std::string> kRewardTypes = {"free_currency", "add_ticket", "fragment", "gold",
                                            "skill"};
// The same goes for StoryService::Holds, where an op it does not know makes the test fail, and
// with it the rule.
const std::set<std::string> kOps = {"equal", "not_equal", "over", "over_or_equal", "under",
                                    "under_or_equal"};

Reward ReadReward(const json& item, const std::string& where) {
  Reward reward;
  reward.id = Text(item, "id", where);
  reward.name = Text(item, "name", where);
  reward.thumbnail = Text(item, "thumbnail", where);
  reward.quantity = Int(item, "quantity", where);
  reward.type = Text(item, "type", where);
  if (!kRewardTypes.count(reward.type)) Fail(where, "unknown reward type \"" + reward.type + "\"");
  return reward;
}

// Paragraph rewards are written as a map {"skill": 3, "free_currency": 10}.
std::vector<Reward> ReadRewardMap(const json& object, const std::string& where) {
  std::vector<Reward> rewards;
  if (object.is_null()) return rewards;
  if (!object.is_object()) Fail(where, "must be an object");
  // The key serves as both type and id, while name and thumbnail keep their defaults.
  // nlohmann::json walks an object in key order, so the example above gives free_currency 10 first
  // and skill 3 second.
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!kRewardTypes.count(it.key())) Fail(where, "unknown reward type \"" + it.key() + "\"");
    if (!it->is_number_integer()) Fail(where, "\"" + it.key() + "\" must be a whole number");
    Reward reward;
    reward.type = it.key();
    reward.id = it.key();
    reward.quantity = it->get<int>();
    rewards.push_back(reward);
  }
  return rewards;
}

// Scripts live beside the table; a path may not leave its folder.
std::filesystem::path ResolveScript(const std::filesystem::path& base, const std::string& name,
                                    const std::string& where) {
  std::filesystem::path relative(name);
  // An absolute path is refused because joining it to base would drop base altogether.
  if (name.empty() || relative.is_absolute()) Fail(where, "\"script\" must be a relative path");
  // Whole path parts are compared, so "a..b.txt" passes, while "x/../y.txt" is refused although it
  // would stay inside the folder.
  for (const auto& part : relative) {
    if (part == "..") Fail(where, "\"script\" may not leave the story folder");
  }
  std::filesystem::path path = base / relative;
  // Opening the file here shows a missing script when the table is loaded, not when a player
  // starts the story. ReadScript still handles a file that disappears later.
  std::ifstream probe(path, std::ios::binary);
  if (!probe) Fail(where, "cannot read the script " + path.string());
  return path;
}

}  // namespace

StoryTable StoryTable::Load(const std::filesystem::path& file) {
  json root = LoadFile(file, false);
  const std::string top = file.filename().string();
  // Empty when file is a bare name; scripts are then looked up from the working directory.
  const std::filesystem::path base = file.parent_path();
  StoryTable table;

  const json& home = Field(root, "home", top);
  if (!home.is_null()) {
    std::string where = top + ": home";
    table.home_.character_image_filepath = Text(home, "character_image_filepath", where);
    table.home_.background_image_filepath = Text(home, "background_image_filepath", where);
    table.home_.bgm_filepath = Text(home, "bgm_filepath", where);
    const json& locks = Field(home, "locks", where);
    if (!locks.is_null()) {
      // The ids in the home locks are checked near the end of Load, as no chapter or paragraph has
      // been read yet.
      table.home_.flowchart_lock =
          ReadConditions(List(locks, "flowchart", where), where + ".locks.flowchart");
      table.home_.album_lock = ReadConditions(List(locks, "album", where), where + ".locks.album");
      table.home_.errand_lock =
          ReadConditions(List(locks, "errand", where), where + ".locks.errand");
    }
  }

  std::set<int> chapter_ids;
  Each(List(root, "chapters", top), top + ": chapters", [&](const json& item, const std::string& where) {
    Chapter chapter;
    chapter.chapter_id = Int(item, "chapter_id", where);
    if (chapter.chapter_id <= 0) Fail(where, "\"chapter_id\" must be above 0");
    // insert tells whether the id is new and fills the set that later reference checks use.
    if (!chapter_ids.insert(chapter.chapter_id).second) Fail(where, "duplicate chapter_id");
    chapter.title = Text(item, "title", where);
    chapter.description = Text(item, "description", where);
    chapter.open = Bool(item, "open", where);
    const json& lock = Field(item, "lock", where);
    if (!lock.is_null()) {
      chapter.has_lock = true;
      chapter.lock_name = Text(lock, "name", where + ".lock");
      chapter.lock_thumbnail = Text(lock, "thumbnail", where + ".lock");
      chapter.lock = ReadConditions(List(lock, "conditions", where + ".lock"),
                                    where + ".lock.conditions");
      // StoryService::AllMet holds for an empty list, so a lock without conditions would count as
      // open from the start.
      if (chapter.lock.empty()) Fail(where, "a lock needs at least one condition");
    }
    table.chapters_.push_back(std::move(chapter));
  });

  std::set<int> paragraph_ids;
  // where is taken by value because the paragraph's id is appended to it once known, so later
  // messages, also those of the nested lists, name the paragraph.
  Each(List(root, "paragraphs", top), top + ": paragraphs", [&](const json& item, std::string where) {
    Paragraph p;
    p.paragraph_id = Int(item, "paragraph_id", where);
    if (p.paragraph_id <= 0) Fail(where, "\"paragraph_id\" must be above 0");
    if (!paragraph_ids.insert(p.paragraph_id).second) Fail(where, "duplicate paragraph_id");
    where += " (paragraph " + std::to_string(p.paragraph_id) + ")";
    p.chapter_id = Int(item, "chapter_id", where);
    if (!chapter_ids.count(p.chapter_id)) Fail(where, "unknown chapter_id");
    p.scenario_name = Text(item, "scenario_name", where);
    p.script = ResolveScript(base, Text(item, "script", where), where);
    p.download_type_name = Text(item, "download_type_name", where);
    p.use_ticket = Bool(item, "use_ticket", where);
    p.is_forced = Bool(item, "is_forced", where);
    p.is_direct = Bool(item, "is_direct", where);
    p.ending = Bool(item, "ending", where);
    const json& mission = Field(item, "mission", where);
    if (!mission.is_null()) {
      p.mission_id = Int(mission, "mission_id", where + ".mission");
      p.skill_target = Int(mission, "target_value", where + ".mission");
      // StoryService::Start takes mission_id 0 as "no skill needed", so a mission with that id
      // would have its target_value ignored.
      if (p.mission_id <= 0) Fail(where, "a mission needs a \"mission_id\" above 0");
    }
    p.rewards = ReadRewardMap(Field(item, "rewards", where), where + ".rewards");
    const json& hidden_choices = List(item, "hidden_choices", where);
    Each(hidden_choices, where + ".hidden_choices", [&](const json& hidden, const std::string& at) {
      HiddenChoice choice;
      choice.code = Text(hidden, "code", at);
      choice.num = Int(hidden, "num", at);
      const json& until = Field(hidden, "until", at);
      // Without "until" the optional stays empty, and the choice is hidden for good.
      if (!until.is_null()) choice.until = ReadCondition(until, at + ".until");
      p.hidden_choices.push_back(choice);
    });
    Each(List(item, "next", where), where + ".next", [&](const json& next, const std::string& at) {
      NextRule rule;
      rule.goto_label = Text(next, "goto", at);
      const json& choice = Field(next, "choice", at);
      // A rule without "choice" keeps an empty choice_code, which ChooseNext reads as no demand on
      // the picks.
      if (!choice.is_null()) {
        rule.choice_code = Text(choice, "code", at + ".choice");
        rule.choice_num = Int(choice, "num", at + ".choice");
      }
      Each(List(next, "flags", at), at + ".flags", [&](const json& flag, const std::string& fat) {
        FlagTest test;
        test.key = Text(flag, "key", fat);
        test.op = Text(flag, "op", fat, "equal");
        const json& value = Field(flag, "value", fat);
        if (value.is_string()) {
          test.value = value.get<std::string>();
        } else if (value.is_number_integer() || value.is_boolean()) {
          // dump gives the same text that ParseFlags makes of a client's value, so 5 here equals a
          // flag reported as 5 or as "5", and true equals "true". Fractions such as 1.5 are
          // refused below.
          test.value = value.dump();
        } else {
          Fail(fat, "\"value\" must be text, a whole number or true/false");
        }
        if (!kOps.count(test.op)) Fail(fat, "unknown op \"" + test.op + "\"");
        rule.flags.push_back(test);
      });
      rule.paragraph_id = Int(next, "paragraph_id", at);
      // The order of the list matters, since ChooseNext takes the first rule that holds.
      p.next.push_back(std::move(rule));
    });
    table.paragraphs_.push_back(std::move(p));
  });
  for (const Paragraph& p : table.paragraphs_) {
    for (const NextRule& rule : p.next) {
      // Checked after the whole list is read, so a rule may lead to a paragraph further down. 0 is
      // allowed and means that nothing follows, which makes End clear the chapter.
      if (rule.paragraph_id != 0 && !paragraph_ids.count(rule.paragraph_id)) {
        Fail(top, "paragraph " + std::to_string(p.paragraph_id) + " leads to unknown paragraph " +
                      std::to_string(rule.paragraph_id));
      }
    }
  }
  // An id of 0 is the unused half of a condition and is passed over.
  auto check_conditions = [&](const std::vector<Condition>& conditions, const std::string& where) {
    for (const Condition& c : conditions) {
      if (c.chapter_id && !chapter_ids.count(c.chapter_id)) Fail(where, "unknown chapter_id");
      if (c.paragraph_id && !paragraph_ids.count(c.paragraph_id)) {
        Fail(where, "unknown paragraph_id");
      }
    }
  };
  for (const Chapter& c : table.chapters_) {
    check_conditions(c.lock, top + ": lock of chapter " + std::to_string(c.chapter_id));
  }
  check_conditions(table.home_.flowchart_lock, top + ": home.locks.flowchart");
  check_conditions(table.home_.album_lock, top + ": home.locks.album");
  check_conditions(table.home_.errand_lock, top + ": home.locks.errand");

  std::set<int> bonus_ids;
  Each(List(root, "early", top), top + ": early", [&](const json& item, const std::string& where) {
    EarlyBonus bonus;
    bonus.id = Int(item, "id", where);
    UniqueId(bonus_ids, bonus.id, where, "\"id\" must be above 0 and unique");
    bonus.route_name = Text(item, "route_name", where);
    bonus.chapter_id = Int(item, "chapter_id", where);
    if (!chapter_ids.count(bonus.chapter_id)) Fail(where, "unknown chapter_id");
    // Counted from the player's created_at, not from a calendar date: StoryService turns 2 into
    // 172800 seconds after it.
    bonus.days = Int(item, "days", where);
    Each(List(item, "rewards", where), where + ".rewards",
         [&](const json& reward, const std::string& at) { bonus.rewards.push_back(ReadReward(reward, at)); });
    table.early_.push_back(std::move(bonus));
  });

  // An empty list has no front() to fall back on. Otherwise the first paragraph listed is the
  // start unless "start_paragraph" names another one.
  if (!table.paragraphs_.empty()) {
    table.start_paragraph_ = Int(root, "start_paragraph", top, table.paragraphs_.front().paragraph_id);
    if (!paragraph_ids.count(table.start_paragraph_)) Fail(top, "unknown start_paragraph");
  }
  return table;
}

// Load keeps ids unique and above 0, so the first match is the only one and id 0 gives nullptr.
// StoryService uses this: a current_paragraph of 0 and a rule's target of 0 both come out as no
// story.
const Paragraph* StoryTable::FindParagraph(int id) const {
  for (const Paragraph& p : paragraphs_) {
    if (p.paragraph_id == id) return &p;
  }
  return nullptr;
}

const Chapter* StoryTable::FindChapter(int id) const {
  for (const Chapter& c : chapters_) {
    if (c.chapter_id == id) return &c;
  }
  return nullptr;
}

// Keeps the order of the table, which SelectChapter depends on when it takes the front as the
// chapter's first story. A chapter without paragraphs gives an empty list.
std::vector<const Paragraph*> StoryTable::ChapterParagraphs(int chapter_id) const {
  std::vector<const Paragraph*> list;
  for (const Paragraph& p : paragraphs_) {
    if (p.chapter_id == chapter_id) list.push_back(&p);
  }
  return list;
}

}  // namespace hlserver
