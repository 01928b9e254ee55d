#pragma once
// End-to-end runs of the real game binary: a robot file filled in from a template of data/, the game
// started headless on its own data folder, its step lines read back, and the files it dumped.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "net/NetTestSupport.h"

extern char** environ;

namespace hl::e2e {

namespace fs = std::filesystem;
using nlohmann::json;

struct GameRun {
  int exitCode = -1;
  std::vector<json> steps;  // one object per robot step, in order
  std::string output;       // everything on standard output
  std::string errors;       // standard error

  // Every step reported ok (optional steps that were skipped count as ok).
  bool AllStepsOk() const {
    if (steps.empty()) return false;
    for (const json& s : steps)
      if (!s.value("ok", false) && !s.value("skipped", false)) return false;
    return true;
  }
  std::string FirstFailure() const {
    for (const json& s : steps)
      if (!s.value("ok", false) && !s.value("skipped", false)) return s.dump();
    return exitCode == 0 ? "" : "exit code " + std::to_string(exitCode);
  }
};

// The template data/NAME with each {KEY} replaced, written into `folder`; answers its path.
inline std::string FillRobot(const std::string& name, const fs::path& folder,
                             const std::map<std::string, std::string>& values) {
  std::string text = test::ReadFile(fs::path(HL_TEST_DATA_DIR) / name);
  for (const auto& [key, value] : values) {
    std::string mark = "{" + key + "}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  fs::path out = folder / name;
  test::WriteFile(out, text);
  return out.string();
}

// Runs `heartline --headless --robot ROBOT --data-dir DATA [extra...]` and waits for it to end.
inline GameRun RunGame(const std::string& robot, const std::string& dataDir, const std::vector<std::string>& extra = {}) {
  GameRun run;
  fs::path logs = fs::path(dataDir).parent_path();
  std::string outPath = (logs / (fs::path(robot).stem().string() + ".out")).string();
  std::string errPath = (logs / (fs::path(robot).stem().string() + ".err")).string();
  std::vector<std::string> args = {std::string(HL_BINARY_DIR) + "/heartline", "--headless", "--robot", robot,
                                   "--data-dir", dataDir};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = test::ReadFile(outPath);
  run.errors = test::ReadFile(errPath);
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    json j = json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("step")) run.steps.push_back(j);
  }
  return run;
}

inline json ReadJson(const fs::path& path) { return json::parse(test::ReadFile(path), nullptr, false); }

// The lines of a tree dump for nodes of that name, each with its texts ("ticketText  text="5"").
inline std::vector<std::string> TreeLines(const fs::path& dump, const std::string& nodeName) {
  std::vector<std::string> out;
  std::istringstream lines(test::ReadFile(dump));
  for (std::string line; std::getline(lines, line);) {
    size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    std::string rest = line.substr(first);
    if (rest.rfind(nodeName, 0) == 0 && (rest.size() == nodeName.size() || rest[nodeName.size()] == ' '))
      out.push_back(rest);
  }
  return out;
}

// The shown text of the first visible node of that name in a tree dump ("" when none).
inline std::string TreeText(const fs::path& dump, const std::string& nodeName) {
  for (const std::string& line : TreeLines(dump, nodeName)) {
    size_t at = line.find("text=\"");
    if (at == std::string::npos) continue;
    size_t end = line.find('"', at + 6);
    return line.substr(at + 6, end - at - 6);
  }
  return "";
}

// A game request the way the client sends it, for the test's own account moves: a GET, or a form
// post when a form is given.
inline json GameRequest(const std::string& baseUrl, const std::string& path, const std::string& socialId,
                        const std::string* form) {
  CURL* c = curl_easy_init();
  std::string url = baseUrl + path, got;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  if (form) curl_easy_setopt(c, CURLOPT_POSTFIELDS, form->c_str());
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, "PLATFORM: 1");
  headers = curl_slist_append(headers, "VERSION: 1.0.0");
  headers = curl_slist_append(headers, ("SOCIALID: " + socialId).c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* u) {
    static_cast<std::string*>(u)->append(d, s * n);
    return s * n;
  });
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &got);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
  curl_easy_perform(c);
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  return json::parse(got, nullptr, false);
}

inline json GameGet(const std::string& baseUrl, const std::string& path, const std::string& socialId) {
  return GameRequest(baseUrl, path, socialId, nullptr);
}

inline json GamePost(const std::string& baseUrl, const std::string& path, const std::string& socialId, const std::string& form) {
  return GameRequest(baseUrl, path, socialId, &form);
}

// A work folder per test, removed afterwards unless HL_KEEP_E2E is set (to look at the screenshots).
class TitleE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::MakeTempDir("e2e-title");
    ASSERT_FALSE(dir.empty());
    out = fs::path(dir) / "out";
    fs::create_directories(out);
  }
  void TearDown() override {
    if (std::getenv("HL_KEEP_E2E")) {
      std::fprintf(stderr, "kept %s\n", dir.c_str());
      return;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A content folder for the server with a "home" group, so home has a download to confirm and a
  // character to show.
  std::string HomeResources() {
    fs::path res = fs::path(dir) / "resources";
    fs::create_directories(res / "home");
    fs::copy_file(fs::path(HL_BINARY_DIR) / "content" / "MainContent" / "chara_home_default.png",
                  res / "home" / "chara_home.png", fs::copy_options::overwrite_existing);
    return res.string();
  }

  std::string dir;
  fs::path out;
};

}  // namespace hl::e2e
