// The cost of drawing one frame at 1920 x 1080, room by room, at the busiest moment each room
// reaches in play: the swarm thrown into the fight, hits and particles out. The game is played
// to that moment, then the same frame is drawn again and again (draw handlers included).
// BM_RoomDrawn: SDL's software renderer, one core (the headless and screenshot path, and a
// window's fallback). BM_RoomDrawnWindow: a real window through SDL's own renderer, skipped
// without a display (under Xvfb: xvfb-run -s "-screen 0 1920x1080x24" ./build/yorva_bench).
// BM_RoomDrawnThreads: as BM_RoomDrawn with the frame shared by the threads a window would use
// (the machine's cores less one, at most four; YORVA_DRAW_THREADS=N picks another count).
// BM_RoomLogic: the same moment stepped without drawing, for the logic beside the drawing.
// BM_RoomDrawnLoaded: the frame under a load the benchmark makes itself (a busy thread on every
// core), drawn on one thread (one_ms) and on the count a window chooses from what its frames
// cost (chosen_ms), which must never be the slower, over 1200 frames of each (the chooser's
// trials of more threads counted with the rest). BM_FrameClearAndCopy: one clear of a
// 1920 x 1080 frame and one copy of it, the unit the README's drawing ratios are given in.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <vector>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "engine/gfx/bands.h"
#include "engine/core/runner.h"
#include "engine/input/input.h"
#include "game/boot.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/encounters/enemy.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr long kSettleSteps = 240;  // the swarm is out and the room's opening shot is over
constexpr long kChargeSteps = 68;   // a full charge
constexpr long kFlightSteps = 24;   // the thrown swarm among the enemies, hits under way
constexpr int kThrows = 2;

engine::Vec2 on_display(engine::World& w, double x, double y) {
  const engine::ViewTransform v = w.view().transform();
  return {v.to_display_x(x), v.to_display_y(y)};
}

game::Enemy* nearest_enemy(engine::World& w, const game::PLAYER& hero) {
  game::Enemy* best = nullptr;
  double best_d = std::numeric_limits<double>::max();
  for (const auto& in : w.instances()) {
    auto* e = dynamic_cast<game::Enemy*>(in.get());
    if (!e || e->destroyed() || e->dying != game::Enemy::kAlive) continue;
    const double d = engine::point_distance(hero.x, hero.y, e->x, e->y);
    if (d < best_d) best_d = d, best = e;
  }
  return best;
}

// Plays `room` to its busiest: in a level, full throws of the swarm at the nearest enemy.
void play_to_busiest(engine::Runner& runner, engine::ScriptedInput& input) {
  engine::World& w = runner.world();
  for (long i = 0; i < kSettleSteps; ++i) runner.frame();
  for (int t = 0; t < kThrows; ++t) {
    game::PLAYER* hero = w.first<game::PLAYER>();
    if (!hero || !w.exists<game::obj_ball>()) return;
    const engine::Vec2 start = on_display(w, hero->x, hero->y);
    input.move(w.step_count(), 0, start.x, start.y);
    input.press(w.step_count(), 0, start.x, start.y);
    runner.frame();
    engine::Vec2 p = start;
    for (long i = 0; i < kChargeSteps; ++i) {
      hero = w.first<game::PLAYER>();
      if (!hero) return;
      const game::Enemy* target = nearest_enemy(w, *hero);
      p = target ? on_display(w, target->x, target->y) : on_display(w, hero->x + 300, hero->y - 200);
      input.move(w.step_count(), 0, p.x, p.y);
      runner.frame();
    }
    input.release(w.step_count(), 0, p.x, p.y);
    for (long i = 0; i < kFlightSteps; ++i) runner.frame();
  }
}

// The threads a window draws with here (0: as the renderer picks).
int window_threads() {
  if (const char* n = std::getenv("YORVA_DRAW_THREADS")) return std::max(0, std::atoi(n));
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 4);
}

