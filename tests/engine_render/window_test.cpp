// The window backend on SDL's dummy video driver and on a bare X display, and the painter on a plain
// software renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/render/SdlPainter.h"
#include "engine/render/VideoBackend.h"

namespace hl {
namespace {

class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    video_ = VideoBackend::Create({.screenSize = {1920, 1080}, .windowWidth = 1000, .windowHeight = 720});
    if (!video_) GTEST_SKIP() << "no video driver here: " << SDL_GetError();
    std::vector<InputEvent> startup;
    video_->PollEvents(startup);
  }
  std::vector<InputEvent> Feed(std::initializer_list<SDL_Event> events) {
    for (SDL_Event e : events) SDL_PushEvent(&e);
    std::vector<InputEvent> out;
    video_->PollEvents(out);
    return out;
  }
  static SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  std::unique_ptr<VideoBackend> video_;
};

TEST_F(WindowBackend, MapsThePointerIntoTheLetterboxedScreen) {
  EXPECT_FALSE(video_->IsHeadless());
  // 1000x720 shows 1920x1080 at 1000x563, with bars of 78 pixels above and below.
  auto events = Feed({Button(SDL_MOUSEBUTTONDOWN, 500, 360), Button(SDL_MOUSEBUTTONUP, 0, 78),
                      Button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)});
  ASSERT_EQ(events.size(), 2u) << "only the left button is the pointer";
  EXPECT_EQ(events[0].type, InputEvent::Type::PointerDown);
  EXPECT_NEAR(events[0].position.x, 960, 1);
  EXPECT_NEAR(events[0].position.y, 540, 2);
  EXPECT_EQ(events[1].type, InputEvent::Type::PointerUp);
  EXPECT_NEAR(events[1].position.x, 0, 1);
  EXPECT_NEAR(events[1].position.y, 1080, 2) << "the top edge of the picture is the top of the screen";

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 1000;
  motion.motion.y = 641;
  events = Feed({motion});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, InputEvent::Type::PointerMove);
  EXPECT_NEAR(events[0].position.x, 1920, 2);
  EXPECT_NEAR(events[0].position.y, 0, 2);
}

TEST_F(WindowBackend, TranslatesKeysTextAndWindowEvents) {
  SDL_Event f11{};
  f11.type = SDL_KEYDOWN;
  f11.key.keysym.sym = SDLK_F11;
  SDL_Event held = f11;
  held.type = SDL_KEYUP;
  held.key.keysym.sym = SDLK_q;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "あ");
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  auto events = Feed({f11, held, text, wheel, Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_MINIMIZED),
                      Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_FOCUS_LOST),
                      Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_SIZE_CHANGED), quit});
  using T = InputEvent::Type;
  const T want[] = {T::KeyDown, T::KeyUp, T::TextInput, T::Wheel, T::WindowMinimized, T::WindowRestored,
                    T::FocusLost, T::FocusGained, T::Resized, T::Quit};
  ASSERT_EQ(events.size(), std::size(want)) << "a restore without a minimise, and a second minimise, say nothing";
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].type, want[i]) << i;
  EXPECT_EQ(events[0].key, Key::F11);
  EXPECT_EQ(events[1].key, Key::Other);
  EXPECT_EQ(events[2].text, "あ");
  EXPECT_FLOAT_EQ(events[3].wheel.y, 2);
}

