// What idle walls cost a room: rm_2 with 0, 1 000, 10 000 or 100 000 extra small static walls,
// either laid far below the room across its width (where nothing ever comes) or spread over the
// whole room on a grid (2-pixel walls, so the fight goes on between them). BM_IdleWallsLogic is
// a whole frame without pixels (the steps and the draw handlers on the null renderer), the same
// 600 frames every run; BM_IdleWallsDrawn draws the settled frame at 1920 x 1080 on one core.
// Compare each figure with its own room's 0-wall figure of the same run. Past the room's first
// 1024 static bodies the walls wait outside the stepped world until the fight comes near them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/headless.h"
#include "engine/core/runner.h"
#include "game/boot.h"
#include "game/core/walls.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr long kSettleSteps = 240;  // the swarm is out and the room's opening is over
constexpr double kBelowPx = 20000;  // how far below the room's floor the laid walls start
constexpr double kSpreadWallPx = 2;  // side of a spread wall

enum Placement { kBelow = 0, kSpread = 1 };

void add_walls(engine::World& w, int n, Placement where) {
  if (n <= 0) return;
  const double rw = w.room_width(), rh = w.room_height();
  const int cols = std::max(1, static_cast<int>(std::sqrt(n * rw / rh)));
  const double dx = rw / cols;
  const int rows = (n + cols - 1) / cols;
  const double dy = where == kBelow ? 40.0 : rh / rows;
  for (int i = 0; i < n; ++i) {
    const double x = (i % cols + 0.5) * dx;
    const double y = (i / cols + 0.5) * dy + (where == kBelow ? rh + kBelowPx : 0);
    game::obj_wall* wall = w.create<game::obj_wall>(x, y);
    if (where == kSpread) {
      // A pin of a wall: its box and its look shrunk to kSpreadWallPx.
      engine::Body* b = wall->body();
      b->remove_fixture(0);
      engine::FixtureDef f = engine::FixtureDef::box(kSpreadWallPx / 2, kSpreadWallPx / 2);
      f.density = 0;
      b->add_fixture(f);
      wall->image_xscale = wall->image_yscale = kSpreadWallPx / 32;
    }
  }
}

std::unique_ptr<engine::Runner> room_with_walls(const benchmark::State& state, bool draw) {
  engine::RunnerOptions o = bench::headless_options(draw);
  o.window_w = kWidth;
  o.window_h = kHeight;
  auto runner = std::make_unique<engine::Runner>(o);
  game::install(*runner);
  game::prepare_direct_room(*runner, 1);
  runner->start("rm_2");
  add_walls(runner->world(), static_cast<int>(state.range(0)), static_cast<Placement>(state.range(1)));
  for (long i = 0; i < kSettleSteps; ++i) runner->frame();
  return runner;
}

void BM_IdleWallsLogic(benchmark::State& state) {
  auto runner = room_with_walls(state, false);
  for (auto _ : state) runner->frame();
  engine::PhysicsWorld& physics = runner->world().physics();
  state.counters["instances"] = static_cast<double>(runner->world().instances().size());
  // The walls waiting outside the stepped world at the end, and those called in by the fight.
  state.counters["parked"] = physics.parked_count();
  state.counters["called_in"] = physics.visitor_count();
}

void BM_IdleWallsDrawn(benchmark::State& state) {
  auto runner = room_with_walls(state, true);
  engine::World& w = runner->world();
  engine::Renderer& gfx = runner->renderer();
  for (auto _ : state) {
    gfx.begin_frame(w.background_color);
    w.draw();
    gfx.end_frame();
  }
  state.counters["instances"] = static_cast<double>(w.instances().size());
}

// Arguments: the extra walls, then where they lie (0 below the room, 1 spread over it).
void walls_args(benchmark::internal::Benchmark* b) {
  for (int where : {kBelow, kSpread})
    for (int n : {0, 1000, 10000, 100000}) b->Args({n, where});
}
BENCHMARK(BM_IdleWallsLogic)->Apply(walls_args)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_IdleWallsDrawn)->Apply(walls_args)->Unit(benchmark::kMillisecond);

}  // namespace
