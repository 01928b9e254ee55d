/*
 * Runs the game's HTTP server: builds the services over one database, registers the routes and
 * serves them until SIGINT or SIGTERM. A request first passes the pre-routing handler, which can
 * refuse its body or apply a fault. An API route then takes mutex_, opens a transaction, runs its
 * handler, saves the loaded player and wraps the result in an envelope. Handlers change
 * call.player and refuse by throwing ApiError, which leaves the transaction uncommitted. Raw
 * routes, such as the controls under "/_", bypass these API steps and must lock and commit for
 * themselves where they touch the database.
 */
#include "GameServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>

#include "ApiError.h"
#include "ErrandService.h"
#include "LogText.h"
#include "Records.h"
#include "TextRules.h"

namespace hlserver {

namespace fs = std::filesystem;

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kHtmlType = "text/html; charset=utf-8";
// Seven days in seconds (604800), the unit of the clock's times.
constexpr int64_t kTransferCodeLifetime = 7 * 24 * 60 * 60;
constexpr const char* kTicketProductId = "ticket";
constexpr int kTicketPrice = 100;
constexpr int kTicketBuyMax = 5;
// Counted in Unicode code points, not bytes: twelve three-byte characters, 36 bytes of UTF-8,
// still fit.
constexpr size_t kNameMaxCharacters = 12;

Json Envelope(const Json& data) { return Json{{"msg", ""}, {"act", 0}, {"data", data}}; }

// Error envelopes carry no "data": a client that fills missing keys with defaults then has
// nothing to misread.
Json ErrorEnvelope(const std::string& msg, int act) { return Json{{"msg", msg}, {"act", act}}; }

// Counts the characters of a name: well-formed UTF-8 without control characters or direction
// controls; -1 otherwise, and -2 when none of its characters draws anything.
long CountCharacters(const std::string& text) {
  long count = 0;
  bool visible = false;
  for (size_t i = 0; i < text.size();) {
    uint32_t code = 0;
    size_t length = DecodeUtf8(text, i, code);
    // A length of 0 must end the count here, since the step below would then never advance.
    if (length == 0 || IsControl(code) || IsDirectionControl(code)) return -1;
    visible = visible || !IsInvisible(code);
    i += length;
    ++count;
  }
  // Empty text counts as 0 and not as -2, which leaves it to the caller to judge.
  return visible || count == 0 ? count : -2;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

std::string RequireName(const std::string& raw) {
  std::string name = Trim(raw);
  long count = CountCharacters(name);
  // The -2 case has to come before the test for negative counts, or a name of invisible characters
  // alone would get the message meant for forbidden ones. The count is taken after trimming, so "
  // Hana  " counts as 4.
  if (name.empty() || count == -2) throw ApiError("Please enter a name.");
  if (count < 0) throw ApiError("This name cannot be used.");
  if (static_cast<size_t>(count) > kNameMaxCharacters) {
    throw ApiError("Names can have at most " + std::to_string(kNameMaxCharacters) + " characters.");
  }
  return name;
}

Product TicketProduct(const Player& player) {
  Product ticket;
  ticket.id = kTicketProductId;
  ticket.title = "Story Ticket";
  ticket.description = "Opens one story.";
  ticket.thumbnail = "icon_ticket.png";
  ticket.have_cnt = player.free_ticket + player.add_ticket;
  ticket.quantity = 1;
  ticket.currency_price = kTicketPrice;
  ticket.set_cnt = 1;
  return ticket;
}

int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// The socket of the connection a request came on: the web library does not hand it to
// handlers, so it is found among the process's descriptors by its two ports.
int FindSocket(const httplib::Request& request) {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int found = -1;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    // Skips "." and "..", which are not numbers, and the descriptor opened for this very listing.
    if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
    sockaddr_storage local{}, peer{};
    socklen_t local_size = sizeof local, peer_size = sizeof peer;
    // Both calls fail for plain files, and getpeername fails for the listening socket too, so only
    // connected sockets reach the port comparison.
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &local_size) != 0 ||
        getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peer_size) != 0) {
      continue;
    }
    if (PortOf(local) == request.local_port && PortOf(peer) == request.remote_port) {
      found = static_cast<int>(fd);
      break;
    }
  }
  closedir(dir);
  return found;
}

