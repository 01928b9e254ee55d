#pragma once

#include <string>

#include "Json.h"

namespace hlserver {

// Records shared by several answers, in the shape the client declares them.

// ShopProductData.
struct Product {
  std::string id;
  std::string product_code;
  std::string title;
  std::string description;
  std::string thumbnail;
  int have_cnt = 0;
  int quantity = 0;
  std::string sale_text;
  int gold_price = 0;
  int currency_price = 0;
  int purchase_type = 0;
  int set_cnt = 0;
  bool is_lock = false;
  std::string unlock_description;
};

Json ProductJson(const Product& product);
// ShopsData with one tab holding the given products (empty products: an empty tab list).
Json ShopsJson(const std::string& id, const std::string& title, bool is_currency,
               const Json& products);
// An empty LockData.
Json EmptyLockJson();

}  // namespace hlserver