std::unique_ptr<engine::Runner> busy_room(const char* room, bool window, int draw_threads = 0, bool draw = true) {
  engine::RunnerOptions o = bench::headless_options(draw);
  o.headless = !window;
  o.window_w = kWidth;
  o.window_h = kHeight;
  auto runner = std::make_unique<engine::Runner>(o);
  auto script = std::make_unique<engine::ScriptedInput>();
  engine::ScriptedInput& input = *script;
  runner->set_input_source(std::move(script));
  game::install(*runner);
  game::prepare_direct_room(*runner, 1);
  runner->start(room);
  play_to_busiest(*runner, input);
  // The drawing's cost, not the wait for the display's refresh.
  engine::DisplayConfig dc;
  dc.width = kWidth;
  dc.height = kHeight;
  dc.vsync = false;
  dc.draw_threads = draw_threads;
  runner->renderer().apply_display(dc);
  return runner;
}

// With YORVA_DRAW_PROFILE set, where one frame's drawing time goes, by object type (the
// room's background layers are the whole frame less its instances), printed once per room.
void print_draw_profile(engine::Runner& runner, const std::string& name) {
  using Clock = std::chrono::steady_clock;
  engine::World& w = runner.world();
  engine::Renderer& gfx = runner.renderer();
  constexpr int kRounds = 5;
  std::map<std::string, double> by_type;
  double whole = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto t0 = Clock::now();
    gfx.begin_frame(w.background_color);
    w.draw();
    gfx.end_frame();
    whole += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::vector<engine::Instance*> order;
    for (const auto& in : w.instances())
      if (!in->destroyed() && in->visible) order.push_back(in.get());
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->depth > b->depth; });
    gfx.begin_frame(w.background_color);
    gfx.set_view(w.view().transform());
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) gfx.set_display_space();
      for (engine::Instance* in : order) {
        const auto s0 = Clock::now();
        if (pass == 0) in->on_draw();
        else in->on_draw_overlay();
        gfx.set_blend(engine::BlendMode::Normal);
        gfx.set_alpha(1);
        gfx.set_color(engine::col_white);
        gfx.end_frame();  // what SDL queued is drawn now, counted here
        by_type[in->type_name() + (pass ? " (overlay)" : "")] += std::chrono::duration<double, std::milli>(Clock::now() - s0).count();
      }
    }
  }
  {
    // The background layers alone.
    std::vector<engine::Instance*> shown;
    for (const auto& in : w.instances())
      if (in->visible) shown.push_back(in.get()), in->visible = false;
    const auto t0 = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
      gfx.begin_frame(w.background_color);
      w.draw();
      gfx.end_frame();
    }
    by_type["(background layers and clear)"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    for (engine::Instance* in : shown) in->visible = true;
    const engine::ViewTransform v = w.view().transform();
    std::fprintf(stderr, "   view %.0f x %.0f room px on %.0f x %.0f\n", v.view_w, v.view_h, v.port_w, v.port_h);
  }
  std::vector<std::pair<double, std::string>> rows;
  double instances = 0;
  for (const auto& [type, ms] : by_type) rows.push_back({ms / kRounds, type}), instances += ms / kRounds;
  std::sort(rows.rbegin(), rows.rend());
  std::fprintf(stderr, "== %s: %.2f ms a frame (instances %.2f ms)\n", name.c_str(), whole / kRounds, instances);
  for (size_t i = 0; i < rows.size() && i < 12; ++i) std::fprintf(stderr, "   %8.3f ms  %s\n", rows[i].first, rows[i].second.c_str());
}

