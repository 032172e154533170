/*
 * Turns hue, saturation and value into a packed colour, and mixes two packed colours channel by
 * channel. Both finish through color_byte, which rounds and clamps, so a channel cannot spill into
 * its neighbour.
 */
#include "engine/gfx/color.h"

#include <algorithm>
#include <cmath>

namespace engine {

int color_byte(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); }

Color make_color_hsv(double h, double s, double v) {
  // The game's hue runs 0..255 around the circle, so 255 comes back to red.
  double deg = std::fmod(h / 255.0 * 360.0, 360.0);
  // fmod keeps the sign, so a hue of -85 arrives as -120 degrees and becomes 240, blue.
  if (deg < 0) deg += 360.0;
  const double sat = std::clamp(s, 0.0, 255.0) / 255.0;
  const double val = std::clamp(v, 0.0, 255.0) / 255.0 * 255.0;
  const double sector = deg / 60.0;
  // A tiny negative hue can round up to exactly 360, which is sector 6; the remainder brings it
  // back to red.
  const int i = static_cast<int>(std::floor(sector)) % 6;
  const double f = sector - std::floor(sector);
  const double p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (i) {
    case 0: r = val; g = t; b = p; break;
    case 1: r = q; g = val; b = p; break;
    case 2: r = p; g = val; b = t; break;
    case 3: r = p; g = q; b = val; break;
    case 4: r = t; g = p; b = val; break;
    default: r = val; g = p; b = q; break;
  }
  return make_color_rgb(color_byte(r), color_byte(g), color_byte(b));
}

Color merge_color(Color a, Color b, double amount) {
  const double t = std::clamp(amount, 0.0, 1.0);
  auto mix = [t](int x, int y) { return color_byte(x + (y - x) * t); };
  return make_color_rgb(mix(color_red(a), color_red(b)), mix(color_green(a), color_green(b)),
                        mix(color_blue(a), color_blue(b)));
}

}  // namespace engine
