/*
 * Turns a JSON table of sprites into RGBA pixels drawn by code. Sprites::load_table reads and
 * checks the entries, add stores them by name and paints those without pixels, paint_sprite lays
 * the frames one after another, and paint_sprite_frame finds the painter for the entry's shape and
 * runs it on a Canvas. Painters describe shapes mostly as signed distances (negative inside) in
 * the table's own pixels, so one painter serves several output sizes. Painted tables are shared by
 * the whole process behind a mutex, and a bad table ends in a runtime_error that names the path.
 */
#include "engine/gfx/sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/gfx/canvas.h"

namespace engine {

namespace {

using paint::Box;
using paint::Canvas;
using paint::sd_box;
using paint::sd_circle;
using paint::sd_ellipse;
using paint::sd_polygon;
using paint::sd_round_box;
using paint::sd_segment;
using paint::Vec;

constexpr double kPi = std::numbers::pi;
constexpr Color kWhite = col_white;

// What one painter sees: the canvas of one frame and the sprite's table entry.
struct Ctx {
  // The canvas and the entry are held by reference, so a Ctx is good only while both live;
  // paint_sprite_frame builds one on its stack for a single painter call.
  Canvas& cv;
  const SpriteInfo& s;
  int frame;
  // Size, centre and half the shorter side, in table pixels rather than output pixels: a 64 x 32
  // sprite has cx 32, cy 16 and R 16 whatever size it is painted at.
  double W, H, cx, cy, R;
  // The frame number over the frame count, so a wave of 2 * kPi * phase closes on itself: four
  // frames give 0, 0.25, 0.5 and 0.75, and the next step would be frame 0 again.
  double phase;  // 0 at frame 0, growing to just below 1 at the last frame
};

using Painter = void (*)(Ctx&);

double deg(double d) { return d * kPi / 180.0; }

// A point on a circle at a mathematical angle (counter-clockwise, y up on screen).
Vec on_circle(double cx, double cy, double r, double degrees) {
  // The sine is subtracted because canvas y grows downwards: 90 degrees gives cy - r, the top of
  // the circle.
  return {cx + r * std::cos(deg(degrees)), cy - r * std::sin(deg(degrees))};
}

// Multiplies each channel, rounds it and holds it to 0..255, so a factor above 1 brightens until a
// channel is full: at 1.2, 200 becomes 240 and 230 stops at 255. The bounds are long to match what
// lround returns.
Color scale_color(Color c, double k) {
  auto ch = [k](int v) { return static_cast<int>(std::clamp(std::lround(v * k), 0L, 255L)); };
  return make_color_rgb(ch(color_red(c)), ch(color_green(c)), ch(color_blue(c)));
}

// The shape in colour, with an outline of `outline` pixels in colour2 when the table asks.
template <class Sdf>
void outlined(Ctx& c, Sdf&& sdf, Box box = {}) {
  if (c.s.outline > 0) {
    c.cv.fill(sdf, c.s.color2, 1, box);
    const double o = c.s.outline;
    // Adding o to the distance moves the edge inwards by o, so the outline is taken out of the
    // shape and does not enlarge it. For a circle of radius 10 and an outline of 2, a point 9 from
    // the centre has distance -1, which becomes 1: outside the inner fill, so color2 stays visible
    // there.
    c.cv.fill([&](Vec p) { return sdf(p) + o; }, c.s.color, 1, box);
  } else {
    c.cv.fill(sdf, c.s.color, 1, box);
  }
}

// A capsule along an arc of a circle, from a0 to a1 mathematical degrees (a0 < a1).
double sd_arc(Vec p, Vec c, double r, double half_width, double a0, double a1) {
  // atan2 gives -180..180 and the loop only adds whole turns, so a0 should not lie below -180,
  // while a1 may pass 360. On an arc from 80 to 380 a point at 10 degrees becomes 370 and counts
  // as on the arc.
  double a = std::atan2(-(p.y - c.y), p.x - c.x) * 180.0 / kPi;
  while (a < a0) a += 360;
  // Within the sweep the nearest point of the arc lies on the same ray, so the distance to the
  // circle less the half width is enough.
  if (a <= a1) return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r) - half_width;
  // Past either end the nearest point is one of the two end points, which gives the stroke its
  // round caps.
  const Vec e0 = on_circle(c.x, c.y, r, a0), e1 = on_circle(c.x, c.y, r, a1);
  return std::min(std::hypot(p.x - e0.x, p.y - e0.y), std::hypot(p.x - e1.x, p.y - e1.y)) - half_width;
}

// An arch: a box whose top is a half circle of the box's half width.
// The union of the two, so that no edge shows where they meet inside the arch.
double sd_arch(Vec p, double cx, double top, double bottom, double hw) {
  // yc is the centre of the half circle, where the box starts. The bottom has to lie at or below
  // top + hw, or the box would get a negative half height.
  const double yc = top + hw;
  // On signed distances min joins shapes and max keeps their overlap; max with a negated distance
  // cuts a shape out. The painters below build their pictures from these three.
  return std::min(sd_circle(p, {cx, yc}, hw), sd_box(p, {cx, (yc + bottom) / 2}, hw, (bottom - yc) / 2));
}

// Moves each point towards c for k below 1 and away from it for k above 1; the order of the points
// is kept, so the result is the same polygon at another size.
std::vector<Vec> scaled(const std::vector<Vec>& pts, Vec c, double k) {
  std::vector<Vec> out = pts;
  for (Vec& v : out) v = {c.x + (v.x - c.x) * k, c.y + (v.y - c.y) * k};
  return out;
}

// Largest block-letter cell that fits `text` in w x h.
double fit_cell(const std::string& text, double w, double h) {
  // Measured at a cell of 1 and scaled from there: a text 30 wide and 7 high in a box of 92 x 20
  // gets min(3.07, 2.86) = 2.86, so here the height decides.
  const double tw = Canvas::text_width(text, 1), th = Canvas::text_height(text, 1);
  // A text that measures nothing would divide by zero below; any cell will do for it.
  if (tw <= 0 || th <= 0) return 1;
  // The cell does not go under 0.5, so a text too long for its box runs over the edges rather than
  // shrinking further.
  return std::max(0.5, std::min(w / tw, h / th));
}

// A deterministic value in [0, 1) from a seed, so tiled art is the same on every run.
double hash01(std::uint32_t seed) {
  // The shifts and multiplications spread nearby seeds far apart, which matters because
  // p_starfield passes consecutive ones. The arithmetic is unsigned, so overflow wraps the same
  // way everywhere.
  seed ^= seed >> 16;
  seed *= 0x7feb352dU;
  seed ^= seed >> 15;
  seed *= 0x846ca68bU;
  seed ^= seed >> 16;
  // Only the low 24 bits are used and divided by 2^24, so the largest result is 16777215 /
  // 16777216, still below 1.
  return (seed & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// ---- reusable pictures -------------------------------------------------------------------------

void draw_top_hat(Canvas& cv, double x0, double y0, double x1, double y1, Color body, Color band) {
  // All parts are fractions of the given box. The tube reaches down to 0.86 of the height and the
  // brim starts at 0.8, so the two overlap and no gap opens between them; the band goes on last,
  // over the tube.
  const double w = x1 - x0, h = y1 - y0;
  cv.round_rect(x0 + 0.04 * w, y0 + 0.8 * h, x1 - 0.04 * w, y1, 0.08 * h, body);
  cv.round_rect(x0 + 0.22 * w, y0, x1 - 0.22 * w, y0 + 0.86 * h, 0.06 * w, body);
  cv.rect(x0 + 0.22 * w, y0 + 0.6 * h, x1 - 0.22 * w, y0 + 0.74 * h, band);
}

void draw_crown(Canvas& cv, double x0, double y0, double x1, double y1, Color gold, Color jewel) {
  const double w = x1 - x0, h = y1 - y0;
  std::vector<Vec> pts{{x0 + 0.04 * w, y1}};
  for (int i = 0; i <= 4; ++i) {
    // Five tips at 0.04, 0.27, 0.5, 0.73 and 0.96 of the width, with a valley half a step (0.115)
    // after each but the last. The two bottom corners added before and after the loop close the
    // outline.
    const double x = x0 + (0.04 + 0.23 * i) * w;
    pts.push_back({x, y0 + 0.08 * h});
    if (i < 4) pts.push_back({x + 0.115 * w, y0 + 0.5 * h});
  }
  pts.push_back({x0 + 0.96 * w, y1});
  cv.polygon(pts, gold);
  // The darker base band covers the lower part of the gold, so it has to follow the polygon and
  // come before the jewel that sits on it.
  cv.rect(x0 + 0.04 * w, y0 + 0.78 * h, x0 + 0.96 * w, y1, scale_color(gold, 0.8));
  for (int i = 0; i <= 4; ++i) cv.disc(x0 + (0.04 + 0.23 * i) * w, y0 + 0.1 * h, 0.06 * w, jewel);
  cv.disc(x0 + 0.5 * w, y0 + 0.88 * h, 0.05 * w, jewel);
}

// The three phone control schemes: 1 tilt (sign picks the lean), 2 buttons, 3 stick; `anim`
// 0 or 1 moves the picture between its two poses.
void draw_scheme(Ctx& c, int kind, int sign, int anim) {
  Canvas& cv = c.cv;
  const Color col = c.s.color;
  const double W = c.W, H = c.H;
  if (kind == 1) {
    // The picture is tilted by turning each sampled point by -a about the centre and testing it
    // against an upright box. The screen below uses the same turn, so body and screen stay aligned
    // at 12 and at 24 degrees.
    const double a = sign * (anim ? 24.0 : 12.0);
    const Vec ctr{c.cx, c.cy};
    auto phone = [&](Vec p) {
      const Vec q = paint::rotate(p, ctr, -a);
      return sd_round_box(q, ctr, 0.2 * W, 0.36 * H, 0.06 * W);
    };
    cv.fill(phone, col);
    cv.cut([&](Vec p) {
      const Vec q = paint::rotate(p, ctr, -a);
      return sd_round_box(q, ctr, 0.15 * W, 0.27 * H, 0.03 * W);
    });
    // Curved arrows on both sides show the tilt.
    const double hw = 0.035 * std::min(W, H);
    cv.fill([&](Vec p) { return sd_arc(p, ctr, 0.44 * std::min(W, H), hw, 100, 150); }, col, 0.8);
    cv.fill([&](Vec p) { return sd_arc(p, ctr, 0.44 * std::min(W, H), hw, 30, 80); }, col, 0.8);
  } else if (kind == 2) {
    const double r = 0.14 * W, y = 0.62 * H;
    const double xs[3] = {0.2 * W, 0.48 * W, 0.8 * W};
    for (int i = 0; i < 3; ++i) {
      // Pose 0 lights the left button and pose 1 the right one; the middle button is faint in
      // both.
      const bool pressed = (anim == 0 && i == 0) || (anim == 1 && i == 2);
      cv.disc(xs[i], y, r, col, pressed ? 1.0 : 0.55);
    }
    auto tri = [&](double x, double yy, double dirx, double diry) {
      const double s = 0.6 * r;
      // The corners come from the direction and its perpendicular (-diry, dirx). For the left
      // button, (-1, 0), the tip is s to the left and the base 0.6 s to the right, 0.8 s above and
      // below. Nothing lies further than s from the centre along either axis, which is why the box
      // passed to cut is that large.
      const Vec tip{x + dirx * s, yy + diry * s};
      const Vec b1{x - dirx * s * 0.6 - diry * s * 0.8, yy - diry * s * 0.6 + dirx * s * 0.8};
      const Vec b2{x - dirx * s * 0.6 + diry * s * 0.8, yy - diry * s * 0.6 - dirx * s * 0.8};
      cv.cut([&](Vec p) { return sd_polygon(p, {tip, b1, b2}); }, {x - s, yy - s, x + s, yy + s});
    };
    tri(xs[0], y, -1, 0);
    tri(xs[1], y, 1, 0);
    tri(xs[2], y, 0, -1);
  } else {
    // Any kind other than 1 or 2 is drawn as the stick.
    const double R = c.R;
    cv.ring(c.cx, c.cy, 0.7 * R, 0.08 * R, col);
    cv.disc(c.cx, c.cy, 0.66 * R, col, 0.15);
    // The knob's far edge is at 0.32 R + 0.3 R = 0.62 R, just short of the ring's inner edge at
    // 0.66 R.
    const double dx = (anim ? 0.32 : -0.32) * R;
    cv.disc(c.cx + dx, c.cy, 0.3 * R, col);
  }
}

// ---- painters ------------------------------------------------------------------------------

void p_none(Ctx&) {}

// Fills the sprite from edge to edge. It is also what paint_sprite_frame falls back on for a shape
// it does not know.
void p_box(Ctx& c) { outlined(c, [&](Vec p) { return sd_box(p, {c.cx, c.cy}, c.W / 2, c.H / 2); }); }

void p_frame(Ctx& c) {
  const double t = c.s.outline > 0 ? c.s.outline : 2;
  // The absolute distance less t / 2 is a band of width t centred on the box's edge. The box is
  // inset by t / 2, so the band ends on the canvas edge: with W 40 and t 4 it covers 16 to 20 from
  // the centre.
  c.cv.fill([&](Vec p) { return std::fabs(sd_box(p, {c.cx, c.cy}, c.W / 2 - t / 2, c.H / 2 - t / 2)) - t / 2; },
            c.s.color);
}

void p_roundbox(Ctx& c) {
  // A param of 0, the value an entry without the field gets, stands for the painter's own choice:
  // here a corner radius of a quarter of the shorter side.
  const double r = c.s.param > 0 ? c.s.param : std::min(c.W, c.H) / 4;
  outlined(c, [&](Vec p) { return sd_round_box(p, {c.cx, c.cy}, c.W / 2, c.H / 2, r); });
}

void p_circle(Ctx& c) { outlined(c, [&](Vec p) { return sd_circle(p, {c.cx, c.cy}, c.R); }); }

void shaded_ball(Ctx& c, double r) {
  // The centre of the highlight, up and to the left of the ball's centre. It is fixed in the
  // picture, so a ball that is turned when drawn takes its light along.
  const Vec hl{c.cx - 0.35 * r, c.cy - 0.4 * r};
  const paint::Rgba base = paint::rgba(c.s.color);
  auto shade = [&](Vec p) {
    // k runs from 0 at the highlight to 1 at 1.7 r away. A channel of 0.5 is 0.5 * 1.08 + 0.45 =
    // 0.99 at the highlight; at k = 0.5 it is 0.5 * 0.88 + 0.03 = 0.47, since the fourth power
    // makes the shine fade much faster than the base colour darkens.
    const double k = std::min(1.0, std::hypot(p.x - hl.x, p.y - hl.y) / (1.7 * r));
    const double dim = 1.08 - 0.4 * k, shine = 0.45 * std::pow(1 - k, 4);
    auto ch = [&](float v) { return static_cast<float>(std::clamp(v * dim + shine, 0.0, 1.0)); };
    return paint::Rgba{ch(base.r), ch(base.g), ch(base.b), 1};
  };
  if (c.s.outline > 0) c.cv.disc(c.cx, c.cy, r, c.s.color2);
  // The shaded part shrinks by the outline and leaves a rim of the color2 disc beneath it; with no
  // outline it covers the full radius.
  const double inner = r - std::max(0.0, c.s.outline);
  c.cv.fill_shaded([&](Vec p) { return sd_circle(p, {c.cx, c.cy}, inner); }, shade);
}

void p_ball(Ctx& c) { shaded_ball(c, c.R); }

void p_hero(Ctx& c) {
  // Eyes on the ball show it rolling, since the drawing turns with the body.
  shaded_ball(c, c.R);
  const double R = c.R;
  for (int side : {-1, 1}) {
    c.cv.ellipse(c.cx + side * 0.3 * R, c.cy - 0.18 * R, 0.13 * R, 0.22 * R, c.s.color2);
    // The glint's shift is not multiplied by side, so both eyes catch the light from the same
    // upper left as the ball.
    c.cv.disc(c.cx + side * 0.3 * R - 0.04 * R, c.cy - 0.28 * R, 0.05 * R, kWhite, 0.9);
  }
}

void p_ring(Ctx& c) {
  const double t = c.s.outline > 0 ? c.s.outline : std::max(1.5, c.R / 6);
  // An animated ring starts at full opacity and fades to 0.4 halfway through its frames; a single
  // frame stays at 1.
  const double a = c.s.frames > 1 ? 0.7 + 0.3 * std::cos(2 * kPi * c.phase) : 1.0;
  // Half the stroke and another half pixel are taken off, so the soft outer edge stays on the
  // canvas: W 40 with t 4 gives rx 17.5, and the stroke ends at 19.5 of the 20 available.
  const double rx = c.W / 2 - t / 2 - 0.5, ry = c.H / 2 - t / 2 - 0.5;
  c.cv.fill([&](Vec p) { return std::fabs(sd_ellipse(p, {c.cx, c.cy}, rx, ry)) - t / 2; }, c.s.color, a);
}

void p_glow(Ctx& c) {
  // An animated glow starts at the full radius and shrinks to 0.7 R halfway through, so no frame
  // is larger than the first.
  const double r = c.R * (c.s.frames > 1 ? 0.85 + 0.15 * std::cos(2 * kPi * c.phase) : 1.0);
  const paint::Rgba base = paint::rgba(c.s.color);
  c.cv.fill_shaded([&](Vec p) { return sd_circle(p, {c.cx, c.cy}, r); },
                   [&](Vec p) {
                     // k is 1 at the centre and 0 at the rim, and the opacity is its square: 0.25
                     // halfway out. It reaches zero exactly where the shape ends, so the circle
                     // shows no edge.
                     const double k = std::clamp(1 - std::hypot(p.x - c.cx, p.y - c.cy) / r, 0.0, 1.0);
                     paint::Rgba o = base;
                     o.a = static_cast<float>(k * k);
                     return o;
                   });
}

void p_bubble(Ctx& c) {
  const paint::Rgba base = paint::rgba(c.s.color);
  const double r = c.R - 1;
  c.cv.fill_shaded([&](Vec p) { return sd_circle(p, {c.cx, c.cy}, r); },
                   [&](Vec p) {
                     // The opacity climbs from 0.15 at the centre to 0.75 at the rim, and the cube
                     // keeps the middle clear: halfway out it is only 0.225.
                     const double k = std::min(1.0, std::hypot(p.x - c.cx, p.y - c.cy) / r);
                     paint::Rgba o = base;
                     o.a = static_cast<float>(0.15 + 0.6 * k * k * k);
                     return o;
                   });
  c.cv.ring(c.cx, c.cy, r - 0.75, 1.5, c.s.color, 0.9);
  c.cv.disc(c.cx - 0.4 * r, c.cy - 0.4 * r, 0.12 * r, kWhite, 0.5);
}

void p_triangle(Ctx& c) {
  const std::vector<Vec> pts{{0.24 * c.W, 0.14 * c.H}, {0.88 * c.W, 0.5 * c.H}, {0.24 * c.W, 0.86 * c.H}};
  // Subtracting a constant from a distance grows the shape by that much and rounds its corners;
  // the points leave room at the canvas edges for the growth.
  const double round = 0.04 * std::min(c.W, c.H);
  outlined(c, [&](Vec p) { return sd_polygon(p, pts) - round; });
}

void p_diamond(Ctx& c) {
  const std::vector<Vec> pts{{c.cx, 0.5}, {c.W - 0.5, c.cy}, {c.cx, c.H - 0.5}, {0.5, c.cy}};
  outlined(c, [&](Vec p) { return sd_polygon(p, pts); });
}

std::vector<Vec> star_points(double cx, double cy, double outer, double inner, int n, double turn) {
  std::vector<Vec> pts;
  // Outer and inner points alternate, 180 / n degrees apart, counter-clockwise from the top. With
  // n = 5 and no turn the tips are at 90, 162, 234 and so on, the inner corners at 126, 198 and
  // on.
  for (int i = 0; i < 2 * n; ++i)
    pts.push_back(on_circle(cx, cy, i % 2 ? inner : outer, 90 + turn + i * 180.0 / n));
  return pts;
}

void p_star(Ctx& c) {
  const int n = c.s.param > 0 ? c.s.param : 5;
  // Over all its frames the star turns by one gap between tips, after which it looks like frame 0.
  // Five points in four frames turn by 0, 18, 36 and 54 degrees; the next step, 72, is the
  // starting picture.
  const auto pts = star_points(c.cx, c.cy, c.R - 0.5, 0.45 * (c.R - 0.5), n, c.phase * 360.0 / n);
  outlined(c, [&](Vec p) { return sd_polygon(p, pts); });
}

void p_spiky(Ctx& c) {
  const int n = c.s.param > 0 ? c.s.param : 12;
  const auto pts = star_points(c.cx, c.cy, c.R - 0.5, 0.64 * c.R, n, c.phase * 360.0 / n);
  outlined(c, [&](Vec p) { return sd_polygon(p, pts); });
  // The eye and its glint do not use the phase, so only the spikes turn round them.
  c.cv.disc(c.cx, c.cy, 0.3 * c.R, c.s.color2);
  c.cv.disc(c.cx - 0.08 * c.R, c.cy - 0.08 * c.R, 0.08 * c.R, kWhite, 0.8);
}

void p_cross(Ctx& c) {
  const double m = std::min(c.W, c.H);
  // Frames after the first are drawn 1.35 times as thick. The inset e is worked out from the
  // thickened stroke, so the round ends still fit: a 40 x 40 cross goes from a stroke of 8 inset
  // 4.5 to one of 10.8 inset 5.9.
  const double th = (c.s.outline > 0 ? c.s.outline : std::max(1.5, 0.2 * m)) * (c.frame > 0 ? 1.35 : 1.0);
  const double e = th / 2 + 0.5;
  const Vec a{e, e}, b{c.W - e, c.H - e}, d{c.W - e, e}, f{e, c.H - e};
  c.cv.fill([&](Vec p) { return std::min(sd_segment(p, a, b, th / 2), sd_segment(p, d, f, th / 2)); }, c.s.color);
}

void p_plus(Ctx& c) {
  const double m = std::min(c.W, c.H);
  const double th = c.s.outline > 0 ? c.s.outline : std::max(1.5, 0.22 * m);
  const double e = th / 2 + 0.5;
  c.cv.fill([&](Vec p) {
    return std::min(sd_segment(p, {e, c.cy}, {c.W - e, c.cy}, th / 2), sd_segment(p, {c.cx, e}, {c.cx, c.H - e}, th / 2));
  }, c.s.color);
}

void p_arrow(Ctx& c) {
  const std::vector<Vec> head{{0.5 * c.W, 0.14 * c.H}, {0.94 * c.W, c.cy}, {0.5 * c.W, 0.86 * c.H}};
  const double hw = 0.11 * c.H;
  // Head and shaft are joined inside one distance, so the outline runs round the whole arrow and
  // does not cross where they meet. Painters with several parts do the same wherever an outline or
  // a partial opacity would show the seam.
  outlined(c, [&](Vec p) { return std::min(sd_polygon(p, head), sd_segment(p, {0.1 * c.W, c.cy}, {0.6 * c.W, c.cy}, hw)); });
}

void p_pointer(Ctx& c) {
  // A chevron at the rim: drawn around the hero, it points without covering him.
  const double hw = 0.05 * c.W;
  const Vec a{0.74 * c.W, 0.3 * c.H}, tip{0.93 * c.W, c.cy}, b{0.74 * c.W, 0.7 * c.H};
  c.cv.fill([&](Vec p) { return std::min(sd_segment(p, a, tip, hw), sd_segment(p, tip, b, hw)); }, c.s.color);
}

void p_downarrow(Ctx& c) {
  // The arrow bobs by up to 0.08 H. At its lowest the tip is at 0.98 H, still on the canvas; a
  // larger swing would push it off.
  const double o = std::sin(2 * kPi * c.phase) * 0.08 * c.H;
  const std::vector<Vec> head{{0.18 * c.W, 0.46 * c.H + o}, {0.82 * c.W, 0.46 * c.H + o}, {c.cx, 0.9 * c.H + o}};
  const double hw = 0.11 * c.W;
  outlined(c, [&](Vec p) { return std::min(sd_polygon(p, head), sd_segment(p, {c.cx, 0.1 * c.H + o}, {c.cx, 0.55 * c.H + o}, hw)); });
}

void p_blob(Ctx& c) {
  const double ph = 2 * kPi * c.phase;
  auto sdf = [&](Vec p) {
    const double a = std::atan2(p.y - c.cy, p.x - c.cx);
    // The two waves add at most 0.14 to 0.84, so the edge stays within 0.98 R. They move by one
    // and by minus two whole turns over the animation, so the wobble loops. The distance is
    // measured along the ray from the centre, which makes it approximate where the edge slants.
    const double r = c.R * (0.84 + 0.09 * std::sin(3 * a + ph) + 0.05 * std::sin(5 * a - 2 * ph));
    return std::hypot(p.x - c.cx, p.y - c.cy) - r;
  };
  outlined(c, sdf);
  c.cv.disc(c.cx - 0.3 * c.R, c.cy - 0.3 * c.R, 0.16 * c.R, kWhite, 0.35);
}

void p_heart(Ctx& c) {
  // The heart starts at full size and shrinks to 0.92 halfway through, so the fitting below only
  // has to consider the largest frame.
  const double beat = c.s.frames > 1 ? 1.0 - 0.08 * (0.5 - 0.5 * std::cos(2 * kPi * c.phase)) : 1.0;
  std::vector<Vec> pts;
  for (int i = 0; i < 72; ++i) {
    const double t = 2 * kPi * i / 72;
    const double x = 16 * std::pow(std::sin(t), 3);
    const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    pts.push_back({x, -y});
  }
  // The curve spans x -16..16 and y about -12..17: fit it into the canvas.
  const double k = beat * std::min((c.W - 2) / 32.0, (c.H - 2) / 29.5);
  // The y values were negated when stored and now run from about -12 to 17; taking off their
  // middle, 2.5, centres the heart. A canvas of 66 x 61 gives k = 2 in both directions, with a
  // pixel to spare on each side.
  for (Vec& v : pts) v = {c.cx + v.x * k, c.cy + (v.y - 2.5) * k};
  outlined(c, [&](Vec p) { return sd_polygon(p, pts); });
  c.cv.disc(c.cx - 0.45 * c.R, c.cy - 0.35 * c.R, 0.12 * c.R, kWhite, 0.4);
}

void p_eye(Ctx& c) {
  // An almond: where two large circles overlap. Dark pupil, so an additive eye glows round it.
  const double a = c.W / 2 - 1, b = c.H / 2 - 1;
  // Solves for the circle that passes through the eye's corners and its top. With a = 30 and b =
  // 10, rr is 1000 / 20 = 50 and off is 40: at x = 30 the circle is back on the centre line, since
  // 50^2 - 30^2 = 40^2.
  const double rr = (a * a + b * b) / (2 * b), off = rr - b;
  c.cv.fill([&](Vec p) { return std::max(sd_circle(p, {c.cx, c.cy + off}, rr), sd_circle(p, {c.cx, c.cy - off}, rr)); },
            c.s.color);
  c.cv.disc(c.cx, c.cy, 0.36 * c.H, c.s.color2);
  c.cv.disc(c.cx - 0.12 * c.H, c.cy - 0.12 * c.H, 0.08 * c.H, kWhite, 0.8);
}

void p_eyeball(Ctx& c) {
  outlined(c, [&](Vec p) { return sd_circle(p, {c.cx, c.cy}, c.R); });
  // The gaze swings 0.18 R to either side. Iris, pupil and glint share the shift, so they move as
  // one.
  const double look = c.s.frames > 1 ? std::sin(2 * kPi * c.phase) * 0.18 * c.R : 0;
  c.cv.disc(c.cx + look, c.cy, 0.45 * c.R, c.s.color2);
  c.cv.disc(c.cx + look, c.cy, 0.2 * c.R, col_black);
  c.cv.disc(c.cx + look - 0.15 * c.R, c.cy - 0.15 * c.R, 0.08 * c.R, kWhite, 0.9);
}

void p_core(Ctx& c) {
  const double R = c.R;
  c.cv.disc(c.cx, c.cy, R - 0.5, c.s.color2);
  c.cv.ring(c.cx, c.cy, 0.74 * R, 0.16 * R, c.s.color);
  const double pulse = 0.3 + 0.1 * std::sin(2 * kPi * c.phase);
  c.cv.disc(c.cx, c.cy, pulse * R, c.s.color);
  c.cv.disc(c.cx, c.cy, pulse * 0.45 * R, kWhite, 0.7);
}

void p_ghost(Ctx& c) {
  // A wisp: a round head trailing a tail that sways with the frames.
  const double sway = std::sin(2 * kPi * c.phase);
  std::vector<Vec> tail{{c.cx - 0.3 * c.W, 0.42 * c.H}, {c.cx + 0.3 * c.W, 0.42 * c.H}};
  for (int i = 1; i <= 8; ++i) {
    const double t = i / 8.0;
    // Down the right side here, then back up the left in the next loop, so the points go round the
    // tail once. The sway grows with t squared: the tail is fixed under the head and swings most
    // at its end, and both sides get the same shift, so its width is unchanged.
    tail.push_back({c.cx + (0.3 - 0.27 * t) * c.W + sway * 0.12 * c.W * t * t, (0.42 + 0.54 * t) * c.H});
  }
  for (int i = 8; i >= 1; --i) {
    const double t = i / 8.0;
    tail.push_back({c.cx + (-0.3 + 0.33 * t) * c.W + sway * 0.12 * c.W * t * t, (0.42 + 0.5 * t) * c.H});
  }
  c.cv.fill([&](Vec p) { return std::min(sd_circle(p, {c.cx, 0.36 * c.H}, 0.32 * c.W), sd_polygon(p, tail)); }, c.s.color, 0.9);
  for (int side : {-1, 1}) c.cv.ellipse(c.cx + side * 0.12 * c.W, 0.34 * c.H, 0.06 * c.W, 0.09 * c.H, c.s.color2);
  c.cv.ellipse(c.cx, 0.5 * c.H, 0.05 * c.W, 0.04 * c.H, c.s.color2);
}

void p_platform(Ctx& c) {
  // A solid top edge over a fading lattice: it reads as something to stand on, not a wall.
  c.cv.rect(0, 0, c.W, 0.3 * c.H, c.s.color);
  const paint::Rgba base = paint::rgba(c.s.color);
  c.cv.fill_shaded([&](Vec p) { return sd_box(p, {c.cx, 0.65 * c.H}, c.W / 2, 0.35 * c.H); },
                   [&](Vec p) {
                     paint::Rgba o = base;
                     // Half opaque just under the top edge and gone at the bottom: for H 20 the
                     // opacity is 0.5 at y 6, 0.25 at y 13 and 0 at y 20.
                     o.a = static_cast<float>(0.5 * (1 - (p.y - 0.3 * c.H) / (0.7 * c.H)));
                     return o;
                   },
                   {0, 0.3 * c.H, c.W, c.H});
}

void p_glowbox(Ctx& c) {
  const paint::Rgba base = paint::rgba(c.s.color);
  const double edge = 0.22 * std::min(c.W, c.H);
  c.cv.fill_shaded([&](Vec p) { return sd_box(p, {c.cx, c.cy}, c.W / 2, c.H / 2); },
                   [&](Vec p) {
                     // e is the depth below the nearest side. The box is solid at its border and
                     // falls to 0.4 once e reaches edge: at 50 x 50, edge is 11 and a depth of 5.5
                     // gives 0.7.
                     const double e = -sd_box(p, {c.cx, c.cy}, c.W / 2, c.H / 2);
                     paint::Rgba o = base;
                     o.a = static_cast<float>(0.4 + 0.6 * std::max(0.0, 1 - e / edge));
                     return o;
                   });
}

void p_crate(Ctx& c) {
  const double t = c.s.outline > 0 ? c.s.outline : 2;
  c.cv.rect(0, 0, c.W, c.H, c.s.color);
  c.cv.fill([&](Vec p) { return std::fabs(sd_box(p, {c.cx, c.cy}, c.W / 2 - t / 2, c.H / 2 - t / 2)) - t / 2; }, c.s.color2);
  c.cv.line(t, t, c.W - t, c.H - t, t, c.s.color2);
  c.cv.line(c.W - t, t, t, c.H - t, t, c.s.color2);
}

void p_house(Ctx& c) {
  const std::vector<Vec> roof{{0.06 * c.W, 0.5 * c.H}, {c.cx, 0.08 * c.H}, {0.94 * c.W, 0.5 * c.H}};
  c.cv.fill([&](Vec p) { return std::min(sd_polygon(p, roof), sd_box(p, {c.cx, 0.69 * c.H}, 0.3 * c.W, 0.23 * c.H)); },
            c.s.color);
  // dh is half the door's height, and the centre rises with it, so the sill stays at 0.92 H and
  // the door grows upwards: its top is at 0.64 H in frame 0 and at 0.52 H after it.
  const double dh = c.frame > 0 ? 0.2 : 0.14;
  c.cv.cut([&](Vec p) { return sd_box(p, {c.cx, 0.92 * c.H - dh * c.H}, 0.09 * c.W, dh * c.H); });
}

void p_restart(Ctx& c) {
  const double r = 0.6 * c.R, hw = 0.09 * c.R;
  // 300 degrees of arc; the gap lies between 20 and 80 degrees.
  c.cv.fill([&](Vec p) { return sd_arc(p, {c.cx, c.cy}, r, hw, 80, 380); }, c.s.color);
  // The head sits at the arc's open end and points clockwise, into the gap.
  const Vec e = on_circle(c.cx, c.cy, r, 80);
  // (dx, dy) is the clockwise direction at 80 degrees in canvas coordinates, and (nx, ny) points
  // outwards from the centre. The tip goes 0.3 R forwards and the base 0.06 R back, so it overlaps
  // the end of the arc.
  const double dx = std::sin(deg(80)), dy = std::cos(deg(80));
  const double nx = std::cos(deg(80)), ny = -std::sin(deg(80));
  const double s = 0.3 * c.R;
  c.cv.polygon({{e.x + dx * s, e.y + dy * s}, {e.x + nx * s * 0.9 - dx * s * 0.2, e.y + ny * s * 0.9 - dy * s * 0.2},
                {e.x - nx * s * 0.9 - dx * s * 0.2, e.y - ny * s * 0.9 - dy * s * 0.2}},
               c.s.color);
}

void p_grid(Ctx& c) {
  // Three gaps and two cells fill each direction: W 100 gives g 10 and s 35. The gap comes from
  // the width in both directions, so it looks even on a sprite that is not square.
  const double g = 0.1 * c.W, s = (c.W - 3 * g) / 2, t = (c.H - 3 * g) / 2;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      c.cv.round_rect(g + i * (s + g), g + j * (t + g), g + i * (s + g) + s, g + j * (t + g) + t, 0.25 * s, c.s.color);
}

void p_note(Ctx& c) {
  const double W = c.W, H = c.H;
  c.cv.ellipse(0.32 * W, 0.76 * H, 0.14 * W, 0.1 * H, c.s.color);
  c.cv.ellipse(0.72 * W, 0.68 * H, 0.14 * W, 0.1 * H, c.s.color);
  c.cv.line(0.44 * W, 0.74 * H, 0.44 * W, 0.2 * H, 0.07 * W, c.s.color);
  c.cv.line(0.84 * W, 0.66 * H, 0.84 * W, 0.12 * H, 0.07 * W, c.s.color);
  c.cv.polygon({{0.405 * W, 0.14 * H}, {0.875 * W, 0.06 * H}, {0.875 * W, 0.2 * H}, {0.405 * W, 0.28 * H}}, c.s.color);
  // Later frames add a stroke across the notes, in the same colour.
  if (c.frame > 0) c.cv.line(0.1 * W, 0.1 * H, 0.9 * W, 0.9 * H, 0.09 * W, c.s.color);
}

void p_speaker(Ctx& c) {
  const double W = c.W, H = c.H;
  c.cv.rect(0.1 * W, 0.38 * H, 0.3 * W, 0.62 * H, c.s.color);
  c.cv.polygon({{0.28 * W, 0.38 * H}, {0.54 * W, 0.14 * H}, {0.54 * W, 0.86 * H}, {0.28 * W, 0.62 * H}}, c.s.color);
  // Frame 0 shows two sound waves, any other frame a cross in their place.
  if (c.frame == 0) {
    for (double r : {0.2, 0.34})
      c.cv.fill([&](Vec p) { return sd_arc(p, {0.5 * W, c.cy}, r * W, 0.035 * W, -45, 45); }, c.s.color);
  } else {
    c.cv.line(0.64 * W, 0.36 * H, 0.9 * W, 0.64 * H, 0.07 * W, c.s.color);
    c.cv.line(0.9 * W, 0.36 * H, 0.64 * W, 0.64 * H, 0.07 * W, c.s.color);
  }
}

void p_ctrl_icons(Ctx& c) {
  // Frames: 0 tilt, 1 buttons, 2 tilt the other way, 3 stick.
  switch (c.frame % 4) {
    case 0: draw_scheme(c, 1, 1, 0); break;
    case 1: draw_scheme(c, 2, 1, 0); break;
    case 2: draw_scheme(c, 1, -1, 0); break;
    default: draw_scheme(c, 3, 1, 0); break;
  }
}

// The clamp turns a missing param (0) into scheme 1, the tilt. Even and odd frames are the two
// poses.
void p_ctrl_scheme(Ctx& c) { draw_scheme(c, std::clamp(c.s.param, 1, 3), 1, c.frame % 2); }

void p_menu(Ctx& c) {
  // The three bars fold into a chevron as the menu opens (frame 0 closed, the last open).
  const double t = c.s.frames > 1 ? static_cast<double>(c.frame) / (c.s.frames - 1) : 0;
  const double W = c.W, H = c.H, hw = 0.05 * H;
  // At t = 0 these are the middle and lower bars; at t = 1 both reach (0.5 W, 0.66 H) and form the
  // two arms of the chevron. The top bar has no place in it and fades out with 1 - t instead.
  auto lerp = [t](Vec a, Vec b) { return Vec{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
  c.cv.line(0.2 * W, 0.3 * H, 0.8 * W, 0.3 * H, 2 * hw, c.s.color, 1 - t);
  const Vec m0 = lerp({0.2 * W, 0.5 * H}, {0.24 * W, 0.36 * H}), m1 = lerp({0.8 * W, 0.5 * H}, {0.5 * W, 0.66 * H});
  const Vec b0 = lerp({0.2 * W, 0.7 * H}, {0.5 * W, 0.66 * H}), b1 = lerp({0.8 * W, 0.7 * H}, {0.76 * W, 0.36 * H});
  c.cv.fill([&](Vec p) { return std::min(sd_segment(p, m0, m1, hw), sd_segment(p, b0, b1, hw)); }, c.s.color);
}

void p_logo(Ctx& c) {
  const double cell = fit_cell(c.s.text, c.W * 0.92, c.H * 0.78);
  // A soft halo in colour2 behind the letters.
  for (int i = 0; i < 8; ++i) {
    // Eight faint copies, each shifted by 0.45 of a cell in its own direction. Where they overlap
    // the colour builds up, so the halo is strongest close to the letters and thins outwards.
    const Vec o = on_circle(0, 0, cell * 0.45, i * 45.0);
    c.cv.text(c.s.text, c.cx + o.x, c.cy + o.y, cell, c.s.color2, 0.22);
  }
  c.cv.text(c.s.text, c.cx, c.cy, cell, c.s.color);
}

void p_button(Ctx& c) {
  const double r = c.s.param > 0 ? c.s.param : std::min(c.W, c.H) / 3;
  outlined(c, [&](Vec p) { return sd_round_box(p, {c.cx, c.cy}, c.W / 2, c.H / 2, r); });
  const double cell = fit_cell(c.s.text, c.W * 0.8, c.H * 0.6);
  // The label is in color2, the colour the outline also uses.
  c.cv.text(c.s.text, c.cx, c.cy, cell, c.s.color2);
}

void p_panel(Ctx& c) {
  const double r = std::min(c.W, c.H) / 5, t = c.s.outline > 0 ? c.s.outline : 2;
  c.cv.fill([&](Vec p) { return sd_round_box(p, {c.cx, c.cy}, c.W / 2, c.H / 2, r); }, c.s.color, 0.85);
  c.cv.fill([&](Vec p) { return std::fabs(sd_round_box(p, {c.cx, c.cy}, c.W / 2 - t / 2, c.H / 2 - t / 2, r)) - t / 2; },
            c.s.color2);
  // A lit notch along the top edge tells the frames apart.
  const double x = (0.2 + 0.3 * c.frame) * c.W;
  c.cv.round_rect(x - 0.08 * c.W, t, x + 0.08 * c.W, t + 0.06 * c.H, 0.03 * c.H, c.s.color2);
}

// Slots laid out across the width with a small gap; slot i spans [x(i), x(i) + w).
struct Slots {
  double x0, w, gap;
  double x(int i) const { return x0 + i * (w + gap); }
};
Slots slots(double x0, double width, int n) {
  // The n - 1 gaps come off the width before it is shared out, so the last slot ends exactly at x0
  // + width: 200 pixels in 10 slots give a gap of 2.4 and a slot of 17.84, and 9 * 20.24 + 17.84 =
  // 200.
  const double gap = std::max(1.0, width * 0.012);
  return {x0, (width - (n - 1) * gap) / n, gap};
}

void p_hpbar(Ctx& c) {
  const int n = c.s.param > 0 ? c.s.param : 10;
  // The last frame is the full backdrop; frame f shows f slots (no more than there are).
  const int lit = c.frame >= c.s.frames - 1 ? n : std::min(c.frame, n);
  const Slots sl = slots(0, c.W, n);
  for (int i = 0; i < lit; ++i) c.cv.round_rect(sl.x(i), 0, sl.x(i) + sl.w, c.H, std::min(sl.w, c.H) * 0.25, c.s.color);
}

void p_hpback(Ctx& c) {
  const int n = c.s.param > 0 ? c.s.param : 10;
  const double m = 2;  // the plate reaches this far past the bar on every side
  c.cv.round_rect(0, 0, c.W, c.H, 3, c.s.color, 0.35);
  // The same slots helper as the bar, over the width less both margins: the outlines fit a bar
  // sprite 4 pixels narrower with the same slot count. Changing m or the gap rule on one side only
  // would shift them apart.
  const Slots sl = slots(m, c.W - 2 * m, n);
  for (int i = 0; i < n; ++i) {
    const double x0 = sl.x(i), x1 = x0 + sl.w;
    c.cv.fill([&](Vec p) { return std::fabs(sd_box(p, {(x0 + x1) / 2, c.cy}, sl.w / 2, (c.H - 2 * m) / 2)) - 0.6; },
              c.s.color, 1, {x0 - 1, 0, x1 + 1, c.H});
  }
}

std::vector<Vec> shield_points(double x0, double y0, double w, double h) {
  // The points go once round, clockwise on the screen: top edge, right side, tip, left side. Each
  // side's x moves with t squared while y moves evenly, so it leaves the upper part straight down
  // and bends towards the point; the second loop counts back to mirror the first.
  std::vector<Vec> pts{{x0 + 0.1 * w, y0 + 0.08 * h}, {x0 + 0.5 * w, y0}, {x0 + 0.9 * w, y0 + 0.08 * h}, {x0 + 0.9 * w, y0 + 0.45 * h}};
  for (int i = 1; i < 12; ++i) {  // the right side curves in to the point
    const double t = i / 12.0;
    pts.push_back({x0 + (0.9 - 0.4 * t * t) * w, y0 + (0.45 + 0.55 * t) * h});
  }
  pts.push_back({x0 + 0.5 * w, y0 + h});
  for (int i = 11; i >= 1; --i) {
    const double t = i / 12.0;
    pts.push_back({x0 + (0.1 + 0.4 * t * t) * w, y0 + (0.45 + 0.55 * t) * h});
  }
  pts.push_back({x0 + 0.1 * w, y0 + 0.45 * h});
  return pts;
}

void draw_shield(Canvas& cv, double x0, double y0, double w, double h, Color col) {
  const auto outer = shield_points(x0, y0, w, h);
  cv.polygon(outer, col);
  const Vec ctr{x0 + 0.5 * w, y0 + 0.48 * h};
  // The outline at full size, a hole at 0.74 and a solid core at 0.5, about one centre, leave a
  // rim, a gap and a middle. The core has to be painted after the cut or it would be cut away too.
  const auto inner = scaled(outer, ctr, 0.74);
  cv.cut([&](Vec p) { return sd_polygon(p, inner); }, {x0, y0, x0 + w, y0 + h});
  cv.polygon(scaled(outer, ctr, 0.5), col);
}

void p_shieldicon(Ctx& c) { draw_shield(c.cv, 0.04 * c.W, 0.04 * c.H, 0.92 * c.W, 0.92 * c.H, c.s.color); }

void p_clock(Ctx& c) {
  const double t = std::max(1.2, 0.16 * c.R);
  c.cv.ring(c.cx, c.cy, c.R - t / 2 - 0.5, t, c.s.color);
  c.cv.line(c.cx, c.cy, c.cx, c.cy - 0.55 * c.R, t * 0.8, c.s.color);
  c.cv.line(c.cx, c.cy, c.cx + 0.4 * c.R, c.cy, t * 0.8, c.s.color);
}

void p_skull(Ctx& c) {
  const double W = c.W, H = c.H;
  const Color bone = c.s.color, dark = c.s.color2;
  // Horns sweep out and up from the brow.
  for (int side : {-1, 1}) {
    c.cv.polygon({{c.cx + side * 0.22 * W, 0.28 * H}, {c.cx + side * 0.34 * W, 0.18 * H}, {c.cx + side * 0.48 * W, 0.02 * H},
                  {c.cx + side * 0.38 * W, 0.34 * H}},
                 scale_color(bone, 0.8));
  }
  // Painted after the horns, so the head hides their roots; skull and cheeks are one distance and
  // show no seam.
  c.cv.fill([&](Vec p) {
    return std::min(sd_ellipse(p, {c.cx, 0.45 * H}, 0.36 * W, 0.4 * H), sd_round_box(p, {c.cx, 0.74 * H}, 0.27 * W, 0.22 * H, 0.1 * H));
  }, bone);
  for (int side : {-1, 1}) {
    c.cv.ellipse(c.cx + side * 0.15 * W, 0.44 * H, 0.09 * W, 0.13 * H, dark);
    c.cv.disc(c.cx + side * 0.15 * W, 0.46 * H, 0.03 * W, kWhite, 0.6);
  }
  c.cv.polygon({{c.cx, 0.6 * H}, {c.cx - 0.04 * W, 0.72 * H}, {c.cx + 0.04 * W, 0.72 * H}}, dark);
  for (int i = 0; i < 6; ++i) {
    const double x = c.cx - 0.2 * W + i * 0.08 * W;
    c.cv.polygon({{x, 0.9 * H}, {x + 0.08 * W, 0.9 * H}, {x + 0.04 * W, H - 0.5}}, kWhite);
  }
}

void p_jaw(Ctx& c) {
  const double W = c.W, H = c.H;
  c.cv.fill([&](Vec p) { return sd_round_box(p, {c.cx, 0.55 * H}, 0.3 * W, 0.42 * H, 0.3 * H); }, c.s.color);
  c.cv.rect(0.24 * W, 0.2 * H, 0.76 * W, 0.34 * H, c.s.color2);
  for (int i = 0; i < 6; ++i) {
    // The same tooth positions as in p_skull, so at equal widths the two rows stand over each
    // other.
    const double x = c.cx - 0.2 * W + i * 0.08 * W;
    c.cv.polygon({{x, 0.34 * H}, {x + 0.08 * W, 0.34 * H}, {x + 0.04 * W, 0.04 * H}}, kWhite);
  }
}

void p_hat(Ctx& c) {
  // The hat fills the top `param` percent of the canvas; the rest is room for an origin that
  // sits inside the wearer.
  const double f = c.s.param > 0 ? c.s.param / 100.0 : 1.0;
  const Color band = c.frame % 2 ? make_color_rgb(255, 200, 60) : c.s.color2;
  draw_top_hat(c.cv, 0, 0, c.W, c.H * f, c.s.color, band);
}

void p_crown(Ctx& c) { draw_crown(c.cv, 0, 0, c.W, c.H, c.s.color, c.s.color2); }

void p_hair(Ctx& c) {
  const double W = c.W, H = c.H;
  std::vector<Vec> pts{{0.04 * W, 0.92 * H}};
  const double tips[] = {0.35, 0.05, 0.2, 0.0, 0.15, 0.3};
  for (int i = 0; i < 6; ++i) {
    pts.push_back({(0.1 + i * 0.16) * W, tips[i] * H});
    if (i < 5) pts.push_back({(0.18 + i * 0.16) * W, 0.5 * H});
  }
  // From the right end the outline returns along a curve that rises to 0.68 H in the middle, which
  // leaves the underside hollow.
  pts.push_back({0.96 * W, 0.92 * H});
  pts.push_back({0.75 * W, 0.72 * H});
  pts.push_back({0.5 * W, 0.68 * H});
  pts.push_back({0.25 * W, 0.72 * H});
  outlined(c, [&](Vec p) { return sd_polygon(p, pts); });
}

void p_shades(Ctx& c) {
  const double W = c.W, H = c.H;
  for (int side : {-1, 1}) {
    const double x = c.cx + side * 0.24 * W;
    c.cv.round_rect(x - 0.2 * W, 0.15 * H, x + 0.2 * W, 0.95 * H, 0.3 * H, c.s.color);
    c.cv.line(x - 0.1 * W, 0.35 * H, x - 0.02 * W, 0.35 * H, 0.12 * H, kWhite, 0.7);
  }
  c.cv.line(0.3 * W, 0.3 * H, 0.7 * W, 0.3 * H, 0.14 * H, c.s.color);
}

// The rack's geometry in its own pixels, shared by the stand and the frames of what hangs on it.
struct Rack {
  double W, H;
  double pole_top() const { return 24; }
  // Fixed pixels from the middle, not fractions: at a width of 100 the pegs are at 12 and 88. The
  // stand and its items take their pegs from here, so they line up only when both sprites have the
  // same width.
  Vec left_peg() const { return {W / 2 - 38, 38}; }
  Vec right_peg() const { return {W / 2 + 38, 38}; }
};

void p_hatrack(Ctx& c) {
  const Rack r{c.W, c.H};
  const Color wood = c.s.color;
  c.cv.round_rect(0.2 * c.W, c.H - 10, 0.8 * c.W, c.H - 2, 4, wood);
  c.cv.rect(c.cx - 4, r.pole_top(), c.cx + 4, c.H - 6, wood);
  c.cv.line(c.cx, 52, r.left_peg().x, r.left_peg().y, 6, wood);
  c.cv.line(c.cx, 52, r.right_peg().x, r.right_peg().y, 6, wood);
  c.cv.line(c.cx, 72, c.cx + 14, 68, 5, wood);  // the peg for the shades
  c.cv.disc(c.cx, r.pole_top(), 6, scale_color(wood, 1.2));
}

void p_hatrack_items(Ctx& c) {
  // Frames: 0 nothing, 1 the hat, 2 the crown, 3 both.
  const Rack r{c.W, c.H};
  // Frame 3 passes this test and the next, so both items are drawn. The hat's box ends at the
  // peg's height and the crown's 2 pixels above the top of the pole.
  if (c.frame == 1 || c.frame == 3) {
    const Vec peg = r.left_peg();
    draw_top_hat(c.cv, peg.x - 18, peg.y - 26, peg.x + 18, peg.y, make_color_rgb(30, 30, 40), make_color_rgb(200, 40, 60));
  }
  if (c.frame == 2 || c.frame == 3)
    draw_crown(c.cv, c.cx - 16, r.pole_top() - 22, c.cx + 16, r.pole_top() - 2, make_color_rgb(255, 205, 60),
               make_color_rgb(220, 30, 60));
}

void p_door(Ctx& c) {
  const double hw = 0.45 * c.W, t = 0.08 * c.W;
  c.cv.fill([&](Vec p) { return sd_arch(p, c.cx, 0.5, c.H, hw); }, c.s.color, 0.22);
  // The inner arch starts t lower and is t narrower, which gives both half circles the same centre
  // and the frame an even thickness. Its bottom goes past the canvas, so the cut leaves the foot
  // open, and the strip below closes it.
  c.cv.fill([&](Vec p) { return std::max(sd_arch(p, c.cx, 0.5, c.H, hw), -sd_arch(p, c.cx, 0.5 + t, c.H + t, hw - t)); },
            c.s.color);
  c.cv.rect(0, c.H - t, c.W, c.H, c.s.color);
}

void p_door_closed(Ctx& c) {
  // The open door is painted first, then the bars and the two crossed boards on top, so a change
  // to p_door shows in the closed one as well.
  p_door(c);
  const double t = 0.06 * c.W;
  for (double x : {0.3, 0.5, 0.7}) c.cv.rect(x * c.W - t / 2, 0.1 * c.H, x * c.W + t / 2, c.H, c.s.color);
  c.cv.line(0.15 * c.W, 0.45 * c.H, 0.85 * c.W, 0.9 * c.H, 1.6 * t, c.s.color2);
  c.cv.line(0.85 * c.W, 0.45 * c.H, 0.15 * c.W, 0.9 * c.H, 1.6 * t, c.s.color2);
}

void p_dotring(Ctx& c) {
  const int n = c.s.param > 0 ? c.s.param : 8;
  const double rr = 0.36 * std::min(c.W, c.H), dr = 0.1 * std::min(c.W, c.H);
  for (int i = 0; i < n; ++i) {
    // The dots run clockwise from the top, and frame f lights the first f of them. Showing every
    // count from none to all n therefore takes n + 1 frames.
    const Vec p = on_circle(c.cx, c.cy, rr, 90 - i * 360.0 / n);
    c.cv.disc(p.x, p.y, dr, i < c.frame ? c.s.color : c.s.color2, i < c.frame ? 1.0 : 0.5);
  }
}

void p_dotgrid(Ctx& c) {
  const int n = c.s.param > 0 ? c.s.param : 16;
  // The smallest square-like grid that holds n dots: 16 gives 4 x 4; 10 gives 4 columns and 3
  // rows, the last row with two dots at its left.
  const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  const int rows = (n + cols - 1) / cols;
  const double sx = c.W / cols, sy = c.H / rows, dr = 0.34 * std::min(sx, sy);
  for (int i = 0; i < n; ++i) {
    const double x = (i % cols + 0.5) * sx, y = (i / cols + 0.5) * sy;
    c.cv.disc(x, y, dr, i < c.frame ? c.s.color : c.s.color2, i < c.frame ? 1.0 : 0.5);
  }
}

void p_stat(Ctx& c) {
  // Frames: 0 balls, 1 health, 2 shield. The stat's number is written on the plate in the
  // middle, so the emblem stands small above it and never runs through the digits.
  const double R = c.R;
  c.cv.round_rect(c.cx - 0.74 * R, c.cy - 0.48 * R, c.cx + 0.74 * R, c.cy + 0.72 * R, 0.2 * R, c.s.color);
  const double ex = c.cx, ey = c.cy - 0.76 * R;  // the emblem's centre
  if (c.frame == 0) {
    c.cv.disc(ex - 0.13 * R, ey + 0.09 * R, 0.11 * R, c.s.color);
    c.cv.disc(ex + 0.14 * R, ey + 0.1 * R, 0.1 * R, c.s.color);
    c.cv.disc(ex, ey - 0.12 * R, 0.1 * R, c.s.color);
  } else if (c.frame == 1) {
    std::vector<Vec> pts;
    for (int i = 0; i < 72; ++i) {
      const double t = 2 * kPi * i / 72;
      const double x = 16 * std::pow(std::sin(t), 3);
      const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
      // The curve of p_heart at 1 / 70 of R, about 0.46 R wide. Here y still points up, so its
      // middle is at -2.5 and the shift is added before the sign is turned.
      pts.push_back({ex + x * R / 70, ey - (y + 2.5) * R / 70});
    }
    c.cv.polygon(pts, c.s.color);
  } else {
    draw_shield(c.cv, ex - 0.2 * R, ey - 0.22 * R, 0.4 * R, 0.44 * R, c.s.color);
  }
}

void p_balls_icon(Ctx& c) {
  const double R = c.R;
  // Frames after the first show the icon as marked: the balls at full size and a ring round them.
  const double k = c.frame > 0 ? 1.0 : 0.8;
  c.cv.disc(c.cx - 0.4 * R, c.cy + 0.3 * R, 0.32 * R * k, c.s.color);
  c.cv.disc(c.cx + 0.4 * R, c.cy + 0.3 * R, 0.32 * R * k, c.s.color);
  c.cv.disc(c.cx, c.cy - 0.38 * R, 0.32 * R * k, c.s.color);
  if (c.frame > 0) c.cv.ring(c.cx, c.cy, 0.92 * R, 0.1 * R, c.s.color2);
}

void p_blink_icon(Ctx& c) {
  const double W = c.W, H = c.H;
  c.cv.polygon({{0.58 * W, 0.04 * H}, {0.2 * W, 0.56 * H}, {0.46 * W, 0.56 * H}, {0.38 * W, 0.96 * H},
                {0.8 * W, 0.42 * H}, {0.54 * W, 0.42 * H}},
               c.s.color);
  if (c.frame > 0) c.cv.ring(c.cx, c.cy, 0.46 * std::min(W, H), 0.06 * W, c.s.color2);
}

void p_keys(Ctx& c) {
  // The first letter on a key above, the rest in a row below, as on a keyboard.
  const std::string& t = c.s.text;
  const double kw = 0.3 * c.W, kh = 0.44 * c.H, th = std::max(1.5, 0.035 * c.W);
  auto key = [&](double x, double y, char ch) {
    c.cv.fill([&](Vec p) { return std::fabs(sd_round_box(p, {x, y}, kw / 2 - th / 2, kh / 2 - th / 2, 0.2 * kw)) - th / 2; },
              c.s.color, 1, {x - kw / 2, y - kh / 2, x + kw / 2, y + kh / 2});
    // Sized for a "W" whatever the letter is, so all keys carry letters of one size.
    c.cv.text(std::string(1, ch), x, y, fit_cell("W", kw * 0.5, kh * 0.55), c.s.color);
  };
  if (!t.empty()) key(c.cx, 0.26 * c.H, t[0]);
  // Signed on purpose: an empty text gives -1 and the loop does not run. For four letters, the
  // last three stand at -0.33 W, 0 and 0.33 W from the middle.
  const int rest = static_cast<int>(t.size()) - 1;
  for (int i = 0; i < rest; ++i) key(c.cx + (i - (rest - 1) / 2.0) * 0.33 * c.W, 0.74 * c.H, t[i + 1]);
}

void p_keymap(Ctx& c) {
  const double R = c.R;
  // The key-binding panel's boxes stand 0.7 R from the centre: the arrows stop short of them.
  c.cv.disc(c.cx, c.cy, 0.12 * R, c.s.color);
  for (int i = 0; i < 4; ++i) {
    const double a = i * 90.0;
    const Vec tip = on_circle(c.cx, c.cy, 0.6 * R, a);
    const Vec b1 = on_circle(c.cx, c.cy, 0.38 * R, a + 24), b2 = on_circle(c.cx, c.cy, 0.38 * R, a - 24);
    c.cv.polygon({tip, b1, b2}, c.s.color);
    const Vec s0 = on_circle(c.cx, c.cy, 0.18 * R, a), s1 = on_circle(c.cx, c.cy, 0.42 * R, a);
    c.cv.line(s0.x, s0.y, s1.x, s1.y, 0.1 * R, c.s.color);
  }
}

void p_joybase(Ctx& c) {
  const double R = c.R;
  c.cv.disc(c.cx, c.cy, 0.92 * R, c.s.color, 0.15);
  c.cv.ring(c.cx, c.cy, 0.92 * R, 0.05 * R, c.s.color);
  for (int i = 0; i < 4; ++i) {
    const double a = i * 90.0;
    c.cv.polygon({on_circle(c.cx, c.cy, 0.8 * R, a), on_circle(c.cx, c.cy, 0.68 * R, a + 8), on_circle(c.cx, c.cy, 0.68 * R, a - 8)},
                 c.s.color, 0.8);
  }
}

void draw_hand(Canvas& cv, double cx, double top, double size, Color col) {
  // A pointing hand: the index finger up, the palm below.
  cv.fill([&](Vec p) {
    // Finger, palm and the three folded fingers are one distance, so overlaps do not show. The box
    // given to fill holds the whole hand and has to grow with it if a part is moved outwards.
    double d = sd_segment(p, {cx, top + 0.1 * size}, {cx, top + 0.55 * size}, 0.09 * size);
    d = std::min(d, sd_round_box(p, {cx + 0.12 * size, top + 0.72 * size}, 0.22 * size, 0.2 * size, 0.1 * size));
    for (int i = 0; i < 3; ++i)
      d = std::min(d, sd_segment(p, {cx + (0.12 + 0.1 * i) * size, top + 0.5 * size}, {cx + (0.12 + 0.1 * i) * size, top + 0.62 * size},
                                 0.06 * size));
    return d;
  }, col, 1, {cx - 0.4 * size, top, cx + 0.5 * size, top + size});
}

void p_hand(Ctx& c) { draw_hand(c.cv, c.cx - 0.06 * c.W, 0.02 * c.H, 0.96 * std::min(c.W, c.H), c.s.color); }

void p_handpic(Ctx& c) {
  c.cv.rect(0, 0, c.W, c.H, c.s.color2, 0.85);
  const double size = 0.6 * c.H;
  draw_hand(c.cv, c.cx, 0.3 * c.H, size, c.s.color);
  // Both rings are centred near the fingertip, the outer one fainter, as ripples from a tap.
  c.cv.ring(c.cx, 0.3 * c.H + 0.08 * size, 0.12 * size, 0.02 * size, c.s.color, 0.7);
  c.cv.ring(c.cx, 0.3 * c.H + 0.08 * size, 0.22 * size, 0.02 * size, c.s.color, 0.35);
  if (!c.s.text.empty()) c.cv.text(c.s.text, c.cx, 0.14 * c.H, fit_cell(c.s.text, 0.5 * c.W, 0.12 * c.H), c.s.color);
}

void p_store_gc(Ctx& c) {
  // A trophy on a badge: the button that opens the boards and achievements.
  const double W = c.W, H = c.H;
  c.cv.round_rect(1, 1, W - 1, H - 1, 0.22 * W, c.s.color2);
  // The second term is the distance to a horizontal line, so max keeps the part of the circle
  // above 0.52 H: the cup, cut flat at its foot.
  c.cv.fill([&](Vec p) { return std::max(sd_circle(p, {c.cx, 0.3 * H}, 0.26 * W), p.y - 0.52 * H); }, c.s.color);
  c.cv.rect(0.24 * W, 0.24 * H, 0.76 * W, 0.3 * H, c.s.color);
  for (int side : {-1, 1}) c.cv.ring(c.cx + side * 0.27 * W, 0.36 * H, 0.08 * W, 0.04 * W, c.s.color);
  c.cv.rect(c.cx - 0.05 * W, 0.5 * H, c.cx + 0.05 * W, 0.68 * H, c.s.color);
  c.cv.round_rect(0.3 * W, 0.66 * H, 0.7 * W, 0.78 * H, 0.03 * W, c.s.color);
}

void p_store_gp(Ctx& c) {
  c.cv.round_rect(1, 1, c.W - 1, c.H - 1, 0.22 * c.W, c.s.color2);
  c.cv.ring(c.cx, c.cy, 0.32 * c.W, 0.05 * c.W, c.s.color);
  const std::vector<Vec> tri{{0.42 * c.W, 0.35 * c.H}, {0.66 * c.W, 0.5 * c.H}, {0.42 * c.W, 0.65 * c.H}};
  c.cv.fill([&](Vec p) { return sd_polygon(p, tri) - 0.02 * c.W; }, c.s.color);
}

void p_drop(Ctx& c) {
  const double r = 0.34 * c.W;
  const Vec ball{c.cx, c.H - r - 1};
  // The lower corners are sqrt(0.93^2 + 0.35^2) = 0.994 r from the ball's centre, just inside it,
  // so the point runs into the round part without a step.
  const std::vector<Vec> tip{{c.cx, 1}, {c.cx - 0.93 * r, ball.y - 0.35 * r}, {c.cx + 0.93 * r, ball.y - 0.35 * r}};
  outlined(c, [&](Vec p) { return std::min(sd_circle(p, ball, r), sd_polygon(p, tip)); });
  c.cv.disc(c.cx - 0.35 * r, ball.y - 0.2 * r, 0.2 * r, kWhite, 0.5);
}

void p_flame(Ctx& c) {
  const double sway = std::sin(2 * kPi * c.phase) * 0.1 * c.W;
  // k scales the flame about the bottom of the canvas, sway included: the inner flame at 0.55
  // stands on the same foot and leans less. For H 40 its tip is at 40 - 39 * 0.55 = 18.55, the
  // outer one's at 1.
  auto flame = [&](double k, Color col) {
    const double r = 0.34 * c.W * k;
    const Vec ball{c.cx, c.H - r - 1};
    const std::vector<Vec> tip{{c.cx + sway * k, c.H - (c.H - 1) * k}, {c.cx - 0.95 * r, ball.y - 0.3 * r}, {c.cx + 0.95 * r, ball.y - 0.3 * r}};
    c.cv.fill([&](Vec p) { return std::min(sd_circle(p, ball, r), sd_polygon(p, tip)); }, col);
  };
  flame(1.0, c.s.color);
  flame(0.55, c.s.color2);
}

void p_cloud(Ctx& c) {
  const double W = c.W, H = c.H;
  const paint::Rgba base = paint::rgba(c.s.color);
  c.cv.fill_shaded([&](Vec p) {
    double d = sd_circle(p, {0.3 * W, 0.58 * H}, 0.26 * H);
    d = std::min(d, sd_circle(p, {0.52 * W, 0.42 * H}, 0.36 * H));
    d = std::min(d, sd_circle(p, {0.72 * W, 0.58 * H}, 0.28 * H));
    return std::min(d, sd_round_box(p, {0.5 * W, 0.72 * H}, 0.36 * W, 0.16 * H, 0.14 * H));
  }, [&](Vec p) {
    // The colour, not the opacity, darkens from full at the top of the canvas to 0.75 at the
    // bottom.
    const float k = static_cast<float>(1.0 - 0.25 * std::clamp(p.y / H, 0.0, 1.0));
    return paint::Rgba{base.r * k, base.g * k, base.b * k, 1};
  });
}

void p_umbrella(Ctx& c) {
  const double W = c.W, H = c.H, r = 0.46 * W;
  c.cv.fill([&](Vec p) {
    double d = std::max(sd_circle(p, {c.cx, 0.5 * H}, r), p.y - 0.5 * H);
    // Four bites of radius r / 4.2 at centres r / 2 apart. Being slightly smaller than r / 4 they
    // do not touch: for r 42 they are 21 apart and 20 wide, which leaves a point of 1 pixel
    // between them.
    for (int i = 0; i < 4; ++i) d = std::max(d, -sd_circle(p, {c.cx - r + (i + 0.5) * r / 2, 0.5 * H}, r / 4.2));
    return d;
  }, c.s.color);
  c.cv.line(c.cx, 0.4 * H, c.cx, 0.84 * H, 0.05 * W, c.s.color2);
  c.cv.fill([&](Vec p) { return sd_arc(p, {c.cx - 0.08 * W, 0.84 * H}, 0.08 * W, 0.025 * W, 180, 360); }, c.s.color2);
}

void p_rainbow(Ctx& c) {
  const double outer = std::min(c.cx, c.H) - 1;
  // Six bands of a twelfth each fill the outer half of the radius; for outer 60 their middles run
  // from 57.5 down to 32.5. Each is drawn 0.6 wider than its share, so that neighbours overlap and
  // no seam shows.
  const double band = outer / 12;
  const double hues[] = {0, 25, 45, 85, 140, 190};
  for (int i = 0; i < 6; ++i)
    c.cv.ring(c.cx, c.H, outer - band * (i + 0.5), band + 0.6, make_color_hsv(hues[i], 200, 255));
}

void p_wing(Ctx& c) {
  // A bone along the leading edge and feathers hanging from it, longest at the root.
  const Vec root{0.06 * c.W, 0.3 * c.H}, tip{0.95 * c.W, 0.1 * c.H};
  std::vector<Vec> bases, ends;
  for (int i = 0; i < 7; ++i) {
    // Seven feathers start from 0.05 to 0.89 of the way along the bone, and their drop shrinks
    // from 0.62 H at the root to 0.2 H at the last.
    const double t = 0.05 + i * 0.14;
    const Vec a{root.x + (tip.x - root.x) * t, root.y + (tip.y - root.y) * t};
    bases.push_back(a);
    ends.push_back({a.x + 0.1 * c.W, a.y + (0.62 - 0.07 * i) * c.H});
  }
  // The web between the feathers, so that only the rounded tips stand free.
  std::vector<Vec> web{root, tip};
  for (int i = 6; i >= 0; --i) web.push_back({ends[i].x, ends[i].y - 0.14 * c.H});
  auto sdf = [&](Vec p) {
    double d = std::min(sd_segment(p, root, tip, 0.06 * c.H), sd_polygon(p, web));
    for (int i = 0; i < 7; ++i) d = std::min(d, sd_segment(p, bases[i], ends[i], 0.07 * c.H));
    return d;
  };
  outlined(c, sdf);
}

void p_wheel(Ctx& c) {
  const double R = c.R;
  c.cv.ring(c.cx, c.cy, 0.82 * R, 0.28 * R, c.s.color);
  for (int i = 0; i < 4; ++i) {
    // The four lines run through the centre and make eight spokes, 45 degrees apart. A quarter
    // turn over the animation is two of those steps, so the last frame leads back into the first.
    const Vec e = on_circle(c.cx, c.cy, 0.72 * R, c.phase * 90 + i * 45);
    const Vec f = on_circle(c.cx, c.cy, 0.72 * R, c.phase * 90 + i * 45 + 180);
    c.cv.line(e.x, e.y, f.x, f.y, 0.1 * R, c.s.color2);
  }
  c.cv.disc(c.cx, c.cy, 0.2 * R, c.s.color2);
}

void p_turret(Ctx& c) {
  // The barrel starts at the centre and is painted first; the body then covers its inner end.
  c.cv.rect(c.cx, c.cy - 0.14 * c.H, c.W - 1, c.cy + 0.14 * c.H, c.s.color2);
  outlined(c, [&](Vec p) { return sd_circle(p, {c.cx, c.cy}, 0.6 * c.R); });
  c.cv.disc(c.cx, c.cy, 0.22 * c.R, c.s.color2);
}

void p_snakehead(Ctx& c) {
  outlined(c, [&](Vec p) { return sd_round_box(p, {c.cx, c.cy}, c.W / 2, c.H / 2, 0.38 * c.H); });
  for (int side : {-1, 1}) {
    c.cv.disc(0.66 * c.W, c.cy + side * 0.22 * c.H, 0.14 * c.H, kWhite);
    c.cv.disc(0.7 * c.W, c.cy + side * 0.22 * c.H, 0.07 * c.H, col_black);
  }
}

void p_beam(Ctx& c) {
  const paint::Rgba base = paint::rgba(c.s.color);
  c.cv.fill_shaded([&](Vec p) { return sd_box(p, {c.cx, c.cy}, c.W / 2, c.H / 2); },
                   [&](Vec p) {
                     const double kx = std::clamp(1 - std::fabs(p.x - c.cx) / (c.W / 2), 0.0, 1.0);
                     // Brightest along the middle and at the bottom. On the centre line the
                     // opacity is 0 at the top, 0.5 a quarter of the way down and 1 at the foot,
                     // and it falls off towards both sides with the square of kx.
                     const double ky = std::sqrt(std::clamp(p.y / c.H, 0.0, 1.0));
                     paint::Rgba o = base;
                     o.a = static_cast<float>(kx * kx * ky);
                     return o;
                   });
}

void p_starfield(Ctx& c) {
  // Dots that wrap at the edges, so the tile repeats without a seam.
  const int n = c.s.param > 0 ? c.s.param : 40;
  // The seed is worked out from the sprite's name alone, so a field looks the same on every run
  // and in every frame, while fields of other names get other stars.
  std::uint32_t seed = 2166136261u;
  for (char ch : c.s.name) seed = (seed ^ static_cast<unsigned char>(ch)) * 16777619u;
  const double rmax = c.s.outline > 0 ? c.s.outline : 1.5;
  for (int i = 0; i < n; ++i) {
    // Each star uses four seeds in a row, for x, y, radius and opacity. Stepping by fewer than
    // four would make one star's values reappear in the next.
    const double x = hash01(seed + i * 4 + 0) * c.W, y = hash01(seed + i * 4 + 1) * c.H;
    const double r = 0.5 + hash01(seed + i * 4 + 2) * (rmax - 0.5);
    const double a = 0.3 + 0.7 * hash01(seed + i * 4 + 3);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const double px = x + dx * c.W, py = y + dy * c.H;
        // Of the nine shifted copies only those that reach the canvas are drawn. In a tile 100
        // wide, a star at x 0.5 with radius 1.5 is also drawn at 100.5, where its missing part
        // shows at the right edge.
        if (px + r < 0 || py + r < 0 || px - r > c.W || py - r > c.H) continue;
        c.cv.disc(px, py, r, c.s.color, a);
      }
  }
}

void p_credits(Ctx& c) {
  const double r = 0.04 * std::min(c.W, c.H);
  c.cv.round_rect(0, 0, c.W, c.H, r, c.s.color2, 0.8);
  // A param sets the letter size directly, whether or not the text then fits; without it the text
  // is fitted to the plate.
  const double cell = c.s.param > 0 ? c.s.param : fit_cell(c.s.text, 0.88 * c.W, 0.9 * c.H);
  c.cv.text(c.s.text, c.cx, c.cy, cell, c.s.color);
}

struct ShapeEntry {
  const char* name;
  Painter paint;
};

// The names an entry's "shape" may hold. A painter can be reached only through this list, and
// since sprite_shape_known searches it too, adding a line here is also what makes read_entry
// accept the name.
constexpr ShapeEntry kShapes[] = {
    {"none", p_none},           {"box", p_box},
    {"frame", p_frame},         {"roundbox", p_roundbox},
    {"circle", p_circle},       {"ball", p_ball},
    {"hero", p_hero},           {"ring", p_ring},
    {"glow", p_glow},           {"bubble", p_bubble},
    {"triangle", p_triangle},   {"diamond", p_diamond},
    {"star", p_star},           {"spiky", p_spiky},
    {"cross", p_cross},         {"plus", p_plus},
    {"arrow", p_arrow},         {"pointer", p_pointer},
    {"downarrow", p_downarrow}, {"blob", p_blob},
    {"heart", p_heart},         {"eye", p_eye},
    {"eyeball", p_eyeball},     {"core", p_core},
    {"ghost", p_ghost},         {"platform", p_platform},
    {"glowbox", p_glowbox},     {"crate", p_crate},
    {"house", p_house},         {"restart", p_restart},
    {"grid", p_grid},           {"note", p_note},
    {"speaker", p_speaker},     {"ctrl_icons", p_ctrl_icons},
    {"ctrl_scheme", p_ctrl_scheme}, {"menu", p_menu},
    {"logo", p_logo},           {"button", p_button},
    {"panel", p_panel},         {"hpbar", p_hpbar},
    {"hpback", p_hpback},       {"shieldicon", p_shieldicon},
    {"clock", p_clock},         {"skull", p_skull},
    {"jaw", p_jaw},             {"hat", p_hat},
    {"crown", p_crown},         {"hair", p_hair},
    {"shades", p_shades},       {"hatrack", p_hatrack},
    {"hatrack_items", p_hatrack_items}, {"door", p_door},
    {"door_closed", p_door_closed}, {"dotring", p_dotring},
    {"dotgrid", p_dotgrid},     {"stat", p_stat},
    {"balls_icon", p_balls_icon}, {"blink_icon", p_blink_icon},
    {"keys", p_keys},           {"keymap", p_keymap},
    {"joybase", p_joybase},     {"hand", p_hand},
    {"handpic", p_handpic},     {"store_gc", p_store_gc},
    {"store_gp", p_store_gp},   {"drop", p_drop},
    {"flame", p_flame},         {"cloud", p_cloud},
    {"umbrella", p_umbrella},   {"rainbow", p_rainbow},
    {"wing", p_wing},           {"wheel", p_wheel},
    {"turret", p_turret},       {"snakehead", p_snakehead},
    {"beam", p_beam},           {"starfield", p_starfield},
    {"credits", p_credits},
};

// Null for an unknown name; read_entry treats that as an error, paint_sprite_frame paints a box
// instead.
Painter find_painter(const std::string& shape) {
  for (const ShapeEntry& e : kShapes)
    if (shape == e.name) return e.paint;
  return nullptr;
}

// ---- the table -----------------------------------------------------------------------------

constexpr int kMaxSide = 4096;
// Checked in read_entry before anything is allocated. The pixels of a sprite take width * height *
// 4 bytes for each frame, so a single frame at the largest size is already 64 MiB.
constexpr int kMaxFrames = 256;

// Marked noreturn, so the checks that call it need no return of their own and the code after them
// can rely on the condition.
[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw std::runtime_error(path + ": " + what);
}

Color read_color(const nlohmann::json& v, const std::string& where, const std::string& path) {
  if (!v.is_array() || v.size() != 3) fail(path, where + " must be [r, g, b]");
  int ch[3];
  for (int i = 0; i < 3; ++i) {
    // Whole numbers only: JSON's 12.0 is read as a floating value and refused, as are strings and
    // values outside the range.
    if (!v[i].is_number_integer() || v[i].get<int>() < 0 || v[i].get<int>() > 255)
      fail(path, where + " must hold whole numbers 0..255");
    ch[i] = v[i].get<int>();
  }
  return make_color_rgb(ch[0], ch[1], ch[2]);
}

SpriteInfo read_entry(const nlohmann::json& e, size_t index, const std::string& path) {
  std::string where = "sprite " + std::to_string(index);
  if (!e.is_object()) fail(path, where + " is not an object");
  // The name is checked first because each later message carries it along with the index.
  if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
    fail(path, where + " has no name");
  SpriteInfo s;
  s.name = e["name"].get<std::string>();
  where += " (" + s.name + ")";
  // A field that is not listed is an error, so a misspelt key stops the load instead of being
  // ignored. A new field has to be added here as well as read below.
  static const char* const kKnown[] = {"name", "width", "height", "origin_x", "origin_y", "frames", "shape",
                                       "color", "color2", "outline", "text", "param"};
  for (auto it = e.begin(); it != e.end(); ++it) {
    if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) == std::end(kKnown))
      fail(path, where + ": unknown field '" + it.key() + "'");
  }
  // Reads a whole number within lo..hi, compared as long long before it is narrowed to int. A
  // missing key either fails or gives the fallback, which is not range checked.
  auto whole = [&](const char* key, int lo, int hi, bool required, int fallback) {
    if (!e.contains(key)) {
      if (required) fail(path, where + ": missing '" + key + "'");
      return fallback;
    }
    const auto& v = e[key];
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
      fail(path, where + ": '" + key + "' must be a whole number " + std::to_string(lo) + ".." + std::to_string(hi));
    return v.get<int>();
  };
  auto number = [&](const char* key, double fallback) {
    if (!e.contains(key)) return fallback;
    if (!e[key].is_number()) fail(path, where + ": '" + key + "' must be a number");
    return e[key].get<double>();
  };
  s.width = whole("width", 1, kMaxSide, true, 0);
  s.height = whole("height", 1, kMaxSide, true, 0);
  // Without an origin the centre is used, fractions included: a width of 33 gives 16.5. Width and
  // height therefore have to be read first.
  s.origin_x = number("origin_x", s.width / 2.0);
  s.origin_y = number("origin_y", s.height / 2.0);
  s.frames = whole("frames", 1, kMaxFrames, false, 1);
  // The meaning is up to the painter: a corner radius, a number of points, slots or dots, a
  // percentage. Several of them take 0 as a request for their default.
  s.param = whole("param", 0, 1000000, false, 0);
  s.outline = number("outline", 0);
  if (s.outline < 0) fail(path, where + ": 'outline' must not be negative");
  if (e.contains("shape")) {
    if (!e["shape"].is_string()) fail(path, where + ": 'shape' must be a string");
    s.shape = e["shape"].get<std::string>();
  }
  // Outside the block above on purpose, so the shape a SpriteInfo starts with is checked too when
  // the entry names none.
  if (!sprite_shape_known(s.shape)) fail(path, where + ": unknown shape '" + s.shape + "'");
  if (e.contains("text")) {
    if (!e["text"].is_string()) fail(path, where + ": 'text' must be a string");
    s.text = e["text"].get<std::string>();
  }
  if (e.contains("color")) s.color = read_color(e["color"], where + ": 'color'", path);
  if (e.contains("color2")) s.color2 = read_color(e["color2"], where + ": 'color2'", path);
  return s;
}

// Painting the whole table takes a moment; the tests boot the game many times in one process,
// so a table already painted from the same text is copied rather than painted again.
struct PaintedTable {
  // The full text is kept and compared, so any edit to the table, even in its spacing, paints it
  // again.
  std::string text;
  std::vector<SpriteInfo> sprites;
};
// Guards g_tables; load_table takes it once to look a table up and once to store one.
std::mutex g_table_mutex;
// One painted copy for each path, pixels included. A changed text under the same path replaces the
// old copy, and nothing here removes an entry.
std::map<std::string, PaintedTable> g_tables;

}  // namespace

bool sprite_shape_known(const std::string& shape) { return find_painter(shape) != nullptr; }

// Paints one frame at any output size: the canvas gets the output size and the table size, and the
// painter works in the latter. `rgba` needs room for out_w * out_h * 4 bytes, with sizes under 1
// counted as 1. The frame number is used as given, so the caller keeps it within the sprite's
// frames.
void paint_sprite_frame(const SpriteInfo& info, int frame, int out_w, int out_h, unsigned char* rgba) {
  const int w = std::max(1, info.width), h = std::max(1, info.height), n = std::max(1, info.frames);
  Painter painter = find_painter(info.shape);
  // Table entries do not get here with an unknown shape; a SpriteInfo filled in by code can.
  if (!painter) painter = p_box;
  Canvas cv(std::max(1, out_w), std::max(1, out_h), w, h);
  Ctx c{cv, info, frame, double(w), double(h), w / 2.0, h / 2.0, std::min(w, h) / 2.0, static_cast<double>(frame) / n};
  painter(c);
  cv.write_rgba(rgba);
}

void paint_sprite(SpriteInfo& info) {
  const int w = std::max(1, info.width), h = std::max(1, info.height), n = std::max(1, info.frames);
  // The cast comes first so that the product is worked out in size_t. A 32 x 16 sprite takes 2048
  // bytes a frame, and its frame 3 starts at byte 6144.
  const size_t frame_bytes = static_cast<size_t>(w) * h * 4;
  info.pixels.assign(frame_bytes * n, 0);
  for (int f = 0; f < n; ++f) paint_sprite_frame(info, f, w, h, info.pixels.data() + frame_bytes * f);
  info.painted = true;
}

void Sprites::load_table(const std::string& path) {
  // Opened as binary so that the text is the file byte for byte, which the comparison with the
  // kept text relies on.
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, "cannot open the sprite table");
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();

