#include "scenario/stage/StageRules.h"

#include <algorithm>

namespace hl::stage {

std::string_view Field(const ScriptRow& row, size_t index) {
  return index < row.size() ? std::string_view(row[index]) : std::string_view();
}

int CharaLayer(const ScriptRow& row) { return ParseIntOr0(Field(row, 3)); }

std::string CharaObjectName(int layer, std::string_view base) { return std::to_string(layer) + ":" + std::string(base); }

std::string SavedLineLayer(const std::string& line) {
  ScriptRow row = SplitFields(line);
  return row.size() >= 4 ? row[3] : std::string("0");
}

std::string SavedLineBase(const std::string& line) {
  ScriptRow row = SplitFields(line);
  return std::string(BeforeFirst(Field(row, 1), ':'));
}

void KeepLatestPerLayer(std::vector<std::string>& charaCommands, int layer, const std::string& line) {
  const std::string text = std::to_string(layer);
  std::erase_if(charaCommands, [&](const std::string& saved) { return SavedLineLayer(saved) == text; });
  charaCommands.push_back(line);
}

void RemoveSavedBase(std::vector<std::string>& charaCommands, std::string_view base) {
  std::erase_if(charaCommands, [&](const std::string& saved) { return SavedLineBase(saved) == base; });
}

std::optional<Vec2> ParseOffset(std::string_view field) {
  ScriptRow parts = SplitFields(field, ':');
  if (parts.size() != 2) return std::nullopt;
  float dx = static_cast<float>(TryParseNumber(parts[0]).value_or(0));
  float dy = static_cast<float>(TryParseNumber(parts[1]).value_or(0));
  return Vec2{dx, -dy};
}

std::optional<Vec2> CharaPosition(const ScriptRow& row, float pictureWidth) {
  if (row.size() < 3) return std::nullopt;
  const std::string& field = row[2];
  ScriptRow parts = SplitFields(field, ':');
  std::optional<double> x = TryParseNumber(parts[0]);
  std::optional<double> y = parts.size() >= 2 ? TryParseNumber(parts[1]) : std::optional<double>(0.0);
  if (x && y) return Vec2{static_cast<float>(*x), -static_cast<float>(*y)};
  if (field == "left") return Vec2{0, 0};
  if (field == "right") return Vec2{kStageWidth - pictureWidth, 0};
  return Vec2{kStageCenter, 0};
}

std::vector<BackgroundEffect> BackgroundEffects(const ScriptRow& row) {
  std::vector<BackgroundEffect> out;
  if (row.size() < 2) return out;
  ScriptRow words = SplitFields(row[1], ':');
  ScriptRow row1 = row.size() >= 3 ? SplitFields(row[2], ':') : ScriptRow{};
  ScriptRow row2 = row.size() >= 4 ? SplitFields(row[3], ':') : ScriptRow{};
  for (size_t i = 0; i < words.size(); ++i) {
    BackgroundEffect e;
    e.word = words[i];
    if (i < row1.size()) e.row1 = row1[i];
    e.hasRow2 = row.size() >= 4;
    if (i < row2.size()) e.row2 = row2[i];
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace hl::stage
