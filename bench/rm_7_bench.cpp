// The busiest moment of rm_7: the whole swarm buzzing at full speed inside the cage, bouncing off
// its bars and each other, while the ghost's gas churns and the deadly walls turn. One full step:
// events, physics, collisions; drawing skipped. Run: make bench (or ./build/yorva_bench).
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "engine/core/runner.h"
#include "game/boot.h"
#include "game/core/ball.h"
#include "game/encounters/rm_7/ball_cage.h"

namespace {

void BM_Rm7CagedSwarm(benchmark::State& state, int difficulty) {
  engine::Runner runner(bench::headless_options(false));
  game::install(runner);
  game::prepare_direct_room(runner, difficulty);
  runner.start("rm_7");
  // The balls appear in the cage 60 steps in; the hero stays put, so the cage holds them.
  for (int i = 0; i < 120; ++i) runner.frame();
  engine::World& w = runner.world();
  for (auto _ : state) runner.frame();
  const game::obj_ballcage* cage = w.first<game::obj_ballcage>();
  int caged = 0;
  if (cage)
    for (const game::obj_ball* b : w.all<game::obj_ball>())
      if (std::fabs(b->x - cage->x) < 128 && std::fabs(b->y - cage->y) < 128) ++caged;
  state.counters["caged_balls"] = caged;
  state.counters["instances"] = static_cast<double>(w.instances().size());
}
BENCHMARK_CAPTURE(BM_Rm7CagedSwarm, okay, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Rm7CagedSwarm, very, 2)->Unit(benchmark::kMillisecond);

}  // namespace
