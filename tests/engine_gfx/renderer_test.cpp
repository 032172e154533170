/*
 * Draws small scenes through engine::Renderer and compares the pixels read back with colours
 * worked out by hand. The Offscreen fixture gives each of its tests a fresh 320 x 180 renderer
 * over a few generated sprites, while the window test builds its own. A typical test calls
 * begin_frame, sets colour, opacity, blend mode or view, draws, calls end_frame, and then samples
 * points through expect_pixel. The setters change state held in the renderer that later draws use,
 * so the order of setters and draws is part of what is checked. Text is also checked by its
 * measured size and by the box its ink fills.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"

namespace {

using engine::BlendMode;
using engine::Color;
using engine::make_color_rgb;

struct Rgb {
  int r, g, b;
};

constexpr int kW = 320, kH = 180;

// Small sprites made here so the drawing tests do not hang on the art in the data table.
engine::SpriteInfo solid(const std::string& name, int w, int h, double ox, double oy, Color c = engine::col_white) {
  // The pixels member is left alone here, so such a sprite is described only by its shape and
  // colour. Tests that need a real picture fill pixels themselves afterwards.
  engine::SpriteInfo s;
  s.name = name;
  s.width = w;
  s.height = h;
  s.origin_x = ox;
  s.origin_y = oy;
  s.shape = "box";
  s.color = c;
  return s;
}

class Offscreen : public ::testing::Test {
 protected:
  // Runs before each test. The last argument of setenv is 0, so a video driver already chosen in
  // the environment is kept.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    sprites_.add(solid("corner16", 16, 16, 0, 0));
    sprites_.add(solid("centre16", 16, 16, 8, 8));
    // Two frames: red, then green.
    engine::SpriteInfo two = solid("two", 4, 4, 2, 2);
    two.frames = 2;
    // Two frames of 4 x 4 pixels at 4 bytes each make 128 bytes. Filling with 255 first makes
    // every pixel opaque white, so the loop only has to clear the unwanted channels. Frame 1
    // starts at byte 64, right after the 16 pixels of frame 0.
    two.pixels.assign(4 * 4 * 4 * 2, 255);
    for (size_t i = 0; i < 16; ++i) {
      two.pixels[i * 4 + 1] = 0, two.pixels[i * 4 + 2] = 0;            // frame 0 red
      two.pixels[64 + i * 4 + 0] = 0, two.pixels[64 + i * 4 + 2] = 0;  // frame 1 green
    }
    sprites_.add(two);
    engine::DisplayConfig dc;
    dc.width = kW;
    dc.height = kH;
    dc.vsync = false;
    g_ = engine::make_renderer(engine::RendererKind::Offscreen, dc, sprites_);
  }

  // Reads the whole picture back on each call and indexes it by the width that read_pixels
  // reports, not by kW, so it still works after a resize. At 320 wide, (30, 30) is pixel 30 * 320
  // + 30 = 9630, which starts at byte 38520. The point must lie inside the picture.
  Rgb pixel(int x, int y) {
    int w = 0, h = 0;
    EXPECT_TRUE(g_->read_pixels(buf_, w, h));
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {buf_[i], buf_[i + 1], buf_[i + 2]};
  }
  // The default tolerance of 2 absorbs 8-bit rounding: half of 255 over half of 100 is 177.5,
  // which may come back as 177 or 178.
  void expect_pixel(int x, int y, Rgb want, int tolerance = 2) {
    const Rgb p = pixel(x, y);
    EXPECT_NEAR(p.r, want.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.g, want.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.b, want.b, tolerance) << "at " << x << "," << y;
  }
  int sprite(const char* name) { return sprites_.find(name); }

  // Declared before g_, because members are destroyed in reverse order: the renderer is built on
  // this table and must go first.
  engine::Sprites sprites_;
  std::unique_ptr<engine::Renderer> g_;
  std::vector<unsigned char> buf_;
};

TEST_F(Offscreen, FilledAndOutlinedRectangles) {
  EXPECT_EQ(g_->display_width(), kW);
  EXPECT_EQ(g_->display_height(), kH);
  g_->begin_frame(engine::col_black);
  g_->set_color(engine::col_white);
  g_->draw_rect(10, 10, 50, 50, false);
  g_->draw_rect(100, 10, 140, 50, true);
  g_->end_frame();
  expect_pixel(30, 30, {255, 255, 255});
  expect_pixel(60, 60, {0, 0, 0});
  expect_pixel(100, 30, {255, 255, 255});  // the outline's left edge
  expect_pixel(120, 30, {0, 0, 0});        // and nothing inside
}

TEST_F(Offscreen, BlendModesOverABackground) {
  // One row is one frame: a shape of the given colour and opacity drawn over the background, as a
  // disc or as a tinted sprite, with the colour expected at its middle.
  struct Case {
    const char* what;
    Color background;
    BlendMode mode;
    Color colour;
    double alpha;
    bool as_sprite;
    Rgb want;
  };
  const Color red = make_color_rgb(255, 0, 0);
  const Color grey100 = make_color_rgb(100, 100, 100), grey128 = make_color_rgb(128, 128, 128);
  // Additive gives background + colour * alpha, capped at 255: 100 + 255 * 0.5 = 227.5, expected
  // as 228. Subtractive gives background - colour * alpha, so white less 170 leaves 85. Normal
  // gives colour * alpha + background * (1 - alpha), so green goes from 100 to 50. Sprite rows
  // must agree with disc rows, although the two are drawn by different calls.
  const Case cases[] = {
      {"additive red disc saturates red only", grey128, BlendMode::Additive, red, 1, false, {255, 128, 128}},
      {"additive adds colour times opacity", grey100, BlendMode::Additive, red, 0.5, false, {228, 100, 100}},
      {"subtractive red over white leaves cyan", engine::col_white, BlendMode::Subtractive, red, 1, false, {0, 255, 255}},
      {"subtractive at half opacity takes half", engine::col_white, BlendMode::Subtractive, red, 0.5, false, {128, 255, 255}},
      {"subtractive at no opacity changes nothing", engine::col_white, BlendMode::Subtractive, red, 0, false, {255, 255, 255}},
      {"the death overlay keeps a third of red", engine::col_white, BlendMode::Subtractive, make_color_rgb(170, 255, 255), 1,
       false, {85, 0, 0}},
      {"normal at half opacity mixes", grey100, BlendMode::Normal, red, 0.5, false, {178, 50, 50}},
      {"normal opaque covers", grey100, BlendMode::Normal, red, 1, false, {255, 0, 0}},
      {"a sprite tinted red, additive", grey128, BlendMode::Additive, red, 1, true, {255, 128, 128}},
      {"a sprite tinted red, subtractive", engine::col_white, BlendMode::Subtractive, red, 1, true, {0, 255, 255}},
      {"a white sprite, subtractive at half", engine::col_white, BlendMode::Subtractive, engine::col_white, 0.5, true,
       {128, 128, 128}},
      {"a sprite tinted red, normal at half", grey100, BlendMode::Normal, red, 0.5, true, {178, 50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_->begin_frame(c.background);
    g_->set_blend(c.mode);
    if (c.as_sprite) {
      // Scaled by 4 about its centre, the sprite covers 128 to 192 across and 58 to 122 down. Both
      // it and the disc cover (160, 90) and stay clear of (5, 5). The sprite takes colour and
      // opacity as arguments, the disc from the renderer's state.
      g_->draw_sprite(sprite("centre16"), 0, 160, 90, 4, 4, 0, c.colour, c.alpha);
    } else {
      g_->set_color(c.colour);
      g_->set_alpha(c.alpha);
      g_->draw_circle(160, 90, 40, false, 32);
    }
    // Restores the state so that one case cannot pass its mode or opacity on to the next frame.
    g_->set_blend(BlendMode::Normal);
    g_->set_alpha(1);
    g_->end_frame();
    expect_pixel(160, 90, c.want);
    // A point outside the shape must still show the plain background.
    expect_pixel(5, 5, {engine::color_red(c.background), engine::color_green(c.background), engine::color_blue(c.background)});
  }
}

// The three boxes share one colour and opacity, and only the mode changes between them. A renderer
// that put draws off and then blended them all with the latest mode would get the middle box
// wrong.
TEST_F(Offscreen, ABlendModeActsOnlyOnLaterDraws) {
  const Color red = make_color_rgb(255, 0, 0);
  g_->begin_frame(make_color_rgb(100, 100, 100));
  g_->set_color(red);
  g_->set_alpha(0.5);
  g_->draw_rect(10, 10, 40, 40, false);
  g_->set_blend(BlendMode::Additive);
  EXPECT_EQ(g_->blend(), BlendMode::Additive);
  g_->draw_rect(60, 10, 90, 40, false);
  g_->set_blend(BlendMode::Normal);
  g_->draw_rect(110, 10, 140, 40, false);
  g_->end_frame();
  expect_pixel(25, 25, {178, 50, 50});   // normal
  expect_pixel(75, 25, {228, 100, 100}); // additive
  expect_pixel(125, 25, {178, 50, 50});  // normal again
}

TEST_F(Offscreen, TheViewMapsRoomToDisplay) {
  engine::ViewTransform v;
  // The scale is 320 / 160 = 2 on both axes, so a room point lands at (room - view) * 2: (110, 60)
  // becomes (20, 20).
  v.view_x = 100, v.view_y = 50, v.view_w = 160, v.view_h = 90;
  v.port_w = kW, v.port_h = kH;  // twice as large on screen
  g_->begin_frame(engine::col_black);
  g_->set_view(v);
  g_->set_color(engine::col_white);
  g_->draw_rect(110, 60, 120, 70, false);  // lands on display (20, 20)-(40, 40)
  g_->draw_sprite(sprite("corner16"), 0, 200, 100, 1, 1, 0, engine::col_white, 1);  // display (200, 100)-(232, 132)
  // From here coordinates are display pixels again. Were the view still in force, the next box
  // would land around (-200, -100), off the screen, and the check at (2, 2) would fail.
  g_->set_display_space();
  g_->draw_rect(0, 0, 5, 5, false);
  g_->end_frame();
  expect_pixel(30, 30, {255, 255, 255});
  expect_pixel(45, 45, {0, 0, 0});
  expect_pixel(15, 15, {0, 0, 0});
  // Proves that the view enlarges the sprite as well as moving it: at its own 16 pixels it would
  // end at x = 216.
  expect_pixel(228, 128, {255, 255, 255});
  expect_pixel(236, 128, {0, 0, 0});
  expect_pixel(2, 2, {255, 255, 255});
}

TEST_F(Offscreen, SpritesTurnAndMirrorAboutTheirOrigin) {
  // A 16 x 16 square with its origin at the top-left corner, drawn at (100, 100).
  struct Case {
    const char* what;
    double xs, ys, angle;
    // The "in" point must be covered by the sprite and the "out" point must stay black, which
    // catches a turn or a mirror in the wrong direction.
    int in_x, in_y, out_x, out_y;
  };
  // With y growing downwards, a turn of 90 takes an offset (dx, dy) from the origin to (dy, -dx).
  // The square then covers 100 to 116 across and 84 to 100 down, so (108, 92) is white and (108,
  // 108) is black.
  const Case cases[] = {
      {"unturned, doubled", 2, 2, 0, 128, 128, 95, 110},
      {"mirrored left of the origin", -1, 1, 0, 92, 108, 104, 108},
      {"mirrored above the origin", 1, -1, 0, 108, 92, 108, 104},
      {"a quarter turn counter-clockwise goes up", 1, 1, 90, 108, 92, 108, 108},
      {"a quarter turn clockwise goes down-left", 1, 1, -90, 92, 108, 108, 108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_->begin_frame(engine::col_black);
    g_->draw_sprite(sprite("corner16"), 0, 100, 100, c.xs, c.ys, c.angle, engine::col_white, 1);
    g_->end_frame();
    expect_pixel(c.in_x, c.in_y, {255, 255, 255}, 8);
    expect_pixel(c.out_x, c.out_y, {0, 0, 0}, 8);
  }
}

TEST_F(Offscreen, FramesWrapAndRoundDown) {
  struct Case {
    double frame;
    Rgb want;
  };
  // The frame number is rounded down and then wrapped into 0..1: 1.7 gives 1, 2 gives 0, and 5.2
  // gives 5 and then 1. -1 must wrap to 1, whereas the C++ remainder -1 % 2 is -1 and would not be
  // a valid frame.
  for (const Case c : {Case{0, {255, 0, 0}}, Case{1.7, {0, 255, 0}}, Case{2, {255, 0, 0}}, Case{-1, {0, 255, 0}},
                       Case{5.2, {0, 255, 0}}}) {
    SCOPED_TRACE(c.frame);
    g_->begin_frame(engine::col_black);
    g_->draw_sprite(sprite("two"), c.frame, 50, 50, 4, 4, 0, engine::col_white, 1);
    g_->end_frame();
    expect_pixel(50, 50, c.want);
  }
}

TEST_F(Offscreen, ShapesLandWhereAsked) {
  g_->begin_frame(engine::col_black);
  g_->set_color(engine::col_white);
  g_->draw_line(10, 100, 100, 100, 6);
  // The samples sit 5% in from each end of the line, so the start should be about 242 red and 13
  // blue, and the far end the reverse. The loose bounds below allow for that.
  g_->draw_line_color(10, 150, 110, 150, 4, make_color_rgb(255, 0, 0), make_color_rgb(0, 0, 255));
  // The long side runs along x + y = 280. (210, 30) sums to 240 and is inside, while (250, 70)
  // sums to 320 and is outside.
  g_->draw_triangle(200, 20, 260, 20, 200, 80, false);
  g_->draw_round_rect(200, 100, 300, 170, 20, false);
  g_->draw_circle(150, 40, 20, true, 64);
  g_->draw_circle_gradient(60, 40, 30, engine::col_white, engine::col_black, 1, 48);
  g_->end_frame();
  expect_pixel(50, 100, {255, 255, 255});  // on the thick line
  expect_pixel(50, 106, {0, 0, 0});        // beside it
  const Rgb start = pixel(15, 150), end = pixel(105, 150);
  EXPECT_GT(start.r, 200);
  EXPECT_LT(start.b, 50);
  EXPECT_GT(end.b, 200);
  EXPECT_LT(end.r, 50);
  expect_pixel(210, 30, {255, 255, 255});  // inside the triangle
  expect_pixel(250, 70, {0, 0, 0});        // past its long side
  expect_pixel(250, 135, {255, 255, 255}); // inside the rounded box
  expect_pixel(201, 101, {0, 0, 0});       // cut off at its corner
  expect_pixel(150, 40, {0, 0, 0});        // an outline circle is hollow
  // The outline should cross this row near x = 170, but its exact column depends on rasterising,
  // so the brightest of nine pixels is taken.
  int rim = 0;
  for (int x = 166; x <= 174; ++x) rim = std::max(rim, pixel(x, 40).r);
  EXPECT_GT(rim, 200);                     // but has its rim
  EXPECT_GT(pixel(60, 40).r, 230);         // the gradient's centre is the inner colour
  // This point is 28 of the 30 pixels out from the centre, where white fading to black is down to
  // about 17.
  EXPECT_LT(pixel(60, 68).r, 40);          // and its rim the outer one
}

// An unescaped "#" breaks the line and a backslash before it makes it print. Height grows with the
// number of lines, and width is that of the widest line.
TEST_F(Offscreen, TextLinesFollowTheHashRule) {
  engine::TextStyle st;
  st.font = "font_hp";
  const double one = g_->text_height("a", st);
  ASSERT_GT(one, 0);
  EXPECT_DOUBLE_EQ(g_->text_height("a#b", st), 2 * one);
  EXPECT_DOUBLE_EQ(g_->text_height("a\\#b", st), one);     // an escaped "#" prints
  EXPECT_GT(g_->text_width("a\\#b", st), g_->text_width("ab", st));
  EXPECT_DOUBLE_EQ(g_->text_width("long line#x", st), g_->text_width("long line", st));  // the widest line
  st.line_sep = 10;
  // A set line_sep replaces the font's own line step: two steps of 10 and then one full line
  // height.
  EXPECT_DOUBLE_EQ(g_->text_height("a#b#c", st), 20 + one);
  st.line_sep = -1;
  st.xscale = 2;
  st.yscale = 3;
  // The right-hand style names no font, so this also requires the default font to measure "abc" as
  // font_hp does.
  EXPECT_DOUBLE_EQ(g_->text_width("abc", st), 2 * g_->text_width("abc", engine::TextStyle{}));
  EXPECT_DOUBLE_EQ(g_->text_height("abc", st), 3 * one);
  // Fonts by name differ; an unknown name falls back rather than failing.
  engine::TextStyle big;
  big.font = "font_hp_ios";
  EXPECT_GT(g_->text_height("a", big), one);
  engine::TextStyle unknown;
  unknown.font = "font_nonesuch";
  EXPECT_GT(g_->text_width("abc", unknown), 0);
}

// Layout that depends on text size must come out the same with or without a picture, so the null
// renderer has to match the offscreen one, including for "#" and its escape. It also keeps blend
// mode, colour and opacity, but has no picture to save.
TEST_F(Offscreen, NullRendererMeasuresTextTheSame) {
  engine::DisplayConfig dc;
  dc.width = 640;
  dc.height = 360;
  auto null = engine::make_renderer(engine::RendererKind::Null, dc, sprites_);
  EXPECT_EQ(null->display_width(), 640);
  EXPECT_EQ(null->display_height(), 360);
  EXPECT_FALSE(null->save_png("unused.png"));
  engine::TextStyle st;
  st.font = "font_hp_ios";
  st.xscale = 1.5;
  for (const char* t : {"health", "two#lines", "pts \\#1"}) {
    EXPECT_DOUBLE_EQ(null->text_width(t, st), g_->text_width(t, st)) << t;
    EXPECT_DOUBLE_EQ(null->text_height(t, st), g_->text_height(t, st)) << t;
  }
  null->set_blend(BlendMode::Subtractive);
  null->set_color(engine::col_red);
  null->set_alpha(0.25);
  EXPECT_EQ(null->blend(), BlendMode::Subtractive);
  EXPECT_EQ(null->color(), engine::col_red);
  EXPECT_DOUBLE_EQ(null->alpha(), 0.25);
}

// The box that holds every pixel brighter than black.
struct Ink {
  // The box starts inside out, so the first inked pixel sets all four sides. Coordinates are never
  // negative, so x1 stays at -1 exactly while nothing has been found.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool any() const { return x1 >= 0; }
};

TEST_F(Offscreen, TextDrawsAlignedToItsPoint) {
  struct Case {
    const char* what;
    engine::HAlign h;
    engine::VAlign v;
    bool ink_left_of_x, ink_above_y;
  };
  const Case cases[] = {
      {"left, top", engine::HAlign::Left, engine::VAlign::Top, false, false},
      {"right, bottom", engine::HAlign::Right, engine::VAlign::Bottom, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_->begin_frame(engine::col_black);
    g_->set_color(engine::col_white);
    engine::TextStyle st;
    st.halign = c.h;
    st.valign = c.v;
    g_->draw_text(160, 90, "HUD 42", st);
    g_->end_frame();
    int w = 0, h = 0;
    ASSERT_TRUE(g_->read_pixels(buf_, w, h));
    // Gathers the bounds of pixels whose red is above 100, so the faint edges of smoothed letters
    // do not count.
    Ink ink;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (buf_[(static_cast<size_t>(y) * w + x) * 4] > 100) {
          ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
          ink.x1 = std::max(ink.x1, x), ink.y1 = std::max(ink.y1, y);
        }
    ASSERT_TRUE(ink.any());
    // Each alignment must put the ink on its own side of (160, 90), with one pixel of slack.
    if (c.ink_left_of_x) {
      EXPECT_LE(ink.x1, 161);
    } else {
      EXPECT_GE(ink.x0, 159);
    }
    if (c.ink_above_y) {
      EXPECT_LE(ink.y1, 91);
    } else {
      EXPECT_GE(ink.y0, 89);
    }
    // The ink's width counts both end columns, and it may pass the measured width by one pixel at
    // most.
    EXPECT_LE(ink.x1 - ink.x0 + 1, g_->text_width("HUD 42", st) + 1);
  }
}

TEST_F(Offscreen, SavesAPngThatReadsBack) {
  g_->begin_frame(make_color_rgb(0, 6, 32));
  g_->set_color(make_color_rgb(255, 200, 0));
  g_->draw_rect(20, 20, 120, 80, false);
  g_->end_frame();
  // The process id in the name keeps test runs going on at the same time from overwriting each
  // other's picture.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("yorva_gfx_shot_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(g_->save_png(path));
  SDL_Surface* img = IMG_Load(path.c_str());
  ASSERT_NE(img, nullptr) << IMG_GetError();
  EXPECT_EQ(img->w, kW);
  EXPECT_EQ(img->h, kH);
  // IMG_Load picks the surface format from the file. RGBA32 fixes the byte order as red, green,
  // blue, alpha on any platform, which the indexing below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  // Rows are stepped by pitch, which is in bytes and may be more than width * 4. Row 50, column 70
  // lies inside the box.
  const auto* row = static_cast<const unsigned char*>(rgba->pixels) + 50 * rgba->pitch;
  EXPECT_EQ(row[70 * 4 + 0], 255);
  EXPECT_EQ(row[70 * 4 + 1], 200);
  EXPECT_EQ(row[70 * 4 + 2], 0);
  const auto* corner = static_cast<const unsigned char*>(rgba->pixels);
  EXPECT_EQ(corner[2], 32);  // the background's blue
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(img);
  std::remove(path.c_str());
}

TEST_F(Offscreen, ResizeGivesANewSurfaceThatStillDraws) {
  g_->begin_frame(engine::col_black);
  g_->draw_sprite(sprite("centre16"), 0, 20, 20, 1, 1, 0, engine::col_white, 1);  // makes a texture
  // Resizing comes after a sprite has been drawn, so anything the renderer kept for the old
  // surface must be dropped or made again. The second sprite is drawn near the new far corner, at
  // (190, 90) of 200 x 100.
  g_->resize(200, 100);
  EXPECT_EQ(g_->display_width(), 200);
  EXPECT_EQ(g_->display_height(), 100);
  g_->begin_frame(engine::col_black);
  g_->draw_sprite(sprite("centre16"), 0, 190, 90, 1, 1, 0, engine::col_white, 1);
  g_->end_frame();
  expect_pixel(190, 90, {255, 255, 255});
}

TEST_F(Offscreen, EveryTableSpriteDrawsInEveryMode) {
  // The whole table through every path: plain, turned, mirrored, tinted, each blend mode; and
  // more distinct texts than the text cache holds, so that it evicts.
  engine::Sprites table;
  table.load_table(std::string(YORVA_SOURCE_DATA_DIR) + "/sprites/sprites.json");
  engine::DisplayConfig dc;
  dc.width = kW;
  dc.height = kH;
  auto g = engine::make_renderer(engine::RendererKind::Offscreen, dc, table);
  g->begin_frame(engine::col_black);
  for (BlendMode m : {BlendMode::Normal, BlendMode::Additive, BlendMode::Subtractive}) {
    g->set_blend(m);
    for (int i = 0; i < table.count(); ++i) {
      const int frames = table.info(i).frames;
      for (int f = 0; f < frames; ++f) {
        g->draw_sprite(i, f, 160, 90, 0.5, 0.5, 0, engine::col_white, 1);
        // Combines a mirror, uneven scales, a turn, a tint and partial opacity in one draw.
        g->draw_sprite(i, f, 100, 60, -1.5, 0.75, 33, make_color_rgb(200, 50, 90), 0.6);
      }
    }
    engine::TextStyle st;
    st.angle = 20;
    // The same 400 strings come round again in each mode, so texts drawn earlier are asked for
    // once more after many others.
    for (int k = 0; k < 400; ++k) g->draw_text(10, 10, "line " + std::to_string(k), st);
    g->draw_text(10, 10, "line 0#line 1", st);
    st.xscale = st.yscale = 3;
    g->draw_text(10, 10, "large", st);
  }
  g->end_frame();
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  // No colours are compared: the test passes if every draw returns and the picture can still be
  // read at its full width.
  ASSERT_TRUE(g->read_pixels(px, w, h));
  EXPECT_EQ(w, kW);
}

TEST(WindowRenderer, OpensUnderTheDummyDriver) {
  // The dummy driver refuses vertical sync: the renderer must fall back to software.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  engine::Sprites sprites;
  engine::DisplayConfig dc;
  dc.width = 800;
  dc.height = 450;
  dc.vsync = true;
  auto g = engine::make_renderer(engine::RendererKind::Window, dc, sprites);
  EXPECT_EQ(g->display_width(), 800);
  EXPECT_EQ(g->display_height(), 450);
  // Both sides are raised to the minimum, so 400 x 200 becomes 640 x 360.
  g->resize(400, 200);  // never below the minimum window
  EXPECT_EQ(g->display_width(), 640);
  EXPECT_EQ(g->display_height(), 360);
  g->begin_frame(engine::col_black);
  g->set_color(engine::col_white);
  g->draw_rect(0, 0, 100, 100, false);
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  // Reads before end_frame, because SDL does not promise what the back buffer holds once a frame
  // has been presented.
  ASSERT_TRUE(g->read_pixels(px, w, h));
  EXPECT_EQ(px[(50 * static_cast<size_t>(w) + 50) * 4], 255);
  g->end_frame();
}

}  // namespace

namespace {

// A picture of two halves, red left and blue right: where each half lands shows how a copy
// turned or mirrored in software was placed.
TEST_F(Offscreen, TurnedAndMirroredPicturesKeepTheirHalvesApart) {
  engine::SpriteInfo halves = solid("halves", 16, 16, 0, 0);
  halves.pixels.assign(16 * 16 * 4, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Green is cleared everywhere. The left eight columns then lose blue and stay red, and the
      // right eight lose red and stay blue.
      unsigned char* p = &halves.pixels[(static_cast<size_t>(y) * 16 + x) * 4];
      p[1] = 0;
      if (x < 8) p[2] = 0;
      else p[0] = 0;
    }
  // Added after SetUp made the renderer, so the renderer has to see sprites that join the table
  // later.
  sprites_.add(halves);
  const Rgb red{255, 0, 0}, blue{0, 0, 255};
  struct Case {
    const char* what;
    double xs, ys, angle;
    int red_x, red_y, blue_x, blue_y;
  };
  // Every row follows the same two sprite points, (4, 8) in red and (12, 8) in blue. The mirror is
  // applied before the turn: for the last row (4, 8) becomes (-4, 8), then (8, 4), landing at
  // (108, 104). Turning first would put it at (92, 96) instead.
  const Case cases[] = {
      {"upright", 1, 1, 0, 104, 108, 112, 108},
      {"a quarter turn counter-clockwise", 1, 1, 90, 108, 96, 108, 88},
      {"a half turn", 1, 1, 180, 96, 92, 88, 92},
      {"mirrored", -1, 1, 0, 96, 108, 88, 108},
      {"mirrored and turned a quarter", -1, 1, 90, 108, 104, 108, 112},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_->begin_frame(engine::col_black);
    g_->draw_sprite(sprite("halves"), 0, 100, 100, c.xs, c.ys, c.angle, engine::col_white, 1);
    g_->end_frame();
    expect_pixel(c.red_x, c.red_y, red, 8);
    expect_pixel(c.blue_x, c.blue_y, blue, 8);
  }
}

}  // namespace
