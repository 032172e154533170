// rm_2_2 in its real room, headless: the body's 24 legs, its speed limit by platform, the lift
// that every live leg hit gives it, the legs' jitter bound, the win that drops the blocks and
// clears the deadly walls (once, however many legs die together), and the debug readout that a
// player's game never shows.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/gfx/draw_log.h"
#include "game/core/ball.h"
#include "game/encounters/rm_2_2/drifting_core.h"
#include "game/encounters/rm_7/deadly_walls.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::obj_enem22;
using game::obj_enem22cover;
using game::obj_enem22legs;
using game::obj_rm22wall;

constexpr double kGateX = 2320, kGateY = 3792;

class Rm22Test : public encounter_tests::EncounterTest {
 protected:
  obj_enem22* core() { return world().first<obj_enem22>(); }
  std::vector<obj_enem22legs*> legs() { return world().all<obj_enem22legs>(); }
  void kill_all_legs() {
    for (obj_enem22legs* l : legs()) l->strike(10);  // a struck leg dies 10 steps later
    step(10 + 1);
  }
};

TEST_F(Rm22Test, TheBodyMakesTwentyFourLegsAtItsSide) {
  enter("rm_2_2");
  ASSERT_NE(core(), nullptr);
  ASSERT_EQ(legs().size(), 24u);
  for (const obj_enem22legs* l : legs()) {
    EXPECT_GE(l->xstart, core()->xstart);
    EXPECT_LT(l->xstart, core()->xstart + 10);
    EXPECT_GE(l->ystart, core()->ystart);
    EXPECT_LT(l->ystart, core()->ystart + 10);
    EXPECT_EQ(l->image_speed, 0) << "its first frame held";
  }
}

struct SpeedCase {
  engine::PlatformKind platform;
  double limit;
};

class Rm22SpeedTest : public Rm22Test, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(Rm22SpeedTest, TheBodyNeverOutrunsItsPlatformsLimit) {
  testing_support::BootOptions o;
  o.platform = GetParam().platform;
  enter("rm_2_2", 1, o);
  obj_enem22* c = core();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->speedy, GetParam().limit);
  c->body()->set_velocity(9000, -9000);
  step(1);
  // The clamp is set in the step; one world step of its legs' pull may add a little.
  EXPECT_LE(std::fabs(c->body()->vx()), GetParam().limit * 1.05);
  EXPECT_LE(std::fabs(c->body()->vy()), GetParam().limit * 1.05);
}

INSTANTIATE_TEST_SUITE_P(Platforms, Rm22SpeedTest,
                         ::testing::Values(SpeedCase{engine::PlatformKind::WindowsDesktop, 2500},
                                           SpeedCase{engine::PlatformKind::Mac, 2500},
                                           SpeedCase{engine::PlatformKind::IOS, 1400},
                                           SpeedCase{engine::PlatformKind::Android, 1400}));

TEST_F(Rm22Test, EveryLiveHitLiftsTheBodyForTwoSecondsFromThatMoment) {
  enter_with_swarm("rm_2_2");
  obj_enem22* c = core();
  std::vector<game::obj_ball*> bs = balls();
  ASSERT_GE(bs.size(), 3u);
  obj_enem22legs* leg = legs().front();

  // A harmless ball lifts nothing.
  lay_ball(*bs[0], 600, 2500, false);
  leg->ball_touch(*bs[0]);
  EXPECT_EQ(c->goup, 0);
  EXPECT_EQ(leg->dying, 0);

  lay_ball(*bs[1], 600, 2500, true);
  leg->ball_touch(*bs[1]);
  EXPECT_EQ(c->goup, 1);
  EXPECT_EQ(c->alarm[obj_enem22::kEndLift], 120);  // two seconds up at the roof
  EXPECT_EQ(bs[1]->comeback, 1) << "sent home";
  EXPECT_EQ(bs[1]->comeback_2, 0) << "still live on its way back";
  EXPECT_EQ(leg->dying, 1);
  EXPECT_EQ(leg->alarm[obj_enem22legs::kKillAlarm], 10);  // a struck leg dies 10 steps later

  // Rising while lifted.
  const double vy0 = c->body()->vy();
  step(5);
  EXPECT_LT(c->body()->vy(), vy0 - 100);

  // A graze of the flickering leg renews the lift from now.
  lay_ball(*bs[2], 600, 2500, true);
  leg->ball_touch(*bs[2]);
  EXPECT_EQ(c->alarm[obj_enem22::kEndLift], 120);  // two seconds up at the roof
  step(120 - 1);  // two seconds at the roof
  EXPECT_EQ(c->goup, 1);
  step(1);
  EXPECT_EQ(c->goup, 0);
}

