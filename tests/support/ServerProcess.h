#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace hltest {

using nlohmann::json;

// A scratch folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The real heartline-server binary on 127.0.0.1, port 0, with a fresh data folder (or the one
// given); the port is read from the line it prints once it accepts connections. Throws when it
// does not start. Stopped with SIGTERM, and by itself when the test program goes away.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args = {"--faults"},
                         const std::string& data_dir = "");
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  const std::string& data_dir() const { return data_dir_; }
  // A client that opens a new connection per request and gives up after `timeout_ms`.
  httplib::Client Client(int timeout_ms = 5000) const;
  // Sends SIGTERM and waits; the exit status as waitpid reports it.
  int Stop();

  // A test control request ("_faults", "_clock", "_player", "_pages"; the game never uses them)
  // with a JSON body; the HTTP status (0 when the server did not answer) and the answer's body.
  int Control(const std::string& method, const std::string& path, const std::string& body = "",
              std::string* answer = nullptr) const;
  // Adds a fault rule (see the server's README); throws when the server refuses it.
  void AddFault(const json& rule) const;
  void ClearFaults() const { Control("DELETE", "_faults"); }

 private:
  TempDir own_data_;
  std::string data_dir_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// One answer: status, raw body and the parsed envelope (null when the body is not JSON).
struct Answer {
  int status = 0;
  std::string body;
  json envelope;

  bool ok() const { return status == 200 && envelope.is_object() && envelope.value("msg", "x").empty(); }
  const json& data() const { return envelope.at("data"); }
  std::string msg() const { return envelope.value("msg", ""); }
  int act() const { return envelope.value("act", 0); }
};

// The API as the game calls it: the common headers, GET or a URL-encoded POST.
class Api {
 public:
  explicit Api(const ServerProcess& server) : server_(server) {}

  Answer Get(const std::string& path, const std::string& social_id = "") const;
  Answer Post(const std::string& path, const std::multimap<std::string, std::string>& form,
              const std::string& social_id = "") const;
  // The test controls (JSON bodies); the parsed answer body.
  json Control(const std::string& path, const json& body) const;

 private:
  const ServerProcess& server_;
};

// A new account: init then create, as the title screen does.
struct Account {
  std::string social_id;
  std::string player_id;
};
Account NewAccount(const Api& api);

// Writes `text` to `path`, creating its folders.
void WriteFile(const std::string& path, const std::string& text);

}  // namespace hltest
