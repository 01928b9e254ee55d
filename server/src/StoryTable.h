#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hlserver {

// A condition met by a player's progress: a chapter cleared or a paragraph finished.
struct Condition {
  std::string title;     // shown as a lock's unlock condition
  int chapter_id = 0;    // met when this chapter is cleared (if not 0)
  int paragraph_id = 0;  // met when this paragraph is finished (if not 0)
};

struct FlagTest {
  std::string key;
  std::string op;  // equal, not_equal, over, over_or_equal, under, under_or_equal
  std::string value;
};

// One rule choosing the next story; every condition given must hold, a rule without conditions
// always holds. paragraph_id 0 means no next story.
struct NextRule {
  std::string goto_label;  // the reported "goto", such as "start/route_a"
  std::string choice_code;
  int choice_num = 0;      // with choice_code: that block's pick
  std::vector<FlagTest> flags;
  int paragraph_id = 0;
};

struct HiddenChoice {
  std::string code;
  int num = 0;
  std::optional<Condition> until;  // hidden until this condition is met; always when absent
};

// Amounts credited by a first finish (paragraph rewards) or an early clear (reward lines).
struct Reward {
  std::string id;
  std::string name;
  std::string thumbnail;
  int quantity = 0;
  std::string type;  // free_currency, add_ticket, fragment, gold, skill
};

struct Paragraph {
  int paragraph_id = 0;
  int chapter_id = 0;
  std::string scenario_name;
  std::filesystem::path script;  // resolved against the table's folder
  std::string download_type_name;
  bool use_ticket = false;
  bool is_forced = false;
  bool is_direct = false;
  bool ending = false;  // finishing it ends a route
  int mission_id = 0;
  int skill_target = 0;
  std::vector<Reward> rewards;
  std::vector<HiddenChoice> hidden_choices;
  std::vector<NextRule> next;
};

struct Chapter {
  int chapter_id = 0;
  std::string title;
  std::string description;
  bool open = false;  // open from the start
  bool has_lock = false;
  std::string lock_name;
  std::string lock_thumbnail;
  std::vector<Condition> lock;  // all must be met to unlock
};

struct EarlyBonus {
  int id = 0;
  std::string route_name;
  int chapter_id = 0;  // the chapter to clear before the deadline
  int days = 0;        // deadline: days after the player's creation
  std::vector<Reward> rewards;
};

struct HomeSettings {
  std::string character_image_filepath;
  std::string background_image_filepath;
  std::string bgm_filepath;
  std::vector<Condition> flowchart_lock;
  std::vector<Condition> album_lock;
  std::vector<Condition> errand_lock;
};

// The story table (story.json): chapters, paragraphs with their scripts and next-story rules,
// early clear bonuses and the home settings. Checked whole when loaded.
class StoryTable {
 public:
  // An empty story: no chapters, no current story.
  StoryTable() = default;
  // Throws std::runtime_error naming the first fault of the file.
  static StoryTable Load(const std::filesystem::path& file);

  const Paragraph* FindParagraph(int id) const;
  const Chapter* FindChapter(int id) const;
  // Paragraphs of a chapter, in table order.
  std::vector<const Paragraph*> ChapterParagraphs(int chapter_id) const;

  const std::vector<Chapter>& chapters() const { return chapters_; }
  const std::vector<Paragraph>& paragraphs() const { return paragraphs_; }
  const std::vector<EarlyBonus>& early() const { return early_; }
  const HomeSettings& home() const { return home_; }
  int start_paragraph() const { return start_paragraph_; }

 private:
  std::vector<Chapter> chapters_;
  std::vector<Paragraph> paragraphs_;
  std::vector<EarlyBonus> early_;
  HomeSettings home_;
  int start_paragraph_ = 0;
};

}  // namespace hlserver
