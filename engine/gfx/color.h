#pragma once
// Colours are packed blue-green-red numbers (0xBBGGRR), as the game stores them.
#include <cstdint>

namespace engine {

using Color = unsigned;  // 0xBBGGRR

constexpr Color make_color_rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int color_red(Color c) { return c & 0xFF; }
constexpr int color_green(Color c) { return (c >> 8) & 0xFF; }
constexpr int color_blue(Color c) { return (c >> 16) & 0xFF; }
// A channel from any number: rounded to the nearest and held to 0..255.
int color_byte(double v);
// Hue, saturation and value each 0..255, as the game gives them.
Color make_color_hsv(double h, double s, double v);
// Mixes two colours, amount 0 = a, 1 = b.
Color merge_color(Color a, Color b, double amount);

inline constexpr Color col_white = make_color_rgb(255, 255, 255);
inline constexpr Color col_black = make_color_rgb(0, 0, 0);
inline constexpr Color col_red = make_color_rgb(255, 0, 0);
inline constexpr Color col_green = make_color_rgb(0, 128, 0);
inline constexpr Color col_lime = make_color_rgb(0, 255, 0);
inline constexpr Color col_blue = make_color_rgb(0, 0, 255);
inline constexpr Color col_yellow = make_color_rgb(255, 255, 0);
inline constexpr Color col_aqua = make_color_rgb(0, 255, 255);
inline constexpr Color col_fuchsia = make_color_rgb(255, 0, 255);
inline constexpr Color col_gray = make_color_rgb(128, 128, 128);
inline constexpr Color col_dkgray = make_color_rgb(64, 64, 64);
inline constexpr Color col_ltgray = make_color_rgb(192, 192, 192);
inline constexpr Color col_orange = make_color_rgb(255, 160, 64);
inline constexpr Color col_purple = make_color_rgb(128, 0, 128);
inline constexpr Color col_maroon = make_color_rgb(128, 0, 0);
inline constexpr Color col_navy = make_color_rgb(0, 0, 128);
inline constexpr Color col_olive = make_color_rgb(128, 128, 0);
inline constexpr Color col_silver = make_color_rgb(192, 192, 192);
inline constexpr Color col_teal = make_color_rgb(0, 128, 128);

}  // namespace engine
