/*
 * Blends, adds, subtracts, multiplies and fills rows of 32-bit pixels, and turns rows of a disc
 * into distance steps or shades. The functions in runs are the way in: each lowers the asked width
 * to one that runs here, then lets the AVX2 loop take groups of eight, the SSE2 loop groups of
 * four from the rest, and a one-pixel function the remainder. Each wide loop returns how many
 * pixels it did, and that count moves the shared index i on. The forms have to round alike, so a
 * change to one formula must be made in the others too.
 */
#include "engine/gfx/pixel_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
// A fact of the build, so SSE2 needs no check at run time. The AVX2 block below requires it as
// well, because the AVX2 path hands its leftover pixels to the SSE2 loops.
#define YORVA_HAVE_SSE2 1
#include <emmintrin.h>
#endif
// AVX2 is built into every x86-64 build as functions of their own, and run only where the
// processor has it: the game still runs on any x86-64.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && defined(YORVA_HAVE_SSE2)
#define YORVA_HAVE_AVX2 1
#include <immintrin.h>
// Each function in the avx2 namespace needs this mark, helpers included: the compiler will not
// inline AVX2 intrinsics into a function built for a lesser target. The mark does not check the
// processor, so calls must stay behind a test for Simd::Avx2.
#define YORVA_AVX2 __attribute__((target("avx2")))
#endif

