// The exit gate in the real rooms: when it first takes the hero after the win, what a ready gate
// shows while he stands in it, the burst when he touches its door, the second hub's way back
// (which records nothing), and the final room's hand-over to the router.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/boot.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/encounters/rm_1/grav_s.h"
#include "game/globals.h"
#include "game/hub/displays.h"
#include "game/hub/gates.h"
#include "tests/game_road/road_fixture.h"

namespace {

using game::G;
using game::obj_hubgate0;

// rm_1's western gate spot, where the gate stands when the hero wins west of x 1840.
constexpr double kSpotX = 976, kSpotY = 3776;
constexpr double kKillSteps = 10;

class ExitGate : public road_test::RoadTest {
 protected:
  // rm_1 won with the hero standing on the western spot: every member struck, the hero put in
  // place just before the last of them dies. Returns the step that made the gate.
  long win_standing_in_the_gate() {
    enter("rm_1", static_cast<int>(kOkay), options());
    step(90);
    for (game::object26* m : world().all<game::object26>()) m->strike(kKillSteps);
    step(static_cast<long>(kKillSteps) - 1);
    put_hero(kSpotX, kSpotY);
    EXPECT_TRUE(step_until([&] { return exit_gate() != nullptr; }, 3));
    EXPECT_EQ(exit_gate()->x, kSpotX);
    return now() - 1;
  }

  // The instances of T that `run` created, as (xstart, ystart).
  template <class T>
  std::vector<engine::Vec2> made_by(const std::function<void()>& run) {
    int last = -1;
    world().each_instance([&](engine::Instance& in) { last = std::max(last, in.id()); });
    run();
    std::vector<engine::Vec2> out;
    world().each<T>([&](T& in) {
      if (in.id() > last) out.push_back({in.xstart, in.ystart});
    });
    return out;
  }
};

// ---- readiness ----------------------------------------------------------------------------------

class ExitGateEarlyJump : public ExitGate, public ::testing::WithParamInterface<long> {};

TEST_P(ExitGateEarlyJump, TheGateTakesNoJumpInItsFirstSixStepsEvenWithTheHeroInIt) {
  const long made = win_standing_in_the_gate();
  const long after = GetParam();
  input().key_down(made + after, 'W');
  input().key_up(made + after + 1, 'W');
  step(made + after + 2 - now());
  const bool entered = after >= 6;
  EXPECT_EQ(world().count<game::obj_gateshine>(), entered ? 1 : 0);
  EXPECT_EQ(router().whichroom, entered ? game::room_no::rm_hub : 0);
  EXPECT_EQ(G().wonrm1, entered ? kOkay : 0);
}

INSTANTIATE_TEST_SUITE_P(StepsAfterTheWin, ExitGateEarlyJump, ::testing::Values(1, 4, 5, 6, 7));

// ---- what a ready gate shows ------------------------------------------------------------------------

TEST_F(ExitGate, AReadyGatePuffsAndSparklesAtItsFootEachStepTheHeroStandsInIt) {
  const long made = win_standing_in_the_gate();
  obj_hubgate0& gate = *exit_gate();
  // The marker of the visit, an arrow: the exit gate is always open.
  std::vector<game::obj_gatearrow*> arrows = world().all<game::obj_gatearrow>();
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0]->xstart, kSpotX);
  EXPECT_EQ(arrows[0]->ystart, kSpotY + 8);
  EXPECT_EQ(gate.indy, 1);

  auto puffs = [&] { return made_by<game::obj_atmos>([&] { step(1); }); };
  // Not yet ready: nothing flows.
  EXPECT_TRUE(puffs().empty());
  EXPECT_EQ(gate.cangatetime, 1);
  // The dwell, started by the gate's first step, is over in the sixth step after it.
  step(made + 6 - now());
  EXPECT_EQ(gate.cangate, 0);
  for (int i = 0; i < 3; ++i) {
    const std::vector<engine::Vec2> atmos = made_by<game::obj_atmos>([&] {
      const std::vector<engine::Vec2> sparks = made_by<game::obj_blood_enem>([&] { step(1); });
      ASSERT_EQ(sparks.size(), 1u);
      EXPECT_GE(sparks[0].x, kSpotX - 14);
      EXPECT_LT(sparks[0].x, kSpotX + 14);
      EXPECT_EQ(sparks[0].y, kSpotY + 5);
    });
    ASSERT_EQ(atmos.size(), 1u);
    EXPECT_EQ(atmos[0].x, kSpotX);
    EXPECT_EQ(atmos[0].y, kSpotY + 5);
  }
  EXPECT_EQ(gate.cangate, 1);
  // Out of the zone the visit ends, and with it the flow.
  put_hero(kSpotX + 400, kSpotY);
  EXPECT_TRUE(puffs().empty());
  EXPECT_EQ(gate.cangate, 0);
  EXPECT_EQ(gate.indy, 0);
}

TEST_F(ExitGate, TouchingItsDoorBurstsFortyParticlesAStep) {
  win_standing_in_the_gate();
  auto burst = [&] {
    size_t n = 0;
    for (const engine::Vec2& p : made_by<game::obj_blood_enem>([&] { step(1); }))
      n += p.x == kSpotX && p.y == kSpotY;
    return n;
  };
  EXPECT_EQ(burst(), 0u) << "standing in front of the door does not touch it";
  // In the doorway, where a jump in front of the door carries him.
  put_hero(kSpotX, kSpotY - 48);
  EXPECT_EQ(burst(), 40u);
}

// ---- the second hub's way back ---------------------------------------------------------------------

TEST_F(ExitGate, TheSecondHubsWayBackSoundsNoWinRecordsNothingAndLeadsToTheFirstHub) {
  boot(options());
  game::prepare_direct_room(runner(), static_cast<int>(kOkay));
  G().lastrm = game::room_no::rm_hub;  // arriving from the first hub's "moar"
  start_raw("rm_hub2");
  EXPECT_FALSE(playing("snd_levelwon"));
  obj_hubgate0* gate = exit_gate();
  ASSERT_NE(gate, nullptr);
  step(90);
  const std::string save_before = read_file("save.ini");
  store().calls.clear();
  stand_in(*gate);
  step(static_cast<long>(obj_hubgate0::kDwellSteps));
  jump();
  EXPECT_EQ(router().whichroom, game::room_no::rm_hub);
  EXPECT_EQ(world().count<game::obj_gateshine>(), 1);
  EXPECT_EQ(read_file("save.ini"), save_before);
  EXPECT_TRUE(store().calls.empty());
  EXPECT_EQ(G().lastrm, game::room_no::rm_hub) << "the gate leaves lastrm to the room's end";
  ASSERT_TRUE(step_until_room("rm_hub", 150));
  EXPECT_EQ(G().roomdiff, kOkay);
}

// ---- the final room's hand-over ------------------------------------------------------------------

TEST_F(ExitGate, TheHandOverStartsTheRoutersFadeToTheTargetTheGateStored) {
  // As in the final room after the entry: the target stored, the router idle.
  win_standing_in_the_gate();
  router().whichroom = game::room_no::rm_hub;
  step(30);
  ASSERT_EQ(world().room_name(), "rm_1") << "the target alone changes nothing";
  game::exit_gate_hand_over(world());
  EXPECT_EQ(router().tend, game::obj_rmtrans::kGo);
  EXPECT_TRUE(step_until_room("rm_hub", 100));
}

}  // namespace
