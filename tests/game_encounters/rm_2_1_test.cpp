// rm_2_1 in its real room, headless: the crawlers and drones that the room data places, the
// controller holding the swarm (balls sent home drop where they are) while any leg or drone
// lives, what a live ball does to a leg and to a drone, the bodies bursting apart, the drones'
// pace, and the win that lets the swarm home again.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/encounters/rm_2_1/crawlers.h"
#include "game/encounters/rm_2_1/drones.h"
#include "game/encounters/rm_2_1/held_swarm.h"
#include "game/hub/exit_gate.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::obj_enem_2_1;
using game::obj_enem_2_2;
using game::obj_enem_2_21;
using game::obj_enem_2_22;

constexpr double kGateX = 2032, kGateY = 1000;

class Rm21Test : public encounter_tests::EncounterTest {
 protected:
  std::vector<obj_enem_2_2*> legs() { return world().all<obj_enem_2_2>(); }
  std::vector<obj_enem_2_22*> drones() { return world().all<obj_enem_2_22>(); }
  // Lays every ball at rest on the floor from x eastward, 10 pixels apart, harmless and sent home.
  void drop_swarm_at(double x) {
    for (game::obj_ball* b : balls()) {
      lay_ball(*b, x, 1008, false, false);
      x += 10;
    }
  }
  double nearest_ball_to_hero() {
    double best = 1e9;
    for (const game::obj_ball* b : balls()) best = std::min(best, engine::point_distance(b->x, b->y, hero().x, hero().y));
    return best;
  }
  double mean_ball_x() {
    double s = 0;
    const auto bs = balls();
    for (const game::obj_ball* b : bs) s += b->x;
    return bs.empty() ? 0 : s / static_cast<double>(bs.size());
  }
  // Every leg and drone struck at once, as if by a throw.
  void strike_all() {
    for (obj_enem_2_2* l : legs()) l->strike(10);  // a leg lives 10 steps once struck
    for (obj_enem_2_22* d : drones()) d->strike(20);  // a drone 20
  }
};

TEST_F(Rm21Test, TheRoomHoldsTwoCrawlersOfFourLegsAndTwoGroupsOfThreeDrones) {
  enter("rm_2_1");
  EXPECT_EQ(world().count<obj_enem_2_1>(), 2);
  EXPECT_EQ(legs().size(), 8u);
  for (const obj_enem_2_1* b : world().all<obj_enem_2_1>()) EXPECT_EQ(b->makenumb, 4);  // four legs to each crawler
  EXPECT_EQ(world().count<obj_enem_2_21>(), 2);
  EXPECT_EQ(drones().size(), 6u);
  // The arena's types are not among them: the two families count apart.
  EXPECT_EQ(world().count<game::obj_arena_1_2>(), 0);
  EXPECT_EQ(world().count<game::obj_arena_2_2>(), 0);
  for (const obj_enem_2_2* l : legs()) {
    const engine::Instance* body = world().find(l->varfoll);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->is<obj_enem_2_1>());
  }
}

TEST_F(Rm21Test, WhileFoesLiveABallSentHomeCoastsAndDropsWhereItIs) {
  enter_with_swarm("rm_2_1");
  put_hero(800, 990);
  // One leg lives on, without its body, shut in the den's far corner, so nothing comes to sweep
  // the balls about.
  std::vector<obj_enem_2_2*> ls = legs();
  for (size_t i = 1; i < ls.size(); ++i) ls[i]->destroy();
  for (obj_enem_2_1* b : world().all<obj_enem_2_1>()) b->destroy();
  for (obj_enem_2_22* d : drones()) d->destroy();
  testing_support::place_at_rest(*ls[0], 100, 990);
  step(1);
  ASSERT_EQ(legs().size(), 1u);
  for (const game::obj_ball* b : balls()) EXPECT_EQ(b->varrm2_1, 1);
  drop_swarm_at(1300);
  step(120);
  // A homing ball would be back at the hero within a second.
  EXPECT_GT(nearest_ball_to_hero(), 300) << "no ball has flown back to the hero";
  for (const game::obj_ball* b : balls()) EXPECT_EQ(b->varrm2_1, 1);

  // Rolling over them is the only way to take them back into reach.
  int in_reach = 0;
  const game::obj_ball* one = balls().front();
  put_hero(one->x, one->y - 20);
  step(1);
  for (const game::obj_ball* b : balls())
    if (hero().body()->touches_circle(b->x, b->y, game::obj_ball::kThrowReachPx)) ++in_reach;
  EXPECT_GT(in_reach, 0);
}