namespace engine::gfx_detail {

// These names are also the words best_simd compares YORVA_SIMD with, so renaming one changes what
// the variable accepts.
const char* simd_name(Simd s) {
  switch (s) {
    case Simd::Sse2: return "sse2";
    case Simd::Avx2: return "avx2";
    // Leaves the switch for the return below, which also covers a value outside the enum.
    case Simd::Plain: break;
  }
  return "plain";
}

namespace {

Simd widest_here() {
#if defined(YORVA_HAVE_AVX2)
  // Fills in the processor data that the next call reads. It matters if this runs before the
  // program's constructors have.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return Simd::Avx2;
#endif
#if defined(YORVA_HAVE_SSE2)
  return Simd::Sse2;
#else
  return Simd::Plain;
#endif
}

}  // namespace

// The enum's order, Plain < Sse2 < Avx2, serves as the order of widths here and in usable_simd, so
// a new width must be placed by its size.
Simd best_simd() {
  // Found once (before any drawing thread asks, the first copy being drawn on the main thread);
  // YORVA_SIMD=plain|sse2 narrows it, to compare the loops' speed.
  static const Simd best = [] {
    Simd s = widest_here();
    if (const char* want = std::getenv("YORVA_SIMD")) {
      // The variable can only lower the width: the test narrower < s rejects a wider or equal one,
      // and an unknown word or "avx2" matches nothing and leaves s as found.
      for (Simd narrower : {Simd::Plain, Simd::Sse2})
        if (std::strcmp(want, simd_name(narrower)) == 0 && narrower < s) s = narrower;
    }
    return s;
  }();
  return best;
}

// Compares with what the machine runs, not with best_simd, so YORVA_SIMD does not limit a width
// that a caller names outright.
Simd usable_simd(Simd want) {
  static const Simd here = widest_here();
  return want < here ? want : here;
}

namespace {

// ---- one pixel at a time (the ends of a row; the reference for the wider loops) ----------

inline std::uint32_t ch(std::uint32_t p, int shift) { return (p >> shift) & 255; }
// Each argument must be at most 255, or its high bits would spill into the channel above.
inline std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// Example: 0x80FF0000 over 0xFF0000FF, untinted, has sa = 128 and inv = 127. Alpha is 128 + 127 =
// 255, red 255 * 128 / 255 = 128, blue 255 * 127 / 255 = 127, giving 0xFF80007F. No clamp is
// needed, since the two weights sa and inv add up to 255.
inline std::uint32_t blend_px(std::uint32_t s, std::uint32_t d, Tint t, bool plain) {
  std::uint32_t sa = s >> 24, sr = ch(s, 16), sg = ch(s, 8), sb = s & 255;
  if (!plain) {
    sr = div255(sr * t.r), sg = div255(sg * t.g), sb = div255(sb * t.b);
    // The tinted opacity has to be ready before inv is taken, as it weighs both the picture and
    // the screen.
    sa = div255(sa * t.a);
  }
  const std::uint32_t inv = 255 - sa;
  return pack(sa + div255((d >> 24) * inv), div255(sr * sa + ch(d, 16) * inv), div255(sg * sa + ch(d, 8) * inv),
              div255(sb * sa + (d & 255) * inv));
}

// Multiplying by 257 and shifting by 16 stands in for a division by 255, and is exactly what the
// wide loops' high-half multiply gives. It rounds down: s = 255 with f = 255 gives 16711425 >> 16
// = 254. An exact division here would no longer match the wide loops.
inline std::uint32_t add_px(std::uint32_t s, std::uint32_t d, RunFactors f) {
  const std::uint32_t r = std::min(255u, ch(d, 16) + (ch(s, 16) * f.r * 257 >> 16));
  const std::uint32_t g = std::min(255u, ch(d, 8) + (ch(s, 8) * f.g * 257 >> 16));
  const std::uint32_t b = std::min(255u, (d & 255) + ((s & 255) * f.b * 257 >> 16));
  return (d & 0xFF000000u) | r << 16 | g << 8 | b;
}

// Example for one channel: s = 255 and f = 128 give a strength of 128, so a screen value of 200
// becomes 200 * 127 / 255 = 99.6, rounded to 100. The strength is rounded before it is used;
// folding both divisions into one would give other bytes than the wide loops.
inline std::uint32_t subtract_px(std::uint32_t s, std::uint32_t d, RunFactors f) {
  const std::uint32_t r = div255(ch(d, 16) * (255 - div255(ch(s, 16) * f.r)));
  const std::uint32_t g = div255(ch(d, 8) * (255 - div255(ch(s, 8) * f.g)));
  const std::uint32_t b = div255((d & 255) * (255 - div255((s & 255) * f.b)));
  return (d & 0xFF000000u) | r << 16 | g << 8 | b;
}

// Alpha takes the same path as the colours, because pre carries the opacity in its top byte. When
// no channel of pre exceeds that opacity the sum cannot pass 255; the clamp covers other values,
// as the saturating add does in the wide loops.
inline std::uint32_t fill_blend_px(std::uint32_t d, std::uint32_t pre, std::uint32_t inv) {
  auto c = [&](int shift) { return std::min(255u, div255(ch(d, shift) * inv) + ch(pre, shift)); };
  return pack(c(24), c(16), c(8), c(0));
}
// The top byte of pre is ignored and the screen's alpha is kept.
inline std::uint32_t fill_add_px(std::uint32_t d, std::uint32_t pre) {
  auto c = [&](int shift) { return std::min(255u, ch(d, shift) + ch(pre, shift)); };
  return pack(d >> 24, c(16), c(8), c(0));
}
// Example: x0 = 3, i = 0, dy2 = 16 and per_px = 2 give sqrt(25) * 2 = 10, so step 10, or 8 if top
// is 8.
inline int disc_step(const DiscRow& row, int i) {
  const float dx = row.x0 + static_cast<float>(i);
  const float d = std::sqrt(dx * dx + row.dy2) * row.per_px;
  // The comparison with top comes before the cast, since casting a float too large for an int is
  // undefined. A NaN fails both tests and gives 0.
  return d >= static_cast<float>(row.top) ? row.top : d > 0 ? static_cast<int>(d) : 0;
}

// The top byte of k is not used.
inline std::uint32_t fill_multiply_px(std::uint32_t d, std::uint32_t k) {
  auto c = [&](int shift) { return div255(ch(d, shift) * ch(k, shift)); };
  return pack(d >> 24, c(16), c(8), c(0));
}

// ---- four pixels at a time: 16-bit lanes B, G, R, A of two pixels per half ---------------

#if defined(YORVA_HAVE_SSE2)
namespace sse2 {

// The largest input, 65025, shows that nothing overflows: 65025 + 128 = 65153, whose high byte is
// 254, and 65153 + 254 = 65407 still fits 16 unsigned bits and shifts down to 255.
inline __m128i div255(__m128i x) {  // rounded x / 255 per lane, x up to 255 * 255
  const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
// Blue comes first because it is the lowest byte of a 0xAARRGGBB pixel in memory on x86, so these
// lanes line up with unpacked pixels. Values above 32767, such as 0xFFFF, turn negative as shorts
// but keep their bits.
inline __m128i lanes(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a) {
  return _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), static_cast<short>(a),
                        static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), static_cast<short>(a));
}
// The unaligned form is needed because a row may start at any pixel.
inline __m128i load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Handles two pixels widened to 16-bit lanes. Plain is a template parameter so that the tint test
// is settled at compile time, outside the loop.
template <bool Plain>
inline __m128i blend_half(__m128i s, __m128i d, __m128i tint) {
  // The tint scales the opacity lane too, so this must come before the opacity is copied out
  // below.
  if (!Plain) s = div255(_mm_mullo_epi16(s, tint));
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);  // each pixel's opacity
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
  // Colour times opacity; the opacity itself times 255 (so its lane is sa + da * inv / 255).
  const __m128i k = _mm_or_si128(_mm_and_si128(a, lanes(0xFFFF, 0xFFFF, 0xFFFF, 0)), lanes(0, 0, 0, 255));
  // For opacity 128 over 255 the alpha lane holds 128 * 255 + 255 * 127 = 65025, which gives 255.
  // The part sa * 255 divides evenly, so rounding the whole sum gives the same byte as blend_px,
  // which rounds only the screen's part. Each sum stays within 65025, the range div255 needs.
  return div255(_mm_add_epi16(_mm_mullo_epi16(s, k), _mm_mullo_epi16(d, inv)));
}

