#pragma once
// The painter behind the generated sprites: shapes given as signed distances (negative inside,
// in pixels), antialiased by coverage over the last pixel of the rim, composited "over" in
// straight alpha. Only sprites.cpp paints with it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/gfx/color.h"

namespace engine::paint {

struct Vec {
  double x = 0, y = 0;
};

double sd_circle(Vec p, Vec c, double r);
double sd_ellipse(Vec p, Vec c, double rx, double ry);  // close to exact near the rim
double sd_box(Vec p, Vec c, double hw, double hh);
double sd_round_box(Vec p, Vec c, double hw, double hh, double r);
double sd_segment(Vec p, Vec a, Vec b, double half_width);  // a capsule
double sd_polygon(Vec p, const std::vector<Vec>& pts);       // any simple polygon

Vec rotate(Vec p, Vec centre, double degrees_ccw);

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // 0..1, straight alpha
};
Rgba rgba(Color c, double alpha = 1);

// A pixel rectangle [x0, x1) x [y0, y1) to visit; the whole canvas when empty.
struct Box {
  double x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0; }
};

// Painters work in the sprite's own pixels; a canvas made larger or smaller than the sprite
// (`w` x `h` pixels for a sprite of `logical_w` x `logical_h`) paints the same picture at that
// size, its edges antialiased over one of its own pixels, so a sprite drawn large stays sharp.
class Canvas {
 public:
  Canvas(int w, int h) : Canvas(w, h, w, h) {}
  Canvas(int w, int h, double logical_w, double logical_h)
      : w_(w), h_(h), kx_(logical_w > 0 ? w / logical_w : 1), ky_(logical_h > 0 ? h / logical_h : 1),
        k_(std::sqrt(kx_ * ky_)), px_(static_cast<size_t>(w) * h) {}
  int width() const { return w_; }
  int height() const { return h_; }

  template <class Sdf>
  void fill(Sdf&& sdf, Color c, double alpha = 1, Box box = {}) {
    const Rgba col = rgba(c, alpha);
    visit(box, [&](int x, int y, Vec p) {
      const double cov = std::clamp(0.5 - sdf(p) * k_, 0.0, 1.0);
      if (cov > 0) blend(x, y, col, static_cast<float>(cov));
    });
  }
  // As fill, with the colour chosen per pixel: shade(p) -> Rgba.
  template <class Sdf, class Shade>
  void fill_shaded(Sdf&& sdf, Shade&& shade, Box box = {}) {
    visit(box, [&](int x, int y, Vec p) {
      const double cov = std::clamp(0.5 - sdf(p) * k_, 0.0, 1.0);
      if (cov > 0) blend(x, y, shade(p), static_cast<float>(cov));
    });
  }

  // ---- conveniences with their own bounding boxes ----------------------------------------
  void disc(double cx, double cy, double r, Color c, double alpha = 1);
  void ellipse(double cx, double cy, double rx, double ry, Color c, double alpha = 1);
  void ring(double cx, double cy, double r, double thick, Color c, double alpha = 1);
  void rect(double x0, double y0, double x1, double y1, Color c, double alpha = 1);
  void round_rect(double x0, double y0, double x1, double y1, double r, Color c, double alpha = 1);
  void line(double ax, double ay, double bx, double by, double width, Color c, double alpha = 1);
  void polygon(const std::vector<Vec>& pts, Color c, double alpha = 1);
  // Block letters five cells wide and seven high, one cell apart; '\n' starts a line. The text
  // is centred on (cx, cy). Unknown characters print as blanks.
  void text(const std::string& s, double cx, double cy, double cell, Color c, double alpha = 1);
  static double text_width(const std::string& s, double cell);   // widest line
  static double text_height(const std::string& s, double cell);  // all lines

  // Makes every painted pixel transparent where mask(p) < 0 (a hole through what is there).
  template <class Sdf>
  void cut(Sdf&& sdf, Box box = {}) {
    visit(box, [&](int x, int y, Vec p) {
      const double keep = std::clamp(0.5 + sdf(p) * k_, 0.0, 1.0);
      px_[static_cast<size_t>(y) * w_ + x].a *= static_cast<float>(keep);
    });
  }

  void blend(int x, int y, Rgba c, float coverage);
  // Bytes R, G, B, A per pixel, row after row.
  void write_rgba(unsigned char* out) const;

 private:
  template <class F>
  void visit(Box box, F&& f) {
    int x0 = 0, y0 = 0, x1 = w_, y1 = h_;
    if (!box.empty()) {
      x0 = std::max(0, static_cast<int>(std::floor(box.x0 * kx_)) - 1);
      y0 = std::max(0, static_cast<int>(std::floor(box.y0 * ky_)) - 1);
      x1 = std::min(w_, static_cast<int>(std::ceil(box.x1 * kx_)) + 1);
      y1 = std::min(h_, static_cast<int>(std::ceil(box.y1 * ky_)) + 1);
    }
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) f(x, y, Vec{(x + 0.5) / kx_, (y + 0.5) / ky_});
  }

  int w_, h_;
  double kx_, ky_, k_;  // canvas pixels per sprite pixel, across, down and on average
  std::vector<Rgba> px_;
};

}  // namespace engine::paint
