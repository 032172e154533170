// The copies' and fills' inner loops: every width (plain, four and eight pixels at a time) gives
// the same bytes on every length and alignment; the copies agree with SDL's own; the additive
// copy's passing over faint blocks changes nothing; a multiplication by 0s and 255s is a mask.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/gfx/pixel_runs.h"
#include "engine/gfx/soft_fill.h"
#include "engine/gfx/sprite_levels.h"

namespace {

namespace gd = engine::gfx_detail;
using gd::RunFactors;
using gd::Simd;
using gd::Tint;

int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 255); }

// Pixels of every kind, the extremes more often than chance would give them.
std::vector<std::uint32_t> noise(size_t n, std::uint32_t seed, bool premultiplied = false) {
  std::mt19937 rng(seed);
  const std::uint8_t edges[] = {0, 1, 2, 127, 128, 253, 254, 255};
  auto byte = [&]() -> std::uint32_t {
    const std::uint32_t k = rng();
    return k % 3 == 0 ? edges[(k >> 8) % 8] : (k >> 16) & 255;
  };
  std::vector<std::uint32_t> px(n);
  for (std::uint32_t& p : px) {
    const std::uint32_t a = byte(), r = byte(), g = byte(), b = byte();
    p = premultiplied ? gd::div255(r * a) << 16 | gd::div255(g * a) << 8 | gd::div255(b * a) : a << 24 | r << 16 | g << 8 | b;
  }
  return px;
}

// The widths to compare with the plain loop, with whether this machine runs them.
std::vector<Simd> wider_here() {
  std::vector<Simd> out;
  for (Simd s : {Simd::Sse2, Simd::Avx2})
    if (gd::usable_simd(s) == s) out.push_back(s);
  return out;
}

TEST(PixelRuns, TheChoiceIsTheWidestThisMachineRuns) {
  const Simd best = gd::best_simd();
  EXPECT_EQ(gd::usable_simd(Simd::Plain), Simd::Plain);
  EXPECT_LE(static_cast<int>(gd::usable_simd(Simd::Avx2)), static_cast<int>(Simd::Avx2));
  EXPECT_LE(static_cast<int>(best), static_cast<int>(gd::usable_simd(Simd::Avx2)));
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  EXPECT_EQ(gd::usable_simd(Simd::Avx2) == Simd::Avx2, __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(gd::usable_simd(Simd::Sse2), Simd::Sse2) << "every x86-64 has SSE2";
#endif
  if (wider_here().size() < 2) std::printf("note: only %s here; the AVX2 loops are not compared\n", gd::simd_name(best));
}

TEST(PixelRuns, EveryWidthGivesThePlainLoopsBytes) {
  struct Kernel {
    const char* what;
    std::function<void(Simd, std::uint32_t*, const std::uint32_t*, int)> run;
    bool premultiplied_src;
  };
  const Tint tints[] = {{}, {255, 255, 255, 128}, {0, 0, 255, 255}, {17, 200, 255, 3}, {255, 255, 255, 26}, {9, 255, 1, 254}};
  std::vector<Kernel> kernels;
  for (const Tint t : tints) {
    const RunFactors f = RunFactors::of(t);
    kernels.push_back({"blend", [t](Simd s, std::uint32_t* d, const std::uint32_t* p, int n) { gd::runs::blend(s, d, p, n, t); }, false});
    kernels.push_back({"add", [f](Simd s, std::uint32_t* d, const std::uint32_t* p, int n) { gd::runs::add(s, d, p, n, f); }, true});
    kernels.push_back({"add grey", [f](Simd s, std::uint32_t* d, const std::uint32_t* p, int n) {
                         gd::runs::add_grey(s, d, reinterpret_cast<const std::uint8_t*>(p), n, f);
                       }, false});
    kernels.push_back({"subtract", [f](Simd s, std::uint32_t* d, const std::uint32_t* p, int n) { gd::runs::subtract(s, d, p, n, f); }, true});
  }
  // (An opaque blend, 0xFF in the top byte, is the colour itself.)
  for (const std::uint32_t c : {0xFF804020u, 0x80FFFFFFu, 0x01020304u, 0x00000000u, 0xFEFF00FFu}) {
    const std::uint32_t inv = 255 - (c >> 24);
    kernels.push_back({"fill blend", [c, inv](Simd s, std::uint32_t* d, const std::uint32_t*, int n) { gd::runs::fill_blend(s, d, n, c, inv); }, false});
    kernels.push_back({"fill add", [c](Simd s, std::uint32_t* d, const std::uint32_t*, int n) { gd::runs::fill_add(s, d, n, c); }, false});
    kernels.push_back({"fill multiply", [c](Simd s, std::uint32_t* d, const std::uint32_t*, int n) { gd::runs::fill_multiply(s, d, n, c); }, false});
    kernels.push_back({"fill and", [c](Simd s, std::uint32_t* d, const std::uint32_t*, int n) { gd::runs::fill_and(s, d, n, c); }, false});
  }
  // A shaded disc's rows (the shades from the source; its 64 pixels are more than any step
  // reaches): centred, off centre by a fraction, far from the centre, and with the rim held.
  const gd::DiscRow discs[] = {{-20.5f, 0.25f, 1.5f, 63}, {3.3701f, 17.9f, 1.0f, 63}, {-1290.13f, 4000.5f, 0.04f, 63},
                               {-40.5f, 100.0f, 3.0f, 50}};
  for (const gd::DiscRow row : discs) {
    kernels.push_back({"disc steps", [row](Simd s, std::uint32_t* d, const std::uint32_t*, int n) {
                         std::vector<int> steps(static_cast<size_t>(n) + 1, -1);
                         gd::runs::disc_steps(s, steps.data(), n, row);
                         for (int i = 0; i < n; ++i) d[i] = static_cast<std::uint32_t>(steps[i]);
                       }, false});
    kernels.push_back({"disc added", [row](Simd s, std::uint32_t* d, const std::uint32_t* shade, int n) {
                         gd::runs::add_disc(s, d, n, row, shade);
                       }, true});
  }
  kernels.push_back({"mirrored", [](Simd s, std::uint32_t* d, const std::uint32_t*, int n) {
                       gd::runs::mirror_tail(s, d, n, (n + 1) / 2);
                     }, false});
  const int lengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 23, 31, 37, 48};
  std::uint32_t seed = 1;
  for (const Kernel& k : kernels) {
    SCOPED_TRACE(k.what);
    for (int n : lengths)
      for (int offset = 0; offset < 4; ++offset) {  // rows start anywhere, not only on 16 bytes
        // 64 + 16: a disc's shades are read up to step 63 past the row's start.
        const std::vector<std::uint32_t> src = noise(80, ++seed, k.premultiplied_src), dst0 = noise(64, ++seed);
        std::vector<std::uint32_t> want = dst0;
        k.run(Simd::Plain, want.data() + offset, src.data() + offset, n);
        for (Simd s : wider_here()) {
          std::vector<std::uint32_t> got = dst0;
          k.run(s, got.data() + offset, src.data() + offset, n);
          ASSERT_EQ(got, want) << gd::simd_name(s) << " n " << n << " offset " << offset;
        }
      }
  }
}

