// A frame's own drawing shared by several threads, each on a band of rows: the picture is the
// same to the byte whatever the number of threads, with SDL's own draws (text, turned copies)
// between ours, after a resize, and when the level cache lets levels go mid-frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/bands.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite_levels.h"
#include "engine/gfx/sprites.h"

namespace {

using engine::BlendMode;
using engine::make_color_rgb;
using engine::gfx_detail::BandDrawer;
using engine::gfx_detail::CopyMode;
using engine::gfx_detail::FillColor;
using engine::gfx_detail::FillMode;
using engine::gfx_detail::LevelCache;
using engine::gfx_detail::Span;
using engine::gfx_detail::SpriteLevel;
using engine::gfx_detail::Target;
using engine::gfx_detail::Tint;

constexpr int kThreadCounts[] = {2, 3, 7};

// A level of w x h whose colour and opacity change from pixel to pixel, with holes.
std::vector<unsigned char> patterned(int w, int h) {
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<unsigned char>(x * 7 + y);
      p[1] = static_cast<unsigned char>(y * 5);
      p[2] = static_cast<unsigned char>(200 - x);
      p[3] = (x + y) % 5 == 0 ? 0 : (x * 3 + y * 11) % 4 == 0 ? 255 : static_cast<unsigned char>(40 + (x * y) % 200);
    }
  return rgba;
}

struct Screen {
  int w, h;
  std::vector<std::uint32_t> px;
  Screen(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0xFF203040u) {}
  Target target() { return Target{px.data(), w, w, h}; }
};

// Every kind of command, in every mode, over the band edges and off the screen's edges.
void record_scene(BandDrawer& b, const SpriteLevel& level) {
  b.box(-20, -20, 700, 500, FillColor{10, 80, 120, 255}, FillMode::Blend);
  b.box(13, 7, 600, 333, FillColor{200, 100, 50, 140}, FillMode::Blend);
  b.box(100, 50, 50, 400, FillColor{30, 60, 90, 200}, FillMode::Add);
  b.box(0, 190, 640, 3, FillColor{100, 230, 180, 255}, FillMode::Multiply);
  std::vector<Span> spans;
  for (int y = 60; y < 300; ++y) spans.push_back(Span{300 - y / 2, y, y});
  b.spans(spans.data(), spans.size(), FillColor{255, 255, 0, 90}, FillMode::Blend);
  b.disc(320.3, 240.7, 170.25, FillColor{255, 255, 255, 255}, FillColor{255, 0, 0, 0}, FillMode::Blend);
  b.disc(100.77, 380.1, 93.6, FillColor{20, 200, 20, 255}, FillColor{0, 0, 90, 255}, FillMode::Add);
  b.disc(500.5, 100.49, 61.3, FillColor{0, 0, 200, 255}, FillColor{255, 255, 255, 255}, FillMode::Multiply);
  for (int i = 0; i < 12; ++i) {
    const CopyMode mode = i % 3 == 0 ? CopyMode::Over : i % 3 == 1 ? CopyMode::Add : CopyMode::Subtract;
    const int w = level.width() + (i % 4) * 9 - 9, h = level.height() + (i % 5) * 7 - 14;
    b.level(level, -30 + i * 55, -25 + i * 41, w, h, Tint{255, static_cast<std::uint8_t>(255 - i * 9), 200, 230}, mode);
  }
}

