#pragma once
// The stage's reading of its script lines: layers, positions, offsets, background effect rows, and
// the character lines kept in the save record. Pure functions, so the rules are tested on their own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "scenario/ScriptReader.h"

namespace hl::stage {

// The stage's width in character units: "left" is 0, the middle 1334, "right" this minus the width.
inline constexpr float kStageWidth = 2668;
inline constexpr float kStageCenter = 1334;
// How long a picture may take to arrive before the stage goes on without it.
inline constexpr float kPictureWaitSeconds = 10;

// Field `index`, or "" when the row is shorter.
std::string_view Field(const ScriptRow& row, size_t index);
// The character line's layer: field 3 as an integer, 0 when absent or not a number.
int CharaLayer(const ScriptRow& row);
// "LAYER:BASE", the character object's name.
std::string CharaObjectName(int layer, std::string_view base);
// The text of a saved character line's fourth field, "0" when it has none.
std::string SavedLineLayer(const std::string& line);
// The base picture of a saved character line (field 1 up to its first ":").
std::string SavedLineBase(const std::string& line);
// Keeps the save record's character lines at one per layer: drops the lines of `layer`, then adds `line`.
void KeepLatestPerLayer(std::vector<std::string>& charaCommands, int layer, const std::string& line);
// Drops every saved line whose base picture is `base`, on any layer.
void RemoveSavedBase(std::vector<std::string>& charaCommands, std::string_view base);

// DX:DY as a move in stage coordinates (DY counts downwards, so it is negated); none unless the field
// has exactly two sub-fields. Sub-fields that are not numbers count as 0.
std::optional<Vec2> ParseOffset(std::string_view field);

// Where a new character goes: none when the row has no POSITION field (the layout's place stays).
// "X:Y" numbers give (X, -Y); otherwise the field is a keyword: "left" (0, 0), "right"
// (kStageWidth - pictureWidth, 0), anything else (kStageCenter, 0).
std::optional<Vec2> CharaPosition(const ScriptRow& row, float pictureWidth);

// One effect of a background line: its word and the entries of the two parameter rows (missing: "").
struct BackgroundEffect {
  std::string word;
  std::string row1;
  std::string row2;
  bool hasRow2 = false;
};
// The effects of $NAME,EFFECTS,ROW1,ROW2: empty when the line has no EFFECTS field.
std::vector<BackgroundEffect> BackgroundEffects(const ScriptRow& row);

}  // namespace hl::stage
