/*
 * Paints antialiased shapes and block-letter text into a grid of float RGBA pixels and turns that
 * grid into bytes. The curved, slanted and rounded shapes are each described by a signed distance
 * function, negative inside and positive outside, which goes to fill together with a box that
 * bounds the shape. Rectangles and text skip the distances: they scale their coordinates by kx_
 * and ky_ to canvas pixels and work out the exact area covered in each one. Both end in blend,
 * which composites over what is already in px_, so later calls lie on top of earlier ones.
 * write_rgba reads the result out without changing it.
 */
#include "engine/gfx/canvas.h"

#include <array>
#include <numbers>

namespace engine::paint {

namespace {

double length(double x, double y) { return std::sqrt(x * x + y * y); }

// A character as 5 by 7 cells: rows run from top to bottom, and '#' marks a painted cell. text()
// reads exactly five characters of each of the seven rows, so a shorter row string would be read
// past its end.
struct Glyph {
  char c;
  std::array<const char*, 7> rows;
};

// Block capitals, digits and the punctuation the painted signs use.
constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
    {',', {".....", ".....", ".....", ".....", ".....", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
};

// Lower-case letters share the capitals' shapes. Null means the character has no shape, as with a
// space; text() then paints nothing but still moves on by one letter.
const Glyph* glyph_for(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

// Lines of s, split at '\n'.
std::vector<std::string> split_lines(const std::string& s) {
  // Starting with one empty line keeps back() valid and makes an empty string count as one line. A
  // trailing '\n' leaves an empty last line, which counts in the text's height.
  std::vector<std::string> lines(1);
  for (char c : s) {
    if (c == '\n') lines.emplace_back();
    else lines.back() += c;
  }
  return lines;
}

// Each letter takes five cells and a gap of one, and the last gap is dropped: three letters are 3
// * 6 - 1 = 17 cells. Without the test for an empty line the result would be minus one cell.
double line_width(const std::string& line, double cell) {
  return line.empty() ? 0 : (static_cast<double>(line.size()) * 6 - 1) * cell;
}

}  // namespace

double sd_circle(Vec p, Vec c, double r) { return length(p.x - c.x, p.y - c.y) - r; }

// An estimate, not the true distance: the scaled radius k0 is corrected by the size of its
// gradient, so it is zero on the outline and good near it. With rx 4 and ry 2, a point 8 to the
// right of the centre has k0 = 2 and k1 = 0.5, giving 2 * 1 / 0.5 = 4.
double sd_ellipse(Vec p, Vec c, double rx, double ry) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  const double k0 = length(dx / rx, dy / ry);
  const double k1 = length(dx / (rx * rx), dy / (ry * ry));
  // At the centre both k0 and k1 are zero and the division would give NaN; the nearest outline
  // there is the shorter radius away.
  if (k1 < 1e-12) return -std::min(rx, ry);
  return k0 * (k0 - 1) / k1;
}

// hw and hh are half sizes. Outside, the first term measures to the nearest edge or corner; inside
// it is zero and the second gives the negative distance to the nearest edge. For half sizes 3 and
// 2, an offset of (6, 6) leaves (3, 4) and so 5, while the centre gives -2.
double sd_box(Vec p, Vec c, double hw, double hh) {
  const double dx = std::fabs(p.x - c.x) - hw, dy = std::fabs(p.y - c.y) - hh;
  return length(std::max(dx, 0.0), std::max(dy, 0.0)) + std::min(std::max(dx, dy), 0.0);
}

double sd_round_box(Vec p, Vec c, double hw, double hh, double r) {
  // A radius above the shorter half side would turn the inner box inside out. The box is shrunk by
  // r and the distance then lowered by r, so the outer size stays hw by hh and just the corners
  // change.
  r = std::clamp(r, 0.0, std::min(hw, hh));
  return sd_box(p, c, hw - r, hh - r) - r;
}

double sd_segment(Vec p, Vec a, Vec b, double half_width) {
  const double px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
  const double len2 = bx * bx + by * by;
  // How far along the segment the nearest point lies, from 0 at a to 1 at b. The clamp makes the
  // ends round, and a segment of no length becomes a disc around a.
  const double h = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0, 1.0) : 0.0;
  return length(px - bx * h, py - by * h) - half_width;
}

double sd_polygon(Vec p, const std::vector<Vec>& v) {
  const size_t n = v.size();
  // Too few points to enclose anything: everywhere is far outside. This also keeps v[0] and n - 1
  // from being used on an empty list.
  if (n < 3) return 1e9;
  double d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
  double s = 1;
  // Visits each edge from v[i] to v[j], the point before it, so the outline closes by itself. d
  // keeps the smallest squared distance, and the single root is taken at the end.
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const double ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
    const double wx = p.x - v[i].x, wy = p.y - v[i].y;
    const double e2 = ex * ex + ey * ey;
    const double h = e2 > 0 ? std::clamp((wx * ex + wy * ey) / e2, 0.0, 1.0) : 0.0;
    const double bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    // Even-odd rule: the sign flips for each edge crossed on one side of p at its height. The >=
    // and < pair makes a shared corner count for one of its edges only. For the square (0,0),
    // (2,0), (2,2), (0,2) and p = (1,1), only the edge at x = 2 flips it, so the result is -1. The
    // direction of the points does not matter.
    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = ex * wy > ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

Vec rotate(Vec p, Vec c, double degrees_ccw) {
  // y grows downward, so a counter-clockwise turn on screen is a negative angle in maths terms.
  const double a = -degrees_ccw * std::numbers::pi / 180.0;
  const double dx = p.x - c.x, dy = p.y - c.y;
  return {c.x + dx * std::cos(a) - dy * std::sin(a), c.y + dx * std::sin(a) + dy * std::cos(a)};
}

// Channels go from 0..255 to 0..1 and are not multiplied by alpha; blend and write_rgba rely on
// that.
Rgba rgba(Color c, double alpha) {
  return {color_red(c) / 255.0f, color_green(c) / 255.0f, color_blue(c) / 255.0f,
          static_cast<float>(std::clamp(alpha, 0.0, 1.0))};
}

// Source-over with colours not multiplied by alpha. The pixel is not checked against the canvas,
// so callers must clip x and y first. Half-transparent paint over a half-opaque pixel gives out_a
// = 0.5 + 0.25 = 0.75, with two thirds of the colour from the new paint.
void Canvas::blend(int x, int y, Rgba c, float coverage) {
  Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  // Besides saving work, this keeps out_a above zero for the divisions below, even on an empty
  // pixel.
  if (a <= 0) return;
  const float out_a = a + d.a * (1 - a);
  const float keep = d.a * (1 - a);
  d.r = (c.r * a + d.r * keep) / out_a;
  d.g = (c.g * a + d.g * keep) / out_a;
  d.b = (c.b * a + d.b * keep) / out_a;
  d.a = out_a;
}

void Canvas::disc(double cx, double cy, double r, Color c, double alpha) {
  fill([&](Vec p) { return sd_circle(p, {cx, cy}, r); }, c, alpha, {cx - r, cy - r, cx + r, cy + r});
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Color c, double alpha) {
  fill([&](Vec p) { return sd_ellipse(p, {cx, cy}, rx, ry); }, c, alpha,
       {cx - rx, cy - ry, cx + rx, cy + ry});
}

// r is the middle of the band: taking the absolute distance to that circle folds inside and
// outside together. With r 10 and thick 4 the band runs from 8 to 12, hence the bounding box at r
// + thick / 2.
void Canvas::ring(double cx, double cy, double r, double thick, Color c, double alpha) {
  const double o = r + thick / 2;
  fill([&](Vec p) { return std::fabs(sd_circle(p, {cx, cy}, r)) - thick / 2; }, c, alpha,
       {cx - o, cy - o, cx + o, cy + o});
}

void Canvas::rect(double x0, double y0, double x1, double y1, Color c, double alpha) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // Coverage by area: exact for an axis-aligned edge.
  const Rgba col = rgba(c, alpha);
  x0 *= kx_, x1 *= kx_, y0 *= ky_, y1 *= ky_;
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  const int ix1 = std::min(w_, static_cast<int>(std::ceil(x1))), iy1 = std::min(h_, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y) {
    // The part of this pixel row the rectangle covers. Across, a span from 1.25 to 3.5 gives
    // pixels 1, 2 and 3 shares of 0.75, 1 and 0.5; a rectangle thinner than a pixel gives just its
    // own width.
    const double cy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
    for (int x = ix0; x < ix1; ++x) {
      const double cx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
      if (cx > 0 && cy > 0) blend(x, y, col, static_cast<float>(cx * cy));
    }
  }
}

void Canvas::round_rect(double x0, double y0, double x1, double y1, double r, Color c, double alpha) {
  // Ordered corners keep the half sizes from being negative, which the clamp in sd_round_box
  // needs.
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  const Vec ctr{(x0 + x1) / 2, (y0 + y1) / 2};
  const double hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
  fill([&](Vec p) { return sd_round_box(p, ctr, hw, hh, r); }, c, alpha, {x0, y0, x1, y1});
}

void Canvas::line(double ax, double ay, double bx, double by, double width, Color c, double alpha) {
  const double h = width / 2;
  fill([&](Vec p) { return sd_segment(p, {ax, ay}, {bx, by}, h); }, c, alpha,
       {std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h});
}

void Canvas::polygon(const std::vector<Vec>& pts, Color c, double alpha) {
  // Must come before the box below, which reads the first point.
  if (pts.size() < 3) return;
  Box b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (const Vec& v : pts) {
    b.x0 = std::min(b.x0, v.x);
    b.y0 = std::min(b.y0, v.y);
    b.x1 = std::max(b.x1, v.x);
    b.y1 = std::max(b.y1, v.y);
  }
  fill([&](Vec p) { return sd_polygon(p, pts); }, c, alpha, b);
}

double Canvas::text_width(const std::string& s, double cell) {
  double w = 0;
  for (const std::string& l : split_lines(s)) w = std::max(w, line_width(l, cell));
  return w;
}

double Canvas::text_height(const std::string& s, double cell) {
  const double n = static_cast<double>(split_lines(s).size());
  return (n * 9 - 2) * cell;  // seven cells a line, two between lines
}

void Canvas::text(const std::string& s, double cx, double cy, double cell, Color c, double alpha) {
  // Cells are summed into one coverage mask before compositing, so that neighbouring cells of
  // a stroke join without a seam where their edge falls inside a pixel.
  const std::vector<std::string> lines = split_lines(s);
  // Laid out in canvas pixels.
  const double cw = cell * kx_, ch = cell * ky_;
  cx *= kx_, cy *= ky_;
  const double tw = text_width(s, cell) * kx_, th = text_height(s, cell) * ky_;
  const int mx0 = std::max(0, static_cast<int>(std::floor(cx - tw / 2)));
  const int my0 = std::max(0, static_cast<int>(std::floor(cy - th / 2)));
  const int mx1 = std::min(w_, static_cast<int>(std::ceil(cx + tw / 2)) + 1);
  const int my1 = std::min(h_, static_cast<int>(std::ceil(cy + th / 2)) + 1);
  // Text wholly off the canvas ends here, before a negative size could be converted to a huge one
  // for the mask.
  if (mx1 <= mx0 || my1 <= my0) return;
  const int mw = mx1 - mx0;
  std::vector<float> mask(static_cast<size_t>(mw) * (my1 - my0), 0.0f);
  // Adds one cell's area to the mask, in canvas pixels and clipped to the mask's window. Where two
  // cells meet at x = 2.4, pixel 2 gets 0.4 and 0.6 and sums to 1; blended one after the other at
  // full alpha on an empty pixel they would reach only 0.76.
  auto add_cell = [&](double x0, double y0, double x1, double y1) {
    const int ix0 = std::max(mx0, static_cast<int>(std::floor(x0))), iy0 = std::max(my0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(mx1, static_cast<int>(std::ceil(x1))), iy1 = std::min(my1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
      const double fy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
      for (int x = ix0; x < ix1; ++x) {
        const double fx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
        if (fx > 0 && fy > 0) mask[static_cast<size_t>(y - my0) * mw + (x - mx0)] += static_cast<float>(fx * fy);
      }
    }
  };
  double top = cy - th / 2;
  for (const std::string& l : lines) {
    // Each line is centred on cx by its own width, not by the widest line's.
    double left = cx - line_width(l, cell) * kx_ / 2;
    for (char letter : l) {
      if (const Glyph* g = glyph_for(letter)) {
        for (int r = 0; r < 7; ++r)
          for (int k = 0; k < 5; ++k)
            if (g->rows[r][k] == '#')
              add_cell(left + k * cw, top + r * ch, left + (k + 1) * cw, top + (r + 1) * ch);
      }
      left += 6 * cw;
    }
    top += 9 * ch;
  }
  const Rgba col = rgba(c, alpha);
  for (int y = my0; y < my1; ++y)
    for (int x = mx0; x < mx1; ++x) {
      // Float sums of neighbouring shares can end slightly above 1.
      const float m = std::min(1.0f, mask[static_cast<size_t>(y - my0) * mw + (x - mx0)]);
      if (m > 0) blend(x, y, col, m);
    }
}

// Writes four bytes a pixel, row by row from the top, so out must have room for 4 * px_.size()
// bytes. Alpha is written as its own channel, not multiplied into the colours.
void Canvas::write_rgba(unsigned char* out) const {
  for (const Rgba& p : px_) {
    // Rounded to the nearest byte (the values are never negative here, so adding a half and
    // cutting is lround's answer without its cost: this runs for every painted pixel).
    auto byte = [](float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    *out++ = byte(p.r);
    *out++ = byte(p.g);
    *out++ = byte(p.b);
    *out++ = byte(p.a);
  }
}

}  // namespace engine::paint