// The pool's jobs share their pieces out as the band replay does; a job is whole when run
// returns (every piece done once, by whoever came), and a worker that comes late never touches a
// job that is over (its counter lives on the caller's stack: AddressSanitizer would see it).
TEST(WorkerPool, EveryPieceIsDoneOnceAndWholeWhenRunReturns) {
  using engine::gfx_detail::WorkerPool;
  for (int threads : {2, 4, 8}) {
    WorkerPool pool(threads);
    constexpr int kPieces = 48;
    std::vector<int> done(kPieces, 0);
    std::vector<int> by_thread(static_cast<size_t>(threads), 0);
    for (int round = 1; round <= 3000; ++round) {
      std::atomic<int> next{0};
      const int pieces = round % 7 == 0 ? 1 : kPieces;  // now and then far fewer pieces than threads
      pool.run([&](int index) {
        for (int p = next.fetch_add(1); p < pieces; p = next.fetch_add(1)) {
          ++done[static_cast<size_t>(p)];
          ++by_thread[static_cast<size_t>(index)];
        }
      });
      for (int p = 0; p < pieces; ++p) ASSERT_EQ(done[static_cast<size_t>(p)], 1) << threads << " threads, round " << round;
      std::fill(done.begin(), done.end(), 0);
    }
    long total = 0;
    for (int n : by_thread) total += n;
    EXPECT_EQ(total, 3000L / 7 + (3000L - 3000L / 7) * kPieces);
  }
}

TEST(BandDrawer, EveryThreadCountDrawsTheSameBytes) {
  const auto rgba = patterned(90, 70);
  const SpriteLevel level(rgba.data(), 90, 70);
  Screen one(640, 480);
  BandDrawer single(1);
  single.set_target(one.target());
  record_scene(single, level);
  single.replay();
  EXPECT_TRUE(single.empty());
  for (int threads : kThreadCounts) {
    Screen many(640, 480);
    BandDrawer b(threads);
    EXPECT_EQ(b.threads(), threads);
    b.set_target(many.target());
    record_scene(b, level);
    b.replay();
    EXPECT_EQ(many.px, one.px) << threads << " threads";
  }
  // The scene did draw: most pixels left the background.
  size_t changed = 0;
  for (std::uint32_t p : one.px) changed += p != 0xFF203040u;
  EXPECT_GT(changed, one.px.size() / 2);
}

TEST(BandDrawer, ASmallBatchAndAChangeOfThreadsKeepThePicture) {
  const auto rgba = patterned(30, 20);
  const SpriteLevel level(rgba.data(), 30, 20);
  Screen one(320, 200), many(320, 200);
  BandDrawer a(1), b(4);
  a.set_target(one.target());
  b.set_target(many.target());
  for (int round = 0; round < 3; ++round) {
    for (BandDrawer* d : {&a, &b}) {
      d->level(level, 5 + round * 40, 100 - round * 30, 30, 20, Tint{}, CopyMode::Over);
      d->box(round * 17, 0, 9, 200, FillColor{0, 255, 0, 100}, FillMode::Blend);
    }
    if (round == 1) b.set_threads(2);  // what was recorded is drawn first
    a.replay();
    b.replay();
  }
  EXPECT_EQ(b.threads(), 2);
  EXPECT_EQ(many.px, one.px);
}

