// Drawing costs of the software renderer (the headless backend, and the window when no GPU
// renderer is there): one full 1920x1080 redraw of a typical story page, text layout, blur.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Blur.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlPainter.h"
#include "engine/render/VideoBackend.h"

namespace hl {
namespace {

constexpr int kW = 1920, kH = 1080;

std::shared_ptr<Texture> Gradient(int w, int h, bool withAlpha) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = 160;
      // A figure: opaque inside an ellipse, soft at its rim, clear outside.
      float dx = (x - w / 2.f) / (w / 2.f), dy = (y - h / 2.f) / (h / 2.f);
      float d = std::sqrt(dx * dx + dy * dy);
      p[3] = withAlpha ? static_cast<uint8_t>(std::clamp((1.f - d) * 4.f, 0.f, 1.f) * 255) : 255;
    }
  return Texture::FromPixels(w, h, std::move(px), "bench");
}

DrawCommand Quad(Rect dst, std::shared_ptr<Texture> tex, Color c = Color::White()) {
  DrawCommand q;
  q.dst = dst;
  q.color = c;
  q.texture = std::move(tex);
  return q;
}

DrawCommand Label(Rect dst, std::string text, int size) {
  DrawCommand t;
  t.kind = DrawCommand::Kind::Text;
  t.dst = dst;
  t.text = std::move(text);
  t.style.fontSize = size;
  t.style.color = Color::White();
  return t;
}

// A story page: background, a figure, a dimmed layer, the text window with a name and two lines.
DrawList StoryPage() {
  static auto background = Gradient(kW, kH, false);
  static auto figure = Gradient(800, 1000, true);
  static auto window = Gradient(64, 64, false);
  DrawList list;
  list.Add(Quad({0, 0, kW, kH}, background));
  list.Add(Quad({560, 0, 800, 1000}, figure));
  list.Add(Quad({0, 0, kW, kH}, nullptr, {0, 0, 0, 0.3f}));
  DrawCommand frame = Quad({60, 30, 1800, 320}, window, {1, 1, 1, 0.85f});
  frame.borderL = frame.borderR = frame.borderB = frame.borderT = 16;
  frame.borderScale = 2;
  list.Add(frame);
  list.Add(Label({100, 280, 400, 60}, "<b>名前</b>", 40));
  list.Add(Label({100, 60, 1700, 200},
                 "今日はとてもいい天気ですね。The sky is clear and the wind is soft.\n"
                 "<color=#ffd080>明日</color>も晴れるといいな。",
                 40));
  list.Add(Label({1600, 1000, 300, 60}, "AUTO  SKIP  LOG", 28));
  return list;
}

struct SoftwareScreen {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<SdlPainter> painter = std::make_unique<SdlPainter>(renderer);
  ~SoftwareScreen() {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void Draw(const DrawList& list) {
    SDL_Rect viewport{0, 0, kW, kH};
    painter->Draw(list, ScreenTransform::Letterbox(kW, kH, kW, kH, nullptr), viewport);
    SDL_RenderFlush(renderer);
  }
};

// The redraw of a page whose pictures and texts are already uploaded (a page that animates).
void BM_FullRedraw(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SoftwareScreen screen;
  DrawList list = StoryPage();
  screen.Draw(list);
  for (auto _ : state) screen.Draw(list);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The same page with a new text each frame (a typing animation): layout and glyph drawing included.
void BM_FullRedrawTyping(benchmark::State& state) {
  SoftwareScreen screen;
  DrawList list = StoryPage();
  const std::string line = list.commands[5].text;
  size_t n = 0;
  for (auto _ : state) {
    list.commands[5].text = line.substr(0, 3 + (n++ % (line.size() - 3)));
    screen.Draw(list);
  }
}
BENCHMARK(BM_FullRedrawTyping)->Unit(benchmark::kMillisecond);

// What `--screenshot` costs: the draw plus writing the PNG.
void BM_HeadlessScreenshot(benchmark::State& state) {
  auto video = VideoBackend::Create({.headless = true});
  DrawList list = StoryPage();
  std::string path = std::string(HL_BINARY_DIR) + "/bench_render.png";
  for (auto _ : state) benchmark::DoNotOptimize(video->Screenshot(list, path));
}
BENCHMARK(BM_HeadlessScreenshot)->Unit(benchmark::kMillisecond);

// Laying out a new paragraph (no cache hit): ICU line breaking plus shaping.
void BM_MeasureParagraph(benchmark::State& state) {
  TextStyle style;
  style.fontSize = 40;
  const std::string text =
      "放課後の教室には誰もいなかった。窓の外では夕日が校庭を赤く染めている。"
      "She said she would wait here, but the room is empty. 机の上に小さな手紙が置いてあった。";
  static int n = 0;  // never the same text twice, so the measure cache never answers
  for (auto _ : state) benchmark::DoNotOptimize(TextMeasurer::Measure(text + std::to_string(n++), style, 1700));
}
BENCHMARK(BM_MeasureParagraph)->Unit(benchmark::kMicrosecond);

// A typing animation shows one more character of the same paragraph each time.
void BM_MeasureTyping(benchmark::State& state) {
  TextStyle style;
  style.fontSize = 40;
  const std::u32string text =
      U"放課後の教室には誰もいなかった。窓の外では夕日が校庭を赤く染めている。"
      U"She said she would wait here, but the room is empty. 机の上に小さな手紙が置いてあった。";
  std::vector<std::string> prefixes;
  std::string utf8;
  for (char32_t c : text) {
    char buf[4];
    int n = c < 0x80 ? (buf[0] = static_cast<char>(c), 1)
                     : (buf[0] = static_cast<char>(0xE0 | (c >> 12)), buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                        buf[2] = static_cast<char>(0x80 | (c & 0x3F)), 3);
    utf8.append(buf, n);
    prefixes.push_back(utf8);
  }
  static int round = 0;  // a new name each pass, so whole texts are never cache hits
  size_t i = 0;
  std::string name;
  for (auto _ : state) {
    if (i % prefixes.size() == 0) name = "<b>" + std::to_string(round++) + "</b> ";
    benchmark::DoNotOptimize(TextMeasurer::Measure(name + prefixes[i++ % prefixes.size()], style, 1700));
  }
}
BENCHMARK(BM_MeasureTyping)->Unit(benchmark::kMicrosecond);

// A blurred copy of a full-screen background, made once per picture.
void BM_Blur(benchmark::State& state) {
  auto background = Gradient(kW, kH, false);
  for (auto _ : state) benchmark::DoNotOptimize(MakeBlurred(*background, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Blur)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hl

BENCHMARK_MAIN();
