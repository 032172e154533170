// Draws no object can blow up: calls with far, endless, NaN or runaway coordinates and scales,
// each drawn by our own software drawing and by SDL's own calls on its software renderer, must
// show what a call with the already-cut coordinates shows (or nothing) and allocate no more
// than a frame's worth on the way.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/gfx/draw_log.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"

// ---- counting what a call allocates -----------------------------------------------------
// While counting is on, what is allocated through operator new (ours) and through SDL's
// allocator (its surfaces and command queues) is summed, and the largest block kept. SDL's
// software renderer blends a triangle through a scratch surface of its box on the surface, so
// a call may take a few frames' worth in all, but never one block larger than the frame.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_bytes{0}, g_largest{0};
void note(size_t n) {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  g_bytes.fetch_add(n, std::memory_order_relaxed);
  size_t was = g_largest.load(std::memory_order_relaxed);
  while (n > was && !g_largest.compare_exchange_weak(was, n, std::memory_order_relaxed)) {
  }
}
void start_counting() {
  g_bytes = 0;
  g_largest = 0;
  g_counting = true;
}
void* counted(size_t n) {
  note(n);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* sdl_malloc(size_t n) {
  note(n);
  return std::malloc(n);
}
void* sdl_calloc(size_t k, size_t n) {
  note(k * n);
  return std::calloc(k, n);
}
void* sdl_realloc(void* p, size_t n) {
  note(n);
  return std::realloc(p, n);
}
}  // namespace

void* operator new(size_t n) { return counted(n); }
void* operator new[](size_t n) { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using engine::Color;
using engine::Renderer;
using engine::make_color_rgb;

constexpr int kW = 320, kH = 180;
constexpr size_t kFrameBytes = static_cast<size_t>(kW) * kH * 4;
// One block at most: a frame's worth (SDL's scratch surfaces may take a pixel more each side).
constexpr size_t kBlockBytes = static_cast<size_t>(kW + 2) * (kH + 2) * 4;
constexpr size_t kCallBytes = 16 * kFrameBytes;  // a call's whole take, at most
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const Color kRed = make_color_rgb(255, 0, 0), kBlue = make_color_rgb(0, 0, 255);

struct Case {
  const char* what;
  std::function<void(Renderer&)> draw;
  // The same picture from coordinates already cut to the screen; none: nothing shows.
  std::function<void(Renderer&)> reference;
  int slack = 0;  // pixels that may differ (where a cut edge or joint rounds the other way)
};

class Clipping : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() {
    // Every allocator call still goes to the C library's: safe even after SDL has allocated.
    SDL_SetMemoryFunctions(sdl_malloc, sdl_calloc, sdl_realloc, std::free);
  }
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::SpriteInfo box;
    box.name = "box16";
    box.width = box.height = 16;
    box.origin_x = box.origin_y = 8;
    box.shape = "box";
    sprites_.add(box);
    // Red on the left half, blue on the right, its origin in the middle.
    engine::SpriteInfo halves = box;
    halves.name = "halves16";
    halves.pixels.assign(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        unsigned char* p = &halves.pixels[(y * 16 + x) * 4];
        if (x < 8) p[1] = p[2] = 0;
        else p[0] = p[1] = 0;
      }
    sprites_.add(halves);
    engine::DisplayConfig dc;
    dc.width = kW;
    dc.height = kH;
    dc.vsync = false;
    dc.sdl_draws_all = GetParam();
    g_ = engine::make_renderer(engine::RendererKind::Offscreen, dc, sprites_);
  }

  std::vector<unsigned char> frame(const std::function<void(Renderer&)>& draw, size_t* allocated = nullptr,
                                   size_t* largest = nullptr) {
    g_->begin_frame(engine::col_black);
    g_->set_color(engine::col_white);
    g_->set_alpha(1);
    g_->set_blend(engine::BlendMode::Normal);
    if (draw) {
      start_counting();
      draw(*g_);
      g_counting = false;
      if (allocated) *allocated = g_bytes.load();
      if (largest) *largest = g_largest.load();
    }
    g_->end_frame();
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    EXPECT_TRUE(g_->read_pixels(px, w, h));
    return px;
  }

  int box16() const { return sprites_.find("box16"); }
  int halves16() const { return sprites_.find("halves16"); }

  engine::Sprites sprites_;
  std::unique_ptr<Renderer> g_;
};

// Pixels whose colour differs by more than a rounding between the two pictures.
int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
    for (int k = 0; k < 3; ++k)
      if (std::abs(a[i + k] - b[i + k]) > 40) {
        ++n;
        break;
      }
  return n;
}

engine::TextStyle centred(double scale, double angle = 0) {
  engine::TextStyle st;
  st.font = "font_default";
  st.xscale = st.yscale = scale;
  st.halign = engine::HAlign::Center;
  st.valign = engine::VAlign::Middle;
  st.angle = angle;
  return st;
}