TEST(BandDrawer, ANewTargetGetsWhatWasRecordedForTheOldOneFirst) {
  Screen first(64, 64), second(64, 64);
  BandDrawer b(3);
  b.set_target(first.target());
  b.box(0, 0, 64, 64, FillColor{255, 0, 0, 255}, FillMode::Blend);
  b.set_target(second.target());
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(first.px[0] & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(second.px[0], 0xFF203040u);
}

TEST(BandDrawer, LevelsLetGoMidFrameAreDrawnBeforeTheyGo) {
  // A cache that holds about two levels of 200 x 200: asking for more sizes lets the oldest go
  // while a copy of it is still in the list. Under AddressSanitizer a read of a freed level fails.
  engine::Sprites sprites;
  engine::SpriteInfo s;
  s.name = "disc";
  s.shape = "circle";
  s.width = s.height = 64;
  s.origin_x = s.origin_y = 32;
  s.color = make_color_rgb(200, 120, 40);
  sprites.add(s);
  const size_t one_level = 200u * 200u * 4 + 200u * 200u;
  LevelCache cache(2 * one_level + one_level / 2);
  Screen screen(640, 480), want(640, 480);
  BandDrawer b(3);
  cache.on_release([&] { b.replay(); });
  b.set_target(screen.target());

  auto level_of = [&](int size, long frame_no) {
    const SpriteLevel* l = cache.find(sprites, 0, 0, size, size, frame_no);
    if (!l) l = cache.find(sprites, 0, 0, size, size, frame_no);  // a size is made when asked twice
    return l;
  };
  long frame_no = 1;
  std::vector<std::unique_ptr<SpriteLevel>> copies;  // what each drawn level looked like
  std::vector<int> sizes = {200, 199, 198, 197, 196};
  for (size_t i = 0; i < sizes.size(); ++i) {
    const SpriteLevel* l = level_of(sizes[i], frame_no);
    ASSERT_NE(l, nullptr);
    b.level(*l, static_cast<int>(i) * 90, static_cast<int>(i) * 50, l->width(), l->height(), Tint{}, CopyMode::Add);
    std::vector<unsigned char> rgba(static_cast<size_t>(sizes[i]) * sizes[i] * 4);
    engine::paint_sprite_frame(sprites.info(0), 0, sizes[i], sizes[i], rgba.data());
    copies.push_back(std::make_unique<SpriteLevel>(rgba.data(), sizes[i], sizes[i]));
  }
  EXPECT_LT(cache.count(), sizes.size());  // some went while still recorded
  b.replay();
  for (size_t i = 0; i < copies.size(); ++i)
    copies[i]->draw(want.target(), static_cast<int>(i) * 90, static_cast<int>(i) * 50, Tint{}, true);
  EXPECT_EQ(screen.px, want.px);
  // clear() lets every level go: the list is drawn first there too.
  const SpriteLevel* l = level_of(150, ++frame_no);
  ASSERT_NE(l, nullptr);
  b.level(*l, 10, 10, 150, 150, Tint{}, CopyMode::Subtract);
  cache.clear();
  EXPECT_TRUE(b.empty());
}

// ---- through the software renderer ---------------------------------------------------------

class ThreadedRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    table_.load_table(std::string(YORVA_SOURCE_DATA_DIR) + "/sprites/sprites.json");
  }
  std::unique_ptr<engine::Renderer> make(int threads, int w = 1280, int h = 720) {
    engine::DisplayConfig dc;
    dc.width = w;
    dc.height = h;
    dc.vsync = false;
    dc.draw_threads = threads;
    return engine::make_renderer(engine::RendererKind::Offscreen, dc, table_);
  }
  std::vector<unsigned char> pixels(engine::Renderer& g) {
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    EXPECT_TRUE(g.read_pixels(px, w, h));
    return px;
  }
  int sprite(const char* name) {
    const int i = table_.find(name);
    EXPECT_GE(i, 0) << name;
    return i;
  }

  engine::Sprites table_;
};

// Our copies and fills with SDL's own draws between them (text, turned and mirrored copies,
// outlines made of triangles), each crossing band edges, in every blend mode.
void draw_mixed(engine::Renderer& g, int frame, int a, int b) {
  g.begin_frame(make_color_rgb(30, 40, 60));
  g.set_display_space();
  const double w = g.display_width(), h = g.display_height();
  engine::TextStyle st;
  st.xscale = st.yscale = 2;
  for (BlendMode mode : {BlendMode::Normal, BlendMode::Additive, BlendMode::Subtractive}) {
    g.set_blend(mode);
    g.set_color(make_color_rgb(90, 160, 220));
    g.set_alpha(0.6);
    g.draw_rect(0, h * 0.1, w, h * 0.9, false);  // a large batch: shared by the threads
    for (int i = 0; i < 14; ++i) {
      const double x = 40 + i * 85, y = 30 + (i * 97) % static_cast<int>(h - 60);
      g.draw_sprite(a, frame + i, x, y, 1.3 + i * 0.05, 1.3 + i * 0.05, 0, make_color_rgb(255, 200 - i * 9, 180), 0.9);
      g.draw_sprite(b, frame, x + 30, y + 15, 0.8, 0.8, i * 23.0, engine::col_white, 1);  // turned: SDL's
      g.draw_circle_gradient(x, h - y, 40 + i * 3, engine::col_white, make_color_rgb(200, 20, 20), 0.8);
      g.draw_circle(w - x, y, 25 + i, false);
      g.draw_text(x, y + 40, "band " + std::to_string(i), st);
      g.draw_rect(x - 20, y - 20, x + 60, y + 90, true);
    }
    g.draw_sprite(a, frame, w / 2, h / 2, -4, 3, 0, engine::col_white, 0.7);  // mirrored: SDL's
  }
  g.set_blend(BlendMode::Normal);
  g.end_frame();
}