// Like the other wide loops, it stops when fewer than four pixels are left and returns the number
// done, so it never touches memory past dst + n or src + n.
template <bool Plain>
int blend(std::uint32_t* dst, const std::uint32_t* src, int n, Tint t) {
  const __m128i zero = _mm_setzero_si128(), tint = lanes(t.b, t.g, t.r, t.a);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = load(src + i), d = load(dst + i);
    // The low half widens pixels 0 and 1, the high half 2 and 3; the pack at the end puts them
    // back in that order.
    const __m128i lo = blend_half<Plain>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), tint);
    const __m128i hi = blend_half<Plain>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), tint);
    store(dst + i, _mm_packus_epi16(lo, hi));
  }
  return i;
}

// The largest factor gives 255 * 257 = 65535, which just fits a lane. The alpha lane of k is 0, so
// whatever src has in its top byte adds nothing and the screen's alpha stays.
int add(std::uint32_t* dst, const std::uint32_t* src, int n, RunFactors f) {
  // Channels scaled by f * 257 / 65536 (f / 255), packed back and added with saturation.
  const __m128i zero = _mm_setzero_si128(), k = lanes(f.b * 257, f.g * 257, f.r * 257, 0);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = load(src + i);
    const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(s, zero), k);
    const __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(s, zero), k);
    store(dst + i, _mm_adds_epu8(load(dst + i), _mm_packus_epi16(lo, hi)));
  }
  return i;
}

// Spreads each grey byte over the three colour channels, then goes on exactly as add does.
int add_grey(std::uint32_t* dst, const std::uint8_t* src, int n, RunFactors f) {
  const __m128i zero = _mm_setzero_si128(), k = lanes(f.b * 257, f.g * 257, f.r * 257, 0);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    int four;
    // Reads just four bytes, at any alignment, so the end of src is not overrun.
    std::memcpy(&four, src + i, 4);
    __m128i g = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);  // one per pixel
    g = _mm_or_si128(g, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(g, 16)));        // 0x00gggggg
    const __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(g, zero), k);
    const __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(g, zero), k);
    store(dst + i, _mm_adds_epu8(load(dst + i), _mm_packus_epi16(lo, hi)));
  }
  return i;
}

// The alpha lane of k is 0, so its strength is 0 and the screen's alpha is multiplied by 255 over
// 255, which leaves it as it was.
int subtract(std::uint32_t* dst, const std::uint32_t* src, int n, RunFactors f) {
  // The strength s * f / 255, then the screen times 255 - strength, over 255 (both rounded).
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), k = lanes(f.b, f.g, f.r, 0);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = load(src + i), d = load(dst + i);
    const __m128i klo = _mm_sub_epi16(c255, div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), k)));
    const __m128i khi = _mm_sub_epi16(c255, div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), k)));
    const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), klo));
    const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), khi));
    store(dst + i, _mm_packus_epi16(lo, hi));
  }
  return i;
}

// Every channel of four pixels times the matching lane of k (0..255), over 255.
inline __m128i scale(__m128i px, __m128i k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), k));
  const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), k));
  return _mm_packus_epi16(lo, hi);
}