// Closes the connection without a byte of answer; what the library writes afterwards fails.
void DropConnection(const httplib::Request& request) {
  int fd = FindSocket(request);
  // Shutdown ends the traffic but leaves the descriptor open, because the library still owns it
  // and will close it. Closing it here would free the number for reuse, and the library's own
  // close could then hit another connection.
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

// Set by a "lost" fault for the request this worker thread is handling: its answer is dropped
// once the handler has run.
thread_local bool t_lose_answer = false;

// Decides whether a Host header may be copied into the URLs we hand out. It admits letters, digits
// and the signs found in host names, ports and bracketed IPv6 addresses, such as "[::1]:8080"; a
// slash, a space or a quote fails it, and BaseUrl then falls back to the configured host and the
// bound port.
bool SafeHost(const std::string& host) {
  if (host.empty() || host.size() > 255) return false;
  for (char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

int IntField(const Json& body, const char* key, int fallback) {
  auto it = body.find(key);
  // A missing key and a value of another type, 3.0 included, both give the fallback.
  if (it == body.end() || !it->is_number_integer()) return fallback;
  return it->get<int>();
}

}  // namespace

// DropConnection is visible only inside this source file; this is how other code reaches it.
void CloseUnanswered(const httplib::Request& request) { DropConnection(request); }

std::optional<std::string> Call::Field(const char* key) const {
  // Keeps a parameter that was not sent (nullopt) apart from one sent empty ("").
  if (!request.has_param(key)) return std::nullopt;
  return request.get_param_value(key);
}

namespace {

// Applied while options_ itself is being initialised, since members built after it already read
// content_dir from there.
Options WithDefaults(Options options) {
  if (options.content_dir.empty()) options.content_dir = HL_SERVER_CONTENT_DIR;
  return options;
}

}  // namespace

GameServer::GameServer(Options options)
    : options_(WithDefaults(std::move(options))),
      clock_(options_.now_offset),
      db_([this] {
        // The folder has to exist before the database file inside it can be created, so this runs
        // while the argument for db_ is worked out.
        fs::create_directories(options_.data_dir);
        return (fs::path(options_.data_dir) / "heartline-server.sqlite3").string();
      }()),
      store_(db_),
      stats_(db_),
      answers_(db_),
      story_([this] {
        // Without a story table of its own, a content folder simply has no story.
        fs::path file = options_.story_file.empty() ? fs::path(options_.content_dir) / "story.json"
                                                    : fs::path(options_.story_file);
        if (options_.story_file.empty() && !fs::exists(file)) return StoryTable();
        return StoryTable::Load(file);
      }()),
      stories_(story_, store_, stats_),
      lessons_(db_, store_, stats_),
      content_(options_.content_dir,
               std::vector<fs::path>(options_.resource_dirs.begin(), options_.resource_dirs.end())),
      exchanges_(db_, store_, stats_, fs::path(options_.content_dir) / "exchange.json"),
      albums_(db_, store_, story_, fs::path(options_.content_dir) / "album.json"),
      achievements_(db_, stats_, fs::path(options_.content_dir) / "achievement.json") {
  // A request holds one of these 32 workers until it is answered, and a stalled one holds it for
  // its whole stall.
  http_.new_task_queue = [] { return new httplib::ThreadPool(32); };
  // One request per connection: a client that reuses a connection may silently resend a
  // request that was dropped, which would hide a "drop" fault.
  http_.set_keep_alive_max_count(1);
  http_.set_payload_max_length(kBodyMax);
  // The library's default also sets SO_REUSEPORT, which would let a second server take the
  // same port and half of its connections; a busy port must be an error instead.
  http_.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  if (options_.log) {
    http_.set_logger([](const httplib::Request& request, const httplib::Response& response) {
      std::fprintf(stderr, "%s %s -> %d (%zu bytes)\n", LogText(request.method).c_str(),
                   LogText(request.path).c_str(), response.status, response.body.size());
    });
  }
  http_.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    // Only fills in where no body was set, so the JSON envelope of a 413 or of an "http500" fault
    // reaches the client as written.
    if (response.body.empty()) {
      response.set_content(std::to_string(response.status) + "\n", "text/plain");
    }
  });
  // Runs before the body is read: a body too long is refused without reading it.
  http_.set_pre_routing_handler([this](const httplib::Request& request,
                                       httplib::Response& response) {
    // The body check goes first, so a refused request does not use up a fault rule. Handled ends
    // the routing, and the response goes out as these functions left it.
    bool handled = RefuseBody(request, response) || (options_.faults && ApplyFault(request, response));
    return handled ? httplib::Server::HandlerResponse::Handled
                   : httplib::Server::HandlerResponse::Unhandled;
  });
  // Runs after the handler, before the answer is written.
  http_.set_post_routing_handler([](const httplib::Request& request, httplib::Response&) {
    // The exchange also resets the flag, because the same worker thread goes on to serve other
    // requests.
    if (std::exchange(t_lose_answer, false)) DropConnection(request);
  });
  AddRoutes();
}