TEST_F(ThreadedRenderer, OursAndSdlsDrawsInterleavedGiveTheSameBytes) {
  const int a = sprite("spr_enem_blob"), b = sprite("spr_player");
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  // Frames drawn again and again: the level cache paints the sizes asked twice, so later frames
  // come from painted levels where earlier ones went through SDL.
  std::vector<std::vector<unsigned char>> want;
  {
    auto g = make(1);
    for (int f = 0; f < 3; ++f) {
      draw_mixed(*g, f, a, b);
      want.push_back(pixels(*g));
    }
  }
  for (int threads : kThreadCounts) {
    auto g = make(threads);
    for (int f = 0; f < 3; ++f) {
      draw_mixed(*g, f, a, b);
      EXPECT_TRUE(pixels(*g) == want[static_cast<size_t>(f)]) << threads << " threads, frame " << f;
    }
  }
}

TEST_F(ThreadedRenderer, AResizeBetweenFramesDrawsOnTheNewSurface) {
  const int a = sprite("spr_enem_blob"), b = sprite("spr_player");
  auto one = make(1), many = make(7);
  for (auto* g : {one.get(), many.get()}) {
    draw_mixed(*g, 0, a, b);
    g->resize(700, 500);
    draw_mixed(*g, 1, a, b);
    draw_mixed(*g, 2, a, b);
    EXPECT_EQ(g->display_width(), 700);
  }
  EXPECT_TRUE(pixels(*one) == pixels(*many));
  // Mid-frame too: what was recorded lands on the old surface before it goes.
  for (auto* g : {one.get(), many.get()}) {
    g->begin_frame(engine::col_black);
    g->set_display_space();
    g->draw_rect(0, 0, 700, 500, false);
    g->resize(900, 300);
    g->draw_rect(10, 10, 890, 290, false);
    g->end_frame();
  }
  EXPECT_TRUE(pixels(*one) == pixels(*many));
}

// The count asked for in the settings is the one drawn with, down to one and back (the pool
// kept asleep meanwhile), every frame the same bytes as one thread's.
TEST_F(ThreadedRenderer, TheCountFollowsTheDisplaySettings) {
  auto g = make(7);
  const int a = sprite("spr_enem_blob"), b = sprite("spr_player");
  std::vector<std::vector<unsigned char>> want;
  {
    auto ref = make(1);
    EXPECT_EQ(ref->draw_threads(), 1);
    for (int f = 0; f < 4; ++f) {
      draw_mixed(*ref, f, a, b);
      want.push_back(pixels(*ref));
    }
  }
  EXPECT_EQ(g->draw_threads(), 7);
  draw_mixed(*g, 0, a, b);
  EXPECT_TRUE(pixels(*g) == want[0]);
  int f = 1;
  for (int threads : {2, 1, 2}) {
    engine::DisplayConfig dc;
    dc.width = 1280;
    dc.height = 720;
    dc.vsync = false;
    dc.draw_threads = threads;
    g->apply_display(dc);
    EXPECT_EQ(g->draw_threads(), threads);
    draw_mixed(*g, f, a, b);
    EXPECT_TRUE(pixels(*g) == want[static_cast<size_t>(f)]) << threads << " threads, frame " << f;
    ++f;
  }
}

