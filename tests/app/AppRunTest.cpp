// The real executable, started as a player would start it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

int Run(const std::string& cmd, std::string* output = nullptr) {
  std::string full = "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy " + cmd;
  FILE* p = popen(full.c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path FreshDir(const std::string& tag) {
  fs::path d = fs::temp_directory_path() / ("hl-app-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  return d;
}

std::string Binary() { return std::string(HL_BINARY_DIR) + "/heartline"; }

TEST(AppRun, FreshStartLeavesASaveFileThatTheOpensslCommandDeciphers) {
  fs::path dir = FreshDir("fresh");
  ASSERT_EQ(Run(Binary() + " --headless --frames 120 --data-dir " + dir.string() + " 2>/dev/null"), 0);
  std::ifstream f(dir / "savedata.bytes", std::ios::binary);
  ASSERT_TRUE(f) << "no save file";
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());

  // Two length-prefixed UTF-8 strings: the 16-character IV text and the Base64 cipher text.
  auto readLen = [&](size_t at) {
    return static_cast<int32_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                static_cast<unsigned char>(bytes[at + 3]) << 24);
  };
  ASSERT_GE(bytes.size(), 8u);
  int32_t n1 = readLen(0);
  ASSERT_EQ(n1, 16);
  std::string iv = bytes.substr(4, 16);
  int32_t n2 = readLen(20);
  ASSERT_EQ(static_cast<size_t>(n2), bytes.size() - 24);
  std::string base64 = bytes.substr(24);
  for (char c : iv) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));

  fs::path cipherFile = dir / "cipher.txt";
  std::ofstream(cipherFile) << base64;
  std::string json;
  ASSERT_EQ(Run("openssl enc -d -aes-256-cbc -a -A -K " + Hex("q7vxr2lwzet4nudy8kgoahs0fjcb6mi1") + " -iv " + Hex(iv) +
                    " -in " + cipherFile.string(),
                &json),
            0);
  auto record = nlohmann::ordered_json::parse(json);
  std::vector<std::string> keys;
  for (auto& [k, v] : record.items()) keys.push_back(k);
  const std::vector<std::string> expected = {
      "social_id", "player_id", "is_first_time", "is_first_mypage", "is_first_flowchart", "is_first_achieve",
      "is_first_album", "is_first_lesson", "is_first_exchanges", "is_first_errand", "is_first_selectRoute", "urlDatas",
      "downloadBaseUrl", "downloadDatas", "downloadedTypes", "bgm_volume", "voice_volume", "se_volume",
      "is_scenario_auto", "is_scenario_skip", "is_push_notification", "pushDatas", "is_text_show_at_once",
      "paymentBuyData", "paymentRestoreDatas", "restoredProductIds", "currentScenarioData", "lessonGabageUpdateSec",
      "activeGabages"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(record["is_first_time"], true);
  EXPECT_EQ(record["bgm_volume"], 0.5);
  EXPECT_EQ(record["is_text_show_at_once"], true);
  // The built-in content table was merged at start-up.
  EXPECT_FALSE(record["downloadDatas"].empty());
  EXPECT_EQ(record["downloadDatas"][0]["is_download"], false);
  EXPECT_TRUE(fs::is_directory(dir / "DownloadResource"));
  fs::remove_all(dir);
}

TEST(AppRun, HelpListsTheOptionsAndBadOptionsAreRefused) {
  std::string out;
  EXPECT_EQ(Run(Binary() + " --help", &out), 0);
  for (const char* opt : {"--server", "--data-dir", "--headless", "--frames", "--screenshot", "--robot", "play", "lint"})
    EXPECT_NE(out.find(opt), std::string::npos) << opt;
  EXPECT_EQ(Run(Binary() + " --no-such-option 2>/dev/null"), 2);
  EXPECT_EQ(Run(Binary() + " --frames 2>/dev/null"), 2);
}

}  // namespace
