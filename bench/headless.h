#pragma once
// The runner the benchmarks measure: headless, silent in the log, saving nowhere that matters.
#include "engine/core/runner.h"

namespace bench {

inline engine::RunnerOptions headless_options(bool draw) {
  engine::RunnerOptions o;
  o.headless = true;
  o.draw = draw;
  o.log_to_file = false;
  o.quiet_log = true;
  o.working_dir = "/tmp";
  return o;
}

}  // namespace bench
