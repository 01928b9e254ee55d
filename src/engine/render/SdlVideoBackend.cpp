#include <SDL.h>
#include <SDL_image.h>
#include <SDL_opengl.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/render/RendererChoice.h"
#include "engine/render/SdlPainter.h"
#include "engine/render/SdlSupport.h"
#include "engine/render/VideoBackend.h"

#if HL_HAVE_X11
// After our own headers: Xlib's macros (None, Bool, Status...) would rename their words.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status
#endif

namespace hl {

namespace {

Key KeyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_LCTRL: return Key::LCtrl;
    case SDLK_RCTRL: return Key::RCtrl;
    case SDLK_LSHIFT: return Key::LShift;
    case SDLK_RSHIFT: return Key::RShift;
    case SDLK_F11: return Key::F11;
    case SDLK_a: return Key::A;
    case SDLK_h: return Key::H;
    case SDLK_v: return Key::V;
    default: return Key::Other;
  }
}

class SdlVideoBackend final : public VideoBackend {
 public:
  static std::unique_ptr<VideoBackend> Make(const VideoSettings& settings) {
    auto backend = std::unique_ptr<SdlVideoBackend>(new SdlVideoBackend(settings));
    if (!(settings.headless ? backend->StartHeadless() : backend->StartWindow(settings))) return nullptr;
    backend->painter_ = std::make_unique<SdlPainter>(backend->renderer_);
    // A window drawn in software redraws the same pictures at the same size frame after frame.
    backend->painter_->SetKeepScaledPictures(backend->keepsPicture_);
    return backend;
  }

