// Sprite frames painted at the size drawn: how a level lands on the screen's pixels, when the
// cache makes one, and that the software renderer's copies from levels match its scaled copies.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite_levels.h"
#include "engine/gfx/sprites.h"

namespace {

using engine::gfx_detail::LevelCache;
using engine::gfx_detail::SpriteLevel;
using engine::gfx_detail::Target;
using engine::gfx_detail::Tint;

std::uint32_t argb(int a, int r, int g, int b) {
  return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}
int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 255); }

// A 2 x 1 level: an opaque red pixel, then a half-transparent green one.
std::vector<unsigned char> two_pixels() { return {255, 0, 0, 255, 0, 255, 0, 128}; }

TEST(SpriteLevel, BlendsAddsTintsAndClips) {
  const auto rgba = two_pixels();
  const SpriteLevel level(rgba.data(), 2, 1);
  struct Case {
    const char* what;
    int x;
    Tint tint;
    bool additive;
    std::uint32_t want0, want1, want2, want3;  // the 4 x 1 screen after the copy
  };
  const std::uint32_t bg = argb(255, 0, 0, 200);
  const Case cases[] = {
      {"over, plain", 1, {}, false, bg, argb(255, 255, 0, 0), argb(255, 0, 128, 100), bg},
      {"over, at half opacity", 1, {255, 255, 255, 128}, false, bg, argb(255, 128, 0, 100), argb(255, 0, 64, 150), bg},
      {"over, tinted blue: red turns black", 1, {0, 0, 255, 255}, false, bg, argb(255, 0, 0, 0), argb(255, 0, 0, 100), bg},
      {"added", 1, {}, true, bg, argb(255, 255, 0, 200), argb(255, 0, 128, 200), bg},
      {"clipped on the left", -1, {}, false, argb(255, 0, 128, 100), bg, bg, bg},
      {"clipped on the right", 3, {}, false, bg, bg, bg, argb(255, 255, 0, 0)},
      {"wholly off the screen", 9, {}, false, bg, bg, bg, bg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> screen(4, bg);
    level.draw(Target{screen.data(), 4, 4, 1}, c.x, 0, c.tint, c.additive);
    const std::uint32_t want[4] = {c.want0, c.want1, c.want2, c.want3};
    for (int i = 0; i < 4; ++i)
      for (int shift : {0, 8, 16, 24})
        EXPECT_NEAR(channel(screen[i], shift), channel(want[i], shift), 1) << "pixel " << i << " shift " << shift;
  }
}

TEST(SpriteLevel, AddingSaturatesAndKeepsTheScreensAlpha) {
  std::vector<unsigned char> rgba;
  for (int i = 0; i < 9; ++i) rgba.insert(rgba.end(), {200, 100, 50, 255});  // wide enough for the 4-pixel steps
  const SpriteLevel level(rgba.data(), 9, 1);
  std::vector<std::uint32_t> screen(9, argb(77, 100, 200, 250));
  level.draw(Target{screen.data(), 9, 9, 1}, 0, 0, {}, true);
  for (std::uint32_t p : screen) {
    EXPECT_EQ(channel(p, 24), 77);
    EXPECT_EQ(channel(p, 16), 255);
    EXPECT_EQ(channel(p, 8), 255);
    EXPECT_EQ(channel(p, 0), 255);
  }
}

class Levels : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SpriteInfo disc;
    disc.name = "disc";
    disc.width = disc.height = 16;
    disc.origin_x = disc.origin_y = 8;
    disc.shape = "circle";
    disc.color = engine::make_color_rgb(250, 200, 40);
    sprites_.add(disc);
    // Pixels the game made: left half red, right half blue.
    engine::SpriteInfo made;
    made.name = "made";
    made.width = 4, made.height = 2;
    made.origin_x = made.origin_y = 0;
    made.shape = "circle";  // not what the pixels show: a level must not paint it again
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        const unsigned char red = x < 2 ? 255 : 0;
        made.pixels.insert(made.pixels.end(), {red, 0, static_cast<unsigned char>(255 - red), 255});
      }
    sprites_.add(made);
  }
  engine::Sprites sprites_;
};