// Draws a red square in the top left corner of a blue screen, shows it and answers the screenshot
// (null when it could not be taken, reported).
std::shared_ptr<Texture> ShowRedCornerOnBlue(VideoBackend& video, const std::string& name) {
  DrawList list;
  list.clearColor = {0, 0, 1, 1};
  DrawCommand corner;
  corner.dst = {0, 0, 100, 100};
  corner.color = {1, 0, 0, 1};
  list.Add(corner);
  video.Present(list);
  const std::string path = test::OutputDir() + "/" + name;
  EXPECT_TRUE(video.Screenshot(list, path));
  auto shot = Texture::FromFile(path);
  EXPECT_NE(shot, nullptr);
  if (shot) {
    EXPECT_EQ(test::PixelAt(*shot, 50, 50), (test::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(test::PixelAt(*shot, 500, 500), (test::Rgba{0, 0, 255, 255}));
  }
  return shot;
}

TEST_F(WindowBackend, ScreenshotIsOfTheVirtualScreen) {
  auto shot = ShowRedCornerOnBlue(*video_, "window.png");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->Width(), 1920);
  EXPECT_EQ(shot->Height(), 1080);
}

// A real X display without a window manager (Xvfb), for what only a real window shows.
class BareXDisplay {
 public:
  BareXDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      std::string fd = std::to_string(fds[1]);
      // -noreset: else the server resets whenever its last client leaves, and a window opened
      // during the reset finds no display.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~BareXDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return display_; }

  // The size X gives a window, asked of X by another client (not what SDL believes).
  std::pair<int, int> SizeOf(const std::string& title) const {
    std::string command = "xwininfo -display " + display_ + " -name '" + title + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return {0, 0};
    int w = 0, h = 0;
    char line[256];
    while (fgets(line, sizeof line, p)) {
      std::sscanf(line, "  Width: %d", &w);
      std::sscanf(line, "  Height: %d", &h);
    }
    pclose(p);
    return {w, h};
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

TEST(WindowOnBareX, TheDrawableFollowsEveryFullscreenChange) {
  if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null") != 0) {
    GTEST_SKIP() << "Xvfb and xwininfo are needed (scripts/install-deps.sh)";
  }
  BareXDisplay x;
  ASSERT_FALSE(x.name().empty()) << "Xvfb did not start";
  std::string oldDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
  std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", x.name().c_str(), 1);
  {
    const std::string title = "heartline-fullscreen-test";
    auto video = VideoBackend::Create({.screenSize = {1920, 1080}, .windowWidth = 1280, .windowHeight = 720, .title = title});
    ASSERT_NE(video, nullptr) << SDL_GetError();
    std::vector<InputEvent> events;
    video->PollEvents(events);
    EXPECT_EQ(x.SizeOf(title), (std::pair{1280, 720}));
    struct Step {
      bool fullscreen;
      std::pair<int, int> size;
    };
    for (Step step : {Step{true, {1920, 1080}}, Step{false, {1280, 720}}, Step{true, {1920, 1080}}}) {
      SCOPED_TRACE(step.fullscreen ? "to fullscreen" : "back to the window");
      video->SetFullscreen(step.fullscreen);
      video->PollEvents(events);
      std::pair<int, int> real = x.SizeOf(title);
      Vec2 drawn = video->DrawableSize();
      // What is drawn is what X shows: no part of the picture is cut off, none left empty.
      EXPECT_EQ(real, step.size);
      EXPECT_EQ(static_cast<int>(drawn.x), real.first);
      EXPECT_EQ(static_cast<int>(drawn.y), real.second);
    }
  }
  setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
  if (oldDriver.empty()) unsetenv("SDL_VIDEODRIVER");
  setenv("DISPLAY", oldDisplay.c_str(), 1);
  if (oldDisplay.empty()) unsetenv("DISPLAY");
}

// An environment variable set (or removed) for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Mesa's driver, loaded again for each X connection, makes a one-time allocation each time that
// nothing frees once it is unloaded (a leak the sanitizer run would report). Kept loaded, it is
// made once and stays reachable.
void KeepOpenGlDriversLoaded() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos)
          static_cast<std::vector<std::string>*>(out)->push_back(name);
        return 0;
      },
      &drivers);
  for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NODELETE);
}

