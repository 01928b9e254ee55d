/*
 * Runs the program from its command line to its exit code. A registered sub-command takes over at
 * once; otherwise the options are collected first and applied afterwards in a fixed order:
 * folders, server, engine, notifications, game setup, first scene. Then the robot or the normal
 * loop runs, and the engine is shut down before the server. The exit code is 2 for a bad command
 * line and 1 when the server does not start; otherwise it comes from the run, with a failed
 * screenshot turning 0 into 1.
 */
#include "app/App.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/Commands.h"
#include "app/DevServer.h"
#include "app/GameSetup.h"
#include "app/Robot.h"
#include "core/AppManager.h"
#include "core/DateTime.h"
#include "engine/DesktopNotifier.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "services/DesktopNotificationScheduler.h"
#include "services/PushNotifications.h"
#include "services/RemotePushNotifications.h"

namespace hl {

namespace {

const char* kUsage =
    "usage: heartline [options]\n"
    "       heartline play SCRIPT [options]   run one scenario headless and print its trace (see play --help)\n"
    "       heartline lint SCRIPT...          check scenario scripts\n"
    "\n"
    "options:\n"
    "  --server URL          the game server's base URL; without it the bundled development server is\n"
    "                        started on 127.0.0.1 with its database in the data folder\n"
    "  --data-dir DIR        the data folder (default: $XDG_DATA_HOME/heartline or ~/.local/share/heartline)\n"
    "  --headless            no window: fixed 1/60 s frames, as fast as the machine allows, sound recorded\n"
    "  --frames N            stop after N frames\n"
    "  --screenshot FILE     write a PNG of the last frame when the game stops\n"
    "  --robot FILE          run the steps of an automation file (one JSON object per line), then stop\n"
    "  --scene NAME          the first scene (default TopScene)\n"
    "  --window WxH          the window's size (default 1280x720); F11 toggles fullscreen\n"
    "  --fullscreen          start in fullscreen\n"
    "  --renderer MODE       how the window is drawn: auto (default: the graphics card's renderer,\n"
    "                        unless its OpenGL runs on the processor), software or accelerated\n"
    "  --screen WxH          the virtual screen the game is drawn for (default 1920x1080)\n"
    "  --safe-area X,Y,W,H   simulate a phone's safe area, in screen pixels from the bottom-left\n"
    "  --content DIR         an extra content folder searched before the built-in ones\n"
    "  --mute                no sound\n"
    "  --help                this text\n";

// Each number must fill its side of the separator: "1280x720" gives 1280 and 720, while "1280
// x720" fails because parsing stops at the space. An empty side reads as 0, so callers must check
// the range themselves. The outputs may be changed even when the result is false.
bool ParsePair(const std::string& s, char sep, float& a, float& b) {
  auto p = s.find(sep);
  if (p == std::string::npos) return false;
  char* end = nullptr;
  a = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + p) return false;
  b = std::strtof(s.c_str() + p + 1, &end);
  return *end == 0;
}

// A game in a window shows its reminders through the desktop's notification service; without a
// session bus they are only recorded, and the game runs on.
void UseDesktopReminders() {
  std::string why;
  auto notifier = DesktopNotifier::ConnectSessionBus("heartline", &why);
  if (!notifier) std::fprintf(stderr, "heartline: reminders will not be shown: %s\n", why.c_str());
  // The clock counts milliseconds, and the scheduler is given whole seconds.
  int64_t now = DateTime::UtcNow().unixMilliseconds / 1000;
  PushNotifications::SetScheduler(std::make_unique<DesktopNotificationScheduler>(
      Platform::PersistentDataPath() + "/reminders.json", std::move(notifier), now));
}

}  // namespace