TEST_F(Rm21Test, ALiveBallSpendsItselfOnALegButRecallsTheWholeSwarmOnADrone) {
  enter_with_swarm("rm_2_1");
  std::vector<game::obj_ball*> bs = balls();
  ASSERT_GE(bs.size(), 4u);
  obj_enem_2_2* leg = legs().front();
  obj_enem_2_22* drone = drones().front();

  // A leg: only the striking ball turns home, harmless; the others stay live.
  for (game::obj_ball* b : bs) lay_ball(*b, 200, 400, true);
  leg->enemy_hit(*bs[0]);
  EXPECT_EQ(bs[0]->comeback, 1);
  EXPECT_EQ(bs[0]->comeback_2, 1);
  EXPECT_EQ(bs[1]->comeback_2, 0);
  EXPECT_EQ(bs[1]->comeback, 0);
  EXPECT_EQ(leg->dying, 1);
  EXPECT_EQ(leg->alarm[0], 10);  // a struck leg dies 10 steps later

  // A drone: every ball at once.
  drone->enemy_hit(*bs[1]);
  for (const game::obj_ball* b : bs) {
    EXPECT_EQ(b->comeback, 1);
    EXPECT_EQ(b->comeback_2, 1);
  }
  EXPECT_EQ(drone->dying, 1);
  EXPECT_EQ(drone->alarm[0], 20);  // a struck drone dies 20 steps later

  // A harmless ball does nothing to a drone that still lives.
  obj_enem_2_22* other = drones().back();
  other->enemy_hit(*bs[2]);
  EXPECT_EQ(other->dying, 0);
}

TEST_F(Rm21Test, TheLastLegTakesTheBodiesAndTheLastDroneTheControllers) {
  enter("rm_2_1");
  for (obj_enem_2_2* l : legs()) l->strike(10);  // a leg lives 10 steps once struck
  step(static_cast<long>(obj_enem_2_2::kStruckSteps) + 1);
  EXPECT_EQ(world().count<obj_enem_2_2>(), 0);
  EXPECT_EQ(world().count<obj_enem_2_1>(), 0);
  EXPECT_EQ(world().count<obj_enem_2_21>(), 2) << "the drones fight on";
  EXPECT_FALSE(world().exists<game::obj_hubgate0>());

  // One drone down: the others' controllers pick afresh in the next step.
  obj_enem_2_22* first = drones().front();
  first->strike(20);  // a drone lives 20 steps once struck
  step(static_cast<long>(obj_enem_2_22::kStruckSteps));
  EXPECT_EQ(world().count<obj_enem_2_22>(), 5);
  for (const obj_enem_2_21* c : world().all<obj_enem_2_21>()) EXPECT_LE(c->alarm[obj_enem_2_21::kPick], 1);
  for (obj_enem_2_22* d : drones()) d->strike(20);
  step(static_cast<long>(obj_enem_2_22::kStruckSteps) + 1);
  EXPECT_EQ(world().count<obj_enem_2_21>(), 0);
}

