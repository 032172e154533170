#include "engine/gfx/renderer.h"

#include <cmath>
#include <limits>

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
// Copies a renderer that cannot tell what shows draws at most, per axis.
constexpr size_t kBlindTilesPerAxis = 4096;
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

void Renderer::draw_sprite_tiled(int sprite, double frame, double x, double y, double step_x, double step_y,
                                 double right, double bottom, double xscale, double yscale, Color blend, double alpha) {
  if (sprite < 0 || sprite >= sprites().count() || !(step_x > 0) || !(step_y > 0)) return;
  const SpriteInfo& s = sprites().info(sprite);
  constexpr double kAll = std::numeric_limits<double>::infinity();
  std::vector<double> xs, ys;
  visible_tiles(x, step_x, right, s.width * xscale, -kAll, kAll, kBlindTilesPerAxis, xs);
  visible_tiles(y, step_y, bottom, s.height * yscale, -kAll, kAll, kBlindTilesPerAxis, ys);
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
