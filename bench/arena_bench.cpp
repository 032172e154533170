// The arena's busiest moment: a late wave at the caps (80 crawler legs in five groups, 12 drones
// in four) around the hero, with the whole swarm thrown into them. One full step: events, physics,
// collisions (drawing skipped, or the software renderer for the drawn figure). The scene is built
// again, outside the timing, every kSceneSteps steps, so every measured step is one of the first
// steps after a throw, while the balls are live and the legs are being struck.
#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "engine/core/runner.h"
#include "engine/core/world.h"
#include "game/boot.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "game/modes/arena/arena.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"
#include "game/modes/arena/flak_bomb.h"

namespace {

constexpr long kSceneSteps = 30;
// Balls bought: ten steps of the shop's balls stat (+3 each).
constexpr double kBallsBought = 31;
constexpr double kThrowSpeed = 1800;  // px/s, the top speed of a thrown ball

template <class T>
void remove_all(engine::World& w) {
  w.each<T>([](T& in) { in.destroy(); });
}

void build_scene(engine::Runner& runner) {
  engine::World& w = runner.world();
  game::G().hp = 1e9;
  remove_all<game::obj_arena_1_2>(w);
  remove_all<game::obj_arena_1_1>(w);
  remove_all<game::obj_arena_2_2>(w);
  remove_all<game::obj_arena_2_1>(w);
  remove_all<game::obj_arena_3_0>(w);
  remove_all<game::obj_arena_3_1>(w);
  runner.frame();  // the removed instances are freed
  game::obj_arena* run = w.first<game::obj_arena>();
  run->vartime = 250;  // late in the run: full groups
  run->alarmy = 1e9;   // the countdown held: the scene stays at the caps
  const game::PLAYER* hero = w.first<game::PLAYER>();
  const double hx = hero->x, hy = hero->y;
  for (int g = 0; g < 5; ++g) w.create<game::obj_arena_1_1>(hx - 600 + 250 * g, hy - 160);
  for (int g = 0; g < 4; ++g) w.create<game::obj_arena_2_1>(hx - 450 + 300 * g, hy - 420);
  for (int b = 0; b < 5; ++b) w.create<game::obj_arena_3_1>(hx - 400 + 200 * b, 700);
  // The whole swarm thrown into the crowd, fanned out.
  int i = 0;
  for (game::obj_ball* ball : w.all<game::obj_ball>()) {
    engine::Body* body = ball->body();
    const double dir = 20 + 140.0 * (i++ % 15) / 14;
    body->set_position(hx, hy - 20);
    body->set_velocity(engine::lengthdir_x(kThrowSpeed, dir), engine::lengthdir_y(kThrowSpeed, dir));
    ball->comeback = 0;
    ball->comeback_2 = 0;
    ball->alarm[game::obj_ball::kEndFlight] = 35;
    ball->alarm[game::obj_ball::kEndLive] = 70;
  }
}

void BM_ArenaLateWaveAtTheCaps(benchmark::State& state, bool draw) {
  engine::Runner runner(bench::headless_options(draw));
  game::install(runner);
  game::prepare_direct_room(runner, 1);
  game::G().rpg_ballamt = kBallsBought;
  runner.start("rm_arena");
  game::G().hp = 1e9;
  for (int i = 0; i < 100; ++i) runner.frame();  // the swarm is out and grown
  long n = 0;
  for (auto _ : state) {
    if (n++ % kSceneSteps == 0) {
      state.PauseTiming();
      build_scene(runner);
      state.ResumeTiming();
    }
    runner.frame();
  }
  engine::World& w = runner.world();
  state.counters["legs"] = w.count<game::obj_arena_1_2>();
  state.counters["drones"] = w.count<game::obj_arena_2_2>();
  state.counters["balls"] = w.count<game::obj_ball>();
  state.counters["instances"] = static_cast<double>(w.instances().size());
}
BENCHMARK_CAPTURE(BM_ArenaLateWaveAtTheCaps, logic, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaLateWaveAtTheCaps, drawn, true)->Unit(benchmark::kMillisecond);

}  // namespace
