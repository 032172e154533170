#pragma once
// Helpers shared by the board tests (the level boards, the arena's, the ball pit's): rows for the
// scripted store to answer with, a count of log lines, and booting with the store set up first.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "tests/support/game_fixture.h"

namespace testing_support {

// `n` board rows named prefix + "1" .. prefix + n, ranked 1 .. n; row i scores base + step * i.
inline std::vector<engine::ScriptedStore::Entry> board_rows(int n, const std::string& prefix, double base,
                                                            double step) {
  std::vector<engine::ScriptedStore::Entry> out;
  for (int i = 1; i <= n; ++i) out.push_back({prefix + std::to_string(i), base + step * i, i});
  return out;
}

// How often `line` stands in the log since it was last cleared.
inline int log_count(const std::string& line) {
  const auto& lines = engine::log_lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// A fixture that boots on a platform with the store set up by `prepare` first, then clears the
// log, so that a test counts only what entering the room logs.
template <class Fixture>
class PreparedStoreFixture : public Fixture {
 protected:
  // The options booted with, to enter the room with.
  template <class F>
  BootOptions boot_with_store(F prepare, engine::PlatformKind platform) {
    BootOptions o;
    o.platform = platform;
    this->boot(o);
    prepare(this->store());
    engine::clear_log_lines();
    return o;
  }
};

}  // namespace testing_support
