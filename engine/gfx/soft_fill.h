#pragma once
// Fills that the software renderer does by hand on the drawing surface's pixels, with the
// arithmetic of SDL's own blend modes: boxes, row spans, and a disc shading from its centre to
// its rim. SDL fills a blended box one pixel at a time and a shaded triangle through every
// pixel of its bounding box; these go four pixels at a time and only where the shape is.
#include <cstdint>
#include <vector>

#include "engine/gfx/sprite_levels.h"

namespace engine::gfx_detail {

enum class FillMode {
  Blend,     // "over": colour times opacity plus the screen times one minus the opacity
  Add,       // the screen plus the colour times its opacity, held at 255
  Multiply,  // the screen times the colour (SDL's modulate; the opacity is not used)
};

struct FillColor {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// One row's pixels [x, x + w) on row y.
struct Span {
  int x = 0, y = 0, w = 0;
};

// The box [x, x + w) x [y, y + h), clipped to the target.
void fill_box(const Target& t, int x, int y, int w, int h, FillColor c, FillMode mode);
void fill_spans(const Target& t, const Span* spans, size_t count, FillColor c, FillMode mode);

// The disc of radius r about (cx, cy), in display pixels: the pixels whose centres lie inside,
// each coloured `inner` at the centre shading straight to `outer` at the rim.
class GradientDisc {
 public:
  void draw(const Target& t, double cx, double cy, double r, FillColor inner, FillColor outer, FillMode mode);

 private:
  static constexpr int kSteps = 1024;  // shades from centre to rim
  std::vector<std::uint32_t> shade_;   // per step, what the mode needs (see the .cpp)
  std::vector<int> index_;             // one row's steps
  std::vector<std::uint32_t> row_shades_;  // one row's shades, for its twin below the centre too
  std::vector<std::uint8_t> paired_;       // rows already drawn as the twin of one above
};

}  // namespace engine::gfx_detail
