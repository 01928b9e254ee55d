#pragma once
// Sub-commands of the heartline executable ("play", "lint", ...) register themselves here, so the
// composition root needs no link to each of them.
#include <functional>
#include <map>
#include <string>

namespace hl {

using CommandMain = std::function<int(int argc, char** argv)>;  // argv[0] is the sub-command's name

struct Commands {
  static std::map<std::string, CommandMain>& All() {
    static std::map<std::string, CommandMain> all;
    return all;
  }
};

struct CommandRegistrar {
  CommandRegistrar(const char* name, CommandMain fn) { Commands::All()[name] = std::move(fn); }
};

}  // namespace hl
