#pragma once
// The window (or the off-screen surface) the game draws into, and the source of input events.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/RendererChoice.h"

namespace hl {

enum class Key { None, Space, Return, Escape, Backspace, Delete, Tab, Left, Right, Up, Down, Home, End, LCtrl, RCtrl, LShift, RShift, F11, A, H, V, Other };

struct InputEvent {
  enum class Type { PointerDown, PointerUp, PointerMove, Wheel, KeyDown, KeyUp, TextInput, WindowMinimized, WindowRestored, FocusGained, FocusLost, Quit, Resized,
                    TouchDown, TouchMove, TouchUp };
  Type type = Type::PointerMove;
  Vec2 position;     // virtual screen pixels, y up from the bottom-left
  Vec2 wheel;        // steps; y > 0 is up
  Key key = Key::None;
  bool repeat = false;
  std::string text;  // TextInput: UTF-8
  // Touch events: which finger. The platform also reports the first finger as the pointer, so the
  // touch events only add what several fingers do (a pinch).
  int64_t finger = 0;

  static InputEvent Pointer(Type t, Vec2 p) {
    InputEvent e;
    e.type = t;
    e.position = p;
    return e;
  }
};

struct VideoSettings {
  bool headless = false;
  Vec2 screenSize{1920, 1080};   // the virtual screen the canvases scale into
  int windowWidth = 1280, windowHeight = 720;
  std::string title = "heartline";
  bool fullscreen = false;
  RendererChoice renderer = RendererChoice::Auto;  // a window's renderer (headless: always software)
};

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  // Appends the events since the last call (window coordinates already mapped to the virtual screen).
  virtual void PollEvents(std::vector<InputEvent>& out) = 0;
  // Draws the list and shows it (the window letterboxes the virtual screen into itself).
  virtual void Present(const DrawList& list) = 0;
  // Draws only the damaged parts (virtual screen pixels, y up) where the window keeps its picture
  // between presents, and shows only those; else all of it.
  virtual void PresentDamaged(const DrawList& list, const std::vector<Rect>& /*damage*/) { Present(list); }
  // Sleeps until input arrives or `seconds` pass.
  virtual void WaitForInput(double seconds);
  // Draws the list off-screen and writes a PNG of the virtual screen; false on failure.
  virtual bool Screenshot(const DrawList& list, const std::string& pngPath) = 0;
  // Switches between the window and the whole screen; the picture is letterboxed into the size
  // the window really has afterwards.
  virtual void SetFullscreen(bool on) = 0;
  // The pixels the picture is drawn into (the window's, or the virtual screen when headless).
  virtual Vec2 DrawableSize() const = 0;
  virtual bool IsHeadless() const = 0;
  // The renderer that draws: "software", "opengl"... (SDL's names).
  virtual std::string RendererName() const = 0;
  // Lets the desktop keyboard type into an input field.
  virtual void SetTextInput(bool on) = 0;

  // The SDL2 window, or the headless off-screen surface (software renderer).
  static std::unique_ptr<VideoBackend> Create(const VideoSettings& settings);
};

}  // namespace hl
