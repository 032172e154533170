/*
 * Wraps a renderer so that sprites, texts and filled overlay rectangles are noted with their
 * display boxes before the call goes on to the real one. Entries gather in g_frame while a frame
 * is drawn, and end_frame moves them to g_last, which last_frame hands out. The recorder follows
 * set_view and set_display_space to know which space coordinates are in, so those calls have to go
 * through it as well. The switch is read in wrap, so it must be on before the renderer is wrapped.
 */
#include "engine/gfx/draw_log.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/sprites.h"

namespace engine::draw_log {

namespace {

bool g_enabled = false;
// One pair of lists for the whole process: two recorders alive together would write into the same
// frame.
std::vector<Entry> g_frame, g_last;

// Passes every call to the renderer inside and writes down what lands on the display.
class Recorder final : public Renderer {
 public:
  explicit Recorder(std::unique_ptr<Renderer> inner) : in_(std::move(inner)) {}

  // A frame starts in room space, with the view kept from the last set_view. The clear also drops
  // the older frame that the swap in end_frame leaves here.
  void begin_frame(Color background) override {
    g_frame.clear();
    overlay_ = false;
    in_->begin_frame(background);
  }
  // Swapping publishes the frame without copying it. A reference taken earlier from last_frame()
  // stays valid but shows the new frame from here on.
  void end_frame() override {
    g_last.swap(g_frame);
    in_->end_frame();
  }
  int display_width() const override { return in_->display_width(); }
  int display_height() const override { return in_->display_height(); }
  void resize(int w, int h) override { in_->resize(w, h); }
  void set_view(const ViewTransform& view) override {
    view_ = view;
    overlay_ = false;
    in_->set_view(view);
  }
  void set_display_space() override {
    overlay_ = true;
    in_->set_display_space();
  }
  bool save_png(const std::string& path) override { return in_->save_png(path); }

  void set_blend(BlendMode mode) override { in_->set_blend(mode); }
  BlendMode blend() const override { return in_->blend(); }
  void set_color(Color c) override { in_->set_color(c); }
  void set_alpha(double a) override { in_->set_alpha(a); }
  Color color() const override { return in_->color(); }
  double alpha() const override { return in_->alpha(); }

