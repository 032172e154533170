// The fills the software renderer does by hand: each mode's arithmetic against SDL's own fill of
// the same box on the same pixels, the shaded disc's shape and shades, and the subtractive copy
// of a painted level.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/gfx/soft_fill.h"
#include "engine/gfx/sprite_levels.h"

namespace {

using engine::gfx_detail::FillColor;
using engine::gfx_detail::FillMode;
using engine::gfx_detail::GradientDisc;
using engine::gfx_detail::Span;
using engine::gfx_detail::SpriteLevel;
using engine::gfx_detail::Target;
using engine::gfx_detail::Tint;

int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 255); }

// A screen of every kind of pixel: dark, light, saturated, half transparent.
std::vector<std::uint32_t> pattern(int w, int h) {
  std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i) {
    const std::uint32_t k = static_cast<std::uint32_t>(i) * 2654435761u;
    px[i] = (i % 3 == 0 ? 0xFF000000u : (k & 0xFF000000u)) | (k >> 8 & 0x00FFFFFFu);
  }
  return px;
}

SDL_BlendMode sdl_mode(FillMode m) {
  switch (m) {
    case FillMode::Add: return SDL_BLENDMODE_ADD;
    case FillMode::Multiply: return SDL_BLENDMODE_MOD;
    case FillMode::Blend: break;
  }
  return SDL_BLENDMODE_BLEND;
}

TEST(HandFills, MatchSdlsOwnFillInEveryMode) {
  constexpr int kW = 37, kH = 9;  // an odd width: the four-at-a-time loops and their ends
  struct Case {
    const char* what;
    FillMode mode;
    FillColor c;
  };
  const Case cases[] = {
      {"over, opaque", FillMode::Blend, {200, 30, 90, 255}},
      {"over, half", FillMode::Blend, {200, 30, 90, 128}},
      {"over, faint white", FillMode::Blend, {255, 255, 255, 20}},
      {"added, opaque", FillMode::Add, {40, 200, 255, 255}},
      {"added, a third", FillMode::Add, {255, 255, 0, 85}},
      {"multiplied", FillMode::Multiply, {170, 255, 0, 255}},
      {"multiplied by near white", FillMode::Multiply, {254, 255, 253, 255}},
      {"multiplied by a mask: the blue taken out", FillMode::Multiply, {255, 255, 0, 255}},
      {"multiplied by a mask: only green kept", FillMode::Multiply, {0, 255, 0, 128}},
      {"multiplied by black", FillMode::Multiply, {0, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> ours = pattern(kW, kH), theirs = ours;
    // SDL's software fill of the box (2, 1) .. (35, 8) on a surface over `theirs`.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(theirs.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, sdl_mode(c.mode));
    SDL_SetRenderDrawColor(r, c.c.r, c.c.g, c.c.b, c.c.a);
    const SDL_Rect box{2, 1, 33, 7};
    SDL_RenderFillRect(r, &box);
    SDL_RenderFlush(r);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);

    engine::gfx_detail::fill_box(Target{ours.data(), kW, kW, kH}, 2, 1, 33, 7, c.c, c.mode);
    for (size_t i = 0; i < ours.size(); ++i)
      for (int shift : {0, 8, 16})
        ASSERT_NEAR(channel(ours[i], shift), channel(theirs[i], shift), 1) << "pixel " << i << " shift " << shift;
  }
}

TEST(HandFills, BoxesAndSpansStayOnTheScreen) {
  constexpr int kW = 8, kH = 4;
  const std::uint32_t bg = 0xFF102030u, ink = 0xFFFFFFFFu;
  std::vector<std::uint32_t> screen(kW * kH, bg);
  const Target t{screen.data(), kW, kW, kH};
  engine::gfx_detail::fill_box(t, -5, -5, 7, 6, FillColor{255, 255, 255, 255}, FillMode::Blend);  // the corner (0..1, 0)
  const Span spans[] = {{6, 3, 10}, {-3, 2, 4}, {0, 7, 8}, {0, -1, 8}};                        // two partly on, two off
  engine::gfx_detail::fill_spans(t, spans, 4, FillColor{255, 255, 255, 255}, FillMode::Blend);
  std::vector<std::uint32_t> want(kW * kH, bg);
  want[0] = want[1] = ink;                  // the box's part on the screen
  want[3 * kW + 6] = want[3 * kW + 7] = ink;  // the first span, cut at the right
  want[2 * kW + 0] = ink;                   // the second, cut at the left
  EXPECT_EQ(screen, want);
}

TEST(HandFills, AShadedDiscCoversItsPixelsAndShadesCentreToRim) {
  constexpr int kW = 64, kH = 48;
  std::vector<std::uint32_t> screen(kW * kH, 0xFF000000u);
  GradientDisc disc;
  const double cx = 30.5, cy = 20, r = 16;
  // Black at the centre to yellow at the rim, added at full opacity.
  disc.draw(Target{screen.data(), kW, kW, kH}, cx, cy, r, FillColor{0, 0, 0, 255}, FillColor{255, 255, 0, 255}, FillMode::Add);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const std::uint32_t p = screen[y * kW + x];
      if (d >= r + 0.01) {
        ASSERT_EQ(p, 0xFF000000u) << x << "," << y << " lies outside";
        continue;
      }
      if (d > r - 0.01) continue;  // on the rim either way
      const int want = static_cast<int>(std::lround(255 * d / r));
      ASSERT_NEAR(channel(p, 16), want, 2) << x << "," << y;
      ASSERT_NEAR(channel(p, 8), want, 2) << x << "," << y;
      ASSERT_EQ(channel(p, 0), 0) << x << "," << y;
      ASSERT_EQ(channel(p, 24), 255) << "the screen's alpha stays";
    }
  // Wholly off the screen, or of no size: nothing drawn, nothing read out of bounds.
  const std::vector<std::uint32_t> before = screen;
  disc.draw(Target{screen.data(), kW, kW, kH}, -100, 10, 20, FillColor{255, 0, 0, 255}, FillColor{255, 0, 0, 255}, FillMode::Blend);
  disc.draw(Target{screen.data(), kW, kW, kH}, 10, 10, 0, FillColor{255, 0, 0, 255}, FillColor{255, 0, 0, 255}, FillMode::Blend);
  disc.draw(Target{screen.data(), kW, kW, kH}, 10, 10, NAN, FillColor{255, 0, 0, 255}, FillColor{255, 0, 0, 255}, FillMode::Blend);
  EXPECT_EQ(screen, before);
}

