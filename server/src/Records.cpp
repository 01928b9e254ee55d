/*
 * Turns product, tab and lock records into the JSON objects sent to the client. The builders only
 * copy values and keep no state.
 */
#include "Records.h"

namespace hlserver {

// Each field is written even at its default, so a product without sale text still carries
// "sale_text": "".
Json ProductJson(const Product& p) {
  return Json{
      {"id", p.id},
      {"product_code", p.product_code},
      {"title", p.title},
      {"description", p.description},
      {"thumbnail", p.thumbnail},
      {"have_cnt", p.have_cnt},
      {"quantity", p.quantity},
      {"sale_text", p.sale_text},
      {"gold_price", p.gold_price},
      {"currency_price", p.currency_price},
      {"purchase_type", p.purchase_type},
      {"set_cnt", p.set_cnt},
      {"is_lock", p.is_lock},
      {"unlock_description", p.unlock_description},
  };
}

Json ShopsJson(const std::string& id, const std::string& title, bool is_currency,
               const Json& products) {
  Json shops = Json::array();
  // One tab goes out only when it has products; otherwise "shops" stays an empty array, not null.
  if (!products.empty()) {
    shops.push_back(Json{{"id", id}, {"title", title}, {"is_currency", is_currency},
                         {"products", products}});
  }
  return Json{{"shops", shops}, {"is_purchase", false}};
}

Json EmptyLockJson() {
  return Json{{"name", ""}, {"thumbnail", ""}, {"chapter_name", ""}, {"chapter_id", 0},
              {"details", Json::array()}};
}

}  // namespace hlserver