  // A background layer's tiles, drawn in the room: nothing the overlay checks look at.
  void draw_sprite_tiled(int sprite, double frame, double x, double y, double step_x, double step_y, double right,
                         double bottom, double xscale, double yscale, Color blend, double alpha) override {
    // In display space the inner renderer's tiled call is not used: the copies go out through
    // draw_tiles. In the room the call is forwarded whole and nothing is noted. Writing the step
    // tests as !(step > 0) turns away NaN along with zero and negative steps.
    if (overlay_) {
      // Display space: only the copies on the display, each written down as a sprite.
      if (sprite < 0 || sprite >= in_->sprites().count() || !(step_x > 0) || !(step_y > 0)) return;
      const SpriteInfo& s = in_->sprites().info(sprite);
      const int w = in_->display_width(), h = in_->display_height();
      std::vector<double> xs, ys;
      visible_tiles(x, step_x, right, s.width * xscale, -1, w + 1, 4 * static_cast<size_t>(w) + 16, xs);
      visible_tiles(y, step_y, bottom, s.height * yscale, -1, h + 1, 4 * static_cast<size_t>(h) + 16, ys);
      draw_tiles(sprite, frame, xs, ys, xscale, yscale, blend, alpha);
      return;
    }
    in_->draw_sprite_tiled(sprite, frame, x, y, step_x, step_y, right, bottom, xscale, yscale, blend, alpha);
  }
  // A sprite index out of range is not noted but is still passed on, so the inner renderer sees
  // the same calls with or without recording.
  void draw_sprite(int sprite, double frame, double x, double y, double xscale, double yscale, double angle_ccw,
                   Color blend, double alpha) override {
    if (sprite >= 0 && sprite < in_->sprites().count()) {
      const SpriteInfo& s = in_->sprites().info(sprite);
      // The box of the sprite as drawn: the bounds of its turned rectangle.
      const double rad = angle_ccw * 3.14159265358979323846 / 180, c = std::cos(rad), sn = std::sin(rad);
      // The bounds start inside out, so the first corner replaces all four.
      double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
      for (const double cx : {0.0, 1.0})
        for (const double cy : {0.0, 1.0}) {
          // Each corner is taken relative to the origin, scaled, then turned. With y growing
          // downwards a counter-clockwise turn subtracts dx * sn from y: a 10 x 20 sprite with its
          // origin at (0, 0), drawn at (100, 100) and turned 90 degrees, covers x 100..120 and y
          // 90..100. A negative scale needs no special case, since the bounds are taken
          // afterwards.
          const double dx = (cx * s.width - s.origin_x) * xscale, dy = (cy * s.height - s.origin_y) * yscale;
          double px = x + dx * c + dy * sn, py = y - dx * sn + dy * c;
          if (!overlay_) px = view_.to_display_x(px), py = view_.to_display_y(py);
          x1 = std::min(x1, px), y1 = std::min(y1, py), x2 = std::max(x2, px), y2 = std::max(y2, py);
        }
      Entry e;
      e.kind = Kind::Sprite;
      e.overlay = overlay_;
      e.box = {x1, y1, x2, y2};
      e.sprite = sprite;
      // As the renderers pick it (a frame count far out or not a number makes no int).
      e.frame = s.frames > 0 && std::isfinite(frame) ? static_cast<int>(std::fmod(std::floor(frame), s.frames)) : 0;
      // fmod keeps the sign, so with 4 frames a frame of -1 wraps to 3, while 5.7 is floored to 5
      // and gives 1.
      if (e.frame < 0) e.frame += s.frames;
      // Colour and alpha come from the arguments here, not from the renderer's current ones; the
      // blend mode is not an argument, so it is asked of the inner renderer.
      e.color = blend;
      e.alpha = alpha;
      e.blend = in_->blend();
      g_frame.push_back(e);
    }
    in_->draw_sprite(sprite, frame, x, y, xscale, yscale, angle_ccw, blend, alpha);
  }
  // Outlines are passed on without an entry, since they do not cover the area inside them. The
  // colour and alpha noted are the current ones, read before the draw.
  void draw_rect(double x1, double y1, double x2, double y2, bool outline) override {
    if (!outline) note_rect(x1, y1, x2, y2, in_->color(), in_->alpha());
    in_->draw_rect(x1, y1, x2, y2, outline);
  }
  void draw_rect_color(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) override {
    if (!outline) note_rect(x1, y1, x2, y2, c, alpha);
    in_->draw_rect_color(x1, y1, x2, y2, c, alpha, outline);
  }
  // Noted as the full rectangle: the entry ignores the radius, so its box includes the cut
  // corners.
  void draw_round_rect(double x1, double y1, double x2, double y2, double radius, bool outline) override {
    if (!outline) note_rect(x1, y1, x2, y2, in_->color(), in_->alpha());
    in_->draw_round_rect(x1, y1, x2, y2, radius, outline);
  }
  void draw_circle(double x, double y, double r, bool outline, int segments) override {
    in_->draw_circle(x, y, r, outline, segments);
  }
  void draw_circle_gradient(double x, double y, double r, Color inner, Color outer, double alpha,
                            int segments) override {
    in_->draw_circle_gradient(x, y, r, inner, outer, alpha, segments);
  }
  void draw_line(double x1, double y1, double x2, double y2, double width) override {
    in_->draw_line(x1, y1, x2, y2, width);
  }
  void draw_line_color(double x1, double y1, double x2, double y2, double width, Color c1, Color c2) override {
    in_->draw_line_color(x1, y1, x2, y2, width, c1, c2);
  }
  void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) override {
    in_->draw_triangle(x1, y1, x2, y2, x3, y3, outline);
  }
  // Empty text leaves no entry. The box is measured by the inner renderer, so it matches that
  // renderer's own idea of the text's size.
  void draw_text(double x, double y, const std::string& text, const TextStyle& style) override {
    if (!text.empty()) {
      const double w = in_->text_width(text, style), h = in_->text_height(text, style);
      double x1 = x, y1 = y;
      // (x, y) is the anchor, not the top left: a text 80 wide centred on x = 200 spans 160..240.
      if (style.halign == HAlign::Center) x1 -= w / 2;
      if (style.halign == HAlign::Right) x1 -= w;
      if (style.valign == VAlign::Middle) y1 -= h / 2;
      if (style.valign == VAlign::Bottom) y1 -= h;
      Box b{x1, y1, x1 + w, y1 + h};
      // The view maps x and y independently and the text box is not turned, so two opposite
      // corners are enough.
      if (!overlay_)
        b = {view_.to_display_x(b.x1), view_.to_display_y(b.y1), view_.to_display_x(b.x2), view_.to_display_y(b.y2)};
      Entry e;
      e.kind = Kind::Text;
      e.overlay = overlay_;
      e.box = b;
      e.text = text;
      e.color = in_->color();
      e.alpha = in_->alpha();
      e.blend = in_->blend();
      g_frame.push_back(e);
    }
    in_->draw_text(x, y, text, style);
  }
  double text_width(const std::string& text, const TextStyle& style) override { return in_->text_width(text, style); }
  double text_height(const std::string& text, const TextStyle& style) override {
    return in_->text_height(text, style);
  }
  Sprites& sprites() override { return in_->sprites(); }
  bool read_pixels(std::vector<unsigned char>& rgba, int& width, int& height) override {
    return in_->read_pixels(rgba, width, height);
  }
  void apply_display(const DisplayConfig& config) override { in_->apply_display(config); }

 private:
  // Rectangles drawn in the room are dropped here. Overlay coordinates are display pixels already,
  // so no view is applied; sorting the corners keeps width and height from going negative when a
  // caller gives them in reverse, which overlaps and contains depend on.
  void note_rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (!overlay_) return;
    Entry e;
    e.kind = Kind::Rect;
    e.overlay = true;
    e.box = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    e.color = c;
    e.alpha = alpha;
    e.blend = in_->blend();
    g_frame.push_back(e);
  }

  std::unique_ptr<Renderer> in_;
  // A copy of the last view set, used to place entries only while overlay_ is false.
  ViewTransform view_;
  bool overlay_ = false;
};

}  // namespace

// Affects later calls to wrap only; a recorder that already exists goes on recording after this is
// turned off.
void enable(bool on) { g_enabled = on; }
bool enabled() { return g_enabled; }
const std::vector<Entry>& last_frame() { return g_last; }
// Drops the finished frame and also whatever the current one has noted so far.
void clear() {
  g_frame.clear();
  g_last.clear();
}

// Takes ownership of `inner` and hands it on, either inside the recorder or as it came. A null
// pointer comes back null rather than wrapped, because the recorder calls its inner renderer
// without checking.
std::unique_ptr<Renderer> wrap(std::unique_ptr<Renderer> inner) {
  if (!g_enabled || !inner) return inner;
  return std::make_unique<Recorder>(std::move(inner));
}

}  // namespace engine::draw_log
