// Frame cost of rooms stepped headless. Run: make bench (or ./build/yorva_bench).
#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "engine/core/runner.h"
#include "engine/testkit/testkit.h"
#include "game/boot.h"

namespace {

using bench::headless_options;

// 1000 small bouncing circles in the engine's test room: the cost of one step.
void BM_ThousandBouncingCircles(benchmark::State& state) {
  engine::Runner runner(headless_options(false));
  game::install(runner);
  runner.start("rm_engine_test");
  engine::World& w = runner.world();
  for (int i = 0; i < 1000; ++i) {
    auto* b = w.create<engine::testkit::test_ball>(60 + (i % 50) * 23, 60 + (i / 50) * 14);
    b->body()->set_velocity(w.rng().random_range(-300, 300), w.rng().random_range(-300, 0));
  }
  for (int i = 0; i < 60; ++i) runner.frame();
  for (auto _ : state) runner.frame();
  state.SetLabel("bodies: 1000");
}
BENCHMARK(BM_ThousandBouncingCircles)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// One frame of a real room in play, logic only or with drawing (the software renderer headless,
// so the drawing figure is an upper bound of what a window's GPU renderer costs): the first
// level in the middle of its fight, and the hub.
void BM_RoomFrame(benchmark::State& state, const char* room, bool draw) {
  engine::Runner runner(headless_options(draw));
  game::install(runner);
  game::prepare_direct_room(runner, 1);
  runner.start(room);
  for (int i = 0; i < 240; ++i) runner.frame();  // the swarm is out, the fight under way
  for (auto _ : state) runner.frame();
  state.counters["instances"] = static_cast<double>(runner.world().instances().size());
}
BENCHMARK_CAPTURE(BM_RoomFrame, rm_1_logic, "rm_1", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomFrame, rm_2_logic, "rm_2", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomFrame, rm_2_1_logic, "rm_2_1", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomFrame, rm_2_2_logic, "rm_2_2", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomFrame, rm_2_3_logic, "rm_2_3", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomFrame, rm_2_4_logic, "rm_2_4", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomFrame, rm_hub_logic, "rm_hub", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RoomFrame, rm_1_drawn, "rm_1", true)->Unit(benchmark::kMillisecond);

}  // namespace
