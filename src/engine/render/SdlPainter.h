#pragma once
// Draws a DrawList with one SDL renderer: lazy texture uploads, nine-slice, greyscale, fills,
// rotation, clip rects and cached text pictures. Shared by the window and the off-screen backend.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/TextLayout.h"

namespace hl {

// Maps the virtual screen (y up) onto the renderer's output pixels (y down).
struct ScreenTransform {
  float scale = 1, offsetX = 0, offsetY = 0, screenHeight = 1080;
  SDL_FRect Map(const Rect& r) const {
    return {offsetX + r.x * scale, offsetY + (screenHeight - r.y - r.h) * scale, r.w * scale, r.h * scale};
  }
  // The virtual screen `screen` letterboxed (centred, aspect kept) into `outW` x `outH` pixels.
  static ScreenTransform Letterbox(int outW, int outH, int screenW, int screenH, SDL_Rect* viewport);
};

class SdlPainter {
 public:
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // Clears the whole output to black, the viewport to the list's clear colour, then draws the list.
  void Draw(const DrawList& list, const ScreenTransform& transform, const SDL_Rect& viewport);
  // Draws only inside `damage` (virtual screen pixels, y up): the rest of the output keeps the
  // picture it had, which holds where the output keeps its pixels between presents (software).
  // Answers the output pixels drawn, one rect per damaged part (clipped to the viewport).
  std::vector<SDL_Rect> DrawDamaged(const DrawList& list, const ScreenTransform& transform, const SDL_Rect& viewport,
                                    const std::vector<Rect>& damage);
  // After a device reset the renderer's textures are gone: forget them without freeing.
  void ForgetTextures();

  // Keeps pictures drawn at another size than their own ready at that size, so a redraw is a plain
  // copy instead of a filtered resize (the software renderer's costliest step). For a window that
  // draws the same pictures frame after frame; an off-screen picture drawn once has no use for it.
  void SetKeepScaledPictures(bool on);
  size_t CachedScaledCount() const { return scaled_.size(); }
  static constexpr size_t kScaledBudgetBytes = 64u << 20;

  size_t CachedTextCount() const { return text_.size(); }
  size_t CachedTextBytes() const { return textBytes_; }
  // The clock that ages cached texts (SDL's milliseconds unless a test drives it).
  void SetClock(std::function<uint64_t()> nowMs) { clock_ = std::move(nowMs); }
  // Milliseconds without use after which a text picture is dropped.
  static constexpr uint64_t kTextIdleMs = 3000;
  static constexpr size_t kTextBudgetBytes = 32u << 20;

 private:
  struct Context {};  // alive while this painter's textures are valid
  struct TextPicture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texture pixels (the block plus the outline margin on each side)
    float blockWidth = 0, blockHeight = 0, margin = 0;
    uint64_t lastFrame = 0, lastMs = 0;
    size_t bytes = 0;
  };

  bool ApplyClip(const Rect& clip);
  void DrawQuad(const DrawCommand& cmd);
  void DrawRadial(const DrawCommand& cmd, SDL_Texture* tex, int texW, int texH, Rect src);
  void DrawText(const DrawCommand& cmd);
  void DrawPiece(SDL_Texture* tex, int texW, int texH, Rect src, Rect dst, float xLimit, float rotation, SDL_FPoint centre,
                 uint64_t revision = 0);
  // `tex`'s pixels `s` resized to `w` x `h` (kept while drawn); null when they cannot be kept.
  SDL_Texture* Scaled(SDL_Texture* tex, uint64_t revision, const SDL_Rect& s, int w, int h);
  void EvictScaled();
  SDL_Texture* Upload(Texture& texture, bool grey);
  void DrawCommands(const DrawList& list);
  SDL_Texture* White();
  bool FillTiled(const SDL_FRect& r, const Color& c);
  TextPicture RenderText(const std::string& text, const TextStyle& style, float layoutWidth);
  // A run of colour emoji, scaled from the emoji face's one size to the piece's, its baseline at
  // `baseline` (canvas pixels, y down).
  static void DrawEmoji(SDL_Surface* canvas, const text::Piece& piece, float x, float baseline);
  void EvictText();

  SDL_Renderer* renderer_;
  std::shared_ptr<Context> context_;
  ScreenTransform transform_;
  SDL_Rect viewport_{0, 0, 0, 0};
  SDL_Rect bound_{0, 0, 0, 0};  // where this draw may touch: the viewport, or the damaged part of it
  SDL_Rect clip_{0, 0, 0, 0};
  int maxTextureW_ = 0, maxTextureH_ = 0;  // 0: no limit
  SDL_Texture* white_ = nullptr;
  bool software_ = false;
  struct Tile {
    uint32_t rgb;
    SDL_Texture* texture;
  };
  static constexpr int kTile = 128;
  std::vector<Tile> tiles_;  // solid colours for blended fills, most recently used last
  struct ScaledPicture {
    SDL_Texture* texture = nullptr;
    uint64_t lastFrame = 0, lastMs = 0;
    size_t bytes = 0;
  };
  bool keepScaled_ = false;
  std::unordered_map<std::string, ScaledPicture> scaled_;  // by source revision, grey, source rect and size
  size_t scaledBytes_ = 0;
  std::unordered_map<std::string, TextPicture> text_;
  size_t textBytes_ = 0;
  uint64_t frame_ = 0, nowMs_ = 0;
  std::function<uint64_t()> clock_;
};

}  // namespace hl
