// A scripted player (FinPilot) wins rm_FIN on okay from the room's start, with the keys and the
// pointer only, until the beaten head has placed the exit gate.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_fin/fin_fixture.h"
#include "tests/game_fin/fin_pilot.h"

namespace {

using game::G;

constexpr long kMaxSteps = 30000;

class FinBot : public fin_tests::FinTest {
 protected:
  // An empty swarm or a hero without a body counts as not home, so the loop steers on instead of
  // throwing.
  bool swarm_home() {
    const engine::Body* hb = hero().body();
    const auto all = balls();
    if (all.empty() || !hb) return false;
    for (const game::obj_ball* b : all)
      if (!hb->touches_circle(b->x, b->y, game::obj_ball::kThrowReachPx)) return false;
    return true;
  }
};

TEST_F(FinBot, WinsOnOkayFromTheStart) {
  enter("rm_FIN", 1);
  ASSERT_EQ(G().roomdiff, 1);
  fin_tests::FinPilot pilot(world(), input());
  int throws = 0;
  // Ends on the gate, the hero's death or the step limit, so a stalled fight fails the gate check
  // below.
  while (!world().exists<game::obj_hubgate0>() && G().hp > 0 && now() < kMaxSteps) {
    engine::Instance* t = pilot.target();
    if (t && swarm_home()) {
      pilot.stand(now());
      // Keeps the id, not the pointer: the target may be gone when the aim is asked for, which
      // then falls back to the hero's own position.
      const int id = t->id();
      throw_at([&] {
        engine::Instance* in = world().find(id);
        return in ? engine::Vec2{in->x, in->y} : engine::Vec2{hero().x, hero().y};
      });
      ++throws;
      continue;
    }
    // With a target but the swarm still out, the pilot brakes and gathers unless danger is close.
    pilot.steer(now(), t != nullptr);
    step(1);
  }
  pilot.stand(now());
  EXPECT_GT(G().hp, 0) << "the hero survives";
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1)
      << throws << " throws, " << eyes_left() << " eyes left, " << now() << " steps";
  RecordProperty("throws", throws);
}

}  // namespace
