/*
 * Plays one scenario without a window and prints its trace, standing in for the player. Arguments
 * and input files are checked first, then the engine and the game start on a given or temporary
 * data folder, and the scenario scene is loaded. From there a loop alternates between looking at
 * the screen's state (take a picture, tap, choose, leave) and running one engine frame. The trace
 * and end-report callbacks feed that loop through local variables, so they are disconnected before
 * the function returns. Coverage and watch runs branch off before any of this.
 */
#include "app/PlayCommand.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandInput.h"
#include "app/Commands.h"
#include "app/GameSetup.h"
#include "app/PlaySkipAhead.h"
#include "app/PlayWriterModes.h"
#include "core/AppManager.h"
#include "core/JsonFields.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/ui/Selectable.h"
#include "scenario/ScenarioRecords.h"
#include "scenario/ScenarioTrace.h"
#include "scenario/ScenarioViewController.h"

namespace hl {

namespace {

// Runs during static initialisation, before main; RunPlayCommand is already declared by the
// header, so it can be named ahead of its definition.
const CommandRegistrar kPlay("play", RunPlayCommand);
// Upper bound for one SkipAhead call, so the main loop still gets to its time and quit checks
// between batches.
constexpr int kSkipPagesPerFrame = 500;

const char* kPlayUsage =
    "usage: heartline play SCRIPT [options]\n"
    "Runs one scenario headless and prints its trace, one JSON object per line.\n"
    "\n"
    "  --flags FILE        the flags to start with: {\"flags\":[{\"key\":..,\"value\":..},...]}\n"
    "  --choices FILE      the server's choice blocks: [{\"code\":..,\"choices\":[{\"num\":..,\"is_hidden\":..}]}]\n"
    "  --pick LIST         the buttons to press, comma-separated, 1-based among the visible ones\n"
    "                      (above their number: the last; once the list is used up: 1)\n"
    "  --firstname X       the player's names for the name tokens\n"
    "  --lastname Y\n"
    "  --nickname Z\n"
    "  --data-dir D        keep the save record in D (default: a temporary folder, removed afterwards)\n"
    "  --max-seconds S     give up after S seconds of game time (default 600), exit code 3\n"
    "  --auto              switch auto play on at the start, as the menu would (pages are not tapped\n"
    "                      while it runs; a choice stops it and tapping takes over)\n"
    "  --skip              switch skip on at the start, the same way (without --times or pictures,\n"
    "                      many pages are read in one frame: the same trace, sooner)\n"
    "  --jump              jump at the start, as the menu would\n"
    "  --skip-read-only    the reading setting for this run: skip stops at the first page not read\n"
    "                      before (pages read are remembered in the data folder; see --data-dir)\n"
    "  --leave-after N     leave after the Nth page is shown, as a player closing the game (exit code 0)\n"
    "  --content DIR       the pictures and sounds in DIR count as present content (default: the\n"
    "                      script's folder); pictures that are not there show in the trace as missing\n"
    "  --screenshot-every-page DIR\n"
    "                      save a picture of each page, once it is fully shown, as DIR/page-0001.png ...\n"
    "  --times             add the game time in seconds to every trace line as \"t\"\n"
    "\n"
    "For writers:\n"
    "  --watch             play, then play again each time the script is saved; each reading is\n"
    "                      framed by {\"event\":\"watch\",\"run\":N} and {\"event\":\"watch_done\",...}\n"
    "  --coverage FILE|FOLDER...\n"
    "                      read each script under every combination of picks (or each --pick list\n"
    "                      given; --max-runs N, default 500) and print FILE:LINE: note: never run\n"
    "                      for every line no reading reached, and a summary line per file;\n"
    "                      with --chain the scripts are read as one story in the order given, each\n"
    "                      starting with the flags of every way the one before can end\n"
    "                      (exit code 1 when lines never ran)\n"
    "\n"
    "exit codes: 0 the scenario reached its end report, 2 bad arguments or files, 3 out of time\n";

// Answers the exit code for bad arguments or files, so callers can write `return Fail(...)`.
int Fail(const std::string& message) {
  std::fprintf(stderr, "heartline play: %s\n", message.c_str());
  return 2;
}

// Presses a control through the input path, at the middle of its rect, as a finger would.
void TapNode(Node* node) {
  // A rect at x 100 with width 40 is pressed at x 120. Down and up are both injected before the
  // next RunFrame.
  Rect r = node->WorldRect();
  Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
}

// An empty path means the option was not given, and leaveAfter 0 means play to the end. `picks`
// keeps the 1-based numbers as typed; the main loop turns them into indexes.
struct PlayOptions {
  std::string script, flagsFile, choicesFile, dataDir, contentDir, screenshotDir;
  std::vector<int> picks;
  PlayerData names;
  double maxSeconds = 600;
  int leaveAfter = 0;
  bool autoPlay = false, skip = false, jump = false, times = false, skipReadOnly = false;
};

// Compares the extension in lower case, so "A.PNG" counts. The cast to unsigned char is needed
// because std::tolower is undefined for negative values.
bool IsPictureFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// Makes the files of `dir` the run's content: a content root whose "MainContent" is that folder,
// searched first, and a present-content entry for each picture in it (sounds are found by name).
bool UseContentFolder(const std::string& dir, const std::filesystem::path& workDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The path must be absolute: a relative symlink target would be resolved from the folder that
  // holds the link, not from the working directory.
  fs::path source = fs::absolute(dir, ec);
  if (ec || !fs::is_directory(source, ec)) return false;
  fs::path root = workDir / "play-content";
  fs::create_directories(root, ec);
  // A data folder that is kept still has the link of the run before, and creating a link over an
  // existing name fails. Removing a symlink leaves the folder it points to untouched.
  fs::remove(root / "MainContent", ec);
  fs::create_directory_symlink(source, root / "MainContent", ec);
  if (ec) return false;
  // The existing roots follow the new one, so content that the folder lacks can still be found
  // there.
  std::vector<std::string> roots{root.string()};
  for (const auto& r : Platform::ContentRoots()) roots.push_back(r);
  Platform::SetContentRoots(std::move(roots));
  auto& list = AppManager::saveData.downloadDatas;
  for (const auto& entry : fs::directory_iterator(source, ec)) {
    if (!entry.is_regular_file(ec) || !IsPictureFile(entry.path())) continue;
    const std::string name = entry.path().filename().string();
    // An entry of the same name is dropped first, so repeated runs on one data folder do not pile
    // up duplicates in the save record.
    std::erase_if(list, [&](const ResourceData& r) { return r.name == name; });
    ResourceData r;
    r.name = name;
    r.type = "main";
    r.size = static_cast<int32_t>(entry.file_size(ec));
    r.version = 1;
    list.push_back(r);
  }
  return true;
}

// The game time appended to a trace line: {"event":...,"t":1.25}.
std::string WithTime(const std::string& line, double seconds) {
  // A line that does not end in a brace is passed through unchanged. Otherwise the last brace is
  // cut off and comes back after the time.
  if (line.empty() || line.back() != '}') return line;
  // Large enough for the accepted limit: at 1e9 seconds the text is `,"t":1000000000.00}`, 19
  // characters and the terminator.
  char t[32];
  std::snprintf(t, sizeof t, ",\"t\":%.2f}", seconds);
  return line.substr(0, line.size() - 1) + t;
}

// Answers -1 when the arguments are good, else the exit code.
int ParseArguments(int argc, char** argv, PlayOptions& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop's own `i`, so the value is not read again as an argument. Answers false
    // when the option is the last argument.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::fputs(kPlayUsage, stdout);
      return 0;
    } else if (a == "--skip-read-only") {
      o.skipReadOnly = true;
    } else if (a == "--leave-after") {
      if (!value(v)) return Fail(a + " needs a value");
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // `*end` catches trailing characters as in "3x". A number too large for long is clamped by
      // strtol and then fails the upper limit, which also keeps the cast to int in range.
      if (v.empty() || *end != 0 || n < 1 || n > 1000000000) return Fail("--leave-after wants a page count: " + v);
      o.leaveAfter = static_cast<int>(n);
    } else if (a == "--auto" || a == "--skip" || a == "--jump" || a == "--times") {
      if (a == "--auto") o.autoPlay = true;
      else if (a == "--skip") o.skip = true;
      else if (a == "--jump") o.jump = true;
      else o.times = true;
    } else if (a == "--flags" || a == "--choices" || a == "--pick" || a == "--firstname" || a == "--lastname" ||
               a == "--nickname" || a == "--data-dir" || a == "--max-seconds" || a == "--content" ||
               a == "--screenshot-every-page") {
      if (!value(v)) return Fail(a + " needs a value");
      // Empty values are refused because an empty string in PlayOptions stands for an option that
      // was not given.
      if (v.empty()) return Fail(a + " needs a value");
      if (a == "--flags") o.flagsFile = v;
      else if (a == "--content") o.contentDir = v;
      else if (a == "--screenshot-every-page") o.screenshotDir = v;
      else if (a == "--choices") o.choicesFile = v;
      else if (a == "--firstname") o.names.firstname = v;
      else if (a == "--lastname") o.names.lastname = v;
      else if (a == "--nickname") o.names.nickname = v;
      else if (a == "--data-dir") o.dataDir = v;
      else if (a == "--pick") {
        if (!ParsePickList(v, o.picks)) return Fail("--pick wants 1-based numbers separated by commas: " + v);
      } else {
        char* end = nullptr;
        o.maxSeconds = std::strtod(v.c_str(), &end);
        // Written as !(x > 0) so that NaN is refused along with zero and negatives; infinity fails
        // the upper limit.
        if (v.empty() || *end != 0 || !(o.maxSeconds > 0) || o.maxSeconds > 1e9)
          return Fail("--max-seconds wants a positive number of seconds: " + v);
      }
    } else if (a.starts_with("-") && a.size() > 1) {
      // A lone "-" is not treated as an option and goes on to the script name below.
      return Fail("unknown option " + a + " (see play --help)");
    } else if (o.script.empty()) {
      o.script = a;
    } else {
      return Fail("only one script can be played at a time");
    }
  }
  if (o.script.empty()) return Fail("which script? (see play --help)");
  // Adds the three switches as 0 or 1: --auto with --skip makes 2 and is refused, one or none
  // passes.
  if (static_cast<int>(o.autoPlay) + static_cast<int>(o.skip) + static_cast<int>(o.jump) > 1)
    return Fail("--auto, --skip and --jump are one mode each: choose one");
  return -1;
}