// Xvfb has no graphics card: its OpenGL is Mesa's rasteriser on the processor, which a window
// leaves for SDL's software renderer unless the player or the environment asks for a renderer.
TEST(WindowOnBareX, OpenGlOnTheProcessorGivesWayToTheSoftwareRenderer) {
  if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "Xvfb is needed (scripts/install-deps.sh)";
  BareXDisplay x;
  ASSERT_FALSE(x.name().empty()) << "Xvfb did not start";
  ScopedEnv driver("SDL_VIDEODRIVER", "x11"), display("DISPLAY", x.name().c_str());
  auto open = [](RendererChoice asked, const char* renderDriver) {
    ScopedEnv hint("SDL_RENDER_DRIVER", renderDriver);
    return VideoBackend::Create({.screenSize = {1920, 1080}, .windowWidth = 640, .windowHeight = 360, .renderer = asked});
  };
  {
    auto video = open(RendererChoice::Auto, nullptr);
    ASSERT_NE(video, nullptr) << SDL_GetError();
    EXPECT_EQ(video->RendererName(), "software");
    KeepOpenGlDriversLoaded();
    // The renderer made in its place draws, and shows what it drew.
    ShowRedCornerOnBlue(*video, "window-switched.png");
  }
  if (auto gl = open(RendererChoice::Accelerated, nullptr); !gl || gl->RendererName() != "opengl")
    GTEST_SKIP() << "no OpenGL on this display: the cases that keep it cannot be shown";
  struct Row {
    RendererChoice asked;
    const char* renderDriver;
    const char* kept;
  };
  for (Row row : {Row{RendererChoice::Auto, "opengl", "opengl"}, Row{RendererChoice::Software, "opengl", "software"},
                  Row{RendererChoice::Accelerated, "software", "opengl"}, Row{RendererChoice::Auto, "software", "software"},
                  Row{RendererChoice::Auto, "", "software"}}) {
    SCOPED_TRACE(std::string("SDL_RENDER_DRIVER=") + row.renderDriver + ", asked " +
                 std::to_string(static_cast<int>(row.asked)));
    auto video = open(row.asked, row.renderDriver);
    ASSERT_NE(video, nullptr) << SDL_GetError();
    EXPECT_EQ(video->RendererName(), row.kept);
  }
}

// A painter on its own software renderer, for what the backends do not show.
class Painter : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1000, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr);
    painter_ = std::make_unique<SdlPainter>(renderer_);
    painter_->SetClock([this] { return now_; });
  }
  void TearDown() override {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  void Draw(const DrawList& list) {
    SDL_Rect viewport;
    ScreenTransform t = ScreenTransform::Letterbox(1000, 720, 1920, 1080, &viewport);
    painter_->Draw(list, t, viewport);
    SDL_RenderFlush(renderer_);
  }
  uint32_t Pixel(int x, int y) { return static_cast<uint32_t*>(surface_->pixels)[y * surface_->pitch / 4 + x] & 0xFFFFFF; }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
  uint64_t now_ = 1000;
};

TEST_F(Painter, LetterboxesWithBlackBars) {
  DrawList list;
  list.clearColor = {0, 0, 1, 1};
  DrawCommand corner;
  corner.dst = {0, 0, 192, 108};  // a tenth of the screen, bottom-left
  corner.color = {1, 0, 0, 1};
  list.Add(corner);
  DrawCommand spill;  // reaches past the screen's top: the bar stays black
  spill.dst = {1800, 1000, 500, 500};
  spill.color = {0, 1, 0, 1};
  list.Add(spill);
  Draw(list);
  EXPECT_EQ(Pixel(500, 10), 0x000000u) << "bar above";
  EXPECT_EQ(Pixel(500, 710), 0x000000u) << "bar below";
  EXPECT_EQ(Pixel(990, 70), 0x000000u) << "nothing spills into the bar";
  EXPECT_EQ(Pixel(500, 360), 0x0000FFu) << "the screen";
  EXPECT_EQ(Pixel(990, 85), 0x00FF00u);
  EXPECT_EQ(Pixel(2, 78 + 563 - 2), 0xFF0000u) << "the screen's bottom-left at the picture's bottom-left";
  EXPECT_EQ(Pixel(2, 78 + 563 - 60), 0x0000FFu) << "the quad is a tenth of the picture tall";
}

