#pragma once
// A record of what one frame draws, for tests of the game's layouts: every text and every sprite
// with the box it covers on the display, and every filled rectangle of the screen overlay. Recording
// is off unless a test turns it on before the renderer is made; the renderer is then wrapped in
// a recorder that passes every call through unchanged.
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/renderer.h"

namespace engine::draw_log {

struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // display pixels
  double width() const { return x2 - x1; }
  double height() const { return y2 - y1; }
  double area() const { return width() * height(); }
  bool contains(const Box& b, double slack = 0) const {
    return b.x1 >= x1 - slack && b.y1 >= y1 - slack && b.x2 <= x2 + slack && b.y2 <= y2 + slack;
  }
  bool contains_point(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  bool overlaps(const Box& b, double slack = 0) const {
    return b.x1 < x2 - slack && b.x2 > x1 + slack && b.y1 < y2 - slack && b.y2 > y1 + slack;
  }
};

enum class Kind { Text, Rect, Sprite };

struct Entry {
  Kind kind = Kind::Text;
  bool overlay = false;  // drawn in display space (after the room)
  Box box;
  std::string text;      // texts
  int sprite = -1;       // sprites
  int frame = 0;         // the sprite's frame drawn
  Color color = col_white;
  double alpha = 1;
  BlendMode blend = BlendMode::Normal;
};

// Turns recording on or off for renderers made from now on (make_renderer).
void enable(bool on);
bool enabled();

// What the last whole frame drew, in order (the frame being drawn is kept apart until it ends).
const std::vector<Entry>& last_frame();
void clear();

// The recorder around `inner` when recording is on, else `inner` itself.
std::unique_ptr<Renderer> wrap(std::unique_ptr<Renderer> inner);

}  // namespace engine::draw_log
