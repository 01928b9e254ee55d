#pragma once
// Reading save files independently of the code under test: the layout by hand, the cipher text by the
// openssl command line tool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace hl::test {

// The documented default key: files written with it must stay readable by every later build.
inline constexpr const char* kDocumentedKey = "q7vxr2lwzet4nudy8kgoahs0fjcb6mi1";

// The record a fresh start writes, spelled out by hand: every field, in order, with its default.
inline constexpr const char* kFreshRecordJson =
    R"({"social_id":"","player_id":"","is_first_time":true,"is_first_mypage":true,"is_first_flowchart":true,)"
    R"("is_first_achieve":true,"is_first_album":true,"is_first_lesson":true,"is_first_exchanges":true,)"
    R"("is_first_errand":true,"is_first_selectRoute":true,"urlDatas":[],"downloadBaseUrl":"","downloadDatas":[],)"
    R"("downloadedTypes":[],"bgm_volume":0.5,"voice_volume":0.5,"se_volume":0.5,"is_scenario_auto":false,)"
    R"("is_scenario_skip":false,"is_push_notification":false,"pushDatas":[],"is_text_show_at_once":true,)"
    R"("paymentBuyData":{"payment_id":""},"paymentRestoreDatas":[],"restoredProductIds":[],)"
    R"("currentScenarioData":{"storyData":{"chapter_id":0,"paragraph_id":0,"scenario_name":"","is_direct":false,)"
    R"("download_type_name":"","use_ticket":false,"is_no_ticket":false,"is_reading":false,"is_pass_valid":false,)"
    R"("is_forced":false,"is_ending":false,"mission_id":0,"skill":{"target_value":0}},"readLineCnt":0,)"
    R"("charaCommands":[],"backgroundCommands":[],"cutinCommands":[],"cutin00Commands":[],"bgmName":"",)"
    R"("backlogDatas":[],"flagDatas":[],"choiceDatas":[],"gotoLabel":""},"lessonGabageUpdateSec":0,)"
    R"("activeGabages":[],"is_account_kept":false,)"
    // The reading options, after every field above.
    R"("text_speed":0.0,"auto_wait_sec":3.0,"is_auto_wait_voice":false,"is_skip_read_only":false,)"
    R"("is_self_voicing":false})";

inline std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline int32_t LittleEndian32(const std::string& b, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

struct SaveLayout {
  std::string iv, base64;
};

// Reads the layout by hand, independently of SaveFile::Decode.
inline SaveLayout SplitFile(const std::string& bytes) {
  SaveLayout l;
  int32_t n1 = LittleEndian32(bytes, 0);
  l.iv = bytes.substr(4, static_cast<size_t>(n1));
  int32_t n2 = LittleEndian32(bytes, 4 + static_cast<size_t>(n1));
  l.base64 = bytes.substr(8 + static_cast<size_t>(n1), static_cast<size_t>(n2));
  EXPECT_EQ(bytes.size(), 8 + static_cast<size_t>(n1) + static_cast<size_t>(n2));
  return l;
}

// Deciphers with the openssl command line tool; answers false when the tool reports a failure.
inline bool OpensslDecipher(const std::string& dir, const SaveLayout& l, const std::string& key, std::string& plain) {
  std::string in = dir + "/cipher.b64";
  WriteBytes(in, l.base64);
  std::string cmd = "openssl enc -d -aes-256-cbc -a -A -K " + Hex(key) + " -iv " + Hex(l.iv) + " -in " + in +
                    " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  plain.clear();
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) plain.append(buf, n);
  return pclose(p) == 0;
}

}  // namespace hl::test
