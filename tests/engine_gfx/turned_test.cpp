// Turned and mirrored copies drawn in software from the painted levels: which way they turn and
// mirror about their origin, and the same picture on one thread and on several.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"

namespace {

struct Rgb {
  int r, g, b;
};

class Turned : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a video driver already set in the environment. This has to happen before a
    // renderer is made.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // 20 x 10, the left half red and the right half blue, the origin at the middle of its left edge.
    engine::SpriteInfo halves;
    halves.name = "halves";
    halves.width = 20, halves.height = 10;
    halves.origin_x = 0, halves.origin_y = 5;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        // The pixels are given by hand, row by row from the top: columns 0 to 9 are red, 10 to 19
        // blue, all opaque.
        const unsigned char red = x < 10 ? 255 : 0;
        halves.pixels.insert(halves.pixels.end(), {red, 0, static_cast<unsigned char>(255 - red), 255});
      }
    sprites_.add(halves);
    engine::SpriteInfo blob;
    blob.name = "blob";
    blob.width = blob.height = 64;
    blob.shape = "spiky";
    blob.frames = 2;
    blob.color = engine::make_color_rgb(250, 120, 40);
    blob.color2 = engine::make_color_rgb(60, 10, 80);
    blob.outline = 3;
    sprites_.add(blob);
  }
  // The thread count is the one setting that varies, so differences between two renderers'
  // pictures come down to it. Sprites are added in SetUp, before this is called.
  std::unique_ptr<engine::Renderer> renderer(int threads) {
    engine::DisplayConfig dc;
    dc.width = 640, dc.height = 360;
    dc.vsync = false;
    dc.draw_threads = threads;
    return engine::make_renderer(engine::RendererKind::Offscreen, dc, sprites_);
  }
  static Rgb at(const std::vector<unsigned char>& px, int x, int y) {
    // The 640 is the width set in renderer(). Point 300, 190 starts at byte (190 x 640 + 300) x 4
    // = 487600.
    const size_t i = (static_cast<size_t>(y) * 640 + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  engine::Sprites sprites_;
};

TEST_F(Turned, CopiesTurnAndMirrorAboutTheirOrigin) {
  auto g = renderer(1);
  const int spr = sprites_.find("halves");
  struct Case {
    const char* what;
    double xscale, yscale, angle;
    int red_x, red_y, blue_x, blue_y;  // a point of each half
  };
  // At scale 2 the unturned picture reaches 40 pixels right of the origin at 300, 200, red in the
  // first 20. Angles are in degrees and turn counter-clockwise on a screen whose y grows
  // downwards, so at 90 red lies 10 pixels above the origin and blue 30 above.
  const Case cases[] = {
      {"a quarter turn: up from the origin", 2, 2, 90, 300, 190, 300, 170},
      {"a half turn: left of it", 2, 2, 180, 290, 200, 270, 200},
      {"three quarters: down", 2, 2, 270, 300, 210, 300, 230},
      {"mirrored: the halves swap, left of it", -2, 2, 0, 295, 200, 265, 200},
      {"mirrored and a quarter turn: down", -2, 2, 90, 300, 205, 300, 235},
      {"upside down: still to the right", 2, -2, 0, 310, 200, 330, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int frame = 0; frame < 3; ++frame) {  // SDL's copy first, then the painted level's
      g->begin_frame(engine::col_black);
      g->set_display_space();
      g->draw_sprite(spr, 0, 300, 200, c.xscale, c.yscale, c.angle, engine::col_white, 1);
      g->end_frame();
      std::vector<unsigned char> px;
      int w = 0, h = 0;
      ASSERT_TRUE(g->read_pixels(px, w, h));
      const Rgb red = at(px, c.red_x, c.red_y), blue = at(px, c.blue_x, c.blue_y);
      EXPECT_GT(red.r, 200) << "frame " << frame;
      EXPECT_LT(red.b, 50) << "frame " << frame;
      EXPECT_GT(blue.b, 200) << "frame " << frame;
      EXPECT_LT(blue.r, 50) << "frame " << frame;
      // This point is about 64 pixels from the origin, while the picture's farthest corner is
      // about 41 away, so it stays black at any angle.
      EXPECT_EQ(at(px, 340, 150).r + at(px, 340, 150).b, 0) << "nothing far off, frame " << frame;
    }
  }
}

TEST_F(Turned, ManyTurnedCopiesAreTheSameOnOneThreadAndOnThree) {
  auto one = renderer(1), three = renderer(3);
  const int spr = sprites_.find("blob");
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<unsigned char> a, b;
    for (auto* g : {one.get(), three.get()}) {
      g->begin_frame(engine::make_color_rgb(120, 0, 0));
      g->set_display_space();
      for (int i = 0; i < 60; ++i) {
        g->set_blend(i % 3 == 0 ? engine::BlendMode::Subtractive : i % 3 == 1 ? engine::BlendMode::Additive
                                                                              : engine::BlendMode::Normal);
        const double s = 0.8 + 0.05 * (i % 7);
        // The index runs to 59 though the blob has 2 frames. Odd copies are mirrored, and the
        // positions reach close to the screen's edges, so many copies are cut off there.
        g->draw_sprite(spr, i, 20 + (i * 97) % 620, 10 + (i * 53) % 350, i % 2 ? -s : s, s, i * 37.5,
                       engine::make_color_rgb(255, 200, 100), 0.8);
      }
      g->set_blend(engine::BlendMode::Normal);
      g->end_frame();
      int w = 0, h = 0;
      ASSERT_TRUE(g->read_pixels(g == one.get() ? a : b, w, h));
    }
    // An exact match is asked for, with no tolerance: splitting the work among threads must not
    // change one byte.
    EXPECT_EQ(a, b) << "frame " << frame;
  }
}

}  // namespace