TEST_F(Levels, ASizeGetsItsLevelOnceAskedForSteadily) {
  LevelCache cache;
  const int disc = sprites_.find("disc");
  EXPECT_EQ(cache.find(sprites_, disc, 0, 40, 40, 1), nullptr) << "asked once";
  EXPECT_NE(cache.find(sprites_, disc, 0, 40, 40, 2), nullptr) << "asked on the next frame too";
  EXPECT_EQ(cache.find(sprites_, disc, 0, 41, 41, 3), nullptr);
  EXPECT_EQ(cache.find(sprites_, disc, 0, 41, 41, 9), nullptr) << "asked again only long after";
  EXPECT_NE(cache.find(sprites_, disc, 0, 41, 41, 9), nullptr) << "asked twice on one frame";
  EXPECT_EQ(cache.count(), 2u);
  EXPECT_EQ(cache.find(sprites_, disc, 0, 5000, 5000, 10), nullptr);
  EXPECT_EQ(cache.find(sprites_, disc, 0, 5000, 5000, 10), nullptr) << "too large to paint: left to SDL";
}

// A long run draws many sizes (a zoom, a growing hero): only those drawn lately are kept.
TEST_F(Levels, LevelsNotDrawnForAWhileAreLetGo) {
  LevelCache cache;
  const int disc = sprites_.find("disc");
  int released = 0;
  cache.on_release([&] { ++released; });
  for (int size = 20; size < 60; ++size) {
    cache.find(sprites_, disc, 0, size, size, size);
    ASSERT_NE(cache.find(sprites_, disc, 0, size, size, size), nullptr);
  }
  const long last = 59;
  cache.let_go_idle(last);
  EXPECT_EQ(cache.count(), 40u) << "all drawn within the idle time";
  EXPECT_EQ(released, 0);
  // The first sizes go once idle long enough; one drawn again meanwhile stays.
  ASSERT_NE(cache.find(sprites_, disc, 0, 20, 20, 20 + LevelCache::kIdleFrames), nullptr);
  cache.let_go_idle(30 + LevelCache::kIdleFrames);
  EXPECT_EQ(cache.count(), 40u - 10 + 1);
  EXPECT_EQ(released, 1) << "the drawing is told once, before the levels go";
  cache.let_go_idle(last + LevelCache::kIdleFrames + 1);
  EXPECT_EQ(cache.count(), 1u);
  EXPECT_EQ(cache.find(sprites_, disc, 0, 20, 20, last + LevelCache::kIdleFrames + 1) != nullptr, true);
  EXPECT_LT(cache.bytes(), 60u * 60 * 4);
}

// Painted again at four times its size, the disc's rim stays one pixel soft (a copy scaled up
// would smear it over four); the game's own pixels are picked, never painted again.
TEST_F(Levels, PaintedSpritesArePaintedAtTheSizeAndMadeOnesPicked) {
  LevelCache cache;
  const int disc = sprites_.find("disc"), made = sprites_.find("made");
  for (int i = 0; i < 2; ++i) cache.find(sprites_, disc, 0, 64, 64, 1);
  const SpriteLevel* big = cache.find(sprites_, disc, 0, 64, 64, 1);
  ASSERT_NE(big, nullptr);
  std::vector<std::uint32_t> screen(64 * 64, 0);
  big->draw(Target{screen.data(), 64, 64, 64}, 0, 0, {}, false);
  int soft = 0;
  for (int x = 0; x < 32; ++x) {
    const int a = channel(screen[32 * 64 + x], 24);
    if (a > 0 && a < 255) ++soft;
  }
  EXPECT_GE(soft, 1);
  EXPECT_LE(soft, 2);
  EXPECT_EQ(channel(screen[32 * 64 + 32], 16), 250);

  for (int i = 0; i < 2; ++i) cache.find(sprites_, made, 0, 8, 4, 1);
  const SpriteLevel* picked = cache.find(sprites_, made, 0, 8, 4, 1);
  ASSERT_NE(picked, nullptr);
  std::vector<std::uint32_t> out(8 * 4, 0);
  picked->draw(Target{out.data(), 8, 8, 4}, 0, 0, {}, false);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(out[y * 8 + x], x < 4 ? argb(255, 255, 0, 0) : argb(255, 0, 0, 255)) << x << "," << y;
}

