// A renderer that draws nothing: headless runs that need no pixels. It keeps the state the game
// reads back (blend mode, colour, alpha) and measures text as the drawing renderers do.
#include <algorithm>

#include "engine/gfx/backends.h"
#include "engine/gfx/fonts.h"

namespace engine::gfx_detail {

namespace {

// Drawing overrides return at once without looking at their arguments. The setters only store, and
// the two text measures are the only methods that compute anything.
class NullRenderer final : public Renderer {
 public:
  // Both sizes are held at 1 or more, so a config of 0 by -5 reads back as 1 by 1. The sprites are
  // kept by reference and must outlive the renderer.
  NullRenderer(const DisplayConfig& config, Sprites& sprites)
      : w_(std::max(1, config.width)), h_(std::max(1, config.height)), sprites_(sprites) {}

  void begin_frame(Color) override {}
  void end_frame() override {}
  int display_width() const override { return w_; }
  int display_height() const override { return h_; }
  // Applies the same floor of 1 as the constructor, so no path leaves a zero or negative size.
  void resize(int w, int h) override {
    w_ = std::max(1, w);
    h_ = std::max(1, h);
  }
  void set_view(const ViewTransform&) override {}
  void set_display_space() override {}
  // False tells the caller that no file was written.
  bool save_png(const std::string&) override { return false; }

  void set_blend(BlendMode mode) override { blend_ = mode; }
  BlendMode blend() const override { return blend_; }
  void set_color(Color c) override { color_ = c; }
  // The value is stored as given, not held to a range: 2.5 reads back as 2.5.
  void set_alpha(double a) override { alpha_ = a; }
  Color color() const override { return color_; }
  double alpha() const override { return alpha_; }

  void draw_sprite(int, double, double, double, double, double, double, Color, double) override {}
  void draw_rect(double, double, double, double, bool) override {}
  void draw_rect_color(double, double, double, double, Color, double, bool) override {}
  void draw_round_rect(double, double, double, double, double, bool) override {}
  void draw_circle(double, double, double, bool, int) override {}
  void draw_circle_gradient(double, double, double, Color, Color, double, int) override {}
  void draw_line(double, double, double, double, double) override {}
  void draw_line_color(double, double, double, double, double, Color, Color) override {}
  void draw_triangle(double, double, double, double, double, double, bool) override {}
  void draw_text(double, double, const std::string&, const TextStyle&) override {}
  void draw_sprite_tiled(int, double, double, double, double, double, double, double, double, double, Color,
                         double) override {}
  // The split lines go into the shared member lines_, which text_height uses too, so two threads
  // must not measure through one renderer at once.
  double text_width(const std::string& text, const TextStyle& style) override {
    lines_.split(text);
    return fonts_.text_width(lines_, style);
  }
  double text_height(const std::string& text, const TextStyle& style) override {
    lines_.split(text);
    return fonts_.text_height(lines_, style);
  }
  Sprites& sprites() override { return sprites_; }
  // Only the size is taken from the config, through resize so that its floor applies.
  void apply_display(const DisplayConfig& config) override { resize(config.width, config.height); }

 private:
  int w_, h_;
  Sprites& sprites_;
  // These are what the getters return until a setter is called. Neither begin_frame nor end_frame
  // resets them, so a value set in one frame carries into the next.
  BlendMode blend_ = BlendMode::Normal;
  Color color_ = col_white;
  double alpha_ = 1;
  FontBook fonts_;
  TextLines lines_;
};

}  // namespace

// The class is local to this file, so callers hold it only through the Renderer interface. The
// caller owns the result.
std::unique_ptr<Renderer> make_null_renderer(const DisplayConfig& config, Sprites& sprites) {
  return std::make_unique<NullRenderer>(config, sprites);
}

}  // namespace engine::gfx_detail