// The count follows what frames cost: cheap frames stay on one thread, dear ones try more and
// keep them only while they help, and a machine that gets busy sends the drawing back to one.
// The scripted frames cost what their count costs, the comparing frames on one included.
TEST(ThreadChooser, MoreThreadsOnlyWhileTheyMeasurablyHelp) {
  using engine::gfx_detail::ThreadChooser;
  constexpr int kWindow = ThreadChooser::kWindowFrames;
  // Frames at `ms_one` on one thread and `ms_many` on more, for `frames` frames: the count chosen.
  auto run = [](ThreadChooser& c, int frames, double ms_one, double ms_many) {
    for (int i = 0; i < frames; ++i) c.frame(c.threads() == 1 ? ms_one : ms_many);
    return c.chosen();
  };
  {
    ThreadChooser c(4);
    EXPECT_EQ(run(c, 20 * kWindow, 2.0, 0.5), 1) << "well within budget on one core";
  }
  {
    ThreadChooser c(4);
    EXPECT_EQ(run(c, kWindow, 8.0, 3.0), 4) << "dear on one: more are tried";
    EXPECT_EQ(run(c, 3 * kWindow, 8.0, 3.0), 4) << "and kept while they help";
    // The machine's other work takes the cores: the threads wait and draw slower than one.
    EXPECT_EQ(run(c, kWindow, 8.0, 9.0), 1);
    EXPECT_EQ(run(c, ThreadChooser::kRecheckFrames - kWindow, 8.0, 9.0), 1) << "held on one for a while";
    EXPECT_EQ(run(c, 4 * kWindow, 8.0, 9.0), 1) << "tried again, still no help";
  }
  {
    ThreadChooser c(4);
    EXPECT_EQ(run(c, 2 * kWindow, 8.0, 7.5), 1) << "a gain too small to measure is no gain";
  }
  {
    // A loaded machine stretches most of one thread's frames; the quickest shows the work is
    // small: still one.
    ThreadChooser c(4);
    for (int i = 0; i < 10 * kWindow; ++i) c.frame(i % 5 == 0 ? 1.5 : 9.0);
    EXPECT_EQ(c.chosen(), 1);
  }
  {
    ThreadChooser c(1);
    EXPECT_EQ(run(c, 4 * kWindow, 20.0, 1.0), 1) << "one core to draw on: one thread";
  }
  {
    ThreadChooser c(4);
    run(c, kWindow, 8.0, 3.0);
    EXPECT_EQ(run(c, 4 * kWindow, 3.5, 1.0), 4) << "frames on one about the gate: the gain is kept";
    EXPECT_EQ(run(c, 2 * kWindow, 2.0, 1.0), 1) << "the frames got cheap on one: back to one";
    EXPECT_EQ(run(c, 4 * kWindow, 3.5, 1.0), 1) << "and stay on one under the gate";
  }
  {
    // Kept threads are compared with one thread all along, a frame in kProbeEvery, never two
    // such frames in a row.
    ThreadChooser c(4);
    run(c, kWindow, 8.0, 3.0);
    int ones = 0, prev = c.threads();
    for (int i = 0; i < 2 * ThreadChooser::kRecheckFrames; ++i) {
      const int now = c.frame(c.threads() == 1 ? 8.0 : 3.0);
      ones += now == 1;
      EXPECT_FALSE(now == 1 && prev == 1) << "frame " << i;
      prev = now;
    }
    EXPECT_EQ(ones, 2 * ThreadChooser::kRecheckFrames / ThreadChooser::kProbeEvery);
    EXPECT_EQ(c.chosen(), 4);
  }
}

// Under a load where more threads never help, each trial costs frames drawn slower than one
// thread would: a trial is cut once its first frames show it slower, and the holds between
// trials double, up to the longest, after each failure in a row.
TEST(ThreadChooser, FailedTrialsAreCutShortAndGrowRare) {
  using engine::gfx_detail::ThreadChooser;
  constexpr double kOne = 8.0, kMany = 12.0;
  ThreadChooser c(4);
  std::vector<int> starts, lengths;
  bool was = false;
  for (int i = 0; i < 40 * ThreadChooser::kRecheckFrames; ++i) {
    c.frame(c.threads() == 1 ? kOne : kMany);
    const bool now = c.chosen() > 1;
    if (!was && now) starts.push_back(i), lengths.push_back(0);
    if (now) ++lengths.back();
    was = now;
  }
  ASSERT_GE(starts.size(), 5u);
  // kHopelessAfter frames on more threads, with the comparing ones on one between them.
  const int most = ThreadChooser::kHopelessAfter + ThreadChooser::kHopelessAfter / (ThreadChooser::kProbeEvery - 1);
  for (int n : lengths) EXPECT_LE(n, most);
  int hold = ThreadChooser::kRecheckFrames;
  for (size_t i = 1; i < starts.size(); ++i) {
    const int gap = starts[i] - starts[i - 1];
    EXPECT_GE(gap, hold) << "trial " << i;
    EXPECT_LE(gap, hold + 2 * ThreadChooser::kWindowFrames) << "trial " << i;
    hold = std::min(2 * hold, ThreadChooser::kLongestHoldFrames);
  }
  EXPECT_EQ(c.next_hold(), ThreadChooser::kLongestHoldFrames);
}

