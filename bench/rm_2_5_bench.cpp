// The busiest moment of rm_2_5: all three snakes hunting the hero, each head dragging its three
// tails of 30 jointed segments (270 bodies held by 270 revolute joints), lunging when near. One
// full step: events, physics, collisions; drawing skipped. Run: make bench (or ./build/yorva_bench).
#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "engine/core/runner.h"
#include "game/boot.h"
#include "game/encounters/rm_2_5/snakes.h"
#include "game/globals.h"

namespace {

// The last head (delay 130) has set off, and every snake is near the hero.
constexpr long kHuntingSteps = 400;

void BM_Rm25Snakes(benchmark::State& state) {
  engine::Runner runner(bench::headless_options(false));
  game::install(runner);
  game::prepare_direct_room(runner, 1);
  runner.start("rm_2_5");
  engine::World& w = runner.world();
  auto keep_alive = [] {
    // The hunt goes on: the hero never dies under the snakes while the step is measured.
    if (game::G().hp < 70) game::G().hp = 70;
  };
  for (long i = 0; i < kHuntingSteps; ++i) {
    keep_alive();
    runner.frame();
  }
  for (auto _ : state) {
    keep_alive();
    runner.frame();
  }
  state.counters["heads"] = w.count<game::obj_snake_head>();
  state.counters["segments"] = w.count<game::obj_snake_tail>();
  state.counters["instances"] = static_cast<double>(w.instances().size());
}
BENCHMARK(BM_Rm25Snakes)->Unit(benchmark::kMillisecond);

}  // namespace