// inv fills every lane, alpha included, as in fill_blend_px.
int fill_blend(std::uint32_t* dst, int n, std::uint32_t pre, std::uint32_t inv) {
  const __m128i add = _mm_set1_epi32(static_cast<int>(pre)), k = _mm_set1_epi16(static_cast<short>(inv));
  int i = 0;
  for (; i + 4 <= n; i += 4) store(dst + i, _mm_adds_epu8(scale(load(dst + i), k), add));
  return i;
}
int fill_solid(std::uint32_t* dst, int n, std::uint32_t c) {
  const __m128i v = _mm_set1_epi32(static_cast<int>(c));
  int i = 0;
  for (; i + 4 <= n; i += 4) store(dst + i, v);
  return i;
}
int fill_add(std::uint32_t* dst, int n, std::uint32_t pre) {
  // Clearing the top byte keeps the screen's alpha, which the byte-wise add would otherwise raise.
  const __m128i add = _mm_set1_epi32(static_cast<int>(pre & 0x00FFFFFFu));
  int i = 0;
  for (; i + 4 <= n; i += 4) store(dst + i, _mm_adds_epu8(load(dst + i), add));
  return i;
}
// The top byte of c is dropped in favour of 255.
int fill_multiply(std::uint32_t* dst, int n, std::uint32_t c) {
  const __m128i k = lanes(c & 255, ch(c, 8), ch(c, 16), 255);  // the screen's alpha times 255: kept
  int i = 0;
  for (; i + 4 <= n; i += 4) store(dst + i, scale(load(dst + i), k));
  return i;
}
int fill_and(std::uint32_t* dst, int n, std::uint32_t mask) {
  const __m128i m = _mm_set1_epi32(static_cast<int>(mask));
  int i = 0;
  for (; i + 4 <= n; i += 4) store(dst + i, _mm_and_si128(load(dst + i), m));
  return i;
}
// Four steps of a disc's row from pixel i on (`at` holds i .. i + 3), as disc_step.
inline __m128i disc_steps4(__m128 at, __m128 x0, __m128 dy2, __m128 k, __m128 top) {
  const __m128 dx = _mm_add_ps(x0, at);
  __m128 d = _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dy2)), k);
  // The order of the operands matters: min and max return their second one when either is a NaN. A
  // NaN in d therefore passes the min and becomes 0 in the max, the same as disc_step.
  d = _mm_max_ps(_mm_min_ps(top, d), _mm_setzero_ps());  // held before the cut to int: no overflow
  // The cut is towards zero, which is rounding down here since d is not negative.
  return _mm_cvttps_epi32(d);
}
// Takes the row's own pointer and a start index, not an advanced pointer, because the distance
// depends on the pixel's place in the row. With first = 8 and n = 14 it does pixels 8 to 11 and
// returns 4, the count done and not the index reached.
int disc_steps(int* steps, int first, int n, const DiscRow& row) {
  const __m128 x0 = _mm_set1_ps(row.x0), dy2 = _mm_set1_ps(row.dy2), k = _mm_set1_ps(row.per_px),
               top = _mm_set1_ps(static_cast<float>(row.top)), four = _mm_set1_ps(4);
  const float f = static_cast<float>(first);
  __m128 at = _mm_setr_ps(f, f + 1, f + 2, f + 3);
  int i = first;
  // Whole numbers up to 2^24 are exact in a float, so adding 4 over and over gathers no error and
  // `at` equals the converted index that disc_step uses.
  for (; i + 4 <= n; i += 4, at = _mm_add_ps(at, four))
    _mm_storeu_si128(reinterpret_cast<__m128i*>(steps + i), disc_steps4(at, x0, dy2, k, top));
  return i - first;
}
// Steps run from 0 to row.top inclusive, so shade needs top + 1 entries.
int add_disc(std::uint32_t* dst, int first, int n, const DiscRow& row, const std::uint32_t* shade) {
  const __m128 x0 = _mm_set1_ps(row.x0), dy2 = _mm_set1_ps(row.dy2), k = _mm_set1_ps(row.per_px),
               top = _mm_set1_ps(static_cast<float>(row.top)), four = _mm_set1_ps(4);
  const float f = static_cast<float>(first);
  __m128 at = _mm_setr_ps(f, f + 1, f + 2, f + 3);
  // The aligned store below requires 16-byte alignment. SSE2 has no table lookup, so the steps go
  // through memory and are looked up one by one.
  alignas(16) int s[4];
  int i = first;
  for (; i + 4 <= n; i += 4, at = _mm_add_ps(at, four)) {
    _mm_store_si128(reinterpret_cast<__m128i*>(s), disc_steps4(at, x0, dy2, k, top));
    const __m128i add = _mm_setr_epi32(static_cast<int>(shade[s[0]]), static_cast<int>(shade[s[1]]),
                                       static_cast<int>(shade[s[2]]), static_cast<int>(shade[s[3]]));
    // All four bytes are added with no mask, so the screen's alpha stays only because shade's top
    // byte is 0.
    store(dst + i, _mm_adds_epu8(load(dst + i), add));
  }
  return i - first;
}
// Unlike add_disc, this overwrites out with the whole shade, top byte included, and never reads
// what was there.
int disc_shades(std::uint32_t* out, int first, int n, const DiscRow& row, const std::uint32_t* shade) {
  const __m128 x0 = _mm_set1_ps(row.x0), dy2 = _mm_set1_ps(row.dy2), k = _mm_set1_ps(row.per_px),
               top = _mm_set1_ps(static_cast<float>(row.top)), four = _mm_set1_ps(4);
  const float f = static_cast<float>(first);
  __m128 at = _mm_setr_ps(f, f + 1, f + 2, f + 3);
  alignas(16) int s[4];
  int i = first;
  for (; i + 4 <= n; i += 4, at = _mm_add_ps(at, four)) {
    _mm_store_si128(reinterpret_cast<__m128i*>(s), disc_steps4(at, x0, dy2, k, top));
    out[i] = shade[s[0]], out[i + 1] = shade[s[1]], out[i + 2] = shade[s[2]], out[i + 3] = shade[s[3]];
  }
  return i - first;
}
// src may hold anything in its top byte, so that byte is masked off to keep dst's alpha.
int add_pixels(std::uint32_t* dst, const std::uint32_t* src, int n) {
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 4 <= n; i += 4) store(dst + i, _mm_adds_epu8(load(dst + i), _mm_and_si128(load(src + i), rgb)));
  return i;
}

}  // namespace sse2
#endif

