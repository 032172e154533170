// The arena's crawlers and drones in rm_arena: the run's points by their deaths (one counter of
// legs for every crawler group, every third drone), the end of a group with its last member,
// and the drones' dash: one at a time, only along a clear line, cut short by the hero.
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/particles.h"
#include "game/core/walls.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"
#include "tests/game_arena/arena_fixture.h"

namespace {

using game::G;
using game::obj_arena_1_1;
using game::obj_arena_1_2;
using game::obj_arena_2_1;
using game::obj_arena_2_2;

class ArenaEnemiesTest : public arena_tests::ArenaTest {
 protected:
  void SetUp() override {
    enter_arena();
    quiet_run();
    G().hp = 1e9;
  }
  // A crawler group of `legs` (3 or 16) far from the hero.
  obj_arena_1_1* crawler(int legs, double x = 2000) {
    run().vartime = legs == 3 ? 0 : 60;
    return world().create<obj_arena_1_1>(x, 900);
  }
  std::vector<obj_arena_1_2*> legs_of(const obj_arena_1_1* body) {
    std::vector<obj_arena_1_2*> out;
    for (obj_arena_1_2* l : world().all<obj_arena_1_2>())
      if (l->varfoll == body->id()) out.push_back(l);
    return out;
  }
};

// ---- rule A: the legs ----------------------------------------------------------------------------

TEST_F(ArenaEnemiesTest, ALoneGroupsLegsScoreOnePointForTheWholeGroup) {
  for (int size : {3, 16}) {
    run().totkilled = run().enem1killed = 0;
    obj_arena_1_1* body = crawler(size);
    std::vector<obj_arena_1_2*> legs = legs_of(body);
    ASSERT_EQ(static_cast<int>(legs.size()), size);
    for (size_t i = 0; i < legs.size(); ++i) {
      legs[i]->destroy();
      EXPECT_EQ(run().totkilled, i + 1 == legs.size() ? 1 : 0) << size << "-leg group, leg " << i + 1;
    }
    EXPECT_EQ(run().enem1killed, 0);
    step(1);
  }
}

TEST_F(ArenaEnemiesTest, OneCounterForEveryGroupAndEachLegCountsByItsOwnGroupSize) {
  obj_arena_1_1* big = crawler(16, 2000);
  obj_arena_1_1* small = crawler(3, 7000);
  std::vector<obj_arena_1_2*> big_legs = legs_of(big), small_legs = legs_of(small);
  ASSERT_EQ(big_legs.size(), 16u);
  ASSERT_EQ(small_legs.size(), 3u);
  for (int i = 0; i < 15; ++i) big_legs[static_cast<size_t>(i)]->destroy();
  ASSERT_EQ(run().enem1killed, 15);
  ASSERT_EQ(run().totkilled, 0);
  small_legs[0]->destroy();  // 16: no multiple of 3
  EXPECT_EQ(run().enem1killed, 16);
  EXPECT_EQ(run().totkilled, 0);
  big_legs[15]->destroy();  // 17: no multiple of 16
  EXPECT_EQ(run().enem1killed, 17);
  EXPECT_EQ(run().totkilled, 0);
  small_legs[1]->destroy();  // 18: a multiple of 3
  EXPECT_EQ(run().totkilled, 1);
  EXPECT_EQ(run().enem1killed, 0);
}

TEST_F(ArenaEnemiesTest, NoPointsOnceTheHeroIsDead) {
  obj_arena_1_1* body = crawler(3);
  std::vector<obj_arena_1_2*> legs = legs_of(body);
  G().hp = 0;
  for (obj_arena_1_2* l : legs) l->destroy();
  obj_arena_2_1* ctl = world().create<obj_arena_2_1>(7000, 900);
  (void)ctl;
  for (obj_arena_2_2* d : world().all<obj_arena_2_2>()) d->destroy();
  EXPECT_EQ(run().totkilled, 0);
  EXPECT_EQ(run().enem1killed, 0);
  EXPECT_EQ(run().enem2killed, 0);
}

TEST_F(ArenaEnemiesTest, TheLastLegOfTheRoomBleedsAndTakesEveryBodyWithIt) {
  obj_arena_1_1* a = crawler(3, 2000);
  obj_arena_1_1* b = crawler(3, 7000);
  std::vector<obj_arena_1_2*> legs_a = legs_of(a);
  for (obj_arena_1_2* l : legs_a) l->destroy();
  step(1);
  EXPECT_FALSE(a->destroyed()) << "a body lives while any leg of the room lives";
  const int blood = world().count<game::obj_blood_enem>();
  std::vector<obj_arena_1_2*> legs_b = legs_of(b);
  for (obj_arena_1_2* l : legs_b) l->destroy();
  EXPECT_TRUE(a->destroyed());
  EXPECT_TRUE(b->destroyed());
  EXPECT_GE(world().count<game::obj_blood_enem>() - blood, 60);
}

TEST_F(ArenaEnemiesTest, ALiveBallStrikesALegWhichDiesTenStepsLaterAndTheBallFliesOn) {
  wait_for_balls();
  obj_arena_1_1* body = crawler(3, 2000);
  step(1);
  obj_arena_1_2* leg = legs_of(body).front();
  const int id = leg->id();
  game::obj_ball* ball = balls().front();
  lay_ball(*ball, leg->x, leg->y, true);
  step(1);
  EXPECT_EQ(leg->dying, game::Enemy::kStruck);
  EXPECT_EQ(ball->comeback_2, 0) << "the ball is kept: still lethal";
  step(10);
  EXPECT_EQ(world().find(id), nullptr);
}

// ---- rule B: the drones -------------------------------------------------------------------------

TEST_F(ArenaEnemiesTest, EveryThirdDroneOfTheRunScores) {
  world().create<obj_arena_2_1>(2000, 900);
  world().create<obj_arena_2_1>(7000, 900);
  std::vector<obj_arena_2_2*> drones = world().all<obj_arena_2_2>();
  ASSERT_EQ(drones.size(), 6u);
  const std::vector<double> points = {0, 0, 1, 1, 1, 2};
  for (size_t i = 0; i < drones.size(); ++i) {
    drones[i]->destroy();
    EXPECT_EQ(run().totkilled, points[i]) << "drone " << i + 1;
  }
  EXPECT_EQ(run().enem2killed, 6) << "never reset";
  EXPECT_EQ(world().count<obj_arena_2_1>(), 0) << "the last drone takes every controller";
}

TEST_F(ArenaEnemiesTest, ADyingDroneMakesEveryControllerPickAgain) {
  obj_arena_2_1* a = world().create<obj_arena_2_1>(2000, 900);
  obj_arena_2_1* b = world().create<obj_arena_2_1>(7000, 900);
  world().all<obj_arena_2_2>().front()->destroy();
  EXPECT_EQ(a->alarm[obj_arena_2_1::kPick], 1);
  EXPECT_EQ(b->alarm[obj_arena_2_1::kPick], 1);
}

// ---- the dash ------------------------------------------------------------------------------------

class DroneDash : public ArenaEnemiesTest {
 protected:
  // A group beside the hero on the open floor, with a fresh pick in the next step.
  obj_arena_2_1* group_beside_hero(double dx) {
    put_hero(4600, 1150);
    obj_arena_2_1* c = world().create<obj_arena_2_1>(4600 + dx, 1000);
    step(5);
    c->alarm[obj_arena_2_1::kPick] = 1;
    return c;
  }
};

TEST_F(DroneDash, PickChargeDashAndRest) {
  obj_arena_2_1* c = group_beside_hero(400);
  EXPECT_EQ(starts_of("snd_enem_charge", [&] { step(1); }), 1);
  obj_arena_2_2* d = c->chosen();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d, world().nearest<obj_arena_2_2>(hero().x, hero().y));
  EXPECT_DOUBLE_EQ(c->alarm[obj_arena_2_1::kLaunch], 90 - 1) << "room speed / 6 + 80, counted once already";
  // The charge tint picks the chosen drone out.
  step(1);
  EXPECT_NE(d->image_blend, engine::col_white);
  for (int i = 0; i < 120 && d->gotime < obj_arena_2_2::kDashStart - 1; ++i) step(1);
  EXPECT_EQ(d->gotime, obj_arena_2_2::kDashStart - 1) << "the dash began";
  // Set from the launch alarm, after the pick alarm has counted in that step.
  EXPECT_DOUBLE_EQ(c->alarm[obj_arena_2_1::kPick], 90) << "room speed / 4 + 75 to the next pick";
}

