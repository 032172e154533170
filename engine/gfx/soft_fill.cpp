#include "engine/gfx/soft_fill.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/clip.h"
#include "engine/gfx/pixel_runs.h"

namespace engine::gfx_detail {

namespace {

inline std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

inline std::uint32_t blend_one(std::uint32_t d, std::uint32_t pre, std::uint32_t inv) {
  auto ch = [&](int shift) { return std::min(255u, div255(((d >> shift) & 255) * inv) + ((pre >> shift) & 255)); };
  return pack(ch(24), ch(16), ch(8), ch(0));
}
inline std::uint32_t multiply_one(std::uint32_t d, std::uint32_t c) {
  auto ch = [&](int shift) { return div255(((d >> shift) & 255) * ((c >> shift) & 255)); };
  return pack(d >> 24, ch(16), ch(8), ch(0));
}

// A multiplication whose every channel is 0 or 255 keeps or clears whole channels: a mask.
bool is_mask(std::uint32_t c) {
  for (int shift : {0, 8, 16})
    if (const std::uint32_t v = (c >> shift) & 255; v != 0 && v != 255) return false;
  return true;
}

// A row of n pixels of one colour in one mode. `pre` is the colour times its opacity (with the
// opacity in the top byte for Blend), `c` the colour for Multiply.
void fill_row(std::uint32_t* dst, int n, std::uint32_t pre, std::uint32_t inv, FillMode mode) {
  const Simd simd = best_simd();
  switch (mode) {
    case FillMode::Blend: runs::fill_blend(simd, dst, n, pre, inv); break;
    case FillMode::Add: runs::fill_add(simd, dst, n, pre); break;
    case FillMode::Multiply:
      if (is_mask(pre)) runs::fill_and(simd, dst, n, 0xFF000000u | (pre & 0x00FFFFFFu));
      else runs::fill_multiply(simd, dst, n, pre);
      break;
  }
}

// What fill_row takes for a colour in a mode.
std::uint32_t prepared(FillColor c, FillMode mode, std::uint32_t& inv) {
  inv = 255 - c.a;
  switch (mode) {
    case FillMode::Blend: return pack(c.a, div255(c.r * c.a), div255(c.g * c.a), div255(c.b * c.a));
    case FillMode::Add: return pack(0, div255(c.r * c.a), div255(c.g * c.a), div255(c.b * c.a));
    case FillMode::Multiply: break;
  }
  return pack(255, c.r, c.g, c.b);
}

// Nothing changes: an invisible blend or addition, a multiplication by white.
bool changes_nothing(FillColor c, FillMode mode) {
  if (mode == FillMode::Multiply) return (c.r & c.g & c.b) == 255;
  return c.a == 0 || (mode == FillMode::Add && (c.r | c.g | c.b) == 0);
}

}  // namespace

void fill_box(const Target& t, int x, int y, int w, int h, FillColor c, FillMode mode) {
  if (!t.pixels || changes_nothing(c, mode)) return;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = static_cast<int>(std::min<long>(t.width, static_cast<long>(x) + w));
  const int y1 = static_cast<int>(std::min<long>(t.height, static_cast<long>(y) + h));
  if (x0 >= x1 || y0 >= y1) return;
  std::uint32_t inv = 0;
  const std::uint32_t pre = prepared(c, mode, inv);
  for (int row = y0; row < y1; ++row) fill_row(t.pixels + static_cast<size_t>(row) * t.pitch + x0, x1 - x0, pre, inv, mode);
}

void fill_spans(const Target& t, const Span* spans, size_t count, FillColor c, FillMode mode) {
  if (!t.pixels || changes_nothing(c, mode)) return;
  std::uint32_t inv = 0;
  const std::uint32_t pre = prepared(c, mode, inv);
  for (size_t i = 0; i < count; ++i) {
    const Span& s = spans[i];
    if (s.y < 0 || s.y >= t.height) continue;
    const int x0 = std::max(0, s.x), x1 = std::min(t.width, s.x + s.w);
    if (x0 < x1) fill_row(t.pixels + static_cast<size_t>(s.y) * t.pitch + x0, x1 - x0, pre, inv, mode);
  }
}

void GradientDisc::draw(const Target& t, double cx, double cy, double r, FillColor inner, FillColor outer,
                        FillMode mode) {
  if (!t.pixels || !(r > 0) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return;
  if (changes_nothing(inner, mode) && changes_nothing(outer, mode) &&
      (mode != FillMode::Add || (inner.a == 0 && outer.a == 0) || ((inner.r | inner.g | inner.b | outer.r | outer.g | outer.b) == 0)))
    return;
  // Only the target's rows and columns are visited, however large the disc.
  const int y0 = held_int(std::ceil(cy - r - 0.5), 0, t.height);
  const int y1 = held_int(std::floor(cy + r - 0.5), -1, t.height - 1);
  if (y0 > y1 || cx + r < 0 || cx - r > t.width) return;

  // The shades, centre to rim: each a mix of the two colours, made ready for the mode.
  shade_.resize(kSteps);
  std::vector<std::uint32_t> inv(mode == FillMode::Blend ? kSteps : 0);
  for (int i = 0; i < kSteps; ++i) {
    const double k = (i + 0.5) / kSteps;
    auto mix = [k](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * k)); };
    const FillColor c{mix(inner.r, outer.r), mix(inner.g, outer.g), mix(inner.b, outer.b), mix(inner.a, outer.a)};
    std::uint32_t v = 0;
    shade_[i] = prepared(c, mode, v);
    if (mode == FillMode::Blend) inv[i] = v;
  }