// The first draws of a size go through SDL's scaled copy; later ones come from the level. Both
// must land in the same place with the same colours.
TEST_F(Levels, CopiesFromLevelsMatchScaledCopies) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  engine::DisplayConfig dc;
  dc.width = 160, dc.height = 90;
  dc.vsync = false;
  auto g = engine::make_renderer(engine::RendererKind::Offscreen, dc, sprites_);
  const int disc = sprites_.find("disc");
  struct Case {
    const char* what;
    engine::BlendMode mode;
    engine::Color tint;
    double alpha, scale;
  };
  const Case cases[] = {
      {"over, shrunk", engine::BlendMode::Normal, engine::col_white, 1, 0.675},
      {"over, tinted, half opacity, enlarged", engine::BlendMode::Normal, engine::make_color_rgb(120, 255, 200), 0.5, 2.5},
      {"added", engine::BlendMode::Additive, engine::col_white, 0.8, 1.5},
      {"subtracted, tinted", engine::BlendMode::Subtractive, engine::make_color_rgb(255, 120, 60), 0.7, 1.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> first, later;
    int w = 0, h = 0;
    for (int frame = 0; frame < 3; ++frame) {
      g->begin_frame(engine::make_color_rgb(20, 40, 90));
      g->set_blend(c.mode);
      g->draw_sprite(disc, 0, 60.3, 40.6, c.scale, c.scale, 0, c.tint, c.alpha);
      g->set_blend(engine::BlendMode::Normal);
      g->end_frame();
      ASSERT_TRUE(g->read_pixels(frame == 0 ? first : later, w, h));
    }
    long total = 0;
    int far = 0;
    for (size_t i = 0; i < first.size(); ++i) {
      if (i % 4 == 3) continue;
      const int d = std::abs(int(first[i]) - int(later[i]));
      total += d;
      if (d > 128) ++far;
    }
    EXPECT_LT(static_cast<double>(total) / (w * h * 3), 1.0);
    EXPECT_LE(far, 3 * 2 * static_cast<int>(16 * c.scale)) << "only rim pixels may differ much";
  }
}

}  // namespace

namespace {

// While a large sprite's size keeps changing (a zoom), the level of a size close to it serves,
// stretched; the size's own level comes once the size holds.
TEST_F(Levels, AZoomUsesANearLevelUntilTheSizeHolds) {
  LevelCache cache;
  const int disc = sprites_.find("disc");
  EXPECT_EQ(cache.find_near(sprites_, disc, 0, 200, 200, 1), nullptr) << "no level near: asked once, as find";
  const SpriteLevel* first = cache.find_near(sprites_, disc, 0, 200, 200, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 200);
  // One pixel more every frame: the 200 level serves while within reach, and nothing is painted.
  for (long f = 3; f < 9; ++f) {
    const int size = 200 + static_cast<int>(f - 2);
    const SpriteLevel* near = cache.find_near(sprites_, disc, 0, size, size, f);
    ASSERT_NE(near, nullptr) << size;
    EXPECT_EQ(near->width(), 200) << size;
  }
  EXPECT_EQ(cache.count(), 1u);
  // Past reach: a level of its own, as find would make it.
  EXPECT_EQ(cache.find_near(sprites_, disc, 0, 240, 240, 20), nullptr);
  EXPECT_NE(cache.find_near(sprites_, disc, 0, 240, 240, 21), nullptr);
  // A size that holds gets its own level after the steady frames.
  const SpriteLevel* held = nullptr;
  for (long f = 30; f < 30 + LevelCache::kSteadyFrames + 2; ++f) held = cache.find_near(sprites_, disc, 0, 203, 203, f);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->width(), 203);
  // Small sprites never borrow: painting them is cheap and a pixel shows.
  EXPECT_EQ(cache.find_near(sprites_, disc, 0, 30, 30, 50), nullptr);
}

