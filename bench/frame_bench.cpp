// Frame cost of rooms stepped headless. Run: make bench (or ./build/yorva_bench).
#include <benchmark/benchmark.h>

#include "engine/core/runner.h"
#include "engine/testkit/testkit.h"
#include "game/boot.h"

namespace {

engine::RunnerOptions headless_options() {
  engine::RunnerOptions o;
  o.headless = true;
  o.draw = false;
  o.log_to_file = false;
  o.quiet_log = true;
  o.working_dir = "/tmp";
  return o;
}

// 1000 small bouncing circles in the engine's test room: the cost of one step.
void BM_ThousandBouncingCircles(benchmark::State& state) {
  engine::Runner runner(headless_options());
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