std::string GameServer::BaseUrl(const httplib::Request& request) const {
  // The address the client reached us by, so every URL we hand out works from where it is.
  std::string host = request.get_header_value("Host");
  if (!SafeHost(host)) {
    // An IPv6 address needs brackets before a port can follow it: "::1" with port 8080 becomes
    // "[::1]:8080".
    host = options_.host.find(':') != std::string::npos ? "[" + options_.host + "]" : options_.host;
    host += ":" + std::to_string(port_);
  }
  return "http://" + host + "/";
}

Player GameServer::RequirePlayer(const httplib::Request& request, int64_t now) {
  PlayerStore::Identity identity = store_.FindIdentity(request.get_header_value("SOCIALID"));
  // A moved account is told apart from an unknown one by its own act code, so this case has to be
  // tested before the general refusal below.
  if (identity.status == PlayerStore::IdentityStatus::kTransferred) {
    throw ApiError("This account has been moved to another device with a transfer code.",
                   kActDataTransferred);
  }
  if (identity.status != PlayerStore::IdentityStatus::kActive) {
    throw ApiError("Your account could not be found. Please return to the title screen.");
  }
  Player player = store_.Load(identity.row);
  // Done on loading, so each player handler works with the tickets as of now; the save in Api then
  // stores the result.
  RecoverTickets(player, now);
  return player;
}

void GameServer::Api(const std::string& path, Access access, Handler handler) {
  auto serve = [this, path, access, handler](const httplib::Request& request,
                                             httplib::Response& response) {
    Json body;
    try {
      // One lock covers everything from the player lookup to the commit. API requests therefore
      // run one after another, and a handler can read, decide and write with no other API request
      // in between; a slow handler also holds up the rest.
      std::lock_guard lock(mutex_);
      Transaction transaction(db_);
      Call call{request, clock_.Now(), BaseUrl(request), Player{}};
      if (access == Access::kPlayer) call.player = RequirePlayer(request, call.now);
      // An operation sent again under its id (its answer was lost) is answered as the first time.
      std::string request_id = request.get_header_value("REQUESTID");
      // Only a POST for a loaded player is remembered. GET requests and open routes run afresh
      // each time, whatever id they carry.
      bool once = request.method == "POST" && call.player.row != 0 && RequestAnswers::ValidId(request_id);
      if (once) {
        if (std::optional<std::string> kept = answers_.Find(call.player.row, request_id, path)) {
          // The kept text goes out as stored and the handler does not run, so nothing is charged
          // or credited twice.
          response.set_content(*kept, kJsonType);
          return;
        }
      }
      Json data = handler(call);
      // Handlers need not save call.player themselves. An open route that works on a Player of its
      // own, as player/init does, is not covered here and has to save it.
      if (call.player.row != 0) {
        // Every ruby spender counts here, inside the request's transaction, so no feature has
        // to remember it and a refused request counts nothing.
        stats_.Add(call.player.row, PlayerStats::kRubiesSpent, call.player.rubies_spent);
        store_.Save(call.player);
      }
      body = Envelope(data);
      // Written in the same transaction as the changes, so the answer and its effects are stored
      // together or not at all. A refusal never gets this far, so its id can be sent again and the
      // operation is tried anew.
      if (once) answers_.Keep(call.player.row, request_id, path, Dump(body), call.now);
      transaction.Commit();
    } catch (const ApiError& error) {
      // A refusal is an ordinary answer: the HTTP status is left alone, and the client reads the
      // message and act. Other exceptions are logged with their own text, while the client gets a
      // general message and status 500.
      body = ErrorEnvelope(error.what(), error.act());
    } catch (const std::exception& error) {
      std::fprintf(stderr, "heartline-server: %s failed: %s\n", LogText(request.path).c_str(),
                   LogText(error.what()).c_str());
      response.status = 500;
      body = ErrorEnvelope("The server failed. Please try again.", kActError);
    }
    // The try block has ended, so the lock is already released when the body is turned into text.
    response.set_content(Dump(body), kJsonType);
  };
  http_.Get("/" + path, serve);
  Post("/" + path, serve);
}

void GameServer::Post(const std::string& pattern, RawHandler handler) {
  http_.Post(pattern, Bounded("POST", pattern, std::move(handler)));
}

void GameServer::Delete(const std::string& pattern, RawHandler handler) {
  http_.Delete(pattern, Bounded("DELETE", pattern, std::move(handler)));
}

