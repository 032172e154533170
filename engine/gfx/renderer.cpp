#include "engine/gfx/renderer.h"

#include <cmath>

#include "engine/gfx/backends.h"
#include "engine/gfx/draw_log.h"
#include "engine/gfx/sprites.h"

namespace engine {

std::unique_ptr<Renderer> make_renderer(RendererKind kind, const DisplayConfig& config, Sprites& sprites) {
  switch (kind) {
    case RendererKind::Window: return draw_log::wrap(gfx_detail::make_sdl_renderer(false, config, sprites));
    case RendererKind::Offscreen: return draw_log::wrap(gfx_detail::make_sdl_renderer(true, config, sprites));
    case RendererKind::Null: break;
  }
  return draw_log::wrap(gfx_detail::make_null_renderer(config, sprites));
}

namespace {
// Copies before the shown part walked one by one, as the copies' places were always found (a
// sum of steps); beyond this many they are stepped over with one product.
constexpr double kWalkedTiles = 256;
}  // namespace

void visible_tiles(double start, double step, double end, double size, double lo, double hi, size_t cap,
                   std::vector<double>& out) {
  out.clear();
  if (!std::isfinite(start) || !(step > 0) || !std::isfinite(step) || std::isnan(end) || std::isnan(lo) || std::isnan(hi))
    return;
  size = std::isfinite(size) ? std::fabs(size) : 0;
  double t = start;
  // The first copy whose far edge passes lo.
  const double skip = std::floor((lo - size - start) / step);
  if (skip > kWalkedTiles) {
    t = start + skip * step;
    if (!std::isfinite(t)) return;
  }
  // A step lost in the rounding of a far start would never end the walk: it ends after the
  // copies it may pass over and keep.
  for (size_t walked = 0; t < end && t < hi + size && out.size() < cap && walked <= cap + kWalkedTiles + 1; t += step, ++walked) {
    if (t + size <= lo) continue;
    out.push_back(t);
  }
}

void Renderer::draw_tiles(int sprite, double frame, const std::vector<double>& xs, const std::vector<double>& ys,
                          double xscale, double yscale, Color blend, double alpha) {
  const SpriteInfo& s = sprites().info(sprite);
  for (double ty : ys)
    for (double tx : xs)
      draw_sprite(sprite, frame, tx + s.origin_x * xscale, ty + s.origin_y * yscale, xscale, yscale, 0, blend, alpha);
}

void draw_text_shadowed(Renderer& gfx, double x, double y, const std::string& text, const TextStyle& style,
                        Color color, double shadow_px) {
  gfx.set_color(col_black);
  gfx.draw_text(x + shadow_px, y + shadow_px, text, style);
  gfx.set_color(color);
  gfx.draw_text(x, y, text, style);
}

}  // namespace engine
