#pragma once
// The renderers behind make_renderer.
#include <memory>

#include "engine/gfx/renderer.h"

namespace engine::gfx_detail {

// SDL in a window (offscreen false) or SDL's software renderer on a surface (offscreen true).
std::unique_ptr<Renderer> make_sdl_renderer(bool offscreen, const DisplayConfig& config, Sprites& sprites);
std::unique_ptr<Renderer> make_null_renderer(const DisplayConfig& config, Sprites& sprites);

}  // namespace engine::gfx_detail
