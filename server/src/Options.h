#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hlserver {

// Command-line settings of heartline-server.
struct Options {
  std::string host = "127.0.0.1";
  int port = 8700;                   // 0 picks a free port
  std::string data_dir = "heartline-server-data";
  std::string content_dir;           // default: the source tree's server/content
  std::string story_file;            // default: <content>/story.json
  std::vector<std::string> resource_dirs;  // extra <type>/<name> roots for the resource list
  bool faults = false;               // enables the /_faults, /_clock, /_player, /_pages controls
  int stall_seconds = 120;
  int64_t now_offset = 0;
  bool die_with_parent = false;
  bool log = false;
};

// Parses argv. On a bad command line, fills `error` and returns false; `help` is set for --help.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error, bool& help);

std::string UsageText();

}  // namespace hlserver