  const double r2 = r * r;
  const float per_px = static_cast<float>(kSteps / r);
  // Row y's pixels inside the disc and their steps.
  struct RowAt {
    int xl, xr;
    DiscRow steps;
  };
  auto row_at = [&](int y, RowAt& out) {
    const double dy = y + 0.5 - cy;
    const double half = std::sqrt(std::max(0.0, r2 - dy * dy));
    // Pixels whose centres lie inside: x + 0.5 within cx -+ half.
    out.xl = held_int(std::ceil(cx - half - 0.5), 0, t.width);
    out.xr = held_int(std::floor(cx + half - 0.5), -1, t.width - 1);
    out.steps = DiscRow{static_cast<float>(out.xl + 0.5 - cx), static_cast<float>(dy * dy), per_px, kSteps - 1};
    return out.xl <= out.xr;
  };
  const Simd simd = best_simd();
  const std::uint32_t* sh = shade_.data();
  if (mode == FillMode::Add) {
    // A disc centred on a pixel's edge or middle is the same above and below its centre, and
    // left and right of it: each pair of rows takes the shades found once, each row's right
    // half its left half's. Only rows and pixels whose steps are exactly equal are shared.
    paired_.assign(static_cast<size_t>(y1 - y0 + 1), 0);
    for (int y = y0; y <= y1; ++y) {
      if (paired_[y - y0]) continue;
      RowAt row{};
      if (!row_at(y, row)) continue;
      const int n = row.xr - row.xl + 1;
      std::uint32_t* dst = t.pixels + static_cast<size_t>(y) * t.pitch + row.xl;
      const double mirror = 2 * cy - 1 - y;
      RowAt twin{};
      const bool paired = mirror > y && mirror <= y1 && mirror == std::floor(mirror) &&
                          row_at(static_cast<int>(mirror), twin) && twin.xl == row.xl && twin.xr == row.xr &&
                          twin.steps.dy2 == row.steps.dy2 && twin.steps.x0 == row.steps.x0;
      // Pixel i and pixel n - 1 - i lie as far from the centre when every offset x0 + i is exact.
      const float x0 = row.steps.x0;
      const bool mirrored = std::fabs(x0) < 1 << 20 && x0 * 2 == std::floor(x0 * 2) && x0 + static_cast<float>(n - 1) == -x0;
      if (!paired && !mirrored) {
        runs::add_disc(simd, dst, n, row.steps, sh);
        continue;
      }
      row_shades_.resize(static_cast<size_t>(n));
      std::uint32_t* shades = row_shades_.data();
      const int found = mirrored ? (n + 1) / 2 : n;
      runs::disc_shades(simd, shades, found, row.steps, sh);
      runs::mirror_tail(simd, shades, n, found);
      runs::add_pixels(simd, dst, shades, n);
      if (paired) {
        const int m = static_cast<int>(mirror);
        runs::add_pixels(simd, t.pixels + static_cast<size_t>(m) * t.pitch + row.xl, shades, n);
        paired_[m - y0] = 1;
      }
    }
    return;
  }
  for (int y = y0; y <= y1; ++y) {
    RowAt row{};
    if (!row_at(y, row)) continue;
    const int n = row.xr - row.xl + 1;
    std::uint32_t* dst = t.pixels + static_cast<size_t>(y) * t.pitch + row.xl;
    index_.resize(static_cast<size_t>(n));
    runs::disc_steps(simd, index_.data(), n, row.steps);
    const int* idx = index_.data();
    switch (mode) {
      case FillMode::Add: break;
      case FillMode::Blend:
        for (int i = 0; i < n; ++i) dst[i] = blend_one(dst[i], sh[idx[i]], inv[idx[i]]);
        break;
      case FillMode::Multiply:
        for (int i = 0; i < n; ++i) dst[i] = multiply_one(dst[i], sh[idx[i]]);
        break;
    }
  }
}

}  // namespace engine::gfx_detail