// With YORVA_BENCH_SHOTS=DIR each room's measured frame is also saved as DIR/ROOM.png (or
// DIR/ROOM-window.png), to compare pictures before and after a change to the drawing.
void draw_frames(benchmark::State& state, engine::Runner& runner, const std::string& shot_name) {
  engine::World& w = runner.world();
  engine::Renderer& gfx = runner.renderer();
  if (const char* dir = std::getenv("YORVA_BENCH_SHOTS")) {
    // The frame drawn as the measured ones are, once every size drawn has its own painted
    // picture (a size must hold a few frames for that after a zoom).
    for (int i = 0; i < 16; ++i) {
      gfx.begin_frame(w.background_color);
      w.draw();
      gfx.end_frame();
    }
    runner.save_screenshot(std::string(dir) + "/" + shot_name + ".png");
  }
  if (std::getenv("YORVA_DRAW_PROFILE")) print_draw_profile(runner, shot_name);
  for (auto _ : state) {
    gfx.begin_frame(w.background_color);
    w.draw();
    gfx.end_frame();
  }
  state.counters["instances"] = static_cast<double>(w.instances().size());
  state.counters["width"] = gfx.display_width();
  state.counters["height"] = gfx.display_height();
}

void BM_RoomDrawn(benchmark::State& state, const char* room) {
  auto runner = busy_room(room, false);
  draw_frames(state, *runner, room);
}

void BM_RoomDrawnThreads(benchmark::State& state, const char* room) {
  const int threads = window_threads();
  auto runner = busy_room(room, false, threads);
  draw_frames(state, *runner, std::string(room) + "-threads");
  state.counters["threads"] = threads;
}

// The logic of the play that follows the busiest moment (no drawing): the same 600 steps (ten
// seconds of the fight) every run, so that the figure does not drift with how long it ran.
void BM_RoomLogic(benchmark::State& state, const char* room) {
  auto runner = busy_room(room, false, 0, false);
  for (auto _ : state) runner->frame();
  state.counters["instances"] = static_cast<double>(runner->world().instances().size());
}

// Busy threads, one per core, for as long as it lives: the machine's other work.
class Load {
 public:
  Load() {
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i)
      threads_.emplace_back([this] {
        volatile std::uint64_t spin = 0;
        while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
      });
  }
  ~Load() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// Frames of each count measured in BM_RoomDrawnLoaded: twice the chooser's span between new
// looks at one thread, so that its trials of more threads (and their way back) are among them.
constexpr int kLoadedFrames = 2 * engine::gfx_detail::ThreadChooser::kRecheckFrames;