namespace {

void RefuseTooLarge(httplib::Response& response) {
  response.status = 413;
  response.set_content(Dump(ErrorEnvelope("The request is too large for the server.", kActError)),
                       kJsonType);
}

}  // namespace

httplib::Server::HandlerWithContentReader GameServer::Bounded(const std::string& method,
                                                              const std::string& pattern,
                                                              RawHandler handler) {
  // RefuseBody consults this list to decide whether a body of undeclared length may pass, so a
  // route registered without Bounded would get only bodies that state their length. The list is
  // read without a lock, so routes must be in place before serving starts.
  bounded_routes_[method].emplace_back(pattern);
  return [handler = std::move(handler)](const httplib::Request& request,
                                        httplib::Response& response,
                                        const httplib::ContentReader& reader) {
    // The request arrives const and with its body still unread, so a copy collects the body and
    // goes to the handler in its place.
    httplib::Request read = request;
    bool too_large = false;
    bool complete = reader([&](const char* data, size_t size) {
      // The stored body never exceeds kBodyMax, so this subtraction cannot wrap, whereas adding
      // the two sizes might. With a limit of 100 and 90 bytes stored, a block of 10 fits and a
      // block of 11 stops the reading.
      if (size > kBodyMax - read.body.size()) {
        too_large = true;
        return false;  // stops reading: the rest of the body is never taken in
      }
      read.body.append(data, size);
      return true;
    });
    // The status is already 413 when the library hit its own payload limit; both cases get the
    // same envelope. A body that breaks off early gives 400 below, and the handler does not run.
    if (too_large || response.status == 413) return RefuseTooLarge(response);
    if (!complete) {
      response.status = 400;
      return;
    }
    // A prefix test, so a header that goes on with "; charset=utf-8" still counts as a form. The
    // library does not parse form fields for a route with a content reader; without this step
    // Call::Field would see only the query string.
    if (read.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
      httplib::detail::parse_query_text(read.body, read.params);
    }
    handler(read, response);
  };
}

// Judges by the headers alone. True means the request was refused and the status is set; false
// lets it go on to the faults and the routes.
bool GameServer::RefuseBody(const httplib::Request& request, httplib::Response& response) const {
  const std::string& method = request.method;
  bool has_body = method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" ||
                  method == "PRI";
  if (!has_body) return false;  // the web library reads no body for the other methods
  if (request.is_multipart_form_data()) {
    response.status = 415;
    return true;
  }
  bool chunked = request.has_header("Transfer-Encoding");
  // A Transfer-Encoding header overrides any stated length, so Content-Length is believed only
  // without one. A length of exactly kBodyMax still passes.
  if (!chunked && request.has_header("Content-Length")) {
    if (request.get_header_value<uint64_t>("Content-Length") <= kBodyMax) return false;
    RefuseTooLarge(response);
    return true;
  }
  // A chunked body, or one that runs until the connection closes, is only taken by a route
  // that reads it within the limit; anywhere else the web library would read it whole.
  auto routes = bounded_routes_.find(method);
  if (routes != bounded_routes_.end()) {
    for (const std::regex& route : routes->second) {
      if (std::regex_match(request.path, route)) return false;
    }
  }
  // 411 tells the client to state a Content-Length.
  response.status = 411;
  return true;
}

bool GameServer::ApplyFault(const httplib::Request& request, httplib::Response& response) {
  if (request.path.rfind("/_", 0) == 0) return false;  // the controls themselves never fail
  // Rules name paths without the leading slash: "/api/story/start.json" is looked up as
  // "api/story/start.json".
  std::optional<FaultControl::Rule> rule = faults_.Take(request.path.substr(1));
  if (!rule) return false;
  switch (rule->kind) {
    case FaultControl::Kind::kLost:
      t_lose_answer = true;
      // False lets routing continue; the post-routing handler finds the flag afterwards on this
      // same thread.
      return false;  // the handler runs

    case FaultControl::Kind::kHttp500:
      // A valid envelope on purpose: the status alone must make it a failure.
      response.status = 500;
      response.set_content(Dump(ErrorEnvelope(rule->msg, rule->act)), kJsonType);
      break;
    case FaultControl::Kind::kDrop:
      DropConnection(request);
      break;
    case FaultControl::Kind::kStall:
      Stall(request);
      break;
    case FaultControl::Kind::kNotJson:
      response.set_content("<!DOCTYPE html><html><body><p>Service Unavailable</p></body></html>\n",
                           kHtmlType);
      break;
    case FaultControl::Kind::kEmpty:
      response.set_content("", kJsonType);
      break;
    case FaultControl::Kind::kEnvelope:
      response.set_content(Dump(ErrorEnvelope(rule->msg, rule->act)), kJsonType);
      break;
  }
  // Every kind but "lost" ends here. True keeps the request from its route, so the game state
  // stays as it was.
  return true;
}

