#include <gtest/gtest.h>

#include "engine/gfx/color.h"

namespace {

using engine::Color;
using engine::make_color_rgb;

struct Rgb {
  int r, g, b;
};

void expect_rgb(Color c, Rgb want, int tolerance = 0) {
  EXPECT_NEAR(engine::color_red(c), want.r, tolerance);
  EXPECT_NEAR(engine::color_green(c), want.g, tolerance);
  EXPECT_NEAR(engine::color_blue(c), want.b, tolerance);
}

TEST(Color, PacksBlueGreenRed) {
  struct Case {
    Rgb rgb;
    Color packed;
  };
  const Case cases[] = {
      {{255, 0, 0}, 0x0000FFu},   {{0, 255, 0}, 0x00FF00u},     {{0, 0, 255}, 0xFF0000u},
      {{0, 6, 32}, 0x200600u},    {{170, 255, 255}, 0xFFFFAAu}, {{17, 36, 147}, 0x932411u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b);
    EXPECT_EQ(make_color_rgb(c.rgb.r, c.rgb.g, c.rgb.b), c.packed);
    expect_rgb(c.packed, c.rgb);
  }
  // Out-of-range channels keep to their own byte.
  EXPECT_EQ(make_color_rgb(256 + 5, 0, 0), make_color_rgb(5, 0, 0));
}

TEST(Color, HsvOnTheGamesScale) {
  struct Case {
    double h, s, v;
    Rgb want;
  };
  const Case cases[] = {
      {0, 255, 255, {255, 0, 0}},
      {255, 255, 255, {255, 0, 0}},   // the hue scale closes on red
      {85, 255, 255, {0, 255, 0}},    // a third of the way round
      {170, 255, 255, {0, 0, 255}},
      {40, 255, 255, {255, 240, 0}},  // the open door's orange-yellow
      {0, 0, 128, {128, 128, 128}},   // no saturation: grey of the value
      {123, 255, 0, {0, 0, 0}},       // no value: black
      {150, 255, 255, {0, 120, 255}}, // the low end of the purple flak's hues
      {214, 255, 255, {255, 0, 246}}, // and its high end
      {21.25, 128, 255, {255, 191, 127}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hsv " << c.h << "," << c.s << "," << c.v);
    expect_rgb(engine::make_color_hsv(c.h, c.s, c.v), c.want, 1);
  }
}

TEST(Color, MergeMixesByAmount) {
  const Color a = make_color_rgb(0, 100, 200), b = make_color_rgb(200, 100, 0);
  expect_rgb(engine::merge_color(a, b, 0), {0, 100, 200});
  expect_rgb(engine::merge_color(a, b, 1), {200, 100, 0});
  expect_rgb(engine::merge_color(a, b, 0.25), {50, 100, 150});
  // Amounts beyond the ends stay at the ends.
  expect_rgb(engine::merge_color(a, b, 2), {200, 100, 0});
  expect_rgb(engine::merge_color(a, b, -1), {0, 100, 200});
}

}  // namespace
