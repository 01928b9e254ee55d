#include "engine/Platform.h"

#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace hl {

namespace fs = std::filesystem;

namespace {

// Blocks from this size up come straight from the system (a 256 x 256 picture's pixels and larger).
constexpr int kLargeBlockBytes = 256 * 1024;

struct State {
  std::string dataPath;
  bool dataPathReady = false;
  std::vector<std::string> contentRoots;
  bool contentRootsSet = false;
  Vec2 screen{1920, 1080};
  Rect safeArea{};
  bool safeAreaSet = false;
  Reachability reachability = Reachability::ViaLocalArea;
  std::vector<std::string> openedUrls;
  bool urlOpening = false;
  std::vector<pid_t> openers;  // spawned openers not yet reaped
  std::vector<std::function<void(bool)>> onPause, onFocus;
  std::vector<std::function<void()>> onQuit;
  bool quitting = false;
  bool quitRequested = false;
  int exitCode = 0;
};

// Never destroyed: singletons ask IsQuitting and the folders while the process exits.
State& S() {
  static auto* state = new State();
  return *state;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string DefaultDataPath() {
  // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && xdg[0] == '/') return xdg + "/heartline";
  std::string home = Env("HOME");
  if (home.empty()) {
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) home = fs::temp_directory_path().string();
  return home + "/.local/share/heartline";
}

// mkdir -p with private folders: the save record holds the account's credential.
void MakeFolders(const std::string& path) {
  std::string partial;
  std::stringstream in(path);
  std::string part;
  if (!path.empty() && path[0] == '/') partial = "/";
  while (std::getline(in, part, '/')) {
    if (part.empty()) continue;
    partial += part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
      std::fprintf(stderr, "platform: cannot create %s: %s\n", partial.c_str(), std::strerror(errno));
    partial += '/';
  }
}

std::string ExeDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "" : exe.parent_path().string();
}

std::vector<std::string> DefaultContentRoots() {
  // An installed game carries its content beside the executable; in the build tree that folder is
  // the generated content itself, which is only half of it.
  std::string exeDir = ExeDir();
  if (!exeDir.empty()) {
    std::error_code ec;
    fs::path installed = fs::path(exeDir) / "content";
    if (fs::is_directory(installed, ec) && !fs::equivalent(installed, HL_GENERATED_DIR, ec))
      return {installed.string()};
    // The layout `cmake --install` makes: bin/heartline and share/heartline/content.
    fs::path shared = fs::path(exeDir).parent_path() / "share" / "heartline" / "content";
    if (fs::is_directory(shared, ec)) return {shared.string()};
  }
  return {HL_ASSETS_DIR, HL_GENERATED_DIR};
}

bool SafeRelative(const std::string& rel) {
  if (rel.empty() || rel[0] == '/' || rel.find('\0') != std::string::npos) return false;
  for (const auto& part : fs::path(rel))
    if (part == "..") return false;
  return true;
}

std::string Trim(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

void ReapOpeners() {
  auto& pids = S().openers;
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t pid) {
                              int status = 0;
                              pid_t r = ::waitpid(pid, &status, WNOHANG);
                              return r == pid || (r < 0 && errno == ECHILD);
                            }),
             pids.end());
}

// Only links a browser or a mail program should see: a file:// or custom-scheme URL coming from a
// server answer must not make the desktop open local files or programs.
bool OpenableScheme(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

template <class Fn, class... Args>
void RaiseAll(const std::vector<Fn>& handlers, Args... args) {
  auto copy = handlers;  // a handler may register or clear handlers while we call them
  for (auto& fn : copy)
    if (fn) fn(args...);
}

}  // namespace

const std::string& Platform::PersistentDataPath() {
  State& s = S();
  if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
  if (!s.dataPathReady) {
    MakeFolders(s.dataPath);
    s.dataPathReady = true;
  }
  return s.dataPath;
}

void Platform::SetPersistentDataPath(const std::string& path) {
  S().dataPath = path;  // empty: back to the default
  S().dataPathReady = false;
}

