#include "scenario/ScenarioFlags.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "scenario/Const.h"

namespace hl {

FlagType GetFlagType(std::string_view value) {
  if (value == "true" || value == "false") return FlagType::Boolean;
  if (TryParseInt32(value)) return FlagType::Integer;
  return FlagType::Text;
}

const ScenarioFlagData* FindFlag(const std::vector<ScenarioFlagData>& flags, std::string_view key) {
  for (const auto& f : flags)
    if (f.key == key) return &f;
  return nullptr;
}

namespace {

// An operand names the flag being set, another flag, or stands for itself.
std::string ResolveOperand(const std::vector<ScenarioFlagData>& flags, std::string_view operand,
                           std::string_view key, const std::string& ownValue) {
  if (operand == key) return ownValue;
  if (const auto* f = FindFlag(flags, operand)) return f->value;
  return std::string(operand);
}

}  // namespace

bool SetCommand(std::vector<ScenarioFlagData>& flags, const ScriptRow& row) {
  if (row.size() < 3) return false;
  const std::string& key = row[1];
  const std::string& value = row[2];

  auto it = std::find_if(flags.begin(), flags.end(), [&](const ScenarioFlagData& f) { return f.key == key; });
  if (value == Const::Novel::DeleteWord) {
    if (it != flags.end()) flags.erase(it);
    return false;
  }

  // The flag leaves the list while it is computed, and is put back at the end.
  ScenarioFlagData flag;
  if (it != flags.end()) {
    flag = std::move(*it);
    flags.erase(it);
  } else {
    flag.key = key;
  }

  if (GetFlagType(value) == FlagType::Boolean) {
    flag.value = value;
    flags.push_back(std::move(flag));
    return true;
  }

  enum class Op { None, Add, Subtract } op = Op::None;
  std::vector<std::string_view> pieces = SplitNonEmpty(value, '+');
  if (pieces.size() == 2) {
    op = Op::Add;
  } else {
    pieces = SplitNonEmpty(value, '-');
    if (pieces.size() == 2) op = Op::Subtract;
  }
  // `pieces` now holds the last split made. Without an operator A is the whole value, but the flag to
  // copy is still named by the first piece of that split ("b-" copies b).
  std::string a;
  if (op != Op::None) {
    a = ResolveOperand(flags, pieces[0], key, flag.value);
  } else if (value == key) {
    a = flag.value;
  } else {
    a = value;
    if (!pieces.empty())
      if (const auto* f = FindFlag(flags, pieces[0])) a = f->value;
  }

  if (op == Op::None) {
    flag.value = std::move(a);
  } else {
    std::string b = ResolveOperand(flags, pieces[1], key, flag.value);
    auto ai = TryParseInt32(a), bi = TryParseInt32(b);
    if (ai && bi) {
      // Exact arithmetic: a sum beyond 32 bits is written as it is instead of wrapping around.
      int64_t result = op == Op::Add ? int64_t(*ai) + *bi : int64_t(*ai) - *bi;
      flag.value = std::to_string(result);
    }
  }
  flags.push_back(std::move(flag));
  return true;
}

bool IfCommand(const std::vector<ScenarioFlagData>& flags, const ScriptRow& row) {
  for (size_t i = 1; i + 2 < row.size(); i += 3) {
    auto resolve = [&](const std::string& operand) -> std::string_view {
      const auto* f = FindFlag(flags, operand);
      return f ? std::string_view(f->value) : std::string_view(operand);
    };
    std::string_view a = resolve(row[i]);
    std::string_view b = resolve(row[i + 1]);
    const std::string& op = row[i + 2];
    bool holds;
    if (op == "equal") {
      holds = a == b;
    } else if (op == "not_equal") {
      holds = a != b;
    } else {
      int32_t ai = ParseIntOr0(a), bi = ParseIntOr0(b);
      if (op == "over")
        holds = ai > bi;
      else if (op == "over_or_equal")
        holds = ai >= bi;
      else if (op == "under")
        holds = ai < bi;
      else if (op == "under_or_equal")
        holds = ai <= bi;
      else
        holds = false;
    }
    if (!holds) return false;
  }
  return true;
}

}  // namespace hl
