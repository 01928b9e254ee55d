#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Json.h"
#include "Player.h"
#include "PlayerStats.h"
#include "PlayerStore.h"
#include "StoryTable.h"

namespace hlserver {

// The form of "api/story/end.json"; absent fields stay empty.
struct EndReport {
  std::optional<std::string> flags;   // {"flags":[{"key":..,"value":..}]}
  std::optional<std::string> choice;  // {"choice":[{"code":..,"num":..}]}
  std::optional<std::string> goto_label;
};

// What one end report may hold; longer lists or texts are refused.
struct EndReportLimits {
  static constexpr size_t kFlags = 500;
  static constexpr size_t kFlagKey = 100;     // bytes
  static constexpr size_t kFlagValue = 1000;  // bytes
  static constexpr size_t kChoices = 500;
  static constexpr size_t kChoiceCode = 100;  // bytes
  static constexpr size_t kGotoLabel = 200;   // bytes

  // The longest form body such a report can make: a text byte grows to at most 8 bytes (a
  // control character written as \u00XX in JSON, its backslash then %-escaped in the form), and
  // every character of the JSON around the texts to at most 3.
  static constexpr size_t kMaxFormBytes =
      kFlags * (8 * (kFlagKey + kFlagValue) + 3 * sizeof(R"({"key":"","value":""},)")) +
      kChoices * (8 * kChoiceCode + 3 * sizeof(R"({"code":"","num":-2147483648},)")) +
      8 * kGotoLabel + 3 * sizeof(R"(flags={"flags":[]}&choice={"choice":[]}&goto=)");
};

// Story rules over the story table: what a player may read, what reading costs, and which story
// follows. Every call runs inside the request's transaction.
class StoryService {
 public:
  StoryService(const StoryTable& table, PlayerStore& store, PlayerStats& stats)
      : table_(table), store_(store), stats_(stats) {}

  // Puts a new player at the table's first story.
  void InitPlayer(Player& player);

  // MypageData, the home record.
  Json Mypage(const Player& player, int64_t now);
  // FlowchartData.
  Json Flowchart(const Player& player);
  // Moves the player to a chapter's story to read; answers MypageData.
  Json SelectChapter(Player& player, const std::string& chapter_id, int64_t now);
  // Opens the current story, spending a ticket when it needs one; answers ScriptData.
  Json Start(Player& player, int64_t now);
  // Records the end of the current story and chooses the next; answers MypageData.
  Json End(Player& player, const EndReport& report, int64_t now);
  // A finished story again, for the album (nothing is spent or recorded); answers ScriptData.
  Json Replay(const Player& player, const std::string& paragraph_id);
  // List of EarlyClearData.
  Json EarlyList(const Player& player);

  // A StoryData record; an empty one for no paragraph.
  Json StoryJson(const Player& player, const Paragraph* paragraph) const;

 private:
  Json MypageWith(const Player& player, const Progress& progress, int64_t now);
  Json EarlyJson(const Player& player, const Progress& progress, const EarlyBonus* bonus) const;
  bool Met(const Condition& condition, const Progress& progress) const;
  bool AllMet(const std::vector<Condition>& conditions, const Progress& progress) const;
  bool ChapterLocked(const Chapter& chapter, const Progress& progress) const;
  int OpenStatus(const Chapter& chapter, const Player& player,
                 const Progress& progress) const;
  Json ScriptJson(const Player& player, const Paragraph& paragraph, const Progress& progress,
                  bool with_player) const;
  void Grant(Player& player, const std::vector<Reward>& rewards) const;
  int ChooseNext(const Paragraph& paragraph, const Json& flags, const Json& choices,
                 const std::string& goto_label) const;

  const StoryTable& table_;
  PlayerStore& store_;
  PlayerStats& stats_;
};

// The choice blocks of a script (ScenarioChoicesData list), read the way the client reads them.
Json ChoiceBlocks(const std::string& script);

}  // namespace hlserver