// Reads the optional files into the scenario's static inputs.
int LoadInputs(const PlayOptions& o) {
  std::string script;
  if (!ReadText(o.script, script)) return Fail("cannot read the script " + o.script);
  // A leading byte-order mark is dropped by the script reader, as in the game.
  ScenarioViewController::scriptText = std::move(script);
  // These are static and outlive a scenario, so they are emptied even when no file is given; the
  // run then starts without flags or choice blocks.
  ScenarioViewController::flagDatas.clear();
  ScenarioViewController::choicesDatas.clear();

  if (!o.flagsFile.empty()) {
    std::string text;
    if (!ReadText(o.flagsFile, text)) return Fail("cannot read the flags file " + o.flagsFile);
    Json j = ParseJson(text);
    // The shape is checked before conversion, so a file holding a bare array is refused with a
    // message and is not taken for an empty list.
    if (!j.is_object() || !j.contains("flags") || !j["flags"].is_array())
      return Fail(o.flagsFile + " is not a flag list ({\"flags\":[...]})");
    FlagsList list;
    FromJson(j, list);
    ScenarioViewController::flagDatas = std::move(list.flags);
  }
  if (!o.choicesFile.empty()) {
    std::string text;
    if (!ReadText(o.choicesFile, text)) return Fail("cannot read the choices file " + o.choicesFile);
    Json j = ParseJson(text);
    if (!j.is_array()) return Fail(o.choicesFile + " is not a list of choice blocks ([{\"code\":...},...])");
    for (const auto& e : j) {
      ScenarioChoicesData block;
      // Only entries that ReadValue accepts are added; the others are passed over without a
      // message.
      if (jsonfield::ReadValue(e, block)) ScenarioViewController::choicesDatas.push_back(std::move(block));
    }
  }
  return -1;
}

}  // namespace