const std::vector<std::string>& Platform::ContentRoots() {
  State& s = S();
  if (!s.contentRootsSet) {
    s.contentRoots = DefaultContentRoots();
    s.contentRootsSet = true;
  }
  return s.contentRoots;
}

void Platform::SetContentRoots(std::vector<std::string> roots) {
  S().contentRoots = std::move(roots);
  S().contentRootsSet = true;
}

std::string Platform::ContentFile(const std::string& relativePath) {
  if (!SafeRelative(relativePath)) return "";
  for (const auto& root : ContentRoots()) {
    std::error_code ec;
    fs::path p = fs::path(root) / relativePath;
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return "";
}

bool Platform::ReadTextAsset(const std::string& name, std::string& out) {
  if (!SafeRelative(name)) return false;
  for (const auto& root : ContentRoots()) {
    for (const std::string& candidate : {name + ".json", name}) {
      std::error_code ec;
      fs::path p = fs::path(root) / candidate;
      if (fs::is_regular_file(p, ec) && ReadFile(p.string(), out)) return true;
    }
  }
  return false;
}

bool Platform::ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(ss).str();
  return true;
}

std::string Platform::DeviceModel() {
  std::string product;
  if (ReadFile("/sys/class/dmi/id/product_name", product)) {
    product = Trim(product);
    if (!product.empty()) return product;
  }
  utsname u{};
  if (::uname(&u) == 0) return std::string("Desktop ") + u.machine;
  return "Desktop";
}

Vec2 Platform::ScreenSize() { return S().screen; }

void Platform::SetScreenSize(Vec2 size) { S().screen = size; }

Rect Platform::SafeArea() {
  const State& s = S();
  return s.safeAreaSet ? s.safeArea : Rect{0, 0, s.screen.x, s.screen.y};
}

void Platform::SetSafeArea(Rect area) {
  S().safeArea = area;
  S().safeAreaSet = true;
}

Reachability Platform::InternetReachability() { return S().reachability; }

void Platform::SetInternetReachability(Reachability r) { S().reachability = r; }

void Platform::OpenURL(const std::string& url) {
  State& s = S();
  s.openedUrls.push_back(url);
  ReapOpeners();
  if (!s.urlOpening) return;
  if (!OpenableScheme(url)) {
    std::fprintf(stderr, "platform: not opening \"%s\": only http, https and mailto links are opened\n", url.c_str());
    return;
  }
  // The URL is outside input: it goes to the opener as one argument, never through a shell. The
  // opener gets its own session and no terminal, so it outlives neither our signals nor our stdio.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    std::fprintf(stderr, "platform: cannot run xdg-open: %s\n", std::strerror(rc));
  else
    s.openers.push_back(pid);
}

const std::vector<std::string>& Platform::OpenedUrls() { return S().openedUrls; }

void Platform::SetUrlOpeningEnabled(bool enabled) { S().urlOpening = enabled; }

std::vector<std::function<void(bool paused)>>& Platform::OnPause() { return S().onPause; }
std::vector<std::function<void(bool focused)>>& Platform::OnFocus() { return S().onFocus; }
std::vector<std::function<void()>>& Platform::OnQuit() { return S().onQuit; }

void Platform::RaisePause(bool paused) {
  ReapOpeners();
  RaiseAll(S().onPause, paused);
}

void Platform::RaiseFocus(bool focused) {
  ReapOpeners();
  RaiseAll(S().onFocus, focused);
}

void Platform::RaiseQuit() {
  State& s = S();
  s.quitting = true;
  RaiseAll(s.onQuit);
  ReapOpeners();
}

bool Platform::IsQuitting() { return S().quitting; }

void Platform::ConfigureMemory() {
#ifdef __GLIBC__
  // A fixed threshold also stops the allocator from raising it after the first large block is
  // freed (which sends every later picture into the heap for good).
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

void Platform::ReturnFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void Platform::Quit(int exitCode) {
  S().quitRequested = true;
  S().exitCode = exitCode;
}

bool Platform::QuitRequested() { return S().quitRequested; }

int Platform::ExitCode() { return S().exitCode; }

}  // namespace hl
