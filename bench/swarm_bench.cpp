// The swarm's cost while the player aims: the playground in slow motion with the whole swarm
// gathered at the hero, one step at a time. Run: make bench (or ./build/yorva_bench).
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "engine/core/runner.h"
#include "engine/input/input.h"
#include "game/boot.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"

namespace {

// The swarm appears after 60 steps; by 300 it has gathered at the hero.
constexpr long kSettleSteps = 300;
// Long enough for the room speed to reach full slow motion (90 steps).
constexpr long kRampSteps = 100;

using bench::headless_options;

// The playground with `balls` balls, aiming at full slow motion, the mouse held on the hero.
void aim_in_playground(benchmark::State& state, bool draw) {
  const int balls = static_cast<int>(state.range(0));
  engine::Runner runner(headless_options(draw));
  auto script = std::make_unique<engine::ScriptedInput>();
  engine::ScriptedInput& input = *script;
  runner.set_input_source(std::move(script));
  game::install(runner);
  game::prepare_direct_room(runner, 1);
  runner.start("rm_playground");
  engine::World& w = runner.world();
  for (long i = 0; i < kSettleSteps; ++i) runner.frame();
  game::PLAYER* hero = w.first<game::PLAYER>();
  for (int extra = w.count<game::obj_ball>(); extra < balls; ++extra)
    w.create<game::obj_ball>(hero->x + w.rng().random_range(-50, 50), hero->y - w.rng().random(50));
  for (long i = 0; i < kSettleSteps; ++i) runner.frame();

  const engine::ViewTransform v = w.view().transform();
  input.press(w.step_count(), 0, v.to_display_x(hero->x), v.to_display_y(hero->y));
  for (long i = 0; i < kRampSteps; ++i) runner.frame();
  if (w.first<game::control>()->shooting != 1) state.SkipWithError("the aim did not start");

  for (auto _ : state) {
    // The charge budget would end the aim after 200 steps.
    game::G().chargetime = game::G().chargetimelimit;
    runner.frame();
  }
  state.counters["balls"] = w.count<game::obj_ball>();
  state.counters["room_speed"] = w.room_speed;
}

void BM_SwarmAiming(benchmark::State& state) { aim_in_playground(state, false); }
// With drawing on the off-screen renderer: the aiming swarm draws four sprites a ball.
void BM_SwarmAimingDrawn(benchmark::State& state) { aim_in_playground(state, true); }

// 24 is the okay swarm; 180 many times any room's.
BENCHMARK(BM_SwarmAiming)->Arg(24)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwarmAimingDrawn)->Arg(24)->Arg(180)->Unit(benchmark::kMillisecond);

}  // namespace
