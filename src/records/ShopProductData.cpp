/*
 * Turns the shop's JSON into records at three nested levels: the list of tabs reads its tabs, and
 * each tab reads its products through the product overload. That overload also serves products
 * embedded in other records, such as an unlock condition, so a key changed there affects them too.
 */
#include "records/ShopProductData.h"

namespace hl {

void FromJson(const Json& j, ShopProductData& r) {
  ReadField(j, "id", r.id);
  ReadField(j, "product_code", r.product_code);
  ReadField(j, "title", r.title);
  ReadField(j, "description", r.description);
  ReadField(j, "thumbnail", r.thumbnail);
  ReadField(j, "have_cnt", r.have_cnt);
  ReadField(j, "quantity", r.quantity);
  ReadField(j, "sale_text", r.sale_text);
  ReadField(j, "gold_price", r.gold_price);
  ReadField(j, "currency_price", r.currency_price);
  ReadField(j, "purchase_type", r.purchase_type);
  ReadField(j, "set_cnt", r.set_cnt);
  ReadField(j, "is_lock", r.is_lock);
  ReadField(j, "unlock_description", r.unlock_description);
}

void FromJson(const Json& j, ShopData& r) {
  ReadField(j, "id", r.id);
  ReadField(j, "title", r.title);
  ReadField(j, "is_currency", r.is_currency);
  ReadField(j, "products", r.products);
}

void FromJson(const Json& j, ShopsData& r) {
  ReadField(j, "shops", r.shops);
  ReadField(j, "is_purchase", r.is_purchase);
}

}  // namespace hl