TEST(SpriteLevel, AStretchedCopyShowsTheNearestPixelInEveryMode) {
  // A 4 x 2 level: columns red, green, blue, half-transparent white; the second row black.
  std::vector<unsigned char> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  for (int i = 0; i < 4; ++i) rgba.insert(rgba.end(), {0, 0, 0, 255});
  const SpriteLevel level(rgba.data(), 4, 2);
  const std::uint32_t bg = argb(255, 100, 100, 100);
  const std::uint32_t red = argb(255, 255, 0, 0), green = argb(255, 0, 255, 0), blue = argb(255, 0, 0, 255),
                      black = argb(255, 0, 0, 0), half = argb(255, 178, 178, 178);
  // Stretched to 6 x 3 at (1, 0) on an 8 x 3 screen: screen column j shows the level's column
  // (2j + 1) * 4 / 12, so 0 1 1 2 3 3, and the rows 0 1 1.
  std::vector<std::uint32_t> screen(8 * 3, bg);
  level.draw_stretched(Target{screen.data(), 8, 8, 3}, 1, 0, 6, 3, {}, engine::gfx_detail::CopyMode::Over);
  const std::uint32_t want_top[8] = {bg, red, green, green, blue, half, half, bg};
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 8; ++x) {
      const std::uint32_t want = row == 0 ? want_top[x] : (x >= 1 && x <= 6 ? black : bg);
      for (int shift : {0, 8, 16, 24})
        EXPECT_NEAR(channel(screen[row * 8 + x], shift), channel(want, shift), 1) << x << "," << row;
    }
  // Added and subtracted stretched copies take the same pixels.
  std::vector<std::uint32_t> added(8 * 3, bg), taken(8 * 3, bg);
  level.draw_stretched(Target{added.data(), 8, 8, 3}, 1, 0, 6, 3, {}, engine::gfx_detail::CopyMode::Add);
  level.draw_stretched(Target{taken.data(), 8, 8, 3}, 1, 0, 6, 3, {}, engine::gfx_detail::CopyMode::Subtract);
  EXPECT_EQ(added[1], argb(255, 255, 100, 100));
  EXPECT_EQ(added[3], argb(255, 100, 255, 100));
  EXPECT_EQ(taken[1], argb(255, 0, 100, 100));
  EXPECT_EQ(taken[4], argb(255, 100, 100, 0));
  EXPECT_EQ(added[0], bg);
  EXPECT_EQ(taken[7], bg);
  // Clipped at the left and bottom without reading or writing outside: screen (0, 0) shows
  // stretched column 3 (the level's blue), (1, 0) column 4 (half white), row 1 the black row.
  std::vector<std::uint32_t> small(2 * 2, bg);
  level.draw_stretched(Target{small.data(), 2, 2, 2}, -3, 0, 6, 3, {}, engine::gfx_detail::CopyMode::Over);
  EXPECT_EQ(small[0], blue);
  EXPECT_NEAR(channel(small[1], 16), 178, 1);
  EXPECT_EQ(small[2], black);
  EXPECT_EQ(small[3], black);
}

}  // namespace

namespace {

// A glow drawn far larger than the screen (the death screen's ring) is too big to keep a level
// of; its part on screen is picked from the frame's own pixels and lands byte for byte as the
// level would have put it.
TEST(LevelsTooLarge, AnUprightCopyTooLargeForALevelLandsAsItsLevelWould) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  constexpr int kSide = 64, kScale = 40, kDrawn = kSide * kScale;
  static_assert(static_cast<size_t>(kDrawn) * kDrawn > LevelCache::kMaxPickedPixels);
  engine::Sprites sprites;
  engine::SpriteInfo ramp;
  ramp.name = "ramp";
  ramp.width = ramp.height = kSide;
  ramp.origin_x = ramp.origin_y = kSide / 2;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      ramp.pixels.insert(ramp.pixels.end(), {static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 4),
                                             static_cast<unsigned char>(255 - x - y), static_cast<unsigned char>(x * 3 + y)});
  sprites.add(ramp);
  const int sprite = sprites.find("ramp");
  // The level the cache would have picked at the drawn size.
  std::vector<unsigned char> picked;
  for (int y = 0; y < kDrawn; ++y)
    for (int x = 0; x < kDrawn; ++x) {
      const auto* p = &ramp.pixels[(static_cast<size_t>(y / kScale) * kSide + x / kScale) * 4];
      picked.insert(picked.end(), p, p + 4);
    }
  const SpriteLevel level(picked.data(), kDrawn, kDrawn);

  engine::DisplayConfig dc;
  dc.width = 320, dc.height = 180;
  dc.vsync = false;
  auto g = engine::make_renderer(engine::RendererKind::Offscreen, dc, sprites);
  const int bg_r = 20, bg_g = 40, bg_b = 90;
  for (const bool additive : {false, true}) {
    SCOPED_TRACE(additive ? "added" : "over");
    std::vector<unsigned char> drawn;
    int w = 0, h = 0;
    for (int frame = 0; frame < 3; ++frame) {
      g->begin_frame(engine::make_color_rgb(bg_r, bg_g, bg_b));
      g->set_blend(additive ? engine::BlendMode::Additive : engine::BlendMode::Normal);
      g->draw_sprite(sprite, 0, 160, 90, kScale, kScale, 0, engine::make_color_rgb(255, 160, 90), 0.8);
      g->set_blend(engine::BlendMode::Normal);
      g->end_frame();
      ASSERT_TRUE(g->read_pixels(drawn, w, h));
    }
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 180);
    std::vector<std::uint32_t> want(static_cast<size_t>(w) * h, argb(255, bg_r, bg_g, bg_b));
    level.draw(Target{want.data(), w, w, h}, 160 - kDrawn / 2, 90 - kDrawn / 2, Tint{255, 160, 90, 204}, additive);
    int differ = 0;
    for (size_t i = 0; i < want.size(); ++i)
      for (int c = 0; c < 3; ++c)
        if (drawn[i * 4 + c] != channel(want[i], 16 - 8 * c)) ++differ;
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
