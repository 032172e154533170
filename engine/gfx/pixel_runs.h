#pragma once
// The inner loops of the software renderer's hand-made copies and fills, one row of pixels at a
// time. Each comes plain, four pixels at a time (SSE2) and eight at a time (AVX2), and all
// three give the same bytes. The widest this machine runs is found once (best_simd); a wider one
// asked for on a machine without it runs the widest there is. Nothing here keeps state between
// calls: any number of threads may run them at once on different pixels.
#include <cstdint>

#include "engine/gfx/sprite_levels.h"

namespace engine::gfx_detail {

enum class Simd : std::uint8_t { Plain, Sse2, Avx2 };
const char* simd_name(Simd s);
// The widest this build and this machine run (AVX2 only where the processor says it has it).
Simd best_simd();
// `want`, or the widest below it that runs here.
Simd usable_simd(Simd want);

// Per channel, what an additive or subtractive copy multiplies the picture by: the tint's
// colour times its opacity, over 255.
struct RunFactors {
  std::uint32_t r = 0, g = 0, b = 0;
  static RunFactors of(Tint t) {
    return {div255(std::uint32_t{t.r} * t.a), div255(std::uint32_t{t.g} * t.a), div255(std::uint32_t{t.b} * t.a)};
  }
  std::uint32_t largest() const { return r > g ? (r > b ? r : b) : (g > b ? g : b); }
};

// What an additive copy adds for a picture channel s: s * f * 257 >> 16 (f / 255, rounded
// down). The largest s that adds nothing at factor f, -1 when every s adds something.
inline int largest_silent_channel(std::uint32_t f) {
  if (f == 0) return 255;
  const std::uint32_t s = 65535 / (f * 257);  // s * f * 257 < 65536
  return s > 255 ? 255 : static_cast<int>(s);
}

// One row of a shaded disc: pixel i's step is its distance from the centre,
// sqrt((x0 + i)^2 + dy2), times per_px, rounded down and held within [0, top].
struct DiscRow {
  float x0 = 0, dy2 = 0, per_px = 0;
  int top = 0;
};

namespace runs {

// src (0xAARRGGBB, straight alpha) times the tint, blended over dst as SDL's blend mode.
void blend(Simd simd, std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint);
// dst plus src (0x00RRGGBB, premultiplied) times f per channel, held at 255; dst's alpha stays.
void add(Simd simd, std::uint32_t* dst, const std::uint32_t* src, int n, RunFactors f);
// As add, for a grey picture: src holds each pixel's one channel (its colour that byte thrice).
void add_grey(Simd simd, std::uint32_t* dst, const std::uint8_t* src, int n, RunFactors f);
// dst times one minus src (premultiplied) times f per channel, both steps rounded; dst's alpha stays.
void subtract(Simd simd, std::uint32_t* dst, const std::uint32_t* src, int n, RunFactors f);

// One colour over n pixels. `pre` is the colour times its opacity with the opacity in the top
// byte, `inv` 255 minus the opacity.
void fill_blend(Simd simd, std::uint32_t* dst, int n, std::uint32_t pre, std::uint32_t inv);
// dst plus `pre` (0x00RRGGBB) per channel, held at 255.
void fill_add(Simd simd, std::uint32_t* dst, int n, std::uint32_t pre);
// dst's colour times `c` (0x..RRGGBB) per channel over 255; dst's alpha stays.
void fill_multiply(Simd simd, std::uint32_t* dst, int n, std::uint32_t c);
// dst & mask: a multiplication whose every channel is 0 or 255.
void fill_and(Simd simd, std::uint32_t* dst, int n, std::uint32_t mask);
void disc_steps(Simd simd, int* steps, int n, DiscRow row);
// dst plus shade[step] per channel, held at 255; dst's alpha stays (shade's top byte is 0).
void add_disc(Simd simd, std::uint32_t* dst, int n, DiscRow row, const std::uint32_t* shade);
// out[i] = shade[step of pixel i].
void disc_shades(Simd simd, std::uint32_t* out, int n, DiscRow row, const std::uint32_t* shade);
// out[i] = out[n - 1 - i] for i in [from, n), from at least half of n: a row's right half made
// the mirror of its left.
void mirror_tail(Simd simd, std::uint32_t* out, int n, int from);
// dst plus src per colour channel, held at 255; dst's alpha stays.
void add_pixels(Simd simd, std::uint32_t* dst, const std::uint32_t* src, int n);

}  // namespace runs

}  // namespace engine::gfx_detail
