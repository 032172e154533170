// The two arena types that only a room's data places: the dart, flung at the hero, sticking in
// the wall it hits and fading; the lunger, jittering until it lunges. Both die to live balls.
#include <gtest/gtest.h>

#include "game/core/particles.h"
#include "game/modes/arena/dart_lunger.h"
#include "tests/game_arena/arena_fixture.h"

namespace {

using game::G;
using game::obj_arena_3_2;
using game::object72;

class PlacedTest : public arena_tests::ArenaTest {
 protected:
  void SetUp() override {
    enter_arena();
    quiet_run();
    G().hp = 1e9;
    put_hero(4600, 1150);
  }
};

TEST_F(PlacedTest, TheDartFliesAtTheHeroAndSticksInTheFloorThenFades) {
  // Above and beside the hero: it comes down on the floor short of him or at him.
  obj_arena_3_2* d = world().create<obj_arena_3_2>(4000, 700);
  EXPECT_EQ(d->go, obj_arena_3_2::kGoLaunch);
  EXPECT_GT(d->body()->vx(), 0) << "thrown toward the hero";
  step(10);
  EXPECT_EQ(d->go, obj_arena_3_2::kGoFlying) << "able to stick after 10 steps";
  const int id = d->id();
  int i = 0;
  for (; i < 300 && world().find(id) && d->go != obj_arena_3_2::kGoStuck && d->dying == 0; ++i) step(1);
  ASSERT_NE(world().find(id), nullptr);
  if (d->dying != 0) GTEST_SKIP() << "it hit the hero first";
  ASSERT_EQ(d->go, obj_arena_3_2::kGoStuck);
  const double sx = d->x, sy = d->y, rot = d->rr;
  step(10);
  EXPECT_NEAR(d->x, sx, 1);
  EXPECT_NEAR(d->y, sy, 1);
  EXPECT_NEAR(d->body()->rotation(), rot, 1e-3);
  const int puffs = world().count<game::obj_atmos>();
  step(40);
  EXPECT_EQ(world().find(id), nullptr) << "faded 20 steps after sticking, over 20 more";
  EXPECT_EQ(world().count<game::obj_atmos>() - puffs, 5);
}

TEST_F(PlacedTest, ALiveBallStrikesTheDartAndTheLunger) {
  wait_for_balls();
  put_hero(4600, 1150);
  obj_arena_3_2* d = world().create<obj_arena_3_2>(3300, 600);
  object72* l = world().create<object72>(5800, 600);
  auto ball = balls();
  ASSERT_GE(ball.size(), 1u);
  lay_ball(*ball[0], d->x, d->y, true);
  step(1);
  EXPECT_EQ(d->dying, game::Enemy::kStruck);
  lay_ball(*ball[0], l->x, l->y, true);
  step(1);
  EXPECT_EQ(l->dying, game::Enemy::kStruck);
  const int lid = l->id();
  step(19);
  EXPECT_NE(world().find(lid), nullptr);
  step(1);
  EXPECT_EQ(world().find(lid), nullptr) << "the lunger's kill timer is 20 steps";
}

TEST_F(PlacedTest, TheLungerLungesOnItsTimerAndTheHerosTouchCutsIt) {
  object72* l = world().create<object72>(5000, 900);
  EXPECT_EQ(l->gotime, 1);
  EXPECT_GE(l->alarm[object72::kLunge], 100);
  EXPECT_LE(l->alarm[object72::kLunge], 200);
  l->alarm[object72::kLunge] = 1;
  step(1);
  EXPECT_EQ(l->gotime, object72::kLungeStart - 1) << "a lunge pushes from 18 down to 10";
  EXPECT_GE(l->alarm[object72::kLunge], 99);
  l->hero_touch(hero());
  EXPECT_DOUBLE_EQ(l->gotime, 17.0 / 3);
}

}  // namespace