  {
    std::lock_guard<std::mutex> lock(g_table_mutex);
    auto it = g_tables.find(path);
    // Both path and text must match. The kept sprites already have pixels, so add stores them
    // without painting; the lock is held during the copy so that another thread cannot replace the
    // table meanwhile.
    if (it != g_tables.end() && it->second.text == text) {
      sprites_.clear();
      by_name_.clear();
      for (const SpriteInfo& s : it->second.sprites) add(s);
      return;
    }
  }

  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    fail(path, std::string("not valid JSON: ") + e.what());
  }
  if (!doc.is_array()) fail(path, "the sprite table must be an array of sprites");
  // Entries are read into a separate list, and the current sprites are cleared only after the last
  // one has passed. A table that fails to read thus leaves the sprites loaded before in place.
  std::vector<SpriteInfo> read;
  std::unordered_map<std::string, size_t> seen;
  for (size_t i = 0; i < doc.size(); ++i) {
    SpriteInfo s = read_entry(doc[i], i, path);
    // add would let a later sprite replace an earlier one of the same name; within one table that
    // is refused, and the message gives both indices.
    if (!seen.emplace(s.name, i).second)
      fail(path, "sprite " + std::to_string(i) + " (" + s.name + "): the name is taken by sprite " + std::to_string(seen[s.name]));
    read.push_back(std::move(s));
  }
  sprites_.clear();
  by_name_.clear();
  for (SpriteInfo& s : read) add(std::move(s));

  // Taken only now, so parsing and painting run without the lock. Two threads loading the same new
  // table may both paint it, and the later one's copy stays.
  std::lock_guard<std::mutex> lock(g_table_mutex);
  g_tables[path] = PaintedTable{text, sprites_};
}

void Sprites::add(SpriteInfo info) {
  // A sprite that brings its own pixels is stored as it is; only an empty one is painted.
  if (info.pixels.empty()) paint_sprite(info);
  auto it = by_name_.find(info.name);
  if (it != by_name_.end()) {
    // The replacement takes over the old index, so numbers already handed out by find lead to the
    // new sprite.
    sprites_[it->second] = std::move(info);  // a later sprite of the same name replaces it
    return;
  }
  // The name goes into the map before info is moved from, and the index is the size before the
  // push, which is where the sprite lands.
  by_name_.emplace(info.name, static_cast<int>(sprites_.size()));
  sprites_.push_back(std::move(info));
}

// Returns the position in sprites_, or -1 for an unknown name, which callers have to check before
// using it as an index.
int Sprites::find(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? -1 : it->second;
}

}  // namespace engine
