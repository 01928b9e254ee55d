#pragma once
// Which SDL renderer a window keeps. An "accelerated" OpenGL renderer may run on a software
// rasteriser (no GPU driver: virtual machines, remote desktops, old laptops); there it costs many
// times the CPU of SDL's own software renderer, which draws only what changed into the window.
#include <optional>
#include <string>
#include <string_view>

namespace hl {

// What the player asked for (--renderer): auto lets the game decide.
enum class RendererChoice { Auto, Software, Accelerated };

// "auto", "software" or "accelerated" (any case); nothing for anything else.
std::optional<RendererChoice> ParseRendererChoice(std::string_view text);

// What SDL says of the renderer it created, and what its OpenGL says of itself.
struct RendererFacts {
  std::string name{};        // SDL_RendererInfo::name: "opengl", "opengles2", "software"...
  bool accelerated = false;  // SDL_RENDERER_ACCELERATED
  bool software = false;     // SDL_RENDERER_SOFTWARE
  std::string glRenderer{};  // GL_RENDERER, empty when not OpenGL or not known
  std::string glVendor{};    // GL_VENDOR, likewise
};

struct RendererDecision {
  bool useSoftware = false;  // destroy the renderer and draw with SDL's software renderer
  std::string why;           // for the log line: "OpenGL here is llvmpipe (...), a software rasteriser"
};

// Whether a GL_RENDERER / GL_VENDOR pair names a rasteriser that runs on the CPU.
bool NamesSoftwareRasteriser(std::string_view glRenderer, std::string_view glVendor);

// `driverNamed`: SDL_RENDER_DRIVER (or the hint) names a renderer; that ask is kept unless the
// player's --renderer says otherwise.
RendererDecision DecideRenderer(const RendererFacts& facts, RendererChoice asked, bool driverNamed);

}  // namespace hl
