#pragma once
// What the game draws with. The runner sets the space before each stage: the room through the
// view for the draw events, display pixels for the overlay. Two backends: SDL in a window, and
// SDL's software renderer on an off-screen surface (headless), so draw code runs in tests and
// a headless run can still write a screenshot. A null renderer skips the pixels altogether.
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/color.h"

namespace engine {

class Sprites;

enum class BlendMode {
  Normal,       // alpha blending
  Additive,     // adds the colour times its opacity
  Subtractive,  // multiplies each screen channel by one minus the drawn colour's channel
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// The part of the room shown, and where it lands on the display.
struct ViewTransform {
  double view_x = 0, view_y = 0;   // room position of the view's top-left corner
  double view_w = 1280, view_h = 720;  // room pixels shown
  double port_w = 1280, port_h = 720;  // display pixels it fills
  double to_display_x(double rx) const { return (rx - view_x) * port_w / view_w; }
  double to_display_y(double ry) const { return (ry - view_y) * port_h / view_h; }
  double to_room_x(double dx) const { return view_x + dx * view_w / port_w; }
  double to_room_y(double dy) const { return view_y + dy * view_h / port_h; }
};

struct TextStyle {
  std::string font = "font_hp";
  double xscale = 1, yscale = 1;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Top;
  double line_sep = -1;  // pixels between line tops; -1 = the font's own height
  double angle = 0;      // degrees counter-clockwise
};

enum class RendererKind { Window, Offscreen, Null };

struct DisplayConfig {
  int width = 1280, height = 720;  // window / surface size
  bool fullscreen = false;
  int min_width = 640, min_height = 360;
  bool vsync = true;
  int antialias = 0;
  std::string title = "Yorva";
  // Threads that share a frame's drawing in software, each on its own band of rows; the picture
  // is the same whatever the count. 0 = chosen by the renderer: in a window from what the frames
  // cost (one while one draws a frame well within its budget, up to the machine's cores less one,
  // at most a few, while they measurably help), off screen one. kChosenDrawThreads: chosen from
  // the frames' cost off screen too (benchmarks).
  int draw_threads = 0;
  static constexpr int kChosenDrawThreads = -1;
  // Every draw through SDL's own calls, as on a renderer with a GPU behind it, even on SDL's
  // software renderer (tests of that path; the game leaves it off).
  bool sdl_draws_all = false;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // ---- frame ------------------------------------------------------------------------------
  virtual void begin_frame(Color background) = 0;
  virtual void end_frame() = 0;  // presents the window
  virtual int display_width() const = 0;   // drawing surface, pixels
  virtual int display_height() const = 0;
  virtual void resize(int w, int h) = 0;
  // Draw in room space through the view, or in display pixels (identity).
  virtual void set_view(const ViewTransform& view) = 0;
  virtual void set_display_space() = 0;
  virtual bool save_png(const std::string& path) = 0;

  // ---- state ------------------------------------------------------------------------------
  // The runner resets the blend mode to Normal after every instance's draw.
  virtual void set_blend(BlendMode mode) = 0;
  virtual BlendMode blend() const = 0;
  virtual void set_color(Color c) = 0;     // for shapes and text
  virtual void set_alpha(double a) = 0;    // for shapes and text
  virtual Color color() const = 0;
  virtual double alpha() const = 0;

  // ---- drawing (coordinates in the current space) -----------------------------------------
  virtual void draw_sprite(int sprite, double frame, double x, double y, double xscale = 1,
                           double yscale = 1, double angle_ccw = 0, Color blend = col_white,
                           double alpha = 1) = 0;
  virtual void draw_rect(double x1, double y1, double x2, double y2, bool outline) = 0;
  virtual void draw_rect_color(double x1, double y1, double x2, double y2, Color c, double alpha,
                               bool outline) = 0;
  virtual void draw_round_rect(double x1, double y1, double x2, double y2, double radius,
                               bool outline) = 0;
  virtual void draw_circle(double x, double y, double r, bool outline, int segments = 24) = 0;
  // A filled disc shading from `inner` at the centre to `outer` at the rim.
  virtual void draw_circle_gradient(double x, double y, double r, Color inner, Color outer,
                                    double alpha, int segments = 24) = 0;
  virtual void draw_line(double x1, double y1, double x2, double y2, double width = 1) = 0;
  virtual void draw_line_color(double x1, double y1, double x2, double y2, double width,
                               Color c1, Color c2) = 0;
  virtual void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                             bool outline) = 0;
  // "#" starts a new line; "\#" prints a "#".
  virtual void draw_text(double x, double y, const std::string& text, const TextStyle& style) = 0;
  virtual double text_width(const std::string& text, const TextStyle& style) = 0;
  virtual double text_height(const std::string& text, const TextStyle& style) = 0;

  virtual Sprites& sprites() = 0;

  // ---- additions with defaults, so that every backend need not have them -------------------
  // The drawn pixels, bytes R, G, B, A row after row (tests and golden checks). False when
  // there are none (the null renderer).
  virtual bool read_pixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    (void)rgba, (void)width, (void)height;
    return false;
  }
  // Copies of one upright sprite frame tiling an area, as a tiled background layer draws them:
  // the first with its top-left corner at (x, y), the next ones step_x to the right until one
  // would start at or right of `right`, rows of them step_y apart until `bottom` (the current
  // space; steps as drawn, xscale and yscale positive). The same as drawing each copy with
  // draw_sprite, row after row.
  virtual void draw_sprite_tiled(int sprite, double frame, double x, double y, double step_x, double step_y,
                                 double right, double bottom, double xscale, double yscale, Color blend,
                                 double alpha) = 0;
  // A display reset: window size, full screen, minimum size, antialiasing and vertical sync
  // as the configuration now says (the platform's display hook calls it).
  virtual void apply_display(const DisplayConfig& config) { (void)config; }
  // The threads the next frame's software drawing is shared by (benchmarks and the log; the
  // picture is the same whatever the count). 1 where nothing is drawn in software here.
  virtual int draw_threads() const { return 1; }
  // The count chosen for the frames ahead where the renderer chooses: above draw_threads() on
  // the frames it draws on one thread to compare.
  virtual int chosen_draw_threads() const { return draw_threads(); }

 protected:
  // The copies of a tiled area whose top-left corners are xs across and ys down, each drawn with
  // draw_sprite, row after row (the sprite a valid one).
  void draw_tiles(int sprite, double frame, const std::vector<double>& xs, const std::vector<double>& ys,
                  double xscale, double yscale, Color blend, double alpha);
};

std::unique_ptr<Renderer> make_renderer(RendererKind kind, const DisplayConfig& config,
                                        Sprites& sprites);

// Along one axis of a tiled area as draw_sprite_tiled lays it (copies from `start`, `step`
// apart, while they start before `end`, each `size` long): the starts of the copies that reach
// into [lo, hi) (either way from their start), in order, at most `cap` of them, into `out`. Copies before `lo` are stepped over
// in one go when there are many, so a far or endless area costs only what shows.
void visible_tiles(double start, double step, double end, double size, double lo, double hi, size_t cap,
                   std::vector<double>& out);

// Text in `color` over a black copy of itself `shadow_px` right and down, at the current alpha;
// the colour stays `color`.
void draw_text_shadowed(Renderer& gfx, double x, double y, const std::string& text, const TextStyle& style,
                        Color color, double shadow_px);

}  // namespace engine
