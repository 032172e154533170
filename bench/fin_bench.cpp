// The final boss's fight at its busiest, one full step (events, physics, collisions; drawing
// skipped): the fire cloud with its 20 flames, 18 fireballs of a fan and two leg groups about
// the head, the eyes and the body. The scene is topped up between the measured steps whenever
// something in it has faded or died. Run: make bench (or ./build/yorva_bench --benchmark_filter=Fin).
#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "engine/core/runner.h"
#include "engine/core/world.h"
#include "game/boot.h"
#include "game/encounters/rm_FIN/boss.h"
#include "game/encounters/rm_FIN/fire.h"

namespace {

constexpr int kFan = 18, kLegGroups = 2;

void top_up(engine::World& w) {
  game::obj_enem9head* head = w.first<game::obj_enem9head>();
  if (!head) return;
  const double rx = head->x, ry = head->y + game::obj_enem9head::kReleaseBelowPx;
  // A new cloud once the last one and all its flames are gone.
  if (!w.exists<game::obj_9fire>() && !w.exists<game::obj_9firefire>()) w.create<game::obj_9fire>(3776, 3000);
  while (w.count<game::obj_9grav>() < kLegGroups) w.create<game::obj_9grav>(rx, ry);
  // 18 fireballs in the room at any time, flying, stuck or fading.
  int fan = w.count<game::obj_9firefire2>();
  // Each fireball aims by the head's count, as the jaw's fan does.
  for (; fan < kFan; ++fan) {
    head->shotthisopen = fan;
    w.create<game::obj_9firefire2>(rx, ry);
  }
}

void BM_FinBusiestStep(benchmark::State& state) {
  engine::Runner runner(bench::headless_options(false));
  game::install(runner);
  game::prepare_direct_room(runner, 1);
  runner.start("rm_FIN");
  engine::World& w = runner.world();
  for (int i = 0; i < 120; ++i) runner.frame();  // the swarm is out, the opening shot is over
  top_up(w);
  for (int i = 0; i < 10; ++i) runner.frame();
  for (auto _ : state) {
    state.PauseTiming();
    top_up(w);
    state.ResumeTiming();
    runner.frame();
  }
  state.counters["instances"] = static_cast<double>(w.instances().size());
  state.counters["legs"] = w.count<game::obj_9legs>();
  state.counters["fireballs"] = w.count<game::obj_9firefire2>();
  state.counters["flames"] = w.count<game::obj_9firefire>();
}
BENCHMARK(BM_FinBusiestStep)->Unit(benchmark::kMillisecond);

}  // namespace
