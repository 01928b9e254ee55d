/*
 * Turns the command line into an Options record in one left-to-right pass, then fills in the
 * content folder when none was named. A repeated option overwrites its earlier value, except
 * --resources, which collects folders. On failure the record may already hold the options read
 * before the bad one, so callers should use it only after a true result.
 */
#include "Options.h"

#include <filesystem>

#include <charconv>

namespace hlserver {

namespace {

// Accepts only a complete decimal number within min and max: "80x" stops before the end, " 80" and
// "+80" do not start with a digit or minus, and a value too big for 64 bits sets ec. `out` is left
// alone on failure.
bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t& out) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return false;
  }
  out = value;
  return true;
}

}  // namespace

// The defaults are written out by hand here, so a change to one in Options, such as port 8700 or
// 120 stall seconds, has to be repeated in this text.
std::string UsageText() {
  return "usage: heartline-server [options]\n"
         "  --host HOST          address to listen on (default 127.0.0.1)\n"
         "  --port PORT          port to listen on; 0 picks a free one (default 8700)\n"
         "  --data DIR           folder of the player database (default heartline-server-data)\n"
         "  --content DIR        content folder: story.json, scripts/, resources/<type>/<name>\n"
         "  --story FILE         story table (default CONTENT/story.json)\n"
         "  --resources DIR      another <type>/<name> folder served as content (repeatable;\n"
         "                       default without --content: the built demo story's pictures)\n"
         "  --faults             enable the test controls /_faults, /_clock, /_player, /_pages\n"
         "  --stall-seconds N    how long a \"stall\" fault holds its answer (default 120)\n"
         "  --now-offset S       run the game clock S seconds ahead (negative: behind)\n"
         "  --die-with-parent    exit when the process that started the server exits\n"
         "  --log                print one line per request on standard error\n"
         "  --help               show this text\n"
         "Once it accepts connections it prints one line: listening on http://HOST:PORT/\n";
}

bool ParseOptions(int argc, char** argv, Options& options, std::string& error, bool& help) {
  help = false;
  bool content_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the value and moves `i` past it, so the loop does not read it as
    // an option. Whatever follows is taken, even text starting with two dashes.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string text;
    int64_t number = 0;
    if (arg == "--help" || arg == "-h") {
      // Returns at once, so later arguments are not checked; a bad option before --help still
      // fails first.
      help = true;
      return true;
    } else if (arg == "--host") {
      if (!value(options.host)) return false;
    } else if (arg == "--port") {
      if (!value(text)) return false;
      if (!ParseInt(text, 0, 65535, number)) {
        error = "--port needs a number from 0 to 65535";
        return false;
      }
      options.port = static_cast<int>(number);
    } else if (arg == "--data") {
      if (!value(options.data_dir)) return false;
    } else if (arg == "--content") {
      if (!value(options.content_dir)) return false;
      // Set even for an empty folder name: what counts below is that the caller chose, not what
      // was chosen.
      content_given = true;
    } else if (arg == "--story") {
      if (!value(options.story_file)) return false;
    } else if (arg == "--resources") {
      if (!value(text)) return false;
      options.resource_dirs.push_back(text);
    } else if (arg == "--faults") {
      options.faults = true;
    } else if (arg == "--stall-seconds") {
      if (!value(text)) return false;
      if (!ParseInt(text, 0, 86400, number)) {
        error = "--stall-seconds needs a number of seconds";
        return false;
      }
      options.stall_seconds = static_cast<int>(number);
    } else if (arg == "--now-offset") {
      if (!value(text)) return false;
      // The limit of 2^40 seconds either way leaves ample room to add the offset to a Unix time in
      // 64 bits.
      if (!ParseInt(text, -(int64_t{1} << 40), int64_t{1} << 40, number)) {
        error = "--now-offset needs a number of seconds";
        return false;
      }
      options.now_offset = number;
    } else if (arg == "--die-with-parent") {
      options.die_with_parent = true;
    } else if (arg == "--log") {
      options.log = true;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  // The default host is not empty, so this catches only an explicit empty value.
  if (options.host.empty()) {
    error = "--host needs an address";
    return false;
  }
  // An installed server keeps its content (story table, scripts and the demo story's pictures
  // under resources/) in share/heartline/server beside its bin folder.
  if (!content_given) {
    std::error_code ec;
    // The path of the running program gives the install folder: /opt/x/bin/heartline-server leads
    // to /opt/x/share/heartline/server. The error code overloads keep a missing link or folder
    // from throwing; the search is then just skipped.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto installed = exe.parent_path().parent_path() / "share" / "heartline" / "server";
    if (!ec && std::filesystem::is_regular_file(installed / "story.json", ec)) {
      options.content_dir = installed.string();
      // Also keeps the built-in picture folder below from being added, since installed content
      // brings its own pictures.
      content_given = true;
    }
  }
#ifdef HL_SERVER_RESOURCES_DIR
  // The demo story's pictures are built apart from its scripts; they go with the built-in
  // content unless the caller names content or resource folders of its own.
  if (!content_given && options.resource_dirs.empty()) {
    options.resource_dirs.push_back(HL_SERVER_RESOURCES_DIR);
  }
#endif
  return true;
}

}  // namespace hlserver