TEST_P(Clipping, RunawayCallsDrawTheirCutPictureAtAFramesCost) {
  auto rect = [](double x1, double y1, double x2, double y2, Color c = engine::col_white) {
    return [=](Renderer& g) { g.draw_rect_color(x1, y1, x2, y2, c, 1, false); };
  };
  const auto whole = rect(-5, -5, kW + 5, kH + 5);
  const int s_box = box16(), s_halves = halves16();
  const std::string block = "\u2588";  // a full block: at a runaway scale the screen is inside it
  const Case cases[] = {
      {"a line from the screen to 7e11 keeps its part on the screen, in its direction",
       [](Renderer& g) { g.draw_line(100, 90, 100 + 7e11, 90 + 3.5e11, 3); },
       [](Renderer& g) { g.draw_line(100, 90, 900, 490, 3); }, 200},
      {"and so does one from 7e11 to the screen", [](Renderer& g) { g.draw_line(100 + 7e11, 90 + 3.5e11, 100, 90, 3); },
       [](Renderer& g) { g.draw_line(900, 490, 100, 90, 3); }, 200},
      {"a line between far ends shows where it crosses", [](Renderer& g) { g.draw_line(-7e11, 60, 7e11, 120, 2); },
       [](Renderer& g) { g.draw_line(-20, 90, kW + 20, 90, 2); }, 200},
      {"a line 1e12 wide covers what it spans", [](Renderer& g) { g.draw_line(0, 90, kW, 90, 1e12); },
       rect(0, -5, kW, kH + 5), 2 * kH},
      {"a line with a NaN end draws nothing", [](Renderer& g) { g.draw_line(100, 90, kNaN, 50, 2); }, nullptr},
      {"a line to infinity draws nothing", [](Renderer& g) { g.draw_line(100, 90, kInf, 90, 2); }, nullptr},
      {"a line in a circle's outline of radius 1e12 about the screen shows nothing",
       [](Renderer& g) { g.draw_circle(160, 90, 1e12, true, 24); }, nullptr},
      {"a rectangle over the whole room covers the screen", rect(-1e12, -1e12, 1e12, 1e12), whole},
      {"a rectangle to infinity covers what it reaches", rect(100, 50, kInf, kInf), rect(100, 50, kW + 5, kH + 5)},
      {"a rectangle far off draws nothing", rect(1e12, 0, 1e12 + 50, 50), nullptr},
      {"a rectangle with a NaN corner draws nothing", rect(kNaN, 0, 50, 50), nullptr},
      {"an outline far wider than the screen shows its top and bottom",
       [](Renderer& g) { g.draw_rect(-1e12, 50, 1e12, 100, true); }, [](Renderer& g) { g.draw_rect(-20, 50, kW + 20, 100, true); },
       0},
      {"a round rectangle over the room covers the screen",
       [](Renderer& g) { g.draw_round_rect(-1e12, -1e12, 1e12, 1e12, 20, false); }, whole},
      {"a disc of radius 1e12 covers the screen", [](Renderer& g) { g.draw_circle(160, 90, 1e12, false, 24); }, whole},
      {"a disc far off draws nothing", [](Renderer& g) { g.draw_circle(1e12, 90, 50, false, 24); }, nullptr},
      {"a disc of NaN radius draws nothing", [](Renderer& g) { g.draw_circle(160, 90, kNaN, false, 24); }, nullptr},
      {"a shaded disc of radius 1e12 shows its centre's colour",
       [](Renderer& g) { g.draw_circle_gradient(160, 90, 1e12, kRed, kBlue, 1, 24); }, rect(-5, -5, kW + 5, kH + 5, kRed)},
      {"a shaded disc centred at -1e12 reaching onto the screen shows its rim's colour",
       [](Renderer& g) { g.draw_circle_gradient(-1e12, 90, 1e12 + 160, kRed, kBlue, 1, 24); },
       // (24 segments: the rim is a polygon's, its corner on the screen)
       rect(-5, -5, 160, kH + 5, kBlue), 8 * kH},
      {"a triangle with a corner at 1e12", [](Renderer& g) { g.draw_triangle(0, -5, kW, -5, 160, 1e12, false); },
       rect(0, -5, kW, kH + 5), 2 * kH},
      {"a sprite at scale 1e6 covers the screen",
       [s_box](Renderer& g) { g.draw_sprite(s_box, 0, 160, 90, 1e6, 1e6, 0, engine::col_white, 1); }, whole},
      {"and turned, still", [s_box](Renderer& g) { g.draw_sprite(s_box, 0, 160, 90, 1e6, 1e6, 30, engine::col_white, 1); },
       whole},
      {"a two-coloured sprite at scale 1e6 shows its halves about its origin",
       [s_halves](Renderer& g) { g.draw_sprite(s_halves, 0, 160, 90, 1e6, 1e6, 0, engine::col_white, 1); },
       [](Renderer& g) {
         g.draw_rect_color(-5, -5, 160, kH + 5, kRed, 1, false);
         g.draw_rect_color(160, -5, kW + 5, kH + 5, kBlue, 1, false);
       },
       2 * kH},
      {"a sprite at 1e12 draws nothing",
       [s_box](Renderer& g) { g.draw_sprite(s_box, 0, 1e12, 90, 1, 1, 0, engine::col_white, 1); }, nullptr},
      {"a sprite at NaN draws nothing",
       [s_box](Renderer& g) { g.draw_sprite(s_box, 0, kNaN, 90, 1, 1, 0, engine::col_white, 1); }, nullptr},
      {"a sprite of endless or NaN scale or angle draws nothing",
       [s_box](Renderer& g) {
         g.draw_sprite(s_box, 0, 160, 90, kInf, 1, 0, engine::col_white, 1);
         g.draw_sprite(s_box, 0, 160, 90, 1, kNaN, 0, engine::col_white, 1);
         g.draw_sprite(s_box, 0, 160, 90, 1, 1, kNaN, engine::col_white, 1);
       },
       nullptr},
      {"a tiled area to 1e12 is the tiles that show",
       [s_halves](Renderer& g) { g.draw_sprite_tiled(s_halves, 0, 0, 0, 16, 16, 1e12, 1e12, 1, 1, engine::col_white, 1); },
       [s_halves](Renderer& g) { g.draw_sprite_tiled(s_halves, 0, 0, 0, 16, 16, kW + 16, kH + 16, 1, 1, engine::col_white, 1); }},
      {"and one from -1e12",
       [s_halves](Renderer& g) { g.draw_sprite_tiled(s_halves, 0, -1e12, -1e12, 16, 16, kW, kH, 1, 1, engine::col_white, 1); },
       [s_halves](Renderer& g) { g.draw_sprite_tiled(s_halves, 0, 0, 0, 16, 16, kW, kH, 1, 1, engine::col_white, 1); }},
      {"text at 1e12 or NaN draws nothing",
       [](Renderer& g) {
         g.draw_text(1e12, 1e12, "far", centred(1));
         g.draw_text(kNaN, 90, "lost", centred(1));
         g.draw_text(160, 90, "lost", centred(kNaN));
       },
       nullptr},
      {"text at scale 1e6 covers the screen with its block", [block](Renderer& g) { g.draw_text(160, 90, block, centred(1e6)); },
       whole, kW},
      {"and turned, still", [block](Renderer& g) { g.draw_text(160, 90, block, centred(1e6, 30)); }, whole, kW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t allocated = 0, largest = 0;
    const std::vector<unsigned char> got = frame(c.draw, &allocated, &largest);
    EXPECT_LE(largest, kBlockBytes);
    EXPECT_LE(allocated, kCallBytes);
    const std::vector<unsigned char> want = frame(c.reference);
    EXPECT_LE(differing(got, want), c.slack);
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, Clipping, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SdlDrawsAll" : "OwnSoftwareDrawing"; });

// The renderer that skips pixels, under the draw log that tests read: the same calls cost no
// more than a frame's worth either.
TEST(ClippingHeadless, RunawayCallsCostNothingWithoutPixels) {
  engine::Sprites sprites;
  engine::SpriteInfo box;
  box.name = "box16";
  sprites.add(box);
  engine::DisplayConfig dc;
  dc.width = kW;
  dc.height = kH;
  engine::draw_log::enable(true);
  std::unique_ptr<Renderer> g = engine::make_renderer(engine::RendererKind::Null, dc, sprites);
  engine::draw_log::enable(false);
  for (bool overlay : {false, true}) {
    SCOPED_TRACE(overlay ? "overlay" : "room");
    g->begin_frame(engine::col_black);
    if (overlay) g->set_display_space();
    else g->set_view(engine::ViewTransform{});
    start_counting();
    for (double far : {1e12, -1e12, kNaN, kInf}) {
      g->draw_line(100, 90, far, far, 2);
      g->draw_rect(-far, -far, far, far, false);
      g->draw_sprite(0, 0, far, far, far, far, far, engine::col_white, 1);
      g->draw_sprite(0, far, 10, 10, 1, 1, 0, engine::col_white, 1);
      g->draw_sprite_tiled(0, 0, -std::fabs(far), -std::fabs(far), 16, 16, std::fabs(far), std::fabs(far), 1, 1, engine::col_white, 1);
      g->draw_text(far, far, "far", centred(far));
      g->draw_circle(far, far, far, false, 1 << 20);
    }
    g_counting = false;
    g->end_frame();
    EXPECT_LE(g_bytes.load(), kFrameBytes);
  }
}

}  // namespace