// ---- eight pixels at a time: the same lanes in each 128-bit half --------------------------

#if defined(YORVA_HAVE_AVX2)
namespace avx2 {

YORVA_AVX2 inline __m256i div255(__m256i x) {
  const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
// The pattern is repeated in both 128-bit halves because the unpack and pack instructions work
// within each half.
YORVA_AVX2 inline __m256i lanes(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a) {
  const short B = static_cast<short>(b), G = static_cast<short>(g), R = static_cast<short>(r), A = static_cast<short>(a);
  return _mm256_setr_epi16(B, G, R, A, B, G, R, A, B, G, R, A, B, G, R, A);
}
YORVA_AVX2 inline __m256i load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
YORVA_AVX2 inline void store(std::uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// rgb and a255 are handed in so that blend builds them once, before its loop. The arithmetic is
// that of the SSE2 form and has to stay so.
template <bool Plain>
YORVA_AVX2 inline __m256i blend_half(__m256i s, __m256i d, __m256i tint, __m256i rgb, __m256i a255) {
  if (!Plain) s = div255(_mm256_mullo_epi16(s, tint));
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  const __m256i k = _mm256_or_si256(_mm256_and_si256(a, rgb), a255);
  return div255(_mm256_add_epi16(_mm256_mullo_epi16(s, k), _mm256_mullo_epi16(d, inv)));
}

template <bool Plain>
YORVA_AVX2 int blend(std::uint32_t* dst, const std::uint32_t* src, int n, Tint t) {
  const __m256i zero = _mm256_setzero_si256(), tint = lanes(t.b, t.g, t.r, t.a);
  const __m256i rgb = lanes(0xFFFF, 0xFFFF, 0xFFFF, 0), a255 = lanes(0, 0, 0, 255);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = load(src + i), d = load(dst + i);
    // Here the low unpack takes pixels 0, 1, 4 and 5 and the high one 2, 3, 6 and 7. The pack also
    // works per half and undoes this, so no reordering step is needed.
    const __m256i lo = blend_half<Plain>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), tint, rgb, a255);
    const __m256i hi = blend_half<Plain>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), tint, rgb, a255);
    store(dst + i, _mm256_packus_epi16(lo, hi));
  }
  return i;
}

YORVA_AVX2 int add(std::uint32_t* dst, const std::uint32_t* src, int n, RunFactors f) {
  const __m256i zero = _mm256_setzero_si256(), k = lanes(f.b * 257, f.g * 257, f.r * 257, 0);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = load(src + i);
    const __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(s, zero), k);
    const __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(s, zero), k);
    store(dst + i, _mm256_adds_epu8(load(dst + i), _mm256_packus_epi16(lo, hi)));
  }
  return i;
}

YORVA_AVX2 int add_grey(std::uint32_t* dst, const std::uint8_t* src, int n, RunFactors f) {
  const __m256i zero = _mm256_setzero_si256(), k = lanes(f.b * 257, f.g * 257, f.r * 257, 0);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    // Loads exactly eight bytes and widens each to a 32-bit pixel, already in order across both
    // halves. The next line copies it into green and red: 0x40 becomes 0x00404040.
    __m256i g = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i)));
    g = _mm256_or_si256(g, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(g, 16)));
    const __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(g, zero), k);
    const __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(g, zero), k);
    store(dst + i, _mm256_adds_epu8(load(dst + i), _mm256_packus_epi16(lo, hi)));
  }
  return i;
}

