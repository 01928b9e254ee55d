#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "AchievementService.h"
#include "AlbumService.h"
#include "Clock.h"
#include "ContentStore.h"
#include "Database.h"
#include "ExchangeService.h"
#include "FaultControl.h"
#include "LessonService.h"
#include "Json.h"
#include "Options.h"
#include "Player.h"
#include "PlayerStats.h"
#include "RequestAnswers.h"
#include "PlayerStore.h"
#include "StoryService.h"
#include "StoryTable.h"
#include "WebPages.h"

namespace hlserver {

// Closes a request's connection without a byte of answer (fault injection: what the web library
// writes afterwards fails).
void CloseUnanswered(const httplib::Request& request);

class ErrandService;
class ShopService;

// One API request as a handler sees it.
struct Call {
  const httplib::Request& request;
  int64_t now = 0;
  std::string base_url;  // "http://host:port/"
  Player player;         // the caller, for endpoints that need an identity

  // A form or query field; none when absent.
  std::optional<std::string> Field(const char* key) const;
  // A form or query field; "" when absent.
  std::string Text(const char* key) const { return Field(key).value_or(""); }
};

// The longest request body read: the longest end report the story rules admit, as a form.
inline constexpr size_t kBodyMax = EndReportLimits::kMaxFormBytes;

// The development game and content server: the API catalogue with its envelope, the content
// files, the web pages and, with --faults, the test controls.
class GameServer {
 public:
  // Opens the database and loads the story table; throws with a readable message on failure.
  explicit GameServer(Options options);

  // Listens, prints the listening line, and serves until SIGINT or SIGTERM; the exit code.
  int Run();

 private:
  enum class Access { kOpen, kPlayer };
  using Handler = std::function<Json(Call&)>;
  using RawHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // Routes with a request body: the body, chunked or not, is read up to kBodyMax and a longer
  // one is refused; a URL-encoded body's fields join the request's params. Every POST and DELETE
  // route goes through these (or Api): one added with http_.Post directly gets 411 for a chunked
  // body, since the web library would read that whole.
  void Post(const std::string& pattern, RawHandler handler);
  void Delete(const std::string& pattern, RawHandler handler);
  httplib::Server::HandlerWithContentReader Bounded(const std::string& method,
                                                    const std::string& pattern, RawHandler handler);
  // Refuses, before a byte of it is read, a body this server would not read within its limit.
  bool RefuseBody(const httplib::Request& request, httplib::Response& response) const;

  void AddRoutes();
  void AddPlayerRoutes();
  void AddStoryRoutes();
  void AddOtherRoutes();
  // One per feature, each in its own file (LessonRoutes.cpp and the like); the ones not built yet
  // are in AddOtherRoutes.
  void AddLessonRoutes();
  void AddErrandRoutes();
  // "api/shop/buy.json" for an errand slot.
  Json BuyErrandSlot(Call& call);
  // The errand slots of the home record and the errand answers.
  Json ErrandSlots(Call& call);
  void AddShopRoutes();
  // "api/shop/buy.json" for the shop's own items (everything but tickets).
  Json BuyContent(Call& call);
  void AddExchangeRoutes();
  void AddAlbumRoutes();
  void AddAchievementRoutes();
  void AddPushRoutes();
  void AddContentRoutes();
  void AddControlRoutes();
  void Api(const std::string& path, Access access, Handler handler);
  // Loads the caller named by SOCIALID or throws the error the client must see.
  Player RequirePlayer(const httplib::Request& request, int64_t now);
  bool ApplyFault(const httplib::Request& request, httplib::Response& response);
  void Stall(const httplib::Request& request);
  std::string BaseUrl(const httplib::Request& request) const;

  Options options_;
  Clock clock_;
  Database db_;
  PlayerStore store_;
  PlayerStats stats_;
  RequestAnswers answers_;
  StoryTable story_;
  StoryService stories_;
  LessonService lessons_;
  ContentStore content_;
  ExchangeService exchanges_;
  AlbumService albums_;
  AchievementService achievements_;
  WebPages pages_;
  std::shared_ptr<ErrandService> errands_;  // made by AddErrandRoutes
  std::shared_ptr<ShopService> shop_;  // made by AddShopRoutes
  FaultControl faults_;
  httplib::Server http_;
  std::map<std::string, std::vector<std::regex>> bounded_routes_;  // by method
  std::mutex mutex_;  // requests touch the database one at a time
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

}  // namespace hlserver
