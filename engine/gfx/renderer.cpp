#include "engine/gfx/renderer.h"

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

void Renderer::draw_sprite_tiled(int sprite, double frame, double x, double y, double step_x, double step_y,
                                 double right, double bottom, double xscale, double yscale, Color blend, double alpha) {
  if (sprite < 0 || sprite >= sprites().count() || !(step_x > 0) || !(step_y > 0)) return;
  const SpriteInfo& s = sprites().info(sprite);
  for (double ty = y; ty < bottom; ty += step_y)
    for (double tx = x; tx < right; tx += step_x)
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
