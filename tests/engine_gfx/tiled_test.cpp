// Tiled layers: copies drawn row by row across the screen land on the same pixels, with the
// same colours, as the same copies drawn one after another.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite_levels.h"
#include "engine/gfx/sprites.h"

namespace {

using engine::gfx_detail::CopyMode;
using engine::gfx_detail::SpriteLevel;
using engine::gfx_detail::Target;
using engine::gfx_detail::Tint;

// A 6 x 4 picture with opaque runs, soft pixels and holes, so every kind of run shows.
std::vector<unsigned char> patchy() {
  std::vector<unsigned char> rgba;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const int k = (x * 7 + y * 13) % 5;
      const unsigned char a = k == 0 ? 0 : k == 1 ? 255 : static_cast<unsigned char>(40 * k + 15);
      rgba.insert(rgba.end(), {static_cast<unsigned char>(30 * x + 20), static_cast<unsigned char>(200 - 40 * y),
                               static_cast<unsigned char>(90 + 25 * k), a});
    }
  return rgba;
}

std::vector<std::uint32_t> screen_of(int w, int h) {
  std::vector<std::uint32_t> s(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = 0xFF000000u | static_cast<std::uint32_t>((i * 37) % 256) << 16 | static_cast<std::uint32_t>((i * 11) % 256) << 8 |
           static_cast<std::uint32_t>((i * 5 + 140) % 256);
  return s;
}

TEST(SpriteLevel, CopiesDrawnAcrossMatchCopiesDrawnOneByOne) {
  const auto rgba = patchy();
  const SpriteLevel level(rgba.data(), 6, 4);
  constexpr int kW = 20, kH = 7;
  // Overlapping copies (a later one over an earlier one), copies cut by both edges, one
  // wholly off the screen.
  const std::vector<int> xs = {-3, 2, 5, 11, 17, 40};
  struct Case {
    const char* what;
    Tint tint;
    CopyMode mode;
  };
  const Case cases[] = {
      {"over, plain", {}, CopyMode::Over},
      {"over, tinted, faded", {200, 90, 255, 160}, CopyMode::Over},
      {"over, one level of opacity", {0, 0, 0, 1}, CopyMode::Over},
      {"added", {}, CopyMode::Add},
      {"added, tinted", {255, 128, 40, 100}, CopyMode::Add},
      {"subtracted", {}, CopyMode::Subtract},
      {"subtracted, tinted", {60, 255, 0, 200}, CopyMode::Subtract},
  };
  for (const Case& c : cases)
    for (int y : {-2, 0, 1, 5, 9}) {
      SCOPED_TRACE(testing::Message() << c.what << ", row " << y);
      std::vector<std::uint32_t> one_by_one = screen_of(kW, kH), across = one_by_one;
      const Target a{one_by_one.data(), kW, kW, kH}, b{across.data(), kW, kW, kH};
      for (int x : xs) level.draw_stretched(a, x, y, 6, 4, c.tint, c.mode);
      level.draw_across(b, xs.data(), xs.size(), y, c.tint, c.mode);
      EXPECT_EQ(one_by_one, across);
    }
}

// The renderer's tiled copies against draw_sprite's, at a view scale that puts the copies on
// fractions of a pixel, in the three blend modes, the tiled ones drawn on three threads' bands.
// On a size's first frame the painted level is
// made while its copies are drawn (one copy sooner when tiled), so the frames compared are
// the later ones.
TEST(TiledLayer, LandsAsCopiesDrawnOneByOne) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  engine::Sprites sprites;
  engine::SpriteInfo dots;
  dots.name = "dots";
  dots.width = dots.height = 40;
  dots.origin_x = 6, dots.origin_y = 3;
  dots.shape = "starfield";
  dots.color = engine::make_color_rgb(170, 190, 255);
  dots.outline = 3;
  dots.param = 30;
  sprites.add(dots);
  const int spr = sprites.find("dots");
  engine::DisplayConfig dc;
  dc.width = 641, dc.height = 363;
  dc.vsync = false;
  auto single = engine::make_renderer(engine::RendererKind::Offscreen, dc, sprites);
  dc.draw_threads = 3;
  auto tiled = engine::make_renderer(engine::RendererKind::Offscreen, dc, sprites);
  engine::ViewTransform v;
  v.view_x = -13.7, v.view_y = 21.3;
  v.view_w = 1101.7, v.view_h = 623.9;
  v.port_w = dc.width, v.port_h = dc.height;
  const double scale = 1.37, step = 40 * scale;
  const double x0 = -31.2, y0 = 8.9, right = v.view_x + v.view_w, bottom = v.view_y + v.view_h;
  struct Case {
    const char* what;
    engine::BlendMode mode;
    engine::Color tint;
    double alpha;
  };
  const Case cases[] = {
      {"over, the layers' black at 0.7", engine::BlendMode::Normal, engine::col_black, 0.7},
      {"over, white", engine::BlendMode::Normal, engine::col_white, 1},
      {"added", engine::BlendMode::Additive, engine::make_color_rgb(255, 200, 100), 0.8},
      {"subtracted", engine::BlendMode::Subtractive, engine::col_white, 0.5},
  };
  const engine::Color bg = engine::make_color_rgb(0, 67, 154);
  for (const Case& c : cases)
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(testing::Message() << c.what << ", frame " << frame);
      std::vector<unsigned char> want, got;
      int w = 0, h = 0;
      single->begin_frame(bg);
      single->set_view(v);
      single->set_blend(c.mode);
      for (double ty = y0; ty < bottom; ty += step)
        for (double tx = x0; tx < right; tx += step)
          single->draw_sprite(spr, 0, tx + dots.origin_x * scale, ty + dots.origin_y * scale, scale, scale, 0, c.tint,
                              c.alpha);
      single->end_frame();
      ASSERT_TRUE(single->read_pixels(want, w, h));
      tiled->begin_frame(bg);
      tiled->set_view(v);
      tiled->set_blend(c.mode);
      tiled->draw_sprite_tiled(spr, 0, x0, y0, step, step, right, bottom, scale, scale, c.tint, c.alpha);
      tiled->end_frame();
      ASSERT_TRUE(tiled->read_pixels(got, w, h));
      if (frame > 0) {
        EXPECT_EQ(want, got);
      }
      int changed = 0;
      for (size_t i = 0; i + 3 < got.size(); i += 4)
        if (got[i] != 0 || got[i + 1] != 67 || got[i + 2] != 154) ++changed;
      EXPECT_GT(changed, 100) << "the dots show";
    }
}

}  // namespace
