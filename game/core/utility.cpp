/*
 * Stateless helpers for easing, pointer tests and shapes. The shape functions each build a list of
 * corner points, turned about a pivot where an angle is given, and hand it to draw_polygon, which
 * either strokes the closed edge or fills a fan of triangles. The easing pair works through
 * ease_in alone, get_ease mirroring its result for negative types. adjust_view is the one function
 * here that writes to the globals.
 */
#include "game/core/utility.h"

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/globals.h"

namespace game {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDpiUnit = 120;
constexpr int kEllipseSegments = 48;

struct Point {
  double x, y;
};

// Angles count counter-clockwise on screen, where y runs downward.
Point turned(double px, double py, double ox, double oy, double angle_deg) {
  // With y downward, the signs of the sine terms are what make the turn counter-clockwise: (10, 0)
  // turned 90 degrees about (0, 0) lands on (0, -10), which is straight up.
  const double a = angle_deg * kPi / 180, c = std::cos(a), s = std::sin(a);
  const double dx = px - ox, dy = py - oy;
  return {ox + dx * c + dy * s, oy - dx * s + dy * c};
}

void draw_polygon(engine::Renderer& gfx, const std::vector<Point>& pts, Point centre, bool outline) {
  const size_t n = pts.size();
  // The modulo joins the last point to the first, so callers need not repeat it. The filled fan is
  // right only if each edge can be seen from the centre, as it can in convex shapes.
  for (size_t i = 0; i < n; ++i) {
    const Point& a = pts[i];
    const Point& b = pts[(i + 1) % n];
    if (outline) gfx.draw_line(a.x, a.y, b.x, b.y, 1);
    else gfx.draw_triangle(centre.x, centre.y, a.x, a.y, b.x, b.y, false);
  }
}
}  // namespace

double getdirection(double) { return -1; }

void adjust_view(engine::World& w) {
  G().display_w = w.view().w;
  G().display_h = w.view().h;
}

double dpi(const engine::World& w) {
  const engine::Platform& p = const_cast<engine::World&>(w).platform();
  // The geometric mean of the two densities: 240 by 240 gives 2.
  return std::sqrt(p.dpi_x() * p.dpi_y()) / kDpiUnit;
}

// Most curves run from 0 to 1, but 13 and 14 rise to 1 at t = 0.5 and return to 0, and 6 starts at
// 2^-10 rather than 0. Values can leave 0..1 on the way: 9 and 12 dip below 0, while 7 and 8
// overshoot 1. Callers must not use the result as an index or opacity without clamping it.
std::optional<double> ease_in(int type, double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  switch (type) {
    case 0: return t;
    case 1: return t2;
    case 2: return t3;
    case 3: return t4;
    case 4: return t5;
    case 5: return std::sin(kPi * t / 2);
    case 6: return std::pow(2.0, 10 * (t - 1));
    case 7: return 59.9425 * t5 - 177.43 * t4 + 191.88 * t3 - 91.19 * t2 + 17.7975 * t;
    case 8: return 56 * t5 - 175 * t4 + 200 * t3 - 100 * t2 + 20 * t;
    case 9: return t2 * (2.70158 * t - 1.70158);
    case 10: {
      const double s = std::sin(kPi * t / 2);
      return s * s;
    }
    case 11: return (1 - std::cos(kPi * (1 - std::cos(kPi * t)) / 2)) / 2;
    case 12: return 8 * t5 - 20 * t4 + 12 * t3 + 2 * t2 - t;
    case 13: return (1 - std::cos(2 * kPi * t)) / 2;
    case 14: return (1 - std::cos(kPi * (1 - std::cos(2 * kPi * t)) / 2)) / 2;
    default: return std::nullopt;
  }
}

std::optional<double> get_ease(double t, int type) {
  if (type >= 0) return ease_in(type, t);
  // Running the curve backward and flipping it gives the ease-out: type -1 at t = 0.25 is 1 - 0.75
  // * 0.75 = 0.4375. Type 0 needs no mirror, since a straight line is its own.
  const std::optional<double> v = ease_in(-type, 1 - t);
  if (!v) return std::nullopt;
  return 1 - *v;
}

bool in_rectangle_device(const engine::World& w, double x1, double y1, double x2, double y2, int device) {
  const engine::Input& in = const_cast<engine::World&>(w).input();
  const double px = in.pointer_raw_x(device), py = in.pointer_raw_y(device);
  // The corners must come in order, x1 < x2 and y1 < y2; swapped ones match no point.
  return px > x1 && px < x2 && py > y1 && py < y2;
}

bool in_rectangle(const engine::World& w, double x1, double y1, double x2, double y2) {
  return in_rectangle_device(w, x1, y1, x2, y2, 0);
}

void draw_radius_roundrect(engine::Renderer& gfx, double x1, double y1, double x2, double y2, bool outline,
                           double radius, int prec) {
  // Keeps the division by prec below from dividing by zero; a prec of 1 cuts each corner with one
  // straight segment.
  prec = std::max(1, prec);
  std::vector<Point> pts;
  // Corner centres clockwise on screen from the top right; each arc sweeps a quarter turn.
  const Point corners[4] = {{x2 - radius, y1 + radius}, {x2 - radius, y2 - radius}, {x1 + radius, y2 - radius},
                            {x1 + radius, y1 + radius}};
  pts.push_back({x1 + radius, y1});
  for (int c = 0; c < 4; ++c) {
    // Corner 0 sweeps from -90 to 0 degrees, from the top edge to the right edge, and corner 3
    // ends at 270, back on the first point. The straight sides need no points of their own: they
    // are the gaps between one arc's end and the next one's start.
    const double start = -90 + 90.0 * c;  // degrees, y downward: -90 is straight up
    for (int i = 0; i <= prec; ++i) {
      const double a = (start + 90.0 * i / prec) * kPi / 180;
      pts.push_back({corners[c].x + radius * std::cos(a), corners[c].y + radius * std::sin(a)});
    }
  }
  draw_polygon(gfx, pts, {(x1 + x2) / 2, (y1 + y2) / 2}, outline);
}

void draw_ellipse_rotated(engine::Renderer& gfx, double x, double y, double width, double height, double angle,
                          bool outline) {
  std::vector<Point> pts;
  for (int i = 0; i < kEllipseSegments; ++i) {
    const double a = 2 * kPi * i / kEllipseSegments;
    // The point is placed on the upright ellipse first and then turned; scaling after the turn
    // would skew the shape.
    pts.push_back(turned(x + width / 2 * std::cos(a), y + height / 2 * std::sin(a), x, y, angle));
  }
  draw_polygon(gfx, pts, {x, y}, outline);
}

void draw_rect_rotated(engine::Renderer& gfx, double x, double y, double xscale, double yscale, double angle,
                       bool outline) {
  const double w = 16 * xscale, h = 16 * yscale;
  const std::vector<Point> pts = {turned(x, y, x, y, angle), turned(x + w, y, x, y, angle),
                                  turned(x + w, y + h, x, y, angle), turned(x, y + h, x, y, angle)};
  // The fan's centre has to turn with the corners, or the triangles would spread from a point
  // outside the turned rectangle.
  const Point centre = turned(x + w / 2, y + h / 2, x, y, angle);
  draw_polygon(gfx, pts, centre, outline);
}

}  // namespace game
