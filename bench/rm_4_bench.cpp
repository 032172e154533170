// The busiest moment of rm_4: three spawners and thirty dashers leaping at the hero, one full
// step (events, physics, collisions; drawing skipped). Run: ./build/yorva_bench --benchmark_filter=Rm4
#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "engine/core/runner.h"
#include "game/boot.h"
#include "game/encounters/rm_4/spawners.h"
#include "game/globals.h"

namespace {

void BM_Rm4ThirtyDashers(benchmark::State& state) {
  engine::Runner runner(bench::headless_options(false));
  game::install(runner);
  game::prepare_direct_room(runner, 1);
  runner.start("rm_4");
  engine::World& w = runner.world();
  // The spawners fill the room to the cap in ten seconds; the hero is kept alive throughout.
  for (int i = 0; i < 900 && w.count<game::obj_4enem>() < game::obj_4_spawner::kMaxDashers; ++i) {
    game::G().hp = 70;
    runner.frame();
  }
  for (auto _ : state) {
    game::G().hp = 70;
    runner.frame();
  }
  state.counters["dashers"] = static_cast<double>(w.count<game::obj_4enem>());
  state.counters["instances"] = static_cast<double>(w.instances().size());
}
BENCHMARK(BM_Rm4ThirtyDashers)->Unit(benchmark::kMillisecond);

}  // namespace
