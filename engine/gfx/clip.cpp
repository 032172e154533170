#include "engine/gfx/clip.h"

#include <algorithm>
#include <cmath>

namespace engine::gfx_detail {

namespace {

// Far enough that a coordinate held there is off any surface, near enough that sums of two
// stay exact in a double.
constexpr double kFar = 1e15;

bool finite(double v) { return std::isfinite(v); }

}  // namespace

bool clip_segment(double ax, double ay, double bx, double by, const ClipBox& box, double& t0, double& t1) {
  t0 = 0, t1 = 1;
  if (!finite(ax) || !finite(ay) || !finite(bx) || !finite(by)) return false;
  const double ux = bx - ax, uy = by - ay;
  if (!finite(ux) || !finite(uy)) return false;
  // Liang and Barsky: each side of the box bounds t from one end.
  const double p[4] = {-ux, ux, -uy, uy};
  const double q[4] = {ax - box.x0, box.x1 - ax, ay - box.y0, box.y1 - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;  // parallel to this side and outside it
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
  }
  return t0 <= t1;
}

size_t clip_polygon(const ClipVertex* in, size_t n, const ClipBox& box, ClipVertex* out) {
  if (n < 3) return 0;
  for (size_t i = 0; i < n; ++i)
    if (!finite(in[i].x) || !finite(in[i].y)) return 0;
  // Sutherland and Hodgman, one side of the box at a time, between two buffers.
  ClipVertex a[16], b[16];
  if (n + 4 > 16) return 0;
  std::copy(in, in + n, a);
  size_t count = n;
  ClipVertex* src = a;
  ClipVertex* dst = b;
  for (int side = 0; side < 4 && count > 0; ++side) {
    // Signed distance inside the side (>= 0 inside).
    auto inside = [&](const ClipVertex& v) {
      switch (side) {
        case 0: return v.x - box.x0;
        case 1: return box.x1 - v.x;
        case 2: return v.y - box.y0;
        default: return box.y1 - v.y;
      }
    };
    size_t m = 0;
    for (size_t i = 0; i < count; ++i) {
      const ClipVertex& p = src[i];
      const ClipVertex& q = src[(i + 1) % count];
      const double dp = inside(p), dq = inside(q);
      if (dp >= 0) dst[m++] = p;
      if ((dp >= 0) != (dq >= 0)) {
        const double t = dp / (dp - dq);
        ClipVertex v;
        v.x = p.x + (q.x - p.x) * t;
        v.y = p.y + (q.y - p.y) * t;
        // Exactly on the side, whatever the rounding of the mix.
        if (side == 0) v.x = box.x0;
        if (side == 1) v.x = box.x1;
        if (side == 2) v.y = box.y0;
        if (side == 3) v.y = box.y1;
        for (int k = 0; k < 4; ++k) v.carry[k] = p.carry[k] + (q.carry[k] - p.carry[k]) * t;
        dst[m++] = v;
      }
    }
    count = m;
    std::swap(src, dst);
  }
  if (count < 3) return 0;
  std::copy(src, src + count, out);
  return count;
}

bool pixel_span(double at, double size, int lo, int hi, int& p0, int& p1) {
  if (std::isnan(at) || std::isnan(size) || size < 0) return false;
  const double a = std::trunc(std::clamp(at, -kFar, kFar));
  const double b = a + std::max(1.0, std::trunc(std::min(size, 2 * kFar)));
  p0 = static_cast<int>(std::clamp(a, static_cast<double>(lo), static_cast<double>(hi)));
  p1 = static_cast<int>(std::clamp(b, static_cast<double>(lo), static_cast<double>(hi)));
  return p0 < p1;
}

int held_int(double v, int lo, int hi) {
  if (std::isnan(v)) return lo;
  return static_cast<int>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
}

}  // namespace engine::gfx_detail