// Keeps both roundings of subtract_px, in the same order.
YORVA_AVX2 int subtract(std::uint32_t* dst, const std::uint32_t* src, int n, RunFactors f) {
  const __m256i zero = _mm256_setzero_si256(), c255 = _mm256_set1_epi16(255), k = lanes(f.b, f.g, f.r, 0);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = load(src + i), d = load(dst + i);
    const __m256i klo = _mm256_sub_epi16(c255, div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), k)));
    const __m256i khi = _mm256_sub_epi16(c255, div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), k)));
    const __m256i lo = div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), klo));
    const __m256i hi = div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), khi));
    store(dst + i, _mm256_packus_epi16(lo, hi));
  }
  return i;
}

YORVA_AVX2 inline __m256i scale(__m256i px, __m256i k) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lo = div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(px, zero), k));
  const __m256i hi = div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(px, zero), k));
  return _mm256_packus_epi16(lo, hi);
}

YORVA_AVX2 int fill_blend(std::uint32_t* dst, int n, std::uint32_t pre, std::uint32_t inv) {
  const __m256i add = _mm256_set1_epi32(static_cast<int>(pre)), k = _mm256_set1_epi16(static_cast<short>(inv));
  int i = 0;
  for (; i + 8 <= n; i += 8) store(dst + i, _mm256_adds_epu8(scale(load(dst + i), k), add));
  return i;
}
YORVA_AVX2 int fill_solid(std::uint32_t* dst, int n, std::uint32_t c) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(c));
  int i = 0;
  for (; i + 8 <= n; i += 8) store(dst + i, v);
  return i;
}
YORVA_AVX2 int fill_add(std::uint32_t* dst, int n, std::uint32_t pre) {
  // Drops the top byte, as the SSE2 form does, so alpha stays.
  const __m256i add = _mm256_set1_epi32(static_cast<int>(pre & 0x00FFFFFFu));
  int i = 0;
  for (; i + 8 <= n; i += 8) store(dst + i, _mm256_adds_epu8(load(dst + i), add));
  return i;
}
YORVA_AVX2 int fill_multiply(std::uint32_t* dst, int n, std::uint32_t c) {
  const __m256i k = lanes(c & 255, ch(c, 8), ch(c, 16), 255);
  int i = 0;
  for (; i + 8 <= n; i += 8) store(dst + i, scale(load(dst + i), k));
  return i;
}
YORVA_AVX2 int fill_and(std::uint32_t* dst, int n, std::uint32_t mask) {
  const __m256i m = _mm256_set1_epi32(static_cast<int>(mask));
  int i = 0;
  for (; i + 8 <= n; i += 8) store(dst + i, _mm256_and_si256(load(dst + i), m));
  return i;
}
YORVA_AVX2 inline __m256i disc_steps8(__m256 at, __m256 x0, __m256 dy2, __m256 k, __m256 top) {
  const __m256 dx = _mm256_add_ps(x0, at);
  __m256 d = _mm256_mul_ps(_mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), dy2)), k);
  // The operand order sends a NaN to 0, as in disc_steps4.
  d = _mm256_max_ps(_mm256_min_ps(top, d), _mm256_setzero_ps());
  return _mm256_cvttps_epi32(d);
}
// Has no start index, since this form runs first and so begins at pixel 0; the SSE2 form goes on
// from where it stops.
YORVA_AVX2 int disc_steps(int* steps, int n, const DiscRow& row) {
  const __m256 x0 = _mm256_set1_ps(row.x0), dy2 = _mm256_set1_ps(row.dy2), k = _mm256_set1_ps(row.per_px),
               top = _mm256_set1_ps(static_cast<float>(row.top)), eight = _mm256_set1_ps(8);
  __m256 at = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  int i = 0;
  for (; i + 8 <= n; i += 8, at = _mm256_add_ps(at, eight))
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(steps + i), disc_steps8(at, x0, dy2, k, top));
  return i;
}
YORVA_AVX2 int add_disc(std::uint32_t* dst, int n, const DiscRow& row, const std::uint32_t* shade) {
  const __m256 x0 = _mm256_set1_ps(row.x0), dy2 = _mm256_set1_ps(row.dy2), k = _mm256_set1_ps(row.per_px),
               top = _mm256_set1_ps(static_cast<float>(row.top)), eight = _mm256_set1_ps(8);
  __m256 at = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  int i = 0;
  for (; i + 8 <= n; i += 8, at = _mm256_add_ps(at, eight)) {
    // The last argument is the entry size in bytes. The gather does no bounds check, so it relies
    // on the steps being held within the table.
    const __m256i add = _mm256_i32gather_epi32(reinterpret_cast<const int*>(shade), disc_steps8(at, x0, dy2, k, top), 4);
    store(dst + i, _mm256_adds_epu8(load(dst + i), add));
  }
  return i;
}
YORVA_AVX2 int disc_shades(std::uint32_t* out, int n, const DiscRow& row, const std::uint32_t* shade) {
  const __m256 x0 = _mm256_set1_ps(row.x0), dy2 = _mm256_set1_ps(row.dy2), k = _mm256_set1_ps(row.per_px),
               top = _mm256_set1_ps(static_cast<float>(row.top)), eight = _mm256_set1_ps(8);
  __m256 at = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  int i = 0;
  for (; i + 8 <= n; i += 8, at = _mm256_add_ps(at, eight))
    store(out + i, _mm256_i32gather_epi32(reinterpret_cast<const int*>(shade), disc_steps8(at, x0, dy2, k, top), 4));
  return i;
}
YORVA_AVX2 int add_pixels(std::uint32_t* dst, const std::uint32_t* src, int n) {
  const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
  int i = 0;
  for (; i + 8 <= n; i += 8) store(dst + i, _mm256_adds_epu8(load(dst + i), _mm256_and_si256(load(src + i), rgb)));
  return i;
}

}  // namespace avx2
#endif

}  // namespace