TEST_F(Rm22Test, TheLegsJitterWithinTheirSpeedBound) {
  enter("rm_2_2");
  double fastest = 0;
  for (int i = 0; i < 60; ++i) {
    step(1);
    // A leg's bound: 2000 px/s on each axis.
    for (const obj_enem22legs* l : legs()) {
      EXPECT_LE(std::fabs(l->body()->vx()), 2000 * 1.1);
      EXPECT_LE(std::fabs(l->body()->vy()), 2000 * 1.1);
      fastest = std::max(fastest, std::fabs(l->body()->vx()));
    }
  }
  EXPECT_GT(fastest, 200) << "they do jitter";
  // And they stay about their body.
  for (const obj_enem22legs* l : legs())
    EXPECT_LT(engine::point_distance(l->x, l->y, core()->x, core()->y), 600);
}

TEST_F(Rm22Test, TwoLegsDyingInOneStepPlaceOneGate) {
  enter("rm_2_2");
  std::vector<obj_enem22legs*> ls = legs();
  for (size_t i = 2; i < ls.size(); ++i) ls[i]->destroy();
  step(1);
  ASSERT_EQ(legs().size(), 2u);
  EXPECT_FALSE(world().exists<game::obj_hubgate0>());
  ls[0]->strike(10);  // a leg lives 10 steps once struck
  ls[1]->strike(10);
  step(static_cast<long>(obj_enem22legs::kStruckSteps));
  EXPECT_EQ(legs().size(), 0u);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1);
}

TEST_F(Rm22Test, TheWinClearsTheDeadlyWallsAndDropsTheBlocksButKeepsTheBody) {
  enter("rm_2_2");
  ASSERT_GT(world().count<game::obj_stickywall>(), 0);
  ASSERT_GT(world().count<obj_enem22cover>(), 0);
  ASSERT_GT(world().count<obj_rm22wall>(), 0);
  const double plug_y = world().first<obj_rm22wall>()->y;
  step(30);
  EXPECT_NEAR(world().first<obj_rm22wall>()->y, plug_y, 4) << "the plugs hang in place";

  kill_all_legs();
  const game::obj_hubgate0* gate = world().first<game::obj_hubgate0>();
  ASSERT_NE(gate, nullptr);
  EXPECT_DOUBLE_EQ(gate->x, kGateX);
  EXPECT_DOUBLE_EQ(gate->y, kGateY);
  EXPECT_EQ(world().count<game::obj_stickywall>(), 0);
  for (const obj_enem22cover* c : world().all<obj_enem22cover>()) EXPECT_EQ(c->dying, -1);
  for (const obj_rm22wall* w : world().all<obj_rm22wall>()) EXPECT_EQ(w->dying, -1);
  EXPECT_NE(core(), nullptr) << "the body drifts on without legs";

  // The plugs fall out of the shaft and the covers sink to the floor.
  step(240);
  EXPECT_GT(world().first<obj_rm22wall>()->y, plug_y + 300);
  for (const obj_enem22cover* c : world().all<obj_enem22cover>()) EXPECT_GT(c->body()->y(), c->ystart + 100);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1);
}

TEST_F(Rm22Test, TheBlocksRightThemselves) {
  enter("rm_2_2");
  obj_enem22cover* c = world().first<obj_enem22cover>();
  c->body()->set_rotation(40);
  c->body()->set_angular_velocity(0);
  step(1);
  EXPECT_LT(c->body()->angular_velocity(), 0) << "turning back";
  EXPECT_GE(c->body()->angular_velocity(), -200 - 1e-6);  // a cover turns back at 200 degrees a second at most
  step(120);
  EXPECT_LT(std::fabs(c->body()->rotation()), 10);
}

// Both rooms' drifting cores share the readout and its switch.
class CoreReadout : public Rm22Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(CoreReadout, IsOffInAPlayersGameAndOnForADeveloper) {
  auto readout_drawn = [&] {
    for (const engine::draw_log::Entry& e : engine::draw_log::last_frame())
      if (e.kind == engine::draw_log::Kind::Text && e.overlay && std::fabs(e.box.x1 - 100) < 1 &&
          std::fabs(e.box.y1 - 100) < 1)
        return true;
    return false;
  };
  engine::draw_log::enable(true);
  testing_support::BootOptions o;
  o.draw = true;
  enter(GetParam(), 1, o);
  step(3);
  EXPECT_FALSE(readout_drawn());
  game::DriftingCore::set_debug_readout(true);
  step(2);
  EXPECT_TRUE(readout_drawn());
  game::DriftingCore::set_debug_readout(false);
  engine::draw_log::enable(false);
}

INSTANTIATE_TEST_SUITE_P(Rooms, CoreReadout, ::testing::Values("rm_2_2", "rm_8"));

}  // namespace
