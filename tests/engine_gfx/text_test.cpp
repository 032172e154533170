// Text in the software renderer: a line first goes through SDL's scaled copy; once it has held
// its size for two frames it is copied from its picture painted at that size, in the frame's own
// band drawing. The two must look the same, whatever the scale, tint, opacity and blend mode.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"

namespace {

using engine::BlendMode;
using engine::make_color_rgb;

constexpr int kW = 640, kH = 360;

class SoftwareText : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 0); }
  std::unique_ptr<engine::Renderer> make(int threads = 1) {
    engine::DisplayConfig dc;
    dc.width = kW;
    dc.height = kH;
    dc.vsync = false;
    dc.draw_threads = threads;
    return engine::make_renderer(engine::RendererKind::Offscreen, dc, sprites_);
  }
  static std::vector<unsigned char> pixels(engine::Renderer& g) {
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    EXPECT_TRUE(g.read_pixels(px, w, h));
    return px;
  }
  engine::Sprites sprites_;
};

struct Look {
  const char* what;
  double x, y, scale;
  BlendMode mode;
  engine::Color color;
  double alpha;
  engine::HAlign halign;
};

// A lit background with stripes, so that blending and adding show, then the line.
void draw_line(engine::Renderer& g, const Look& c, const std::string& text) {
  g.begin_frame(make_color_rgb(40, 60, 90));
  g.set_display_space();
  g.set_blend(BlendMode::Normal);
  for (int i = 0; i < 8; ++i) g.draw_rect_color(i * 80, 0, i * 80 + 40, kH, make_color_rgb(120, 30, 150), 1, false);
  g.set_blend(c.mode);
  g.set_color(c.color);
  g.set_alpha(c.alpha);
  engine::TextStyle st;
  st.xscale = st.yscale = c.scale;
  st.halign = c.halign;
  g.draw_text(c.x, c.y, text, st);
  g.set_blend(BlendMode::Normal);
  g.set_alpha(1);
  g.end_frame();
}

// How far two pictures are apart: the largest channel difference, and how many pixels differ
// by more than a few levels.
struct Apart {
  int most = 0;
  long pixels = 0;
};
Apart apart(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  Apart d;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    int m = 0;
    for (int k = 0; k < 3; ++k) m = std::max(m, std::abs(a[i + k] - b[i + k]));
    d.most = std::max(d.most, m);
    if (m > 6) ++d.pixels;
  }
  return d;
}

// Pixels lit apart from the background the line is drawn on.
long ink(const std::vector<unsigned char>& with, const std::vector<unsigned char>& without) {
  long n = 0;
  for (size_t i = 0; i + 3 < with.size(); i += 4)
    if (std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) + std::abs(with[i + 2] - without[i + 2]) > 30) ++n;
  return n;
}

TEST_F(SoftwareText, AStillLineLooksAsSdlDrewItInEveryLook) {
  const Look looks[] = {
      {"as painted", 40, 30, 1, BlendMode::Normal, engine::col_white, 1, engine::HAlign::Left},
      {"halved", 41.3, 90.6, 0.5, BlendMode::Normal, make_color_rgb(255, 220, 90), 1, engine::HAlign::Left},
      {"enlarged, centred", 320.4, 150.2, 1.7, BlendMode::Normal, engine::col_white, 0.6, engine::HAlign::Center},
      {"added", 60, 250, 1.25, BlendMode::Additive, make_color_rgb(90, 200, 255), 0.8, engine::HAlign::Left},
      {"over the left edge", -23.6, 300, 1, BlendMode::Normal, engine::col_white, 1, engine::HAlign::Left},
  };
  const std::string text = "Score 1234 / wave 7";
  for (const Look& c : looks) {
    SCOPED_TRACE(c.what);
    auto g = make();
    Look empty = c;
    empty.alpha = 0;
    draw_line(*g, empty, text);
    const std::vector<unsigned char> bare = pixels(*g);
    draw_line(*g, c, text);
    const std::vector<unsigned char> by_sdl = pixels(*g);
    draw_line(*g, c, text);
    const std::vector<unsigned char> ours = pixels(*g);
    draw_line(*g, c, text);
    const std::vector<unsigned char> again = pixels(*g);
    const long lit = ink(by_sdl, bare);
    ASSERT_GT(lit, 100) << "the line is drawn";
    EXPECT_EQ(apart(ours, again).most, 0) << "a still line draws the same every frame";
    const Apart d = apart(ours, by_sdl);
    EXPECT_LE(d.most, 12) << "no pixel far off";
    EXPECT_LE(d.pixels, lit / 100) << "the ink in the same place";
  }
}

TEST_F(SoftwareText, ALineThatChangesOrMovesIsNeverLeftStale) {
  auto g = make();
  const Look at{"", 30, 40, 1.5, BlendMode::Normal, engine::col_white, 1, engine::HAlign::Left};
  // The counter ticks every frame, the size changes, then the line settles: each frame shows
  // the text it asked for, as a fresh renderer draws it on its first frame (through SDL).
  const struct {
    std::string text;
    double scale;
  } frames[] = {{"time 10", 1.5}, {"time 11", 1.5}, {"time 11", 1.5}, {"time 11", 1.5}, {"time 11", 1.2},
                {"time 11", 1.2}, {"time 11", 1.2}, {"time 12", 1.2}, {"time 12", 1.2}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.text + " at " + std::to_string(f.scale));
    Look c = at;
    c.scale = f.scale;
    draw_line(*g, c, f.text);
    const std::vector<unsigned char> shown = pixels(*g);
    auto fresh = make();
    draw_line(*fresh, c, f.text);
    const Apart d = apart(shown, pixels(*fresh));
    EXPECT_LE(d.most, 12);
    EXPECT_EQ(d.pixels, 0);
  }
}

// More lines than the renderer keeps pictures of, each still for two frames and drawn by four
// threads: lines let go mid-frame are drawn before they go (AddressSanitizer watches).
TEST_F(SoftwareText, ManyLinesOnFourThreadsMatchOneThread) {
  auto one = make(1), four = make(4);
  for (int frame = 0; frame < 4; ++frame) {
    std::vector<unsigned char> want, got;
    for (auto* g : {one.get(), four.get()}) {
      g->begin_frame(make_color_rgb(20, 20, 30));
      g->set_display_space();
      g->set_color(engine::col_white);
      engine::TextStyle st;
      for (int i = 0; i < 450; ++i) {
        st.xscale = st.yscale = 0.5 + (i % 3) * 0.25;
        g->draw_text((i % 15) * 42, (i / 15) * 12, "n" + std::to_string(i + (frame / 2) * 1000), st);
      }
      g->end_frame();
      (g == one.get() ? want : got) = pixels(*g);
    }
    EXPECT_EQ(apart(want, got).most, 0) << "frame " << frame;
  }
}

}  // namespace
