#include "services/AttributionService.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "engine/net/WebRequest.h"

#ifndef HL_ATTRIBUTION_URL
#define HL_ATTRIBUTION_URL ""
#endif

namespace hl {

AttributionService& AttributionService::Get() {
  static AttributionService service;
  return service;
}

void AttributionService::SetDevKey(const std::string& key) { devKey_ = key; }
void AttributionService::SetAppId(const std::string& appId) { appId_ = appId; }

void AttributionService::Start(const std::string& key, const std::string& callbackObject) {
  devKey_ = key;
  callbackObject_ = callbackObject;
  started_ = !devKey_.empty();
  if (!started_) std::fprintf(stderr, "heartline: attribution: no developer key; events are not sent\n");
}

std::string AttributionService::EndpointURL() {
  if (const char* env = std::getenv("HEARTLINE_ATTRIBUTION_URL"); env && *env) return env;
  if (*HL_ATTRIBUTION_URL) return HL_ATTRIBUTION_URL;
  return AppManager::GetURL() + "attribution/v1/events";
}

int AttributionService::InFlight() const {
  int n = 0;
  for (auto& r : inFlight_)
    if (!r->IsDone()) ++n;
  return n;
}

void AttributionService::TrackEvent(const std::string& name, const Values& values) {
  if (!started_) return;
  std::erase_if(inFlight_, [](const std::shared_ptr<WebRequest>& r) { return r->IsDone(); });
  nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
  for (const auto& [k, v] : values) pairs.push_back({k, v});
  auto request = WebRequest::Post(EndpointURL(), {{"app_id", appId_}, {"event", name}, {"values", pairs.dump()}});
  request->SetHeader("Authentication", devKey_);
  request->SetConnectTimeout(10);
  request->SetStallTimeout(20);
  request->Send();
  inFlight_.push_back(request);
}

}  // namespace hl
