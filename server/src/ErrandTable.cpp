/*
 * Reads the errand content from JSON into plain structs and refuses bad values at load time, so
 * that ErrandService can use the numbers without checking them again. Load goes from the general
 * settings to the slot product, the characters and then the places with their nested rewards. The
 * first fault stops the load, and no half-filled table is returned.
 */
#include "ErrandTable.h"

#include <nlohmann/json.hpp>
#include <set>

#include "TableReader.h"

namespace hlserver {

namespace {

using nlohmann::json;

using TableReader::Each;
using TableReader::Fail;
using TableReader::Field;
using TableReader::Int;
using TableReader::List;
using TableReader::LoadFile;
using TableReader::Text;
using TableReader::UniqueId;

// The same five names that Pay in ErrandService.cpp branches on. A name added only here would load
// but pay nothing.
const std::set<std::string> kRewardTypes = {"free_currency", "gold", "fragment", "add_ticket",
                                            "errand_ticket"};

}  // namespace

ErrandTable ErrandTable::Load(const std::filesystem::path& file) {
  json root = LoadFile(file, false);
  const std::string top = file.string();
  if (!root.is_object()) Fail(top, "is not a JSON object");

  ErrandTable table;
  table.free_slots_ = Int(root, "free_slots", top, 1);
  table.welcome_tickets_ = Int(root, "welcome_tickets", top, 0);
  table.friendly_per_level_ = Int(root, "friendly_per_level", top, 100);
  table.friendly_level_max_ = Int(root, "friendly_level_max", top, 10);
  if (table.free_slots_ < 0 || table.welcome_tickets_ < 0) {
    Fail(top, "\"free_slots\" and \"welcome_tickets\" cannot be negative");
  }
  // FriendlyJson divides by friendly_per_level, so 0 must not get through.
  if (table.friendly_per_level_ < 1 || table.friendly_level_max_ < 1) {
    Fail(top, "\"friendly_per_level\" and \"friendly_level_max\" must be at least 1");
  }

  const json& product = Field(root, "slot_product", top);
  // Without a slot product the struct's defaults stay, with a price of 0, and no slot is offered
  // for sale.
  if (!product.is_null()) {
    std::string where = top + ": slot_product";
    table.slot_product_.id = Text(product, "id", where, table.slot_product_.id);
    table.slot_product_.title = Text(product, "title", where, table.slot_product_.title);
    table.slot_product_.description = Text(product, "description", where);
    table.slot_product_.thumbnail = Text(product, "thumbnail", where);
    table.slot_product_.currency_price = Int(product, "currency_price", where);
    if (table.slot_product_.id.empty() || table.slot_product_.currency_price < 0) {
      Fail(where, "needs an \"id\" and a price of 0 or more");
    }
  }

  // The order of the entries matters: the first character owns slot 1, the second slot 2, and so
  // on.
  std::set<int> character_ids;
  Each(List(root, "characters", top), top + ": characters", [&](const json& item, const std::string& where) {
    ErrandCharacter c;
    c.character_id = Int(item, "character_id", where);
    c.name = Text(item, "name", where);
    c.icon = Text(item, "icon", where);
    c.animation = Text(item, "animation", where);
    c.get_friendly = Int(item, "get_friendly", where);
    // Friendliness is stored per character id, so two entries with one id would share their
    // points.
    UniqueId(character_ids, c.character_id, where, "\"character_id\" must be a positive number used once");
    if (c.name.empty()) Fail(where, "needs a \"name\"");
    if (c.get_friendly < 0) Fail(where, "\"get_friendly\" cannot be negative");
    table.characters_.push_back(c);
  });

  std::set<int> place_ids;
  Each(List(root, "places", top), top + ": places", [&](const json& item, const std::string& where) {
    ErrandPlace p;
    p.id = Int(item, "id", where);
    p.title = Text(item, "title", where);
    p.description = Text(item, "description", where);
    p.thumbnail = Text(item, "thumbnail", where);
    p.background = Text(item, "background", where);
    p.price_currency = Int(item, "price_currency", where);
    p.necessary_sec = Int(item, "necessary_sec", where);
    // Running errands store this id, so renumbering a place detaches the runs already sent there.
    UniqueId(place_ids, p.id, where, "\"id\" must be a positive number used once");
    if (p.title.empty()) Fail(where, "needs a \"title\"");
    if (p.price_currency < 0) Fail(where, "\"price_currency\" cannot be negative");
    if (p.necessary_sec < 1) Fail(where, "\"necessary_sec\" must be at least 1");
    Each(List(item, "rewards", where), where + ".rewards", [&](const json& reward, const std::string& at) {
      ErrandRewardDraw draw;
      // Without a "lottery" the draw keeps its default chance of 1 and is always paid.
      const json& lottery = Field(reward, "lottery", at);
      if (!lottery.is_null()) {
        if (!lottery.is_number()) Fail(at, "\"lottery\" must be a number");
        draw.lottery = lottery.get<double>();
      }
      // Written as a negated range so that NaN fails as well; testing for below 0 or above 1 would
      // let it through.
      if (!(draw.lottery >= 0 && draw.lottery <= 1)) Fail(at, "\"lottery\" must be from 0 to 1");
      Each(List(reward, "detail", at), at + ".detail", [&](const json& detail, const std::string& line_at) {
        ErrandRewardLine line;
        line.type = Text(detail, "type", line_at);
        line.name = Text(detail, "name", line_at);
        line.thumbnail = Text(detail, "thumbnail", line_at);
        line.quantity = Int(detail, "quantity", line_at);
        // Checked here because paying out ignores an unknown type silently, while the player would
        // still see the reward listed.
        if (!kRewardTypes.count(line.type)) {
          Fail(line_at, "\"type\" must be free_currency, gold, fragment, add_ticket or errand_ticket");
        }
        if (line.quantity < 1) Fail(line_at, "\"quantity\" must be at least 1");
        if (line.name.empty()) Fail(line_at, "needs a \"name\"");
        draw.detail.push_back(line);
      });
      p.rewards.push_back(draw);
    });
    table.places_.push_back(p);
  });
  return table;
}

// Returns null for an unknown id. The pointer refers into the table's own vector, so it must not
// be kept beyond the table's life.
const ErrandPlace* ErrandTable::FindPlace(int id) const {
  for (const ErrandPlace& place : places_) {
    if (place.id == id) return &place;
  }
  return nullptr;
}

}  // namespace hlserver