// SDL's software renderer copying a picture of the same size onto the same pixels, and each of
// our widths, agree: added within 1 in every channel (ours reads the picture premultiplied),
// blended within 2 (SDL's blend blitter divides by 256 where ours divides by 255, rounded).
TEST(PixelRuns, CopiesMatchSdlsOwnCopy) {
  constexpr int kW = 29, kH = 3;
  struct Case {
    const char* what;
    SDL_BlendMode mode;
    Tint tint;
    int within;
  };
  const Case cases[] = {
      {"blended", SDL_BLENDMODE_BLEND, {}, 2},
      {"blended, tinted, faint", SDL_BLENDMODE_BLEND, {200, 90, 255, 77}, 2},
      {"added", SDL_BLENDMODE_ADD, {}, 1},
      {"added, tinted, faint", SDL_BLENDMODE_ADD, {255, 255, 0, 26}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> src = noise(kW * kH, 7), theirs = noise(kW * kH, 8);
    for (std::uint32_t& p : theirs) p |= 0xFF000000u;  // an opaque screen, as the game's
    const std::vector<std::uint32_t> screen = theirs;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(theirs.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(r, nullptr);
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
    ASSERT_NE(tex, nullptr);
    SDL_UpdateTexture(tex, nullptr, src.data(), kW * 4);
    SDL_SetTextureBlendMode(tex, c.mode);
    SDL_SetTextureColorMod(tex, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(tex, c.tint.a);
    SDL_RenderCopy(r, tex, nullptr, nullptr);
    SDL_RenderFlush(r);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);

    std::vector<std::uint32_t> pre(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
      const std::uint32_t p = src[i], a = p >> 24;
      pre[i] = gd::div255(((p >> 16) & 255) * a) << 16 | gd::div255(((p >> 8) & 255) * a) << 8 | gd::div255((p & 255) * a);
    }
    for (Simd simd : {Simd::Plain, Simd::Sse2, Simd::Avx2}) {
      if (gd::usable_simd(simd) != simd) continue;
      std::vector<std::uint32_t> ours = screen;
      for (int y = 0; y < kH; ++y) {
        const size_t at = static_cast<size_t>(y) * kW;
        if (c.mode == SDL_BLENDMODE_BLEND) gd::runs::blend(simd, ours.data() + at, src.data() + at, kW, c.tint);
        else gd::runs::add(simd, ours.data() + at, pre.data() + at, kW, RunFactors::of(c.tint));
      }
      for (size_t i = 0; i < ours.size(); ++i)
        for (int shift : {0, 8, 16})
          ASSERT_NEAR(channel(ours[i], shift), channel(theirs[i], shift), c.within)
              << gd::simd_name(simd) << " pixel " << i << " shift " << shift;
    }
  }
}

// An additive copy passes over the blocks of its picture that a faint tint leaves unchanged: at
// the factor where a block's brightest channel just rounds to nothing the screen is exactly as
// every pixel added one by one leaves it, and one step brighter the block's pixels add again.
TEST(PixelRuns, AnAdditiveCopyPassesOverOnlyWhatAddsNothing) {
  // 96 x 2, opaque (its premultiplied colour is its colour): the first 32 columns at most 9,
  // the next 32 at most 10, the rest climbing to 255. Once coloured, once grey (a grey picture
  // is added from one byte a pixel).
  for (const bool grey : {false, true}) {
    SCOPED_TRACE(grey ? "grey" : "coloured");
    constexpr int kW = 96, kH = 2;
    std::vector<unsigned char> rgba;
    std::vector<std::uint32_t> colour;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int v = x < 32 ? (x * 7 + y) % 10 : x < 64 ? (x % 3 == 0 ? 10 : x % 10) : (x - 64) * 8 + 7;
        const auto r = static_cast<unsigned char>(v), g = static_cast<unsigned char>(grey ? v : v / 2),
                   b = static_cast<unsigned char>(grey ? v : x < 64 ? 0 : 255 - v);
        rgba.insert(rgba.end(), {r, g, b, 255});
        colour.push_back(std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b);
      }
    const gd::SpriteLevel level(rgba.data(), kW, kH);
    // The opacities whose factor (255 * a / 255) puts the silent channel at 9 and 10: 10 * 25 * 257
    // is 64250 (adds nothing), 10 * 26 * 257 is 66820 (adds 1).
    EXPECT_EQ(gd::largest_silent_channel(25), 10);
    EXPECT_EQ(gd::largest_silent_channel(26), 9);
    EXPECT_EQ(gd::largest_silent_channel(255), 1);
    EXPECT_EQ(gd::largest_silent_channel(1), 255);
    struct Case {
      const char* what;
      Tint tint;
      int x;  // where the copy lands on a screen of kW + 8 columns
    };
    const Case cases[] = {
        {"the first two blocks silent", {255, 255, 255, 25}, 3},
        {"the first block silent, the second adds", {255, 255, 255, 26}, 3},
        {"tinted red: green and blue do not count", {255, 0, 0, 26}, 0},
        {"clipped at the left", {255, 255, 255, 25}, -40},
        {"nothing adds anything", {255, 255, 255, 0}, 0},
        {"the faintest factor", {1, 1, 1, 255}, 5},
        {"full", {}, 8},
    };
    constexpr int kScreenW = kW + 8;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::vector<std::uint32_t> screen0 = [] {
        std::vector<std::uint32_t> s = noise(kScreenW * kH, 3);
        for (std::uint32_t& p : s) p &= 0xFFF0F0F0u;  // room to add
        return s;
      }();
      std::vector<std::uint32_t> got = screen0, want = screen0;
      level.draw(gd::Target{got.data(), kScreenW, kScreenW, kH}, c.x, 0, c.tint, true);
      if (c.tint.a > 0)
        for (int y = 0; y < kH; ++y) {
          const int from = std::max(0, -c.x), to = std::min(kW, kScreenW - c.x);
          gd::runs::add(Simd::Plain, want.data() + y * kScreenW + c.x + from, colour.data() + y * kW + from, to - from,
                        RunFactors::of(c.tint));
        }
      EXPECT_EQ(got, want);
    }
    // The block just above the silent channel really adds (the case above is not vacuous).
    std::vector<std::uint32_t> dark(kW * kH, 0xFF000000u);
    level.draw(gd::Target{dark.data(), kW, kW, kH}, 0, 0, {255, 255, 255, 26}, true);
    EXPECT_EQ(dark[34], 0xFF000000u) << "column 34 is 4: it adds nothing";
    EXPECT_EQ(dark[36], grey ? 0xFF010101u : 0xFF010000u) << "column 36 is 10: it adds 1 to red";
    for (int x = 0; x < 32; ++x) EXPECT_EQ(dark[x], 0xFF000000u);
  }
}

