#pragma once
// The backlog view: every page and every made choice since the scenario started, newest at the
// bottom. Narration and the player's own lines are plain, other speakers' lines light blue, made
// choices green. An entry whose page had a voice offers it again. Entries are kept as records; the
// view is built when it opens and shows them through a recycling list, so only the rows on screen
// are nodes, however long the chapter.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/SaveData.h"
#include "engine/Component.h"

namespace hl {

class BacklogScrollRect;
class Node;
class RecyclingList;

class ScenarioBacklog : public Behaviour {
 public:
  static constexpr const char* kItemLayout = "Prefab/View/BacklogItem";
  static constexpr const char* kOtherSpeakerColor = "#c1d5fa";
  static constexpr const char* kChoiceColor = "#7afd73";

  Node* content = nullptr;             // the container of the rows on screen
  BacklogScrollRect* scroll = nullptr;
  RecyclingList* list = nullptr;
  // Replaces the player-name tokens for display (the screen hands in its own).
  std::function<std::string(const std::string&)> replaceName;
  // Whether an entry's page had been read before this reading (its row shows a small mark); asked
  // when the row is shown.
  std::function<bool(const BacklogData&)> readBefore;

  ScenarioBacklog();
  void Awake() override;
  void OnDestroy() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "ScenarioBacklog"; }

  // Adds one entry at the bottom.
  void CreateLog(const BacklogData& data);
  void AddLog(const BacklogData& data) { CreateLog(data); }
  // One entry for each saved entry of the scenario in progress, in order.
  void RestoreBackLog();
  void Show();
  void Hide();
  bool IsShown() const;
  // Plays a page's voice again.
  void OnVoiceButtonClicked(const std::string& filename);

  // The text an entry shows, with its colour: what CreateLog puts into the entry's label.
  static std::string EntryText(const BacklogData& data, const std::function<std::string(const std::string&)>& replace);
  // Whether a speaker name holds one of the player-name tokens (the player speaks).
  static bool NamesThePlayer(const std::string& name);
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  const std::vector<BacklogData>& Entries() const { return entries_; }
  // The row showing entry `index` while the backlog is open and the entry on screen; else none.
  Node* RowFor(int index) const;

  // Fills a row with an entry and answers its height: the name plate over the text back, the back as
  // tall as its text.
  float BindRow(Node* item, const BacklogData& data);
  // The height an entry is thought to have before it was shown (from its length).
  static float EstimateHeight(const BacklogData& data);

 private:
  std::vector<BacklogData> entries_;
  std::vector<float> estimates_;  // each entry's EstimateHeight, made when it was added
};

}  // namespace hl