TEST_F(DroneDash, AChosenDroneBehindAWallWaitsAndTriesAgainEveryEighthOfASecond) {
  put_hero(4600, 1150);
  // Under the floor: the floor stands between every drone and the hero.
  obj_arena_2_1* c = world().create<obj_arena_2_1>(4600, 1700);
  for (obj_arena_2_2* d : world().all<obj_arena_2_2>()) testing_support::place_at_rest(*d, 4600, 1700);
  c->alarm[obj_arena_2_1::kPick] = 1;
  step(1);
  obj_arena_2_2* d = c->chosen();
  ASSERT_NE(d, nullptr);
  c->alarm[obj_arena_2_1::kLaunch] = 1;
  step(1);
  EXPECT_EQ(c->clearshot, 0);
  EXPECT_LE(d->gotime, 1) << "no dash";
  EXPECT_NEAR(c->alarm[obj_arena_2_1::kLaunch], 60.0 / 8, 1e-9) << "a retry in room speed / 8 steps";
}

TEST_F(DroneDash, TouchingTheHeroOnTheThirdStepOfADashCutsItToNine) {
  obj_arena_2_1* c = group_beside_hero(300);
  step(1);
  obj_arena_2_2* d = c->chosen();
  ASSERT_NE(d, nullptr);
  d->gotime = 28;  // the third step of a dash: 27 after this step's push
  testing_support::place_at_rest(*d, hero().x + 20, hero().y);
  d->hero_touch(hero());
  EXPECT_DOUBLE_EQ(d->gotime, 28.0 / 3);
  d->gotime = 27;
  d->hero_touch(hero());
  EXPECT_DOUBLE_EQ(d->gotime, 9) << "below 17: it stops pushing at once and coasts";
}

}  // namespace
