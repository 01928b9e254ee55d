#pragma once
// What the game asks of the device: folders, device facts, the URL opener and life events.
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace hl {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

class Platform {
 public:
  // The writable per-user folder that survives updates (default: $XDG_DATA_HOME/heartline or
  // ~/.local/share/heartline; overridden by --data-dir). Created on first use.
  static const std::string& PersistentDataPath();
  static void SetPersistentDataPath(const std::string& path);

  // Read-only content roots, searched in order: the source assets and the build's generated content
  // (or <exe dir>/content in an installed game). ContentFile answers the first existing path or "".
  static const std::vector<std::string>& ContentRoots();
  static void SetContentRoots(std::vector<std::string> roots);
  static std::string ContentFile(const std::string& relativePath);
  // Reads a text asset by name ("LocalizeText" -> LocalizeText.json, else the name as given).
  static bool ReadTextAsset(const std::string& name, std::string& out);
  static bool ReadFile(const std::string& path, std::string& out);

  // Device facts.
  static std::string DeviceModel();
  static Vec2 ScreenSize();  // virtual screen in pixels (default 1920 x 1080)
  static void SetScreenSize(Vec2 size);
  static Rect SafeArea();  // in screen pixels, y up from the bottom-left
  static void SetSafeArea(Rect area);
  static Reachability InternetReachability();
  static void SetInternetReachability(Reachability r);

  // Opens a URL with the desktop's opener (never through a shell). Headless runs and tests record
  // the URL instead; OpenedUrls lists what was asked for.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& OpenedUrls();
  static void SetUrlOpeningEnabled(bool enabled);

  // Application life events; the loop raises them from window events.
  static std::vector<std::function<void(bool paused)>>& OnPause();
  static std::vector<std::function<void(bool focused)>>& OnFocus();
  static std::vector<std::function<void()>>& OnQuit();
  static void RaisePause(bool paused);
  static void RaiseFocus(bool focused);
  static void RaiseQuit();
  static bool IsQuitting();

  // Memory: large blocks (pictures' pixels) are taken from the system and given back as soon as they
  // are freed, instead of staying in the heap at the size of the largest screen seen; set once at
  // start-up. ReturnFreeMemory gives back the heap's free pages (done after every scene change).
  static void ConfigureMemory();
  static void ReturnFreeMemory();

  // Asks the loop to end after this frame with the given exit code.
  static void Quit(int exitCode = 0);
  static bool QuitRequested();
  static int ExitCode();
};

}  // namespace hl
