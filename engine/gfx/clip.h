#pragma once
// Cutting what the renderers are handed down to the drawing surface before any work that grows
// with its size: an object far outside the room (or one whose scale ran away) then costs what
// an off-screen draw costs, and no coordinate reaches SDL or an int that cannot hold it.
#include <cstddef>
#include <cstdint>

namespace engine::gfx_detail {

// A box in display pixels, [x0, x1] x [y0, y1].
struct ClipBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ClipBox grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
  // False for NaN.
  bool holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The part [t0, t1] of the segment a + t (b - a), t in [0, 1], that lies in `box`; false when
// none does (or a coordinate is not finite).
bool clip_segment(double ax, double ay, double bx, double by, const ClipBox& box, double& t0, double& t1);

// A corner of a convex polygon: where it lands, and what is carried along with it (a colour's
// channels, texture coordinates), mixed in proportion where an edge is cut.
struct ClipVertex {
  double x = 0, y = 0;
  double carry[4] = {0, 0, 0, 0};
};

// The convex polygon in[0, n) cut to `box` into out (at most n + 4 corners, so out holds n + 4);
// returns the corners left (0 when nothing of it is inside, or a coordinate is not finite).
size_t clip_polygon(const ClipVertex* in, size_t n, const ClipBox& box, ClipVertex* out);

// The whole pixels [p0, p1) a box from `at`, `size` wide, covers as SDL's software renderer
// makes them (each of the two cut towards zero, at least one pixel), held to [lo, hi]. False
// for NaN or a negative size; far or infinite edges are held without overflowing.
bool pixel_span(double at, double size, int lo, int hi, int& p0, int& p1);

// An int for a display coordinate that may be far off or not finite: held to [lo, hi] (NaN to lo).
int held_int(double v, int lo, int hi);
// Rows this far either way of the display are past any band (and a row count between two of
// them still fits an int).
constexpr int kFarRow = 1000000000;
// A copy's corner held this far either way of the display lands off it, and its size added on
// stays an int.
constexpr int kFarPx = 100000000;

}  // namespace engine::gfx_detail