int RunApp(int argc, char** argv) {
  Platform::ConfigureMemory();
  if (argc >= 2) {
    // Looked up before any option is read, so a match never reaches the option loop. The shifted
    // arguments make the sub-command's name its argv[0].
    auto& cmds = Commands::All();
    if (auto it = cmds.find(argv[1]); it != cmds.end()) return it->second(argc - 1, argv + 1);
  }

  EngineSettings settings;
  settings.headless = false;
  settings.recordAudio = false;
  long frames = 0;
  std::string screenshot, robot, server, scene = "TopScene", dataDir;
  std::vector<std::string> extraContent;
  bool safeAreaGiven = false;
  Rect safeArea;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read the value as an
    // option. Each call consumes one argument, so a branch must call it once and keep the result.
    // A missing value ends the program with code 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "heartline: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--headless") {
      settings.headless = true;
      settings.recordAudio = true;
    } else if (a == "--frames") {
      frames = std::atol(value().c_str());
    } else if (a == "--screenshot") {
      screenshot = value();
    } else if (a == "--robot") {
      robot = value();
    } else if (a == "--server") {
      server = value();
    } else if (a == "--scene") {
      scene = value();
    } else if (a == "--data-dir") {
      dataDir = value();
    } else if (a == "--content") {
      extraContent.push_back(value());
    } else if (a == "--mute") {
      // Uses the same switch as --headless: the sound is recorded instead of played.
      settings.recordAudio = true;
    } else if (a == "--fullscreen") {
      settings.fullscreen = true;
    } else if (a == "--renderer") {
      std::string v = value();
      auto choice = ParseRendererChoice(v);
      if (!choice) {
        std::fprintf(stderr, "heartline: --renderer wants auto, software or accelerated: %s\n", v.c_str());
        return 2;
      }
      settings.renderer = *choice;
    } else if (a == "--window" || a == "--screen" || a == "--safe-area") {
      std::string v = value();
      float x = 0, y = 0;
      bool ok;
      if (a == "--safe-area") {
        float w = 0, h = 0;
        // The second comma splits the four numbers into two pairs: "0,34,1920,1046" becomes "0,34"
        // and "1920,1046". Without any comma, npos + 1 wraps to 0 and the second search again
        // finds nothing, so the value is refused.
        auto comma = v.find(',', v.find(',') + 1);
        ok = comma != std::string::npos && ParsePair(v.substr(0, comma), ',', x, y) &&
             ParsePair(v.substr(comma + 1), ',', w, h);
        // The corner may lie at 0, but an area without width or height is refused.
        ok = ok && x >= 0 && y >= 0 && w > 0 && h > 0;
        safeArea = {x, y, w, h};
        safeAreaGiven = ok;
      } else {
        ok = ParsePair(v, 'x', x, y) && x > 0 && y > 0;
        if (a == "--window") {
          settings.windowWidth = static_cast<int>(x);
          settings.windowHeight = static_cast<int>(y);
        } else {
          settings.screenSize = {x, y};
        }
      }
      if (!ok) {
        std::fprintf(stderr, "heartline: bad value for %s: %s\n", a.c_str(), v.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "heartline: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  // Done after the loop so that --robot implies a headless run wherever it stands among the
  // options.
  if (!robot.empty()) settings.headless = settings.recordAudio = true;

  // Must come before the server starts and the reminder and token files are named, since their
  // paths are built from this folder.
  if (!dataDir.empty()) Platform::SetPersistentDataPath(dataDir);
  if (!extraContent.empty()) {
    // The given folders go in front, in command-line order, and the existing roots follow, so
    // built-in content is still found.
    auto roots = extraContent;
    for (auto& r : Platform::ContentRoots()) roots.push_back(r);
    Platform::SetContentRoots(roots);
  }

  // Declared outside the branch so that the server lives through the whole run. Start returns the
  // address to use, or an empty string after it has printed the reason itself.
  DevServer devServer;
  if (server.empty()) {
    server = devServer.Start(Platform::PersistentDataPath() + "/server");
    if (server.empty()) return 1;
  }
  // Set before the first scene is loaded, because a screen may call the server as soon as it
  // starts.
  AppManager::SetServerURL(server);

  Engine::Get().Init(settings);
  if (safeAreaGiven) Platform::SetSafeArea(safeArea);
  if (!settings.headless) UseDesktopReminders();
  RemotePushNotifications::SetService(std::make_unique<RemotePushNotifications::DesktopMessagingService>(
      Platform::PersistentDataPath() + "/push_token"));
  SetUpGame();
  SceneManager::LoadScene(scene);

  int code;
  if (!robot.empty()) {
    code = RunRobot(robot);
  } else {
    code = Engine::Get().Run(frames);
  }
  // Taken while the engine is still up. A failed write changes only a code of 0, so an error from
  // the run itself is not hidden.
  if (!screenshot.empty() && !Engine::Get().Screenshot(screenshot)) {
    std::fprintf(stderr, "heartline: could not write %s\n", screenshot.c_str());
    if (code == 0) code = 1;
  }
  // The quit notice goes out while the engine and the server still run, so whatever listens can
  // still use both.
  Platform::RaiseQuit();
  Engine::Get().Shutdown();
  devServer.Stop();
  return code;
}

}  // namespace hl
