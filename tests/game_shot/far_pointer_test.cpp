// An aim drawn to the farthest point an input can give (the edge of what the input-script reader
// takes) throws the swarm hard but leaves the room whole: every body finite, the room playable.
#include <cmath>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/game_shot/shot_fixture.h"

namespace shot_tests {
namespace {

class FarPointer : public ShotTest, public ::testing::WithParamInterface<std::pair<double, double>> {};

TEST_P(FarPointer, AnAimAtTheFarthestPointerLeavesEveryBodyFinite) {
  const auto far = GetParam();
  {
    settled();
    press_on_hero();
    for (int i = 0; i < 30; ++i) {
      input().move(now(), 0, far.first, far.second);
      step();
    }
    input().release(now(), 0, far.first, far.second);
    step(240);
    int bodies = 0;
    for (const auto& in : world().instances()) {
      if (in->destroyed()) continue;
      EXPECT_TRUE(std::isfinite(in->x) && std::isfinite(in->y)) << in->type_name();
      if (const engine::Body* b = in->body()) {
        ++bodies;
        EXPECT_TRUE(std::isfinite(b->vx()) && std::isfinite(b->vy())) << in->type_name();
      }
    }
    EXPECT_GT(bodies, 10);
    EXPECT_FALSE(swarm().empty());
    const engine::View& view = world().view();
    EXPECT_TRUE(std::isfinite(view.x) && std::isfinite(view.y));
  }
}

INSTANTIATE_TEST_SUITE_P(Corners, FarPointer,
                         ::testing::Values(std::pair{100000.0, -100000.0}, std::pair{-100000.0, 100000.0},
                                           std::pair{100000.0, 100000.0}));

}  // namespace
}  // namespace shot_tests