TEST(SpriteLevel, SubtractsAsTheInvertedPictureMultiplies) {
  // An opaque white pixel, a half-covered red one, a transparent one.
  const std::vector<unsigned char> rgba = {255, 255, 255, 255, 255, 0, 0, 128, 9, 9, 9, 0};
  const SpriteLevel level(rgba.data(), 3, 1);
  struct Case {
    const char* what;
    Tint tint;
    int white_keeps, red_keeps_red;  // of 200: what the white pixel leaves, what the red one leaves of red
  };
  const Case cases[] = {
      {"full strength", {}, 0, 100},
      {"half opacity", {255, 255, 255, 128}, 100, 150},
      {"tinted blue: only blue taken", {0, 0, 255, 255}, 200, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Eight pixels so that the four-at-a-time loop runs too: the level at 0 and at 5.
    std::vector<std::uint32_t> screen(8, 0xFFC8C8C8u);
    level.subtract(Target{screen.data(), 8, 8, 1}, 0, 0, c.tint);
    level.subtract(Target{screen.data(), 8, 8, 1}, 5, 0, c.tint);
    for (int at : {0, 5}) {
      EXPECT_NEAR(channel(screen[at], 16), c.white_keeps, 1);
      EXPECT_NEAR(channel(screen[at + 1], 16), c.red_keeps_red, 1);
      EXPECT_EQ(channel(screen[at + 1], 8), 200) << "red takes no green";
      EXPECT_EQ(screen[at + 2], 0xFFC8C8C8u) << "a transparent pixel changes nothing";
      EXPECT_EQ(channel(screen[at], 24), 255) << "the screen's alpha stays";
    }
    if (c.tint.b == 255 && c.tint.r == 0) {
      EXPECT_NEAR(channel(screen[0], 0), 0, 1);
    }
  }
}

}  // namespace
