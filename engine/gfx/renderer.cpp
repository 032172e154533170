#include "engine/gfx/renderer.h"

#include "engine/gfx/backends.h"

namespace engine {

std::unique_ptr<Renderer> make_renderer(RendererKind kind, const DisplayConfig& config, Sprites& sprites) {
  switch (kind) {
    case RendererKind::Window: return gfx_detail::make_sdl_renderer(false, config, sprites);
    case RendererKind::Offscreen: return gfx_detail::make_sdl_renderer(true, config, sprites);
    case RendererKind::Null: break;
  }
  return gfx_detail::make_null_renderer(config, sprites);
}

}  // namespace engine