namespace runs {

// Each loop: the widest form takes what it can, a narrower one what it leaves of four or more,
// and the ends go one pixel at a time. Every form computes every pixel alike.
#if defined(YORVA_HAVE_AVX2)
#define YORVA_WIDE(simd, call_avx2, call_sse2) \
  do {                                         \
    if ((simd) == Simd::Avx2) i += call_avx2;  \
    if ((simd) != Simd::Plain) i += call_sse2; \
  } while (0)
#elif defined(YORVA_HAVE_SSE2)
// Without AVX2 the call_avx2 text is dropped before compilation, so the avx2 names it mentions
// need not exist.
#define YORVA_WIDE(simd, call_avx2, call_sse2) \
  do {                                         \
    if ((simd) != Simd::Plain) i += call_sse2; \
  } while (0)
#else
// With neither width built, both calls vanish and i stays 0, leaving the whole row to the
// one-pixel loop. The cast only marks simd as used.
#define YORVA_WIDE(simd, call_avx2, call_sse2) \
  do {                                         \
    (void)(simd);                              \
  } while (0)
#endif

// Example: 15 pixels on AVX2 go as 8, then 4, then 3 one at a time. The macro adds to the local i,
// so that name is part of its use; the AVX2 call gets dst itself as i is still 0, while the SSE2
// arguments are evaluated after i has moved on.
void blend(Simd simd, std::uint32_t* dst, const std::uint32_t* src, int n, Tint tint) {
  simd = usable_simd(simd);
  const bool plain = tint.plain();
  int i = 0;
  // The macro's do/while wrapper makes it a single statement, which lets it stand in this if/else
  // without braces.
  if (plain)
    YORVA_WIDE(simd, avx2::blend<true>(dst, src, n, tint), sse2::blend<true>(dst + i, src + i, n - i, tint));
  else
    YORVA_WIDE(simd, avx2::blend<false>(dst, src, n, tint), sse2::blend<false>(dst + i, src + i, n - i, tint));
  for (; i < n; ++i) dst[i] = blend_px(src[i], dst[i], tint, plain);
}

void add(Simd simd, std::uint32_t* dst, const std::uint32_t* src, int n, RunFactors f) {
  simd = usable_simd(simd);
  int i = 0;
  YORVA_WIDE(simd, avx2::add(dst, src, n, f), sse2::add(dst + i, src + i, n - i, f));
  for (; i < n; ++i) dst[i] = add_px(src[i], dst[i], f);
}

void add_grey(Simd simd, std::uint32_t* dst, const std::uint8_t* src, int n, RunFactors f) {
  simd = usable_simd(simd);
  int i = 0;
  YORVA_WIDE(simd, avx2::add_grey(dst, src, n, f), sse2::add_grey(dst + i, src + i, n - i, f));
  // The multiplication repeats the byte in all three colour channels, 0x40 becoming 0x404040, so
  // grey pixels share add_px with coloured ones.
  for (; i < n; ++i) dst[i] = add_px(src[i] * 0x010101u, dst[i], f);
}

void subtract(Simd simd, std::uint32_t* dst, const std::uint32_t* src, int n, RunFactors f) {
  simd = usable_simd(simd);
  int i = 0;
  YORVA_WIDE(simd, avx2::subtract(dst, src, n, f), sse2::subtract(dst + i, src + i, n - i, f));
  for (; i < n; ++i) dst[i] = subtract_px(src[i], dst[i], f);
}

void fill_blend(Simd simd, std::uint32_t* dst, int n, std::uint32_t pre, std::uint32_t inv) {
  simd = usable_simd(simd);
  int i = 0;
  // With inv at 0 the screen's share is zero, so the general loop would also end at pre. Storing
  // it directly saves reading dst.
  if (inv == 0) {  // opaque: the colour itself
    YORVA_WIDE(simd, avx2::fill_solid(dst, n, pre), sse2::fill_solid(dst + i, n - i, pre));
    std::fill(dst + i, dst + n, pre);
    return;
  }
  YORVA_WIDE(simd, avx2::fill_blend(dst, n, pre, inv), sse2::fill_blend(dst + i, n - i, pre, inv));
  for (; i < n; ++i) dst[i] = fill_blend_px(dst[i], pre, inv);
}

void fill_add(Simd simd, std::uint32_t* dst, int n, std::uint32_t pre) {
  simd = usable_simd(simd);
  int i = 0;
  YORVA_WIDE(simd, avx2::fill_add(dst, n, pre), sse2::fill_add(dst + i, n - i, pre));
  // Every form ignores pre's top byte, so callers need not clear it.
  for (; i < n; ++i) dst[i] = fill_add_px(dst[i], pre);
}

void fill_multiply(Simd simd, std::uint32_t* dst, int n, std::uint32_t c) {
  simd = usable_simd(simd);
  int i = 0;
  YORVA_WIDE(simd, avx2::fill_multiply(dst, n, c), sse2::fill_multiply(dst + i, n - i, c));
  for (; i < n; ++i) dst[i] = fill_multiply_px(dst[i], c);
}

// Unlike fill_multiply, nothing here protects the alpha: the mask needs 0xFF in its top byte for
// dst's alpha to stay.
void fill_and(Simd simd, std::uint32_t* dst, int n, std::uint32_t mask) {
  simd = usable_simd(simd);
  int i = 0;
  YORVA_WIDE(simd, avx2::fill_and(dst, n, mask), sse2::fill_and(dst + i, n - i, mask));
  for (; i < n; ++i) dst[i] &= mask;
}

// Every width takes pixel i's offset as x0 + i, rounded once (i itself is exact as a float).
void disc_steps(Simd simd, int* steps, int n, DiscRow row) {
  simd = usable_simd(simd);
  int i = 0;
  // The SSE2 call gets the unshifted pointer along with i and n, because steps are reckoned from
  // the start of the row.
  YORVA_WIDE(simd, avx2::disc_steps(steps, n, row), sse2::disc_steps(steps, i, n, row));
  for (; i < n; ++i) steps[i] = disc_step(row, i);
}

void add_disc(Simd simd, std::uint32_t* dst, int n, DiscRow row, const std::uint32_t* shade) {
  simd = usable_simd(simd);
  int i = 0;
  YORVA_WIDE(simd, avx2::add_disc(dst, n, row, shade), sse2::add_disc(dst, i, n, row, shade));
  // This one-pixel end keeps dst's alpha whatever the shade's top byte is, while the wide loops
  // add that byte. The results agree only when it is 0.
  for (; i < n; ++i) dst[i] = fill_add_px(dst[i], shade[disc_step(row, i)]);
}

void disc_shades(Simd simd, std::uint32_t* out, int n, DiscRow row, const std::uint32_t* shade) {
  simd = usable_simd(simd);
  int i = 0;
  YORVA_WIDE(simd, avx2::disc_shades(out, n, row, shade), sse2::disc_shades(out, i, n, row, shade));
  // shade is indexed without a check, so it must cover steps 0 to row.top.
  for (; i < n; ++i) out[i] = shade[disc_step(row, i)];
}

void add_pixels(Simd simd, std::uint32_t* dst, const std::uint32_t* src, int n) {
  simd = usable_simd(simd);
  int i = 0;
  YORVA_WIDE(simd, avx2::add_pixels(dst, src, n), sse2::add_pixels(dst + i, src + i, n - i));
  for (; i < n; ++i) dst[i] = fill_add_px(dst[i], src[i] & 0x00FFFFFFu);
}

#undef YORVA_WIDE

}  // namespace runs

}  // namespace engine::gfx_detail