// Both counts side by side, a frame on each in turn, so that they share whatever the load does
// at each moment: the time is the two frames', the counters each one's, their ratio (the means'
// and the median of each pair's), the count the chooser ended on and how many of the measured
// frames it drew on one thread and on more.
void BM_RoomDrawnLoaded(benchmark::State& state, const char* room) {
  using Clock = std::chrono::steady_clock;
  auto one = busy_room(room, false, 1);
  auto chosen = busy_room(room, false, engine::DisplayConfig::kChosenDrawThreads);
  Load load;
  auto draw = [](engine::Runner& r) {
    const auto t0 = Clock::now();
    r.renderer().begin_frame(r.world().background_color);
    r.world().draw();
    r.renderer().end_frame();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  // A few frames for what the renderers make on first use (painted sizes, text); the chooser
  // starts its choice among them and every frame after is measured.
  for (int i = 0; i < 16; ++i) draw(*one), draw(*chosen);
  double one_ms = 0, chosen_ms = 0, chosen_more_ms = 0, one_beside_more_ms = 0;
  long frames = 0, on_more = 0;
  std::vector<double> per_one;
  per_one.reserve(kLoadedFrames);
  for (auto _ : state) {
    const bool more = chosen->renderer().draw_threads() > 1;  // the count this frame is drawn on
    double a = 0, b = 0;
    // Each first on every other frame: the scheduler's turns favour neither.
    if (frames % 2 == 0) {
      a = draw(*one);
      b = draw(*chosen);
    } else {
      b = draw(*chosen);
      a = draw(*one);
    }
    one_ms += a, chosen_ms += b;
    if (more) ++on_more, chosen_more_ms += b, one_beside_more_ms += a;
    if (a > 0) per_one.push_back(b / a);
    ++frames;
  }
  double median = 0;
  if (!per_one.empty()) {
    auto mid = per_one.begin() + static_cast<long>(per_one.size() / 2);
    std::nth_element(per_one.begin(), mid, per_one.end());
    median = *mid;
  }
  state.counters["one_ms"] = one_ms / std::max(1L, frames);
  state.counters["chosen_ms"] = chosen_ms / std::max(1L, frames);
  state.counters["chosen_per_one"] = one_ms > 0 ? chosen_ms / one_ms : 0;
  state.counters["median_per_one"] = median;
  state.counters["threads_end"] = chosen->renderer().chosen_draw_threads();
  state.counters["frames_one"] = static_cast<double>(frames - on_more);
  state.counters["frames_more"] = static_cast<double>(on_more);
  // The frames on more threads against the one-thread frames drawn beside them.
  state.counters["more_per_one"] = one_beside_more_ms > 0 ? chosen_more_ms / one_beside_more_ms : 0;
}

void BM_FrameClearAndCopy(benchmark::State& state) {
  std::vector<std::uint32_t> frame(static_cast<size_t>(kWidth) * kHeight), shown(frame.size());
  std::uint32_t colour = 0xFF102030u;
  for (auto _ : state) {
    std::fill(frame.begin(), frame.end(), colour++);
    std::copy(frame.begin(), frame.end(), shown.begin());
    benchmark::DoNotOptimize(shown.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameClearAndCopy)->Unit(benchmark::kMillisecond);

void BM_RoomDrawnWindow(benchmark::State& state, const char* room) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display (run under xvfb-run)");
    for (auto _ : state) {
    }
    return;
  }
  auto runner = busy_room(room, true, std::getenv("YORVA_DRAW_THREADS") ? window_threads() : 0);
  draw_frames(state, *runner, std::string(room) + "-window");
}

#define YORVA_DRAWN_ROOM(room)                                                         \
  BENCHMARK_CAPTURE(BM_RoomLogic, room, #room)->Unit(benchmark::kMillisecond)->Iterations(600); \
  BENCHMARK_CAPTURE(BM_RoomDrawn, room, #room)->Unit(benchmark::kMillisecond);         \
  BENCHMARK_CAPTURE(BM_RoomDrawnThreads, room, #room)->Unit(benchmark::kMillisecond)->UseRealTime(); \
  BENCHMARK_CAPTURE(BM_RoomDrawnLoaded, room, #room)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kLoadedFrames); \
  BENCHMARK_CAPTURE(BM_RoomDrawnWindow, room, #room)->Unit(benchmark::kMillisecond)->UseRealTime()

// Every built room: the levels, the playground, both hubs, the title menu and the start-up
// chain's rooms.
YORVA_DRAWN_ROOM(rm_1);
YORVA_DRAWN_ROOM(rm_2);
YORVA_DRAWN_ROOM(rm_3);
YORVA_DRAWN_ROOM(rm_4);
YORVA_DRAWN_ROOM(rm_5);
YORVA_DRAWN_ROOM(rm_6);
YORVA_DRAWN_ROOM(rm_7);
YORVA_DRAWN_ROOM(rm_8);
YORVA_DRAWN_ROOM(rm_2_1);
YORVA_DRAWN_ROOM(rm_2_2);
YORVA_DRAWN_ROOM(rm_2_3);
YORVA_DRAWN_ROOM(rm_2_4);
YORVA_DRAWN_ROOM(rm_2_5);
YORVA_DRAWN_ROOM(rm_FIN);
YORVA_DRAWN_ROOM(rm_arena);
YORVA_DRAWN_ROOM(rm_intro);
YORVA_DRAWN_ROOM(rm_tut);
YORVA_DRAWN_ROOM(rm_playground);
YORVA_DRAWN_ROOM(rm_ballpit);
YORVA_DRAWN_ROOM(rm_end);
YORVA_DRAWN_ROOM(rm_skateboard);
YORVA_DRAWN_ROOM(rm_hub);
YORVA_DRAWN_ROOM(rm_hub2);
YORVA_DRAWN_ROOM(rm_start);
YORVA_DRAWN_ROOM(rm_first);
YORVA_DRAWN_ROOM(rm_logo);

}  // namespace