// A level cuts its rows into long runs, short transparent gaps and short opaque stretches
// included: every copy of a picture full of holes and soft edges lands as each pixel copied
// on its own would, in every mode.
TEST(PixelRuns, ALevelFullOfHolesCopiesAsPixelByPixel) {
  constexpr int kW = 61, kH = 4, kScreenW = 70;
  std::mt19937 rng(11);
  std::vector<unsigned char> rgba;
  std::vector<std::uint32_t> straight, pre;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Stretches of each kind, from one pixel to twenty, row by row differently.
      const int kind = static_cast<int>((x / (1 + (x * 7 + y * 3) % 20) + y) % 3);
      const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : 1 + rng() % 254;
      const std::uint32_t r = rng() % 256, g = rng() % 256, b = rng() % 256;
      rgba.insert(rgba.end(), {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b),
                               static_cast<unsigned char>(a)});
      straight.push_back(a << 24 | r << 16 | g << 8 | b);
      pre.push_back(gd::div255(r * a) << 16 | gd::div255(g * a) << 8 | gd::div255(b * a));
    }
  const gd::SpriteLevel level(rgba.data(), kW, kH);
  struct Case {
    const char* what;
    gd::CopyMode mode;
    Tint tint;
  };
  const Case cases[] = {
      {"over", gd::CopyMode::Over, {}},
      {"over, tinted", gd::CopyMode::Over, {90, 255, 200, 140}},
      {"added", gd::CopyMode::Add, {}},
      {"added, faint", gd::CopyMode::Add, {255, 255, 255, 40}},
      {"subtracted", gd::CopyMode::Subtract, {255, 128, 0, 200}},
  };
  for (const Case& c : cases)
    for (int at : {0, 5, -7}) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(at);
      const std::vector<std::uint32_t> screen0 = noise(kScreenW * kH, 5);
      std::vector<std::uint32_t> got = screen0, want = screen0;
      level.draw_stretched(gd::Target{got.data(), kScreenW, kScreenW, kH}, at, 0, kW, kH, c.tint, c.mode);
      const int from = std::max(0, -at), to = std::min(kW, kScreenW - at);
      for (int y = 0; y < kH; ++y) {
        std::uint32_t* d = want.data() + y * kScreenW + at + from;
        const size_t s = static_cast<size_t>(y) * kW + from;
        switch (c.mode) {
          case gd::CopyMode::Over: gd::runs::blend(Simd::Plain, d, straight.data() + s, to - from, c.tint); break;
          case gd::CopyMode::Add: gd::runs::add(Simd::Plain, d, pre.data() + s, to - from, RunFactors::of(c.tint)); break;
          case gd::CopyMode::Subtract: gd::runs::subtract(Simd::Plain, d, pre.data() + s, to - from, RunFactors::of(c.tint)); break;
        }
      }
      EXPECT_EQ(got, want);
    }
}

