#pragma once
// Shared by the shop tests: the development server's payment controls, and receipts signed by the
// desktop store's key exactly as the store signs them (so a test can also forge one).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "services/DesktopStore.h"
#include "support/ServerProcess.h"

namespace hl::shoptest {

using nlohmann::json;

// The store's purchase record and its receipt.
inline std::string Receipt(const DesktopStore& store, const std::string& transaction, const std::string& product,
                           const std::string& payload) {
  json record = {{"transaction_id", transaction}, {"product_id", product}, {"payload", payload},
                 {"purchase_time", 1900000000}};
  std::string text = record.dump();
  return json{{"store", "heartline-desktop"}, {"json", text}, {"signature", store.Sign(text)}}.dump();
}

// GET of a test control, parsed.
inline json ControlGet(const hltest::ServerProcess& server, const std::string& path) {
  auto client = server.Client();
  auto res = client.Get(path);
  return res ? json::parse(res->body, nullptr, false) : json();
}

inline json Credits(const hltest::ServerProcess& server) { return ControlGet(server, "/_payments")["credits"]; }

}  // namespace hl::shoptest