void GameServer::Stall(const httplib::Request& request) {
  // Holds this one connection (and one worker thread) without answering, until the stall time
  // is over, the client gives up, or the server stops; then closes it unanswered.
  int fd = FindSocket(request);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(options_.stall_seconds);
  // Run sets stopping_ before it stops the library, and waits of about 50 ms let this loop notice
  // soon.
  while (!stopping_ && std::chrono::steady_clock::now() < until) {
    if (fd >= 0) {
      pollfd watch{fd, static_cast<short>(POLLIN | POLLRDHUP), 0};
      if (poll(&watch, 1, 50) > 0) {
        if (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) break;
        char byte;
        // Peeking leaves the data unread; a result of 0 means the client has closed its side.
        if (recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) break;
        // Unread data makes poll return at once, so without this pause the loop would spin until
        // the stall is over.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

void GameServer::AddRoutes() {
  AddPlayerRoutes();
  AddStoryRoutes();
  AddOtherRoutes();
  AddLessonRoutes();
  AddErrandRoutes();
  AddShopRoutes();
  AddExchangeRoutes();
  AddAlbumRoutes();
  AddAchievementRoutes();
  AddPushRoutes();
  AddContentRoutes();
  // These routes can move the clock, change page versions and rewrite a player, so they exist only
  // when faults are switched on.
  if (options_.faults) AddControlRoutes();
}

void GameServer::AddPlayerRoutes() {
  Api("api/resource/init.json", Access::kOpen,
      [this](Call& call) { return pages_.PageList(call.base_url); });

  Api("api/player/init.json", Access::kOpen, [this](Call& call) {
    // No player is loaded on an open route, so Api neither saves for this handler nor recognises a
    // repeated REQUESTID: each call makes another player. The save follows InitPlayer, so what
    // that changes in the player is stored too.
    Player player;
    player.firstname = "Hana";
    player.lastname = "Mizuki";
    player.nickname = "Hana";
    player.free_ticket = kTicketGaugeMax;
    player.free_currency = 300;
    player.created_at = call.now;
    std::string social_id = store_.CreatePlayer(player);
    stories_.InitPlayer(player);
    store_.Save(player);
    return Json{{"social_id", social_id}, {"player", PlayerJson(player)}};
  });

  // The player already exists from init; this confirms it for the identity in SOCIALID.
  Api("api/player/create.json", Access::kPlayer,
      [](Call& call) { return PlayerJson(call.player); });

  Api("api/player/token.json", Access::kPlayer, [this](Call& call) {
    TransferCode code = store_.IssueTransferCode(call.player.row, call.now, kTransferCodeLifetime);
    return Json{{"token", code.token}, {"period", code.period}};
  });

  Api("api/player/takeover.json", Access::kOpen, [this](Call& call) {
    std::string token = call.Text("token");
    // Trim serves only this check for a blank code; the token itself is passed on as it was sent.
    if (Trim(token).empty()) throw ApiError("Please enter a transfer code.");
    int64_t row = store_.RedeemTransferCode(token, call.now);
    // Redeeming the code and replacing the identity share the request's transaction, so a failure
    // in a later step does not use the code up. RequirePlayer did not run for this open route,
    // which is why ticket recovery and the save are done by hand.
    std::string social_id = store_.ReplaceIdentity(row, call.now);
    Player player = store_.Load(row);
    RecoverTickets(player, call.now);
    store_.Save(player);
    return Json{{"social_id", social_id}, {"player", PlayerJson(player)}};
  });

  Api("api/player/rename.json", Access::kPlayer, [](Call& call) {
    std::string firstname = RequireName(call.Text("firstname"));
    std::string nickname = RequireName(call.Text("nickname"));
    // Both names are checked before either is set, so a bad nickname leaves the first name alone
    // too.
    call.player.firstname = firstname;
    call.player.nickname = nickname;
    return PlayerJson(call.player);
  });

  Api("api/resource/list.json", Access::kPlayer,
      [this](Call& call) { return content_.ResourceList(call.base_url + "content"); });

  Api("api/mypage/init.json", Access::kPlayer, [this](Call& call) {
    Json slots = ErrandSlots(call);  // first: it may credit the welcome errand tickets
    Json home = stories_.Mypage(call.player, call.now);
    home["errand_slots"] = std::move(slots);
    home["album_status"] = albums_.Status(call.player);
    home["achieve_badge"] = achievements_.Claimable(call.player);
    return home;
  });
}

void GameServer::AddStoryRoutes() {
  Api("api/story/flowchart.json", Access::kPlayer,
      [this](Call& call) { return stories_.Flowchart(call.player); });
  Api("api/story/chapter.json", Access::kPlayer, [this](Call& call) {
    return stories_.SelectChapter(call.player, call.Text("chapter_id"), call.now);
  });
  Api("api/story/start.json", Access::kPlayer,
      [this](Call& call) { return stories_.Start(call.player, call.now); });
  Api("api/story/end.json", Access::kPlayer, [this](Call& call) {
    // Passed as optional fields, so End can tell a value that was left out from one that is empty.
    EndReport report{call.Field("flags"), call.Field("choice"), call.Field("goto")};
    return stories_.End(call.player, report, call.now);
  });
  Api("api/story/get.json", Access::kPlayer,
      [this](Call& call) { return stories_.Replay(call.player, call.Text("paragraph_id")); });
  Api("api/early/list.json", Access::kPlayer,
      [this](Call& call) { return stories_.EarlyList(call.player); });

  Api("api/shop/ticket.json", Access::kPlayer, [](Call& call) {
    return ShopsJson("ticket", "Tickets", false,
                     Json::array({ProductJson(TicketProduct(call.player))}));
  });

  Api("api/shop/buy.json", Access::kPlayer, [this](Call& call) {
    // The product id is offered to its possible owners in turn: albums, lessons, tickets, errand
    // slots, and last BuyContent, which gets whatever none of them claimed. An empty result from
    // lessons_.Buy means the product is not a lesson's, and the search goes on.
    if (AlbumService::IsProduct(call.Text("product_id"))) {
      return albums_.Buy(call.player, call.Text("product_id"));
    }
    if (auto bought = lessons_.Buy(call.player, call.Text("product_id"), call.now)) return *bought;
    if (call.Text("product_id") != kTicketProductId) {
      if (errands_->IsSlotProduct(call.Text("product_id"))) return BuyErrandSlot(call);
      return BuyContent(call);
    }
    int amount = 1;
    if (auto text = call.Field("amount")) {
      try {
        // stoi stops at the first character that does not fit, and used shows how far it came:
        // "3x" gives 3 but uses 1 of 2 characters, so amount becomes 0. Text without a number, or
        // with one too large, throws and also ends as 0, which the range check below refuses.
        size_t used = 0;
        amount = std::stoi(*text, &used);
        if (used != text->size()) amount = 0;
      } catch (const std::exception&) {
        amount = 0;
      }
    }
    if (amount < 1 || amount > kTicketBuyMax) {
      throw ApiError("You can buy from 1 to " + std::to_string(kTicketBuyMax) +
                     " tickets at a time.");
    }
    // The range check keeps the price between 100 and 500 rubies; three tickets cost 300. Nothing
    // is stored at this point: Api counts the spending and saves the player after the handler
    // returns.
    if (!SpendRubies(call.player, static_cast<int64_t>(amount) * kTicketPrice)) {
      throw ApiError("You do not have enough rubies.");
    }
    call.player.add_ticket += amount;
    return PlayerJson(call.player);
  });
}

void GameServer::AddOtherRoutes() {
  // Every feature's routes are in its own file now (LessonRoutes.cpp and the like).
}

void GameServer::AddContentRoutes() {
  auto page = [this](const httplib::Request& request, httplib::Response& response) {
    std::optional<std::string> html = pages_.Page(request.path.substr(1));
    if (!html) {
      response.status = 404;
      return;
    }
    response.set_content(*html, kHtmlType);
  };
  http_.Get("/webview/.*", page);
  http_.Get("/content/webview/helps/plays\\.json", page);

  // Neither group can contain a slash, so exactly two segments after "/content/" match. The help
  // page above has three and cannot be caught by this route.
  http_.Get("/content/([^/]+)/([^/]+)", [this](const httplib::Request& request,
                                               httplib::Response& response) {
    std::optional<fs::path> path = content_.Resolve(request.matches[1], request.matches[2]);
    // The library calls the provider below after this handler has returned, so the shared pointer
    // keeps the stream open until the transfer is over.
    auto file = path ? std::make_shared<std::ifstream>(*path, std::ios::binary) : nullptr;
    std::error_code ec;
    uintmax_t size = path ? fs::file_size(*path, ec) : 0;
    if (!file || !*file || ec) {
      response.status = 404;
      return;
    }
    // Streamed in blocks, so large files never sit whole in memory.
    response.set_content_provider(
        static_cast<size_t>(size), "application/octet-stream",
        [file](size_t offset, size_t length, httplib::DataSink& sink) {
          static constexpr size_t kBlock = 256 * 1024;
          // The library asks again with a new offset until the whole length is out: a file of 600
          // KiB goes as 256, 256 and 88 KiB. If a read yields nothing, for instance because the
          // file has shrunk meanwhile, returning false breaks off the transfer.
          std::vector<char> buffer(std::min(length, kBlock));
          file->seekg(static_cast<std::streamoff>(offset));
          file->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
          std::streamsize got = file->gcount();
          if (got <= 0) return false;
          return sink.write(buffer.data(), static_cast<size_t>(got));
        });
  });
}

void GameServer::AddControlRoutes() {
  auto json_reply = [](httplib::Response& response, const Json& body, int status = 200) {
    response.status = status;
    response.set_content(Dump(body), kJsonType);
  };
  Post("/_faults", [this, json_reply](const httplib::Request& request,
                                            httplib::Response& response) {
    std::string error;
    if (!faults_.Add(request.body, error)) return json_reply(response, Json{{"error", error}}, 400);
    json_reply(response, faults_.Describe());
  });
  Delete("/_faults", [this, json_reply](const httplib::Request&, httplib::Response& response) {
    faults_.Clear();
    json_reply(response, faults_.Describe());
  });
  http_.Get("/_faults", [this, json_reply](const httplib::Request&, httplib::Response& response) {
    json_reply(response, faults_.Describe());
  });

  auto clock_reply = [this, json_reply](httplib::Response& response) {
    json_reply(response, Json{{"now", clock_.Now()}, {"offset", clock_.Offset()},
                              {"stopped", clock_.Stopped()}});
  };
  http_.Get("/_clock", [clock_reply](const httplib::Request&, httplib::Response& response) {
    clock_reply(response);
  });
  Post("/_clock", [this, clock_reply, json_reply](const httplib::Request& request,
                                                       httplib::Response& response) {
    Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return json_reply(response, Json{{"error", "a JSON object"}}, 400);
    // Each field a whole number of seconds within the clock's range, checked before any applies.
    std::optional<int64_t> values[3];
    const char* keys[3] = {"offset", "set", "advance"};
    for (int i = 0; i < 3; ++i) {
      auto it = body.find(keys[i]);
      if (it == body.end()) continue;
      // A number beyond the signed range would wrap when read as int64_t: 18446744073709551615
      // would turn into -1 and pass. Comparing it as unsigned first keeps it out.
      bool whole = it->is_number_integer() &&
                   (!it->is_number_unsigned() || it->get<uint64_t>() <= uint64_t{Clock::kLimit});
      if (!whole || !Clock::InRange(it->get<int64_t>())) {
        return json_reply(response,
                          Json{{"error", std::string(keys[i]) + " must be a whole number of seconds "
                                         "from -" + std::to_string(Clock::kLimit) + " to " +
                                         std::to_string(Clock::kLimit)}},
                          400);
      }
      values[i] = it->get<int64_t>();
    }
    // They apply in this order: offset, set, advance; the move is checked against what it moves.
    if (values[2]) {
      // Works out what advance will move once the other two fields apply: the stopped time if the
      // clock is or will be stopped, otherwise the offset. With offset 100 and advance 50 the sum
      // checked is 150; with set 1000 and advance 50 it is 1050. Checking before the setters run
      // means that a refusal here leaves the clock untouched.
      bool stopped = values[1] || (!values[0] && clock_.Stopped());
      int64_t moved = values[1] ? *values[1] : stopped ? clock_.Now() : values[0] ? *values[0] : clock_.Offset();
      if (!Clock::InRange(moved + *values[2])) {
        return json_reply(response, Json{{"error", "the clock would leave its range"}}, 400);
      }
    }
    if ((values[0] && !clock_.SetOffset(*values[0])) || (values[1] && !clock_.Stop(*values[1])) ||
        (values[2] && !clock_.Advance(*values[2]))) {
      return json_reply(response, Json{{"error", "the clock would leave its range"}}, 400);
    }
    clock_reply(response);
  });

  Post("/_pages", [this, json_reply](const httplib::Request& request,
                                           httplib::Response& response) {
    Json body = Json::parse(request.body, nullptr, false);
    // The order counts: each type test guards the read that follows it, and SetVersion, the one
    // part with an effect, runs last. When it returns false, that is answered as a bad body too.
    if (!body.is_object() || !body.contains("name") || !body["name"].is_string() ||
        !body.contains("ver") || !body["ver"].is_number_integer() ||
        !pages_.SetVersion(body["name"].get<std::string>(), body["ver"].get<int>())) {
      return json_reply(response, Json{{"error", "{\"name\": page, \"ver\": number}"}}, 400);
    }
    json_reply(response, pages_.PageList(BaseUrl(request)));
  });

  // Sets a player's numbers (and story position) directly, for tests that need a state the
  // game would take hours to reach.
  Post("/_player", [this, json_reply](const httplib::Request& request,
                                            httplib::Response& response) {
    Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("player_id") || !body["player_id"].is_string()) {
      return json_reply(response, Json{{"error", "\"player_id\" is required"}}, 400);
    }
    // This route does not go through Api, so it takes the lock and the transaction itself. The
    // early returns below leave without Commit, so a refused body changes nothing.
    std::lock_guard lock(mutex_);
    Transaction transaction(db_);
    Statement query(db_.Handle(), "SELECT id FROM players WHERE player_id = ?");
    query.Bind(1, body["player_id"].get<std::string>());
    if (!query.Step()) return json_reply(response, Json{{"error", "unknown player"}}, 404);
    int64_t now = clock_.Now();
    Player player = store_.Load(query.Int(0));
    RecoverTickets(player, now);
    // Free tickets are tied to the time as well as to a number, so they go through SetFreeTickets,
    // and only if the key is present. The other fields fall back to their present values: {"gold":
    // 50} changes the gold alone. Rubies set here are not counted as spent.
    if (body.contains("free_ticket")) SetFreeTickets(player, IntField(body, "free_ticket", 0), now);
    player.add_ticket = IntField(body, "add_ticket", player.add_ticket);
    player.fragment = IntField(body, "fragment", player.fragment);
    player.gold = IntField(body, "gold", player.gold);
    player.free_currency = IntField(body, "free_currency", player.free_currency);
    player.paid_currency = IntField(body, "paid_currency", player.paid_currency);
    player.skill = IntField(body, "skill", player.skill);
    player.errand_ticket = IntField(body, "errand_ticket", player.errand_ticket);
    if (body.contains("current_paragraph")) {
      int paragraph = IntField(body, "current_paragraph", 0);
      // 0 skips the lookup and is stored as it is; other numbers must exist in the story table.
      if (paragraph != 0 && story_.FindParagraph(paragraph) == nullptr) {
        return json_reply(response, Json{{"error", "unknown paragraph"}}, 400);
      }
      player.current_paragraph = paragraph;
      player.reading = false;
      if (paragraph != 0) store_.MarkReached(player.row, paragraph);
    }
    store_.Save(player);
    transaction.Commit();
    json_reply(response, Json{{"player", PlayerJson(player)}});
  });
}

int GameServer::Run() {
  if (options_.port == 0) {
    // Binding comes before the listener thread starts, so port_ holds the real port before a
    // request can need it in BaseUrl, even when port 0 lets the system choose.
    port_ = http_.bind_to_any_port(options_.host);
  } else {
    port_ = http_.bind_to_port(options_.host, options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    std::fprintf(stderr, "heartline-server: cannot listen on %s port %d\n", options_.host.c_str(),
                 options_.port);
    return 1;
  }
  // Set when listening ends for whatever reason, so the loops below do not wait for a server that
  // never came up.
  std::atomic<bool> listen_done{false};
  std::thread listener([this, &listen_done] {
    http_.listen_after_bind();
    listen_done = true;
  });
  // The library's stop() acts only on a running server, so Run must not get that far before
  // listening has begun. The wait also makes the printed line a sign that the server is ready.
  while (!http_.is_running() && !listen_done) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!listen_done) {
    std::string host =
        options_.host.find(':') != std::string::npos ? "[" + options_.host + "]" : options_.host;
    std::printf("listening on http://%s:%d/\n", host.c_str(), port_);
    // Output to a pipe is buffered, so without the flush a program waiting for this line to learn
    // the port might not see it.
    std::fflush(stdout);
  }

  // sigtimedwait collects these signals only while they are blocked, so both have to be blocked in
  // all threads before Run; otherwise their default action would end the process.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  timespec tick{0, 200 * 1000 * 1000};
  while (!listen_done) {
    // Wakes every 200 ms without a signal, so the loop can look at listen_done again.
    if (sigtimedwait(&signals, nullptr, &tick) > 0) break;
  }
  // Set before stop(), because stalled requests watch it and the listener thread ends only after
  // its workers have finished; otherwise the join could last as long as a stall. The join must
  // come before the return, as the thread writes to the local listen_done.
  stopping_ = true;
  http_.stop();
  listener.join();
  return 0;
}

}  // namespace hlserver
