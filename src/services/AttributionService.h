#pragma once
// The attribution analytics service: started once with the developer key, then told of named
// events with their values (kept in the order given). Events are posted to the attribution
// endpoint (fields app_id, event, and values as JSON [[key, text], ...]); nothing of the key or of the player is written to the log.
//
// Endpoint: HL_ATTRIBUTION_URL at build time, HEARTLINE_ATTRIBUTION_URL at run time, else the game
// server's "attribution/v1/events" (the development server collects them there).
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hl {

class WebRequest;

class AttributionService {
 public:
  using Values = std::vector<std::pair<std::string, std::string>>;

  static AttributionService& Get();

  void SetDevKey(const std::string& key);
  void SetAppId(const std::string& appId);
  // Starts the service; `callbackObject` names the object that hears the service's answers.
  void Start(const std::string& key, const std::string& callbackObject);
  bool Started() const { return started_; }
  void TrackEvent(const std::string& name, const Values& values);

  // Where events go: the settings above.
  static std::string EndpointURL();
  // Requests still in flight (tests wait for them through the frame loop).
  int InFlight() const;

 private:
  std::string devKey_, appId_, callbackObject_;
  bool started_ = false;
  std::vector<std::shared_ptr<WebRequest>> inFlight_;
};

}  // namespace hl