// A shaded disc centred on a pixel's middle or edge shares its shades between the rows above
// and below its centre and between its left and right halves. Drawn on a screen that cuts it at
// the right and the bottom (so no row or half has its twin), it must show the same pixels.
TEST(PixelRuns, AnAddedDiscSharesOnlyExactlyEqualShades) {
  constexpr int kW = 64, kH = 48, kCutW = 40, kCutH = 30;
  for (const double cx : {32.0, 32.5, 31.7}) {
    for (const double cy : {24.0, 23.5, 24.2}) {
      SCOPED_TRACE(cx);
      SCOPED_TRACE(cy);
      const std::vector<std::uint32_t> screen0 = noise(kW * kH, 9);
      std::vector<std::uint32_t> whole = screen0, cut = screen0;
      gd::GradientDisc disc;
      const gd::FillColor inner{0, 0, 0, 255}, outer{255, 220, 0, 200};
      disc.draw(gd::Target{whole.data(), kW, kW, kH}, cx, cy, 20, inner, outer, gd::FillMode::Add);
      disc.draw(gd::Target{cut.data(), kW, kCutW, kCutH}, cx, cy, 20, inner, outer, gd::FillMode::Add);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const size_t i = static_cast<size_t>(y) * kW + x;
          if (x < kCutW && y < kCutH) ASSERT_EQ(cut[i], whole[i]) << x << "," << y;
          else ASSERT_EQ(cut[i], screen0[i]) << x << "," << y << " lies outside the cut screen";
        }
    }
  }
}

}  // namespace
