#include "engine/gfx/renderer.h"

#include "engine/gfx/backends.h"
#include "engine/gfx/draw_log.h"

namespace engine {

std::unique_ptr<Renderer> make_renderer(RendererKind kind, const DisplayConfig& config, Sprites& sprites) {
  switch (kind) {
    case RendererKind::Window: return draw_log::wrap(gfx_detail::make_sdl_renderer(false, config, sprites));
    case RendererKind::Offscreen: return draw_log::wrap(gfx_detail::make_sdl_renderer(true, config, sprites));
    case RendererKind::Null: break;
  }
  return draw_log::wrap(gfx_detail::make_null_renderer(config, sprites));
}

void draw_text_shadowed(Renderer& gfx, double x, double y, const std::string& text, const TextStyle& style,
                        Color color, double shadow_px) {
  gfx.set_color(col_black);
  gfx.draw_text(x + shadow_px, y + shadow_px, text, style);
  gfx.set_color(color);
  gfx.draw_text(x, y, text, style);
}

}  // namespace engine