// A trial that helps makes trials worth their cost again: the next failure holds one thread for
// the shortest time.
TEST(ThreadChooser, ATrialThatHelpsStartsTheHoldsAgain) {
  using engine::gfx_detail::ThreadChooser;
  ThreadChooser c(4);
  double many = 12.0;  // busy at first, then the cores come free
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) c.frame(c.threads() == 1 ? 8.0 : many);
  };
  run(3 * ThreadChooser::kRecheckFrames);
  ASSERT_EQ(c.next_hold(), 4 * ThreadChooser::kRecheckFrames) << "two failures";
  many = 3.0;
  run(4 * ThreadChooser::kRecheckFrames + ThreadChooser::kWindowFrames);
  EXPECT_EQ(c.chosen(), 4);
  EXPECT_EQ(c.next_hold(), ThreadChooser::kRecheckFrames);
}

// The load changes while more threads are kept: they are judged against one-thread frames drawn
// under the load of the moment, not against one thread's window from before.
TEST(ThreadChooser, KeptThreadsAreJudgedUnderTheLoadOfTheMoment) {
  using engine::gfx_detail::ThreadChooser;
  ThreadChooser c(4);
  // A busy moment stretches one thread's window, then the frames on more come in quicker.
  for (int i = 0; i < ThreadChooser::kWindowFrames; ++i) c.frame(20.0);
  ASSERT_EQ(c.chosen(), 4);
  // The load is gone: one draws in 8 ms, more in 10, far under the 20 of before.
  for (int i = 0; i < 2 * ThreadChooser::kWindowFrames; ++i) c.frame(c.threads() == 1 ? 8.0 : 10.0);
  EXPECT_EQ(c.chosen(), 1);
}

// The judgement is on the window's typical frame as well as its mean: one frame stretched by
// the machine (a core lost for a while) among one thread's does not make slower threads look
// faster. Among theirs it counts against them: a worker that lost its core holds the frame.
TEST(ThreadChooser, AStretchedFrameDoesNotDecideAlone) {
  using engine::gfx_detail::ThreadChooser;
  struct Case {
    const char* what;
    double one, many;   // the frames' usual cost on one thread and on more
    bool stretch_one;   // every sixth frame on one thread takes 200 ms
    bool stretch_many;  // and every 24th on more
    int want;           // the count chosen after a while
  };
  const Case cases[] = {
      {"slower threads beside stretched frames of one's", 8.0, 9.0, true, false, 1},
      {"helping threads with stretched frames of theirs", 8.0, 2.0, false, true, 1},
      {"helping threads beside stretched frames of one's", 8.0, 2.0, true, false, 4},
  };
  for (const Case& k : cases) {
    ThreadChooser c(4);
    int ones = 0, manys = 0;
    for (int i = 0; i < 10 * ThreadChooser::kWindowFrames; ++i) {
      if (c.threads() == 1) {
        c.frame(k.stretch_one && ++ones % 6 == 3 ? 200.0 : k.one);
      } else {
        c.frame(k.stretch_many && ++manys % 24 == 12 ? 200.0 : k.many);
      }
    }
    EXPECT_EQ(c.chosen(), k.want) << k.what;
  }
}

}  // namespace
