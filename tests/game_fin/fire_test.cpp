// The boss's fire and legs in the real final room: the cloud's flames fade together, a cloud in a
// wall bursts into flames that scatter and fade, a live ball flies on through the cloud, a
// fireball sticks in a wall and fades there, full-grown fireballs kill legs, the last leg takes
// every core with it, and no object trips over a head, an eye or a body that is gone.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_fin/fin_fixture.h"

namespace {

using game::G;

class FireTest : public fin_tests::FinTest {
 protected:
  // A fresh cloud high in the hall, far from every wall, with its flames gathered on it.
  game::obj_9fire& fresh_cloud() {
    clear_fire();
    step(1);
    game::obj_9fire* c = world().create<game::obj_9fire>(3776, 3000);
    // Held still, so that the test decides what it touches.
    c->body()->set_velocity(0, 0);
    return *c;
  }
  int flames() { return world().count<game::obj_9firefire>(); }
};

TEST_F(FireTest, TouchingOneFlameFadesThemAllAndTheyGoWithTheCloudInOneStep) {
  enter_fin();
  game::obj_9fire& cloud = fresh_cloud();
  step(20);
  ASSERT_EQ(flames(), 20);
  const game::obj_9firefire* one = world().first<game::obj_9firefire>();
  move_hero_with_swarm(one->x, one->y);
  step(1);
  for (const game::obj_9firefire* f : world().all<game::obj_9firefire>()) EXPECT_EQ(f->dying, 1);
  EXPECT_EQ(cloud.dying, 0) << "the cloud itself is not struck";
  const long gone = step_until([&] { return flames() < 20; }, 200);
  // The fade starts the step after the touch; 67 steps of it take the opacity below 0.
  EXPECT_EQ(gone, 68);
  EXPECT_EQ(flames(), 0) << "all in the same step";
  EXPECT_FALSE(world().exists<game::obj_9fire>()) << "and the cloud with them";
}

TEST_F(FireTest, ACloudInAWallBurstsAndItsScatteredFlamesFadeAway) {
  enter_fin();
  game::obj_9fire& cloud = fresh_cloud();
  step(10);
  // Into the west wall.
  cloud.body()->set_position(40, 4000);
  step(1);
  EXPECT_FALSE(world().exists<game::obj_9fire>());
  ASSERT_EQ(flames(), 20);
  for (const game::obj_9firefire* f : world().all<game::obj_9firefire>()) {
    EXPECT_EQ(f->spready, 1);
    EXPECT_EQ(f->dying, 1) << "a scattered flame fades";
  }
  EXPECT_GT(step_until([&] { return flames() == 0; }, 100), 0) << "scattered flames go away";
}

TEST_F(FireTest, ALiveBallStrikesTheCloudAndFliesOnStillLethal) {
  enter_fin();
  game::obj_9fire& cloud = fresh_cloud();
  step(5);
  game::obj_ball& ball = *balls().front();
  lay_ball(ball, cloud.x, cloud.y, true);
  ball.body()->set_velocity(600, 0);
  step(1);
  EXPECT_EQ(cloud.dying, 1);
  EXPECT_NEAR(cloud.alarm[game::obj_9fire::kKill], 45, 1);  // a struck cloud burns out in 45 steps
  EXPECT_EQ(ball.comeback, 0) << "not sent home";
  EXPECT_EQ(ball.comeback_2, 0) << "still lethal";
  for (const game::obj_9firefire* f : world().all<game::obj_9firefire>()) EXPECT_EQ(f->dying, 1);
  EXPECT_GT(step_until([&] { return !world().exists<game::obj_9fire>(); }, 60), 40);
}

TEST_F(FireTest, AFireballInAWallSticksSixtyStepsThenFadesThere) {
  enter_fin();
  clear_fire();
  // Thrown from the east end at a hero far west of it: it lands on the floor first.
  move_hero_with_swarm(6000, 5540);
  game::obj_9firefire2& f = *world().create<game::obj_9firefire2>(7300, 5000);
  const long stuck = step_until([&] { return f.stuck == 1; }, 120);
  ASSERT_GT(stuck, 0) << "it reached a wall";
  const double sx = f.x, sy = f.y;
  EXPECT_EQ(step_until([&] { return f.stuck == 2; }, 100), 60);
  EXPECT_NEAR(f.x, sx, 1);
  EXPECT_NEAR(f.y, sy, 1);
  const int id = f.id();
  const long faded = step_until([&] { return world().find(id) == nullptr; }, 100);
  EXPECT_GE(faded, 55);
  EXPECT_LE(faded, 65);
}

TEST_F(FireTest, OnlyAFullGrownFireballKillsALeg) {
  enter_fin();
  clear_fire();
  move_hero_with_swarm(7000, 5500);
  world().create<game::obj_9grav>(2000, 3000);
  step(1);
  game::obj_9legs& leg = *world().first<game::obj_9legs>();
  auto* young = world().create<game::obj_9firefire2>(leg.x, leg.y);
  young->body()->set_velocity(0, 0);
  testing_support::place_at_rest(*young, leg.x, leg.y);
  step(1);
  EXPECT_EQ(leg.dying, 0) << "a growing fireball passes legs harmlessly";
  EXPECT_EQ(young->dying, 0);
  young->scl = 1;
  testing_support::place_at_rest(*young, leg.x, leg.y);
  step(1);
  EXPECT_EQ(leg.dying, 1);
  EXPECT_EQ(young->dying, 1);
}

TEST_F(FireTest, TheLastLegTakesEveryCoreWithIt) {
  enter_fin();
  clear_fire();
  move_hero_with_swarm(7000, 5500);
  auto* a = world().create<game::obj_9grav>(1000, 3000);
  world().create<game::obj_9grav>(2500, 3000);
  step(1);
  for (game::obj_9legs* l : world().all<game::obj_9legs>())
    if (l->varfoll == a->id()) l->strike(10);  // a struck leg dies 10 steps later
  step(11);
  EXPECT_EQ(world().count<game::obj_9grav>(), 2) << "another core's legs still live";
  for (game::obj_9legs* l : world().all<game::obj_9legs>()) l->strike(10);  // a struck leg dies 10 steps later
  step(11);
  EXPECT_EQ(world().count<game::obj_9legs>(), 0);
  EXPECT_EQ(world().count<game::obj_9grav>(), 0);
}

TEST_F(FireTest, NothingReadsAHeadOrABodyThatIsGone) {
  enter_fin();
  world().create<game::obj_9grav>(2000, 3000);
  world().each<game::obj_enem9head>([](game::obj_enem9head& h) { h.destroy(); });
  world().each<game::obj_enem9>([](game::obj_enem9& b) { b.destroy(); });
  step(1);
  // Cores, fireballs, the cloud's height check, the anchors, the eyes and the bar carry on.
  world().create<game::obj_9grav>(2000, 3000);
  world().create<game::obj_9firefire2>(2000, 3000);
  world().create<game::obj_9fire>(3776, 3000);
  step(120);
  std::vector<game::obj_ball*> b = balls();
  game::boss_eye* eye = living_eyes().front();
  lay_ball(*b[0], eye->x, eye->y, true);
  step(1);
  EXPECT_EQ(eye->dying, 1) << "the eye dies without its head";
  // The defeat without a head ends the fight all the same, and no gate comes from nowhere.
  kill_eyes_but(0);
  step(30);
  EXPECT_EQ(eyes_left(), 0);
  EXPECT_EQ(world().count<game::obj_9legs>(), 0);
  EXPECT_FALSE(world().exists<game::obj_hubgate0>());
}

}  // namespace