int RunPlayCommand(int argc, char** argv) {
  // Coverage is tested first, so --coverage together with --watch goes to the coverage run, which
  // refuses --watch as an option it does not take.
  if (IsCoverageRun(argc, argv)) return RunPlayCoverage(argc, argv);
  if (IsWatchRun(argc, argv)) return RunPlayWatch(argc, argv);
  PlayOptions o;
  // Both helpers answer -1 to go on. Any other value ends the run, including the 0 of --help.
  // Nothing has been started yet, so there is nothing to clean up.
  if (int code = ParseArguments(argc, argv, o); code >= 0) return code;
  if (int code = LoadInputs(o); code >= 0) return code;

  std::filesystem::path tempDir;
  if (o.dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "heartline-play-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, which is why it gets the string's own
    // buffer.
    if (!mkdtemp(pattern.data())) return Fail("cannot make a temporary data folder");
    // A non-empty tempDir marks the folder as this run's own. Only then is it deleted at the end;
    // a folder given with --data-dir stays.
    tempDir = pattern;
    o.dataDir = pattern;
  } else {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    // The check is on the result, not on create_directories, so a folder that already exists is
    // fine and a plain file of that name is refused.
    if (!std::filesystem::is_directory(o.dataDir, ec)) return Fail("cannot use the data folder " + o.dataDir);
  }

  // Always headless: the software renderer, no sound device.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  // The last argument 0 keeps a value that is already set in the environment. The variables have
  // to be in place before the engine starts.
  setenv("SDL_RENDER_DRIVER", "software", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Must come before SetUpGame, which creates the application manager and with it loads the save
  // record from disk.
  Platform::SetPersistentDataPath(o.dataDir);
  EngineSettings settings;
  settings.headless = true;
  settings.recordAudio = true;
  Engine::Get().Init(settings);
  SetUpGame();

  // A run starts a scenario afresh: nothing of an earlier one is resumed, no mode carries over.
  AppManager::saveData.currentScenarioData = CurrentScenarioData{};
  AppManager::saveData.is_scenario_auto = false;
  AppManager::saveData.is_scenario_skip = false;
  AppManager::saveData.is_skip_read_only = o.skipReadOnly;  // the option decides, whatever was saved
  std::string contentDir = o.contentDir;
  if (contentDir.empty()) {
    contentDir = std::filesystem::path(o.script).parent_path().string();
    if (contentDir.empty()) contentDir = ".";
  }
  // Comes after SetUpGame because it edits the download list inside the loaded save record. The
  // engine is running by now, so the failure paths from here on shut it down and remove the
  // temporary folder themselves.
  if (!UseContentFolder(contentDir, o.dataDir)) {
    int failed = Fail("cannot use the content folder " + contentDir);
    Engine::Get().Shutdown();
    if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
    return failed;
  }
  if (!o.screenshotDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.screenshotDir, ec);
    if (!std::filesystem::is_directory(o.screenshotDir, ec)) {
      int failed = Fail("cannot use the screenshot folder " + o.screenshotDir);
      Engine::Get().Shutdown();
      if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
      return failed;
    }
  }
  // Saves once the resets and the content entries are in place.
  AppManager::DataSave();
  PlayerData& player = ScenarioViewController::CachedPlayer();
  // Names that were not given are assigned as empty strings.
  player.firstname = o.names.firstname;
  player.lastname = o.names.lastname;
  player.nickname = o.names.nickname;
  ScenarioViewController::isDataSave = true;

  // Set by the end-report callback. The loop, the trace output and the quit check all read it.
  bool ended = false;
  int pagesShown = 0;
  Engine& engine = Engine::Get();
  ScenarioTrace trace([&](const std::string& line) {
    // Lines that arrive after the end report are dropped, so the report's line stays the last one.
    if (ended) return;
    // Matches the start of the JSON text, so it relies on "event" being the first key. The closing
    // quote keeps out events whose names merely begin with "page".
    if (line.starts_with(R"({"event":"page")")) ++pagesShown;
    const std::string out = o.times ? WithTime(line, engine.Time()) : line;
    std::fputs(out.c_str(), stdout);
    std::fputc('\n', stdout);
  });
  ScenarioViewController::trace = &trace;
  ScenarioViewController::sendEndReport = [&](const ScenarioEndReport& report) {
    // The order matters: trace.End writes through the callback above, which prints nothing once
    // `ended` is true.
    trace.End(report);
    ended = true;
  };

  int code = 0;
  // On failure the loop is skipped, but the clean-up below still runs.
  if (!SceneManager::LoadScene("ScenarioScene")) code = Fail("the scene ScenarioScene is missing");

  size_t nextPick = 0;
  int pressedBlock = 0;  // the block whose pick is taken (pressed again until its buttons go)
  int pressedIndex = 0;
  // Starts as true when no mode was asked for. Otherwise the mode is switched on once, as soon as
  // there is a reader to take it.
  bool modeSet = !(o.autoPlay || o.skip || o.jump);
  int pagesShot = 0;
  // Skip without pictures or times: many pages a frame (see PlaySkipAhead.h).
  const bool fastSkip = o.skip && o.screenshotDir.empty() && !o.times;
  while (code == 0 && !ended) {
    // Game time, not wall-clock time: it bounds a script that loops forever, however fast the
    // machine runs it.
    if (engine.Time() >= o.maxSeconds) {
      std::fprintf(stderr, "heartline play: %g seconds of game time passed before the end\n", o.maxSeconds);
      code = 3;
      break;
    }
    // Looked up again on each pass, since the screen or its reader may not be there; the steps
    // below test for null.
    ScenarioViewController* screen = ScenarioViewController::Current();
    ScenarioInterpreter* reader = screen ? screen->Reader() : nullptr;
    if (reader && !modeSet) {
      modeSet = true;
      if (o.autoPlay) screen->OnSelectMenuAuto();
      if (o.skip) screen->OnSelectMenuSkip();
      if (o.jump) screen->OnSelectMenuJump();
    }
    if (reader && !o.screenshotDir.empty() && pagesShot < pagesShown && reader->showingText.empty() &&
        reader->isWaitClick) {
      // Set to the page count, not raised by one, so the file number is the page number. If pages
      // 4 and 5 appear before the next chance for a picture, page-0003.png is followed by
      // page-0005.png.
      pagesShot = pagesShown;
      char file[32];
      std::snprintf(file, sizeof file, "page-%04d.png", pagesShot);
      if (!engine.Screenshot((std::filesystem::path(o.screenshotDir) / file).string()))
        std::fprintf(stderr, "heartline play: could not save %s\n", file);
    }
    // Stands after the screenshot, so page N still gets its picture. The break leaves `code` at 0.
    if (reader && o.leaveAfter > 0 && pagesShown >= o.leaveAfter && reader->isWaitClick && reader->showingText.empty())
      break;  // the page is on screen, and the player goes
    // Auto play, skip and a jump read on by themselves.
    const bool modeReads = reader && (reader->autoSpeed != 0 || reader->jumpScenario);
    if (screen && reader && screen->IsInputEnabled()) {
      std::vector<Button*> buttons = screen->ChoiceButtons();
      if (!buttons.empty()) {
        // The same buttons may stay up for several frames. Comparing block numbers takes one pick
        // per block, while the press is repeated until the buttons go.
        if (pressedBlock != screen->ChoiceBlocksShown()) {
          int pick = nextPick < o.picks.size() ? o.picks[nextPick++] : 1;
          // With --pick 2,5 and three buttons in both blocks, the first gives index 1 and the
          // second min(5, 3) - 1 = 2, the last button. Later blocks use pick 1, index 0.
          pressedIndex = std::min(pick, static_cast<int>(buttons.size())) - 1;
          pressedBlock = screen->ChoiceBlocksShown();
        }
        // A choice far down a long list is scrolled into view first, as a player would.
        screen->ScrollChoiceIntoView(pressedIndex);
        TapNode(buttons[pressedIndex]->node());
      } else {
        // No tap while a mode is reading, because tapping would interfere with the auto play, skip
        // or jump under test.
        if (!modeReads && reader->isWaitClick && screen->tapTarget) TapNode(screen->tapTarget);
      }
    }
    // Runs before the frame, so the pages passed here share one game time; that is why fastSkip
    // excludes --times.
    if (fastSkip && screen) SkipAhead(*screen, kSkipPagesPerFrame);
    engine.RunFrame();
    if (Platform::QuitRequested() && !ended) {
      // A quit before the end must not look like success, so an exit code of 0 becomes 1. The
      // non-zero code also ends the loop.
      code = Platform::ExitCode() ? Platform::ExitCode() : 1;
      std::fprintf(stderr, "heartline play: the game quit before the end\n");
    }
  }
  std::fflush(stdout);

  // Both hooks refer to local variables of this function. They are cleared before the shutdown, so
  // nothing can call them after those variables are gone.
  ScenarioViewController::trace = nullptr;
  ScenarioViewController::sendEndReport = nullptr;
  Platform::RaiseQuit();
  Engine::Get().Shutdown();
  if (!tempDir.empty()) {
    std::error_code ec;
    // Done after the shutdown, when the engine no longer uses the folder. A failed removal does
    // not change the exit code.
    std::filesystem::remove_all(tempDir, ec);
  }
  return code;
}

}  // namespace hl
