// The ball pit at its busiest: the 80 balls stirred by the hero, driven through the pile from
// wall to wall. One full step: events, physics, collisions (drawing skipped, or the software
// renderer for the drawn figure). Every kStirSteps steps, outside the timing, the hero is put
// back at the pile's west side and thrown east through it.
#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "engine/core/runner.h"
#include "engine/core/world.h"
#include "game/boot.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "game/modes/ballpit/ballpit.h"

namespace {

constexpr long kStirSteps = 30;
constexpr double kStirSpeed = 900;  // px/s

void stir(engine::Runner& runner) {
  engine::World& w = runner.world();
  const game::obj_ballpit* pit = w.first<game::obj_ballpit>();
  game::PLAYER* hero = w.first<game::PLAYER>();
  engine::Body* body = hero->body();
  body->set_position(pit->x - 180, pit->y + 420);
  body->set_velocity(kStirSpeed, -kStirSpeed / 4);
}

void BM_BallpitStirred(benchmark::State& state, bool draw) {
  engine::Runner runner(bench::headless_options(draw));
  game::install(runner);
  game::prepare_direct_room(runner, 1);
  runner.start("rm_ballpit");
  for (int i = 0; i < 120; ++i) runner.frame();  // the balls have fallen and grown in
  long n = 0;
  for (auto _ : state) {
    if (n++ % kStirSteps == 0) {
      state.PauseTiming();
      stir(runner);
      state.ResumeTiming();
    }
    runner.frame();
  }
  engine::World& w = runner.world();
  state.counters["balls"] = w.count<game::obj_ballpitball>();
  state.counters["instances"] = static_cast<double>(w.instances().size());
}
BENCHMARK_CAPTURE(BM_BallpitStirred, logic, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BallpitStirred, drawn, true)->Unit(benchmark::kMillisecond);

}  // namespace
