// Which renderer a window keeps: SDL's accelerated one, unless its OpenGL draws on the processor.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/RendererChoice.h"

namespace hl {
namespace {

// One row of the table: what DecideRenderer is given, then what it must answer.
struct Case {
  const char* what;
  RendererFacts facts;
  RendererChoice asked;
  // Stands for SDL_RENDER_DRIVER being set. It holds off the automatic switch, but not an outright
  // request for software.
  bool driverNamed;
  // The expected useSoftware. It is false for a renderer that is software already, even when
  // software is asked for, as there is nothing to switch.
  bool switches;
  const char* whyHas;  // a word the log line must carry
};

// An accelerated renderer with the two strings its OpenGL reports. One row passes "opengles2" as
// the name, to check that GLES is judged by its strings as well.
RendererFacts Gl(const char* renderer, const char* vendor, const char* name = "opengl") {
  return {.name = name, .accelerated = true, .software = false, .glRenderer = renderer, .glVendor = vendor};
}

// Neither of these two sets the OpenGL strings, so the decision has to come from the other facts.
const RendererFacts kSoftware{.name = "software", .accelerated = false, .software = true};
const RendererFacts kDirect3d{.name = "direct3d11", .accelerated = true};

TEST(RendererChoice, KeepsAGraphicsCardAndLeavesARasteriserOnTheProcessor) {
  using C = RendererChoice;
  // The row in capitals checks that matching ignores case. It looks for "software rasteriser" in
  // the reason, since the search for whyHas is case-sensitive and the reported name is not in
  // lower case. In the zink row the telling name sits inside a longer one.
  const Case cases[] = {
      {"Mesa's llvmpipe", Gl("llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa/X.org"), C::Auto, false, true, "llvmpipe"},
      {"in capitals", Gl("LLVMPIPE (LLVM 11.0.1, 128 bits)", "Mesa"), C::Auto, false, true, "software rasteriser"},
      {"softpipe", Gl("softpipe", "VMware, Inc."), C::Auto, false, true, "softpipe"},
      {"classic swrast", Gl("Software Rasterizer", "Mesa Project"), C::Auto, false, true, "Software Rasterizer"},
      {"SwiftShader under GLES", Gl("Google SwiftShader", "Google Inc.", "opengles2"), C::Auto, false, true, "SwiftShader"},
      {"zink over lavapipe", Gl("zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", "Mesa"), C::Auto,
       false, true, "llvmpipe"},
      {"Windows without a driver", Gl("GDI Generic", "Microsoft Corporation"), C::Auto, false, true, "GDI Generic"},
      {"only the vendor tells", Gl("", "Mesa swrast"), C::Auto, false, true, "swrast"},
      // GPU drivers that compile shaders with LLVM name it too: that alone is no rasteriser.
      {"a Radeon", Gl("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.7, DRM 3.49, 6.1.0-13-amd64)", "AMD"), C::Auto,
       false, false, "Radeon"},
      {"an Intel chip", Gl("Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "Intel"), C::Auto, false, false, "Intel"},
      {"a VM drawing on the host's card", Gl("SVGA3D; build: RELEASE;  LLVM;", "VMware, Inc."), C::Auto, false, false,
       "SVGA3D"},
      {"OpenGL that could not be asked", Gl("", ""), C::Auto, false, false, "accelerated"},
      {"not OpenGL", kDirect3d, C::Auto, false, false, "accelerated"},
      {"flagged unaccelerated", {.name = "opengl", .accelerated = false}, C::Auto, false, true, "not accelerated"},
      {"already software", kSoftware, C::Auto, false, false, "no accelerated renderer"},
      // The environment's or the player's word goes first.
      {"SDL_RENDER_DRIVER set", Gl("llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa/X.org"), C::Auto, true, false,
       "SDL_RENDER_DRIVER"},
      {"--renderer accelerated", Gl("llvmpipe (LLVM 15.0.6, 256 bits)", "Mesa/X.org"), C::Accelerated, false, false,
       "--renderer accelerated"},
      {"--renderer software on a card", Gl("NVIDIA GeForce GTX 1060/PCIe/SSE2", "NVIDIA Corporation"), C::Software, false,
       true, "--renderer software"},
      {"--renderer software over SDL_RENDER_DRIVER", Gl("NVIDIA GeForce GTX 1060/PCIe/SSE2", "NVIDIA Corporation"),
       C::Software, true, true, "--renderer software"},
      {"--renderer software when it is already", kSoftware, C::Software, false, false, "--renderer software"},
      {"--renderer accelerated, none to be had", kSoftware, C::Accelerated, false, false, "no accelerated renderer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows together fix an order: a request for software or accelerated comes first, then a
    // named driver, and the OpenGL strings are weighed only after those.
    RendererDecision d = DecideRenderer(c.facts, c.asked, c.driverNamed);
    EXPECT_EQ(d.useSoftware, c.switches);
    // Only a fragment is searched for, so the log line may be reworded as long as it still names
    // its cause.
    EXPECT_NE(d.why.find(c.whyHas), std::string::npos) << d.why;
  }
}

TEST(RendererChoice, ReadsTheCommandLineWord) {
  EXPECT_EQ(ParseRendererChoice("auto"), RendererChoice::Auto);
  EXPECT_EQ(ParseRendererChoice("Software"), RendererChoice::Software);
  EXPECT_EQ(ParseRendererChoice("ACCELERATED"), RendererChoice::Accelerated);
  // Case is ignored, but the whole word must match: "soft" is too short and "software " has a
  // trailing space. An empty optional keeps a bad word distinct from "auto".
  for (const char* bad : {"", "gpu", "soft", "opengl", "software "}) EXPECT_EQ(ParseRendererChoice(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace hl
