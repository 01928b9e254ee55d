#include "engine/render/RendererChoice.h"

#include <algorithm>
#include <cctype>

namespace hl {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Words only a CPU rasteriser puts in its GL_RENDERER or GL_VENDOR. "LLVM" alone is no sign: GPU
// drivers that compile their shaders with it name it too ("AMD Radeon ... LLVM 15.0.7, DRM 3.49").
constexpr std::string_view kSoftwareWords[] = {
    "llvmpipe",                 // Mesa's threaded rasteriser (also under zink on lavapipe)
    "softpipe",                 // Mesa's reference rasteriser
    "software rasterizer",      // Mesa's classic swrast ("Software Rasterizer")
    "swrast",
    "swiftshader",              // "Google SwiftShader"
    "lavapipe",
    "gdi generic",              // Windows without a display driver: OpenGL 1.1 on the CPU
    "microsoft basic render",   // Windows' own CPU adapter
    "apple software renderer",
};

}  // namespace

std::optional<RendererChoice> ParseRendererChoice(std::string_view text) {
  const std::string t = Lower(text);
  if (t == "auto") return RendererChoice::Auto;
  if (t == "software") return RendererChoice::Software;
  if (t == "accelerated") return RendererChoice::Accelerated;
  return std::nullopt;
}

bool NamesSoftwareRasteriser(std::string_view glRenderer, std::string_view glVendor) {
  const std::string renderer = Lower(glRenderer), vendor = Lower(glVendor);
  return std::any_of(std::begin(kSoftwareWords), std::end(kSoftwareWords), [&](std::string_view word) {
    return renderer.find(word) != std::string::npos || vendor.find(word) != std::string::npos;
  });
}

RendererDecision DecideRenderer(const RendererFacts& facts, RendererChoice asked, bool driverNamed) {
  const bool isSoftware = facts.software || Lower(facts.name) == "software";
  if (asked == RendererChoice::Software)
    return {!isSoftware, "--renderer software asks for it"};
  if (asked == RendererChoice::Accelerated)
    return {false, isSoftware ? "no accelerated renderer could be made" : "--renderer accelerated asks for it"};
  if (driverNamed) return {false, "SDL_RENDER_DRIVER names it"};
  if (isSoftware) return {false, "no accelerated renderer could be made"};
  if (!facts.accelerated) return {true, "the " + facts.name + " renderer is not accelerated"};
  if (NamesSoftwareRasteriser(facts.glRenderer, facts.glVendor)) {
    std::string gl = facts.glRenderer.empty() ? facts.glVendor : facts.glRenderer;
    return {true, "OpenGL here is " + gl + ", a software rasteriser (--renderer accelerated keeps it)"};
  }
  if (!facts.glRenderer.empty()) return {false, "OpenGL here is " + facts.glRenderer};
  return {false, "SDL reports it accelerated"};
}

}  // namespace hl