  ~SdlVideoBackend() override {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void PollEvents(std::vector<InputEvent>& out) override {
    if (headless_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e, out);
  }

  void Present(const DrawList& list) override {
    // Off-screen frames are only drawn when a picture is asked for: a software redraw costs a frame's time.
    if (headless_) return;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect viewport;
    ScreenTransform t = ScreenTransform::Letterbox(ow, oh, screenW_, screenH_, &viewport);
    painter_->Draw(list, t, viewport);
    SDL_RenderPresent(renderer_);
  }

  void PresentDamaged(const DrawList& list, const std::vector<Rect>& damage) override {
    if (headless_) return;
    if (!keepsPicture_) return Present(list);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect viewport;
    ScreenTransform t = ScreenTransform::Letterbox(ow, oh, screenW_, screenH_, &viewport);
    std::vector<SDL_Rect> drawn = painter_->DrawDamaged(list, t, viewport, damage);
    // The software renderer draws into the window's surface: only the parts drawn go to the window
    // system (a whole window's transfer each frame costs more than drawing a walking character).
    if (drawn.empty()) return;
    SDL_RenderFlush(renderer_);
    if (SDL_UpdateWindowSurfaceRects(window_, drawn.data(), static_cast<int>(drawn.size())) != 0) SDL_RenderPresent(renderer_);
  }

  void WaitForInput(double seconds) override {
    if (headless_ || seconds <= 0) return VideoBackend::WaitForInput(seconds);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000));
  }

  bool Screenshot(const DrawList& list, const std::string& pngPath) override {
    sdl::EnsureImageLibrary();
    SDL_Rect full{0, 0, screenW_, screenH_};
    ScreenTransform identity = ScreenTransform::Letterbox(screenW_, screenH_, screenW_, screenH_, nullptr);
    if (headless_) {
      painter_->Draw(list, identity, full);
      SDL_RenderFlush(renderer_);
      return Save(surface_, pngPath);
    }
    // The window draws the virtual screen into a texture of its own size, then reads it back
    // (before any present, which may leave the back buffer undefined).
    if (!SDL_RenderTargetSupported(renderer_)) {
      std::fprintf(stderr, "heartline: screenshot: this renderer cannot draw off-screen\n");
      return false;
    }
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screenW_, screenH_);
    if (!target) return false;
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, screenW_, screenH_, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot && SDL_SetRenderTarget(renderer_, target) == 0;
    if (ok) {
      painter_->Draw(list, identity, full);
      ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
      SDL_SetRenderTarget(renderer_, nullptr);
    }
    ok = ok && Save(shot, pngPath);
    if (shot) SDL_FreeSurface(shot);
    SDL_DestroyTexture(target);
    return ok;
  }

  void SetFullscreen(bool on) override {
    if (!window_) return;
    bool wasFullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (on && !wasFullscreen) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    CarryOutModeChange(on);
  }

  Vec2 DrawableSize() const override {
    if (headless_) return {static_cast<float>(screenW_), static_cast<float>(screenH_)};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  bool IsHeadless() const override { return headless_; }
  std::string RendererName() const override {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "";
  }
  void SetTextInput(bool on) override {
    if (headless_) return;
    if (on)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }

 private:
  explicit SdlVideoBackend(const VideoSettings& s)
      : headless_(s.headless),
        screenW_(std::max(1, static_cast<int>(std::lround(s.screenSize.x)))),
        screenH_(std::max(1, static_cast<int>(std::lround(s.screenSize.y)))) {}

  bool StartHeadless() {
    // No display is needed: the software renderer draws into a plain surface. The dummy driver
    // (unless SDL_VIDEODRIVER says otherwise) only gives SDL's other services a video subsystem,
    // and without SDL's signal handlers Ctrl-C still stops a headless run.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    videoStarted_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, screenW_, screenH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return Fail("off-screen surface");
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return Fail("software renderer");
    return true;
  }

  bool StartWindow(const VideoSettings& s) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("video");
    videoStarted_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | (s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, s.windowWidth),
                               std::max(1, s.windowHeight), flags);
    if (!window_) return Fail("window");
    SDL_SetWindowMinimumSize(window_, 320, 180);
    if (!CreateRenderer(s.renderer)) return Fail("renderer");
    // The software renderer draws into the window's own surface, which keeps its pixels between
    // presents: a frame may redraw only what changed. Other renderers' back buffers do not.
    SDL_RendererInfo info{};
    keepsPicture_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // SDL starts with text input on; an input field turns it on when it takes the keyboard.
    SDL_StopTextInput();
    return true;
  }

  // Makes the window's renderer: the one asked for, else SDL's first accelerated one, unless that
  // one draws on the CPU after all (OpenGL on a software rasteriser costs many times what SDL's
  // software renderer does, which sends only the changed parts of the window to the window system).
  // Nothing else has been made with the renderer yet, so it can still be replaced.
  bool CreateRenderer(RendererChoice asked) {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool driverNamed = hint && *hint;
    const bool softwareNamed = driverNamed && SDL_strcasecmp(hint, "software") == 0;
    if (asked == RendererChoice::Software || (softwareNamed && asked != RendererChoice::Accelerated)) {
      renderer_ = CreateSoftwareRenderer();
      if (renderer_) Log(DecideRenderer(FactsOf(renderer_), asked, driverNamed).why);
      return renderer_ != nullptr;
    }
    constexpr Uint32 kFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    // SDL would follow a hint naming the software renderer; the player's --renderer goes first.
    renderer_ = softwareNamed ? CreateFirstAccelerated(kFlags) : SDL_CreateRenderer(window_, -1, kFlags);
    if (!renderer_) {
      const std::string why = std::string("no accelerated renderer could be made (") + SDL_GetError() + ")";
      renderer_ = CreateSoftwareRenderer();
      if (renderer_) Log(why);
      return renderer_ != nullptr;
    }
    RendererDecision decision = DecideRenderer(FactsOf(renderer_), asked, driverNamed);
    if (decision.useSoftware) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = CreateSoftwareRenderer();
      if (!renderer_) return false;
    }
    Log(decision.why);
    return true;
  }

  SDL_Renderer* CreateSoftwareRenderer() {
    // Left to itself SDL would show the window's surface through an OpenGL texture (in software
    // GL, many threads copying the whole window every frame); the window system's own image
    // transfer costs a small fraction of that.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // By index: SDL_RENDER_DRIVER, if it names another renderer, does not apply then.
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
      SDL_RendererInfo info{};
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcasecmp(info.name, "software") == 0)
        return SDL_CreateRenderer(window_, i, SDL_RENDERER_SOFTWARE);
    }
    return SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }

  SDL_Renderer* CreateFirstAccelerated(Uint32 flags) {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
      SDL_RendererInfo info{};
      if (SDL_GetRenderDriverInfo(i, &info) != 0 || (info.flags & flags) != flags) continue;
      if (SDL_Renderer* r = SDL_CreateRenderer(window_, i, flags)) return r;
    }
    return nullptr;
  }

  // What SDL says of the renderer and, for OpenGL, what the driver says of itself. A renderer
  // just made has its context current; glGetString is looked up, so nothing links OpenGL.
  RendererFacts FactsOf(SDL_Renderer* renderer) const {
    RendererFacts facts;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return facts;
    facts.name = info.name ? info.name : "";
    facts.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    facts.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (facts.name.rfind("opengl", 0) == 0 && SDL_GL_GetCurrentContext() && SDL_GL_GetCurrentWindow() == window_) {
      using GetString = const GLubyte*(APIENTRY*)(GLenum);
      if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
        auto text = [&](GLenum what) {
          const GLubyte* s = get(what);
          return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
        };
        facts.glRenderer = text(GL_RENDERER);
        facts.glVendor = text(GL_VENDOR);
      }
    }
    return facts;
  }

  void Log(const std::string& why) const {
    std::fprintf(stderr, "heartline: drawing with the %s renderer: %s\n", RendererName().c_str(), why.c_str());
  }

  // On X without a window manager nobody carries out a change to or from fullscreen: SDL takes
  // the new size as done while the window keeps its old one, and the picture, drawn for the
  // size SDL believes, is cropped until the window is resized by hand. Here the window is given
  // the size SDL believes (the whole display, or back the size it had), so the drawable and the
  // letterbox agree again.
  void CarryOutModeChange(bool fullscreen) {
#if HL_HAVE_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    ::Window xwindow = info.info.x11.window;
    if (HasWindowManager(display)) return;  // it answers the request itself, in its own time
    XSync(display, 0);
    XWindowAttributes real{};
    if (!XGetWindowAttributes(display, xwindow, &real)) return;
    if (fullscreen) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return;
      if (real.x == bounds.x && real.y == bounds.y && real.width == bounds.w && real.height == bounds.h) return;
      XMoveResizeWindow(display, xwindow, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                        static_cast<unsigned>(bounds.h));
      XSync(display, 0);
    } else if (windowed_.w > 0 && windowed_.h > 0) {
      // SDL still believes the fullscreen size: set the old size through SDL, so it learns it too.
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      XSync(display, 0);
    }