// A window in software keeps pictures ready at the size they are drawn: the same pixels as resizing
// them in every draw, tinted, faded and sliced alike; a picture whose pixels change is drawn anew,
// and one no longer drawn is let go.
TEST_F(Painter, KeptResizedPicturesDrawTheSamePixels) {
  std::vector<uint8_t> px(16 * 16 * 4);
  for (int i = 0; i < 16 * 16; ++i) {
    px[i * 4 + 0] = static_cast<uint8_t>(i * 7);
    px[i * 4 + 1] = static_cast<uint8_t>(255 - i);
    px[i * 4 + 2] = static_cast<uint8_t>(i % 16 * 16);
    px[i * 4 + 3] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 128 + i % 128);
  }
  auto picture = Texture::FromPixels(16, 16, px, "gradient");
  auto opaque = test::Solid(8, 8, {10, 200, 30, 255});
  DrawList list;
  list.clearColor = {0.2f, 0.3f, 0.4f, 1};
  DrawCommand plain;
  plain.dst = {100, 100, 333, 517};
  plain.texture = picture;
  plain.src = {0, 0, 16, 16};
  list.Add(plain);
  DrawCommand faded = plain;
  faded.dst = {500, 100, 250, 250};
  faded.color = {1, 0.5f, 0.5f, 0.6f};
  list.Add(faded);
  DrawCommand sliced = plain;
  sliced.dst = {800, 500, 600, 300};
  sliced.borderL = sliced.borderB = sliced.borderR = sliced.borderT = 4;
  sliced.borderScale = 5;
  list.Add(sliced);
  DrawCommand wall = plain;
  wall.texture = opaque;
  wall.src = {0, 0, 8, 8};
  wall.dst = {1500, 100, 300, 700};
  list.Add(wall);

  auto pixels = [&] {
    SDL_RenderFlush(renderer_);
    const auto* p = static_cast<const uint32_t*>(surface_->pixels);
    return std::vector<uint32_t>(p, p + surface_->h * surface_->pitch / 4);
  };
  Draw(list);
  const std::vector<uint32_t> resizedEachTime = pixels();
  painter_->SetKeepScaledPictures(true);
  Draw(list);
  EXPECT_GT(painter_->CachedScaledCount(), 0u);
  EXPECT_EQ(pixels(), resizedEachTime) << "the first draw, which makes them";
  Draw(list);
  EXPECT_EQ(pixels(), resizedEachTime) << "a draw from the kept pictures";

  std::vector<uint8_t> other(16 * 16 * 4, 255);
  picture->SetPixels(other);
  Draw(list);
  const std::vector<uint32_t> changed = pixels();
  painter_->SetKeepScaledPictures(false);
  Draw(list);
  EXPECT_EQ(changed, pixels()) << "new pixels are resized anew";

  painter_->SetKeepScaledPictures(true);
  Draw(list);
  now_ += 10000;
  Draw(DrawList{});
  EXPECT_EQ(painter_->CachedScaledCount(), 0u) << "pictures not drawn for a while go";
}

TEST_F(Painter, DropsTextPicturesNoLongerShown) {
  // A typing animation shows a longer text every frame: old pictures must go.
  const std::string line = "Typing one character after another, frame after frame, for a while.";
  DrawCommand shown;
  shown.kind = DrawCommand::Kind::Text;
  shown.dst = {0, 0, 1920, 200};
  for (size_t n = 1; n <= line.size(); ++n) {
    DrawList list;
    shown.text = line.substr(0, n);
    list.Add(shown);
    DrawCommand name = shown;
    name.text = "Name";
    list.Add(name);
    Draw(list);
    now_ += 100;
  }
  EXPECT_LE(painter_->CachedTextCount(), 32u) << "pictures idle for over 3 s are dropped";
  now_ += 10000;
  DrawList still;
  DrawCommand name = shown;
  name.text = "Name";
  still.Add(name);
  Draw(still);
  EXPECT_EQ(painter_->CachedTextCount(), 1u) << "only what is on screen stays";
  now_ += 10000;
  Draw(still);
  EXPECT_EQ(painter_->CachedTextCount(), 1u) << "what is on screen is never dropped";
  Draw(DrawList{});
  now_ += 10000;
  Draw(DrawList{});
  EXPECT_EQ(painter_->CachedTextCount(), 0u);
  EXPECT_EQ(painter_->CachedTextBytes(), 0u);
}

TEST(ScreenTransform, MapsYUpRectsToYDownPixels) {
  SDL_Rect viewport;
  ScreenTransform t = ScreenTransform::Letterbox(1920, 1200, 1920, 1080, &viewport);
  EXPECT_EQ(viewport.y, 60);
  EXPECT_EQ(viewport.h, 1080);
  SDL_FRect r = t.Map({10, 0, 100, 50});
  EXPECT_FLOAT_EQ(r.x, 10);
  EXPECT_FLOAT_EQ(r.y, 60 + 1080 - 50);
  EXPECT_FLOAT_EQ(r.h, 50);
}

}  // namespace
}  // namespace hl
