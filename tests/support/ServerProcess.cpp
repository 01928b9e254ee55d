/*
 * Runs the server binary as a child process and talks to it over HTTP. ServerProcess starts it,
 * learns the port from a pipe on its standard output and hands out clients for that port. Api's
 * Get and Post build on those clients and report failures in the Answer, while AddFault,
 * Api::Control and NewAccount throw. An Api keeps a reference to its ServerProcess, which must
 * outlive it.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace hltest {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so the path is kept only after the call.
  std::string pattern = (fs::temp_directory_path() / "hl-server-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form does not throw on a failed removal, which would end the program from a
  // destructor.
  fs::remove_all(path_, ec);
}

// own_data_ is declared before data_dir_, so its folder exists by the time its path may be copied
// here. It is created even when the caller names another folder.
ServerProcess::ServerProcess(std::vector<std::string> args, const std::string& data_dir)
    : data_dir_(data_dir.empty() ? own_data_.path() : data_dir) {
  std::vector<std::string> argv = {HL_BINARY_DIR "/heartline-server", "--host", "127.0.0.1",
                                   "--port", "0", "--data", data_dir_, "--die-with-parent"};
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv, which must not change until the spawn is done.
  // The null pointer ends the list.
  std::vector<char*> raw;
  for (std::string& arg : argv) raw.push_back(arg.data());
  raw.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  // Spawned, not forked: test programs run threads, and a forked child may only exec.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  int spawned = posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end has to go, or the read below would never see end of file when the
  // server dies early and would wait out the whole deadline.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + argv[0]);
  }
  // The first line tells the port; nothing else is printed on standard output.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd watch{out[0], POLLIN, 0};
    // Waits in steps of 100 ms so that the deadline is checked even while the server stays silent.
    if (poll(&watch, 1, 100) <= 0) continue;
    char buffer[256];
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  const std::string prefix = "listening on http://127.0.0.1:";
  // Both the prefix and the closing "/\n" are required, so a line cut short cannot yield a
  // shortened port number.
  if (line.rfind(prefix, 0) != 0 || line.find("/\n") == std::string::npos) {
    // The destructor does not run when a constructor throws, so the child is ended here.
    Stop();
    throw std::runtime_error("the server did not report its port: \"" + line + "\"");
  }
  // atoi stops at the slash: "40123/" gives 40123.
  port_ = std::atoi(line.c_str() + prefix.size());
}

ServerProcess::~ServerProcess() { Stop(); }

int ServerProcess::Stop() {
  // Makes a second call harmless, such as the destructor's after an explicit Stop. It also keeps
  // -1 away from kill, which would take it as every process it may signal.
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

httplib::Client ServerProcess::Client(int timeout_ms) const {
  httplib::Client client("127.0.0.1", port_);
  auto timeout = std::chrono::milliseconds(timeout_ms);
  client.set_connection_timeout(timeout);
  client.set_read_timeout(timeout);
  client.set_write_timeout(timeout);
  return client;
}

int ServerProcess::Control(const std::string& method, const std::string& path, const std::string& body,
                           std::string* answer) const {
  httplib::Client client = Client(10000);
  httplib::Request request;
  request.method = method;
  request.path = "/" + path;
  request.body = body;
  if (!body.empty()) request.set_header("Content-Type", "application/json");
  httplib::Result result = client.send(request);
  if (answer) *answer = result ? result->body : "";
  // 0 is no HTTP status, so it stands clearly for a request that got no answer.
  return result ? result->status : 0;
}

void ServerProcess::AddFault(const json& rule) const {
  std::string answer;
  if (Control("POST", "_faults", rule.dump(), &answer) != 200)
    throw std::runtime_error("the fault " + rule.dump() + " was refused: " + answer);
}

namespace {

httplib::Headers GameHeaders(const std::string& social_id) {
  return {{"PLATFORM", "1"}, {"VERSION", "1"}, {"SOCIALID", social_id}};
}

Answer ToAnswer(const httplib::Result& result) {
  Answer answer;
  if (!result) return answer;
  answer.status = result->status;
  answer.body = result->body;
  // Parsing without exceptions gives a discarded value for bad JSON; turned into null, it makes
  // ok() false while status and raw body stay readable.
  answer.envelope = json::parse(result->body, nullptr, false);
  if (answer.envelope.is_discarded()) answer.envelope = nullptr;
  return answer;
}

}  // namespace

Answer Api::Get(const std::string& path, const std::string& social_id) const {
  return ToAnswer(server_.Client().Get(("/" + path).c_str(), GameHeaders(social_id)));
}

Answer Api::Post(const std::string& path, const std::multimap<std::string, std::string>& form,
                 const std::string& social_id) const {
  // A multimap may hold a key more than once, so repeated form fields are all sent.
  httplib::Params params(form.begin(), form.end());
  return ToAnswer(server_.Client().Post(("/" + path).c_str(), GameHeaders(social_id), params));
}

json Api::Control(const std::string& path, const json& body) const {
  auto result = server_.Client().Post(("/" + path).c_str(), body.dump(), "application/json");
  if (!result) throw std::runtime_error("control " + path + " failed");
  json parsed = json::parse(result->body, nullptr, false);
  if (result->status != 200) throw std::runtime_error("control " + path + ": " + result->body);
  return parsed;
}

// The order matters: init is sent with an empty social id and returns the new one, which create
// must then carry in its header to get the player id.
Account NewAccount(const Api& api) {
  Answer init = api.Get("api/player/init.json");
  if (!init.ok()) throw std::runtime_error("init failed: " + init.body);
  Account account;
  account.social_id = init.data().at("social_id");
  Answer create = api.Get("api/player/create.json", account.social_id);
  if (!create.ok()) throw std::runtime_error("create failed: " + create.body);
  account.player_id = create.data().at("player_id");
  return account;
}

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace hltest
