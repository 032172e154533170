#pragma once
// Small scripts of the game's toolbox: easing curves, pointer-in-rectangle tests, the display's
// density, and rotated and rounded shapes. None keeps state.
#include <optional>

namespace engine {
class Instance;
class World;
class Renderer;
}  // namespace engine

namespace game {

// -1, also stored in the caller's field `d` where it has one.
double getdirection(double ignored);
// Copies the view's size into the globals display_w and display_h.
void adjust_view(engine::World& w);
// The display's density: sqrt(horizontal dpi * vertical dpi) / 120.
double dpi(const engine::World& w);
// The easing curve `type` (0..14) at t (0..1); no value for another type.
std::optional<double> ease_in(int type, double t);
// ease_in for a type of 0 or more; for a negative type the mirrored ease-out.
std::optional<double> get_ease(double t, int type);
// Whether pointer device 0 (or `device`) lies strictly inside the rectangle, raw display pixels.
bool in_rectangle(const engine::World& w, double x1, double y1, double x2, double y2);
bool in_rectangle_device(const engine::World& w, double x1, double y1, double x2, double y2, int device);

// A rectangle with corners rounded to `radius`, each corner in `prec` segments, clockwise from
// (x1 + radius, y1): a closed outline, or filled as a fan around the centre.
void draw_radius_roundrect(engine::Renderer& gfx, double x1, double y1, double x2, double y2, bool outline,
                           double radius, int prec);
// An ellipse of `width` by `height` centred on (x, y), turned by `angle` degrees.
void draw_ellipse_rotated(engine::Renderer& gfx, double x, double y, double width, double height, double angle,
                          bool outline);
// A rectangle 16 * xscale by 16 * yscale with its corner at (x, y), turned about that corner.
void draw_rect_rotated(engine::Renderer& gfx, double x, double y, double xscale, double yscale, double angle,
                       bool outline);

}  // namespace game