TEST_F(Rm21Test, TheWinComesOnceAfterTheLastFoeAndTheSwarmHomesAgain) {
  enter_with_swarm("rm_2_1");
  put_hero(800, 990);
  strike_all();
  step(static_cast<long>(obj_enem_2_2::kStruckSteps) + 1);
  ASSERT_EQ(world().count<obj_enem_2_2>(), 0);
  ASSERT_GT(world().count<obj_enem_2_22>(), 0);
  EXPECT_FALSE(world().exists<game::obj_hubgate0>()) << "drones still live";
  // The drones die on their kill timer; the controller wins at most one step later.
  long gate_at = -1;
  for (int i = 0; i < 15 && gate_at < 0; ++i) {
    step(1);
    if (world().exists<game::obj_hubgate0>()) gate_at = i;
  }
  ASSERT_GE(gate_at, 0);
  const game::obj_hubgate0* gate = world().first<game::obj_hubgate0>();
  EXPECT_DOUBLE_EQ(gate->x, kGateX);
  EXPECT_DOUBLE_EQ(gate->y, kGateY);
  for (const game::obj_ball* b : balls()) EXPECT_EQ(b->varrm2_1, 0);
  EXPECT_EQ(ctl().alarm[2], 1) << "the win loop starts next step";

  // Balls lying in the room home to the hero again, and no second gate comes.
  drop_swarm_at(1300);
  step(240);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1);
  EXPECT_LT(std::fabs(mean_ball_x() - hero().x), 200);
}

TEST_F(Rm21Test, ARoomWithNoLegAndNoDroneIsWonInItsFirstStep) {
  enter("rm_2_1");
  for (obj_enem_2_2* l : legs()) l->destroy();
  for (obj_enem_2_22* d : drones()) d->destroy();
  EXPECT_FALSE(world().exists<game::obj_hubgate0>());
  step(1);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1);
  step(5);
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1);
}

TEST_F(Rm21Test, TwoBodiesThatMeetBurstApart) {
  enter("rm_2_1");
  const auto bodies = world().all<obj_enem_2_1>();
  ASSERT_GE(bodies.size(), 2u);
  testing_support::place_at_rest(*bodies[0], 1800, 800);
  testing_support::place_at_rest(*bodies[1], 1820, 800);
  step(1);
  // The burst is far beyond the speed limits, so both leave at the clamp on some axis.
  for (int i = 0; i < 2; ++i) {
    const engine::Body* b = bodies[i]->body();
    EXPECT_GT(std::fabs(b->vx()) + std::fabs(b->vy()), 900) << "body " << i;
  }
  // A lone body is left alone.
  testing_support::place_at_rest(*bodies[0], 1000, 985);
  testing_support::place_at_rest(*bodies[1], 2600, 985);
  step(1);
  EXPECT_LT(std::fabs(bodies[0]->body()->vy()), 100);
}

TEST_F(Rm21Test, TheDronesPickLaterRestLongerAndDashFarHarderThanTheArenas) {
  enter("rm_2_1");
  obj_enem_2_21* c = world().first<obj_enem_2_21>();
  ASSERT_NE(c, nullptr);
  EXPECT_GT(c->alarm[obj_enem_2_21::kPick], 180 - 3);  // the first pick three seconds in
  EXPECT_LE(c->alarm[obj_enem_2_21::kPick], 180);
  // The first pick.
  long picked = -1;
  for (int i = 0; i < 200 && picked < 0; ++i) {
    step(1);
    if (c->alarm[obj_enem_2_21::kLaunch] > 0) picked = i;
  }
  ASSERT_GE(picked, 0);
  obj_enem_2_22* d = c->chosen();
  ASSERT_NE(d, nullptr);
  // Launch with a clear line: every controller rests room speed / 4 + 100 steps.
  for (obj_enem_2_21* k : world().all<obj_enem_2_21>()) k->clearshot = 1;
  put_hero(d->x + 400, d->y);
  c->alarm[obj_enem_2_21::kLaunch] = 1;
  step(1);
  for (const obj_enem_2_21* k : world().all<obj_enem_2_21>())
    EXPECT_NEAR(k->alarm[obj_enem_2_21::kPick], 60.0 / 4 + 100, 1);
  EXPECT_GE(d->gotime, 17);  // a dash pushes while gotime is 17 or more
  step(1);
  // The arena's dash barely moves a drone in one step; this one is at the world's bound at once.
  EXPECT_GT(d->body()->vx(), 1500);
}

}  // namespace