#else
    (void)fullscreen;
#endif
  }

#if HL_HAVE_X11
  static bool HasWindowManager(Display* display) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &count, &after, &data) == 0 &&
                 type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
  }
#endif

  static bool Fail(const char* what) {
    std::fprintf(stderr, "heartline: cannot create the %s: %s\n", what, SDL_GetError());
    return false;
  }

  static bool Save(SDL_Surface* surface, const std::string& path) {
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
      std::fprintf(stderr, "heartline: cannot write %s: %s\n", path.c_str(), IMG_GetError());
      return false;
    }
    return true;
  }

  // Window coordinates to virtual screen pixels, y up from the bottom-left.
  Vec2 ToScreen(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    ScreenTransform t = ScreenTransform::Letterbox(ww, wh, screenW_, screenH_, nullptr);
    return {(x - t.offsetX) / t.scale, screenH_ - (y - t.offsetY) / t.scale};
  }

  void Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    InputEvent ev;
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // The left button is the finger; the others have no meaning in the game.
        if (e.button.button != SDL_BUTTON_LEFT) return;
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
        ev.position = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        ev.type = InputEvent::Type::PointerMove;
        ev.position = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Fingers come in 0..1 of the window; the first one is also reported as the mouse.
        ev.type = e.type == SDL_FINGERDOWN   ? InputEvent::Type::TouchDown
                  : e.type == SDL_FINGERUP   ? InputEvent::Type::TouchUp
                                             : InputEvent::Type::TouchMove;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        ev.position = ToScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        ev.finger = static_cast<int64_t>(e.tfinger.fingerId);
        break;
      }
      case SDL_MOUSEWHEEL: {
        ev.type = InputEvent::Type::Wheel;
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        ev.wheel = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
        ev.position = ToScreen(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY));
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        ev.key = KeyOf(e.key.keysym.sym);
        ev.repeat = e.key.repeat != 0;
        break;
      case SDL_TEXTINPUT:
        ev.type = InputEvent::Type::TextInput;
        ev.text = e.text.text;
        break;
      case SDL_QUIT:
        ev.type = InputEvent::Type::Quit;
        break;
      case SDL_RENDER_DEVICE_RESET:
        // Every uploaded texture is lost; upload again on the next frame, which must be drawn.
        painter_->ForgetTextures();
        ev.type = InputEvent::Type::Resized;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            // A hidden window (another desktop, a hidden taskbar entry) is as unseen as a minimised one.
            if (minimized_) return;
            minimized_ = true;
            ev.type = InputEvent::Type::WindowMinimized;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN:
            // Restored also follows an un-maximise; only a real return from the task bar counts.
            if (!minimized_) return;
            minimized_ = false;
            ev.type = InputEvent::Type::WindowRestored;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = InputEvent::Type::FocusGained; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = InputEvent::Type::FocusLost; break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_EXPOSED:
            // Either way the window's picture must be drawn again.
            ev.type = InputEvent::Type::Resized;
            ev.position = {static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)};
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
              int w = 0, h = 0;
              SDL_GetWindowSize(window_, &w, &h);
              ev.position = {static_cast<float>(w), static_cast<float>(h)};
            }
            break;
          default: return;
        }
        break;
      default: return;
    }
    out.push_back(std::move(ev));
  }

  bool headless_;
  int screenW_, screenH_;
  bool videoStarted_ = false;
  bool minimized_ = false;
  bool keepsPicture_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Rect windowed_{0, 0, 0, 0};  // where the window was before fullscreen
  std::unique_ptr<SdlPainter> painter_;
};

}  // namespace

std::unique_ptr<VideoBackend> VideoBackend::Create(const VideoSettings& settings) { return SdlVideoBackend::Make(settings); }

}  // namespace hl

namespace hl {
void VideoBackend::WaitForInput(double seconds) {
  if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
}
}  // namespace hl
