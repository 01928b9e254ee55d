#pragma once
// The shop's records as the server sends them: a product, a tab of products and the list of tabs.
// Products also arrive inside other answers (the ticket product, unlock conditions, fever and errand
// purchases).
#include <cstdint>
#include <string>
#include <vector>

#include "core/JsonFields.h"

namespace hl {

struct ShopProductData {
  std::string id;            // posted as "product_id" (rubies) or "currency_id" (store)
  std::string product_code;  // the platform store's id; empty when not sold through the store
  std::string title;
  std::string description;
  std::string thumbnail;
  int32_t have_cnt = 0;
  int32_t quantity = 0;
  std::string sale_text;
  int32_t gold_price = 0;
  int32_t currency_price = 0;  // in rubies
  int32_t purchase_type = 0;   // 1: a store product bought once and kept
  int32_t set_cnt = 0;
  bool is_lock = false;
  std::string unlock_description;
};

struct ShopData {
  std::string id;
  std::string title;
  bool is_currency = false;  // rubies sold through the store
  std::vector<ShopProductData> products;
};

struct ShopsData {
  std::vector<ShopData> shops;
  bool is_purchase = false;
};

void FromJson(const Json& j, ShopProductData& r);
void FromJson(const Json& j, ShopData& r);
void FromJson(const Json& j, ShopsData& r);

}  // namespace hl
