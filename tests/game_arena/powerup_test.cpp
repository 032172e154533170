// The arena's pick-ups: the drop ladder by the run's points, one field at a time, the health
// pick-up's gain and cap, the field pick-up's force field and what it does to legs and drones,
// and the lives of pick-ups and fields (the red end, the pulse, the fade).
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/particles.h"
#include "game/globals.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"
#include "game/modes/arena/powerup.h"
#include "tests/game_arena/arena_fixture.h"

namespace {

using game::G;
using game::PowerupDrop;

// ---- the ladder, by its rolls -------------------------------------------------------------------

struct LadderCase {
  const char* name;
  double points;
  bool field_out;
  // A case fixes the number of rolls as well as their values; an empty list means the ladder must
  // decide without rolling.
  std::vector<long> rolls;  // the whole numbers the random source gives, in order
  PowerupDrop want;
};
// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const LadderCase& c, std::ostream* os) { *os << c.name; }

class Ladder : public ::testing::TestWithParam<LadderCase> {};

// Runs the ladder on a scripted random source. Rolling too often fails inside the lambda and
// rolling too seldom fails at the end, so a changed order or number of rolls shows up even when
// the drop happens to be right.
TEST_P(Ladder, WhatAPointDrops) {
  const LadderCase& c = GetParam();
  std::deque<long> rolls(c.rolls.begin(), c.rolls.end());
  std::vector<long> asked;
  const PowerupDrop got = game::powerup_ladder(c.points, c.field_out, [&](long n) {
    asked.push_back(n);
    EXPECT_FALSE(rolls.empty()) << "rolled once more than scripted";
    // EXPECT does not stop the lambda, so it must return before front() is called on an empty
    // deque. The L suffix keeps both returns long, as the deduced return type requires.
    if (rolls.empty()) return 0L;
    const long r = rolls.front();
    rolls.pop_front();
    // A roll for n lies in 0 to n - 1, so a scripted 3 fits a one-in-four roll but fails if the
    // ladder asks for one in three.
    EXPECT_LT(r, n);
    return r;
  });
  EXPECT_EQ(got, c.want);
  EXPECT_TRUE(rolls.empty()) << "rolled fewer than scripted";
}

// A 1 wins the coin, the third and the fourth; in the split between kinds, 2 means a field. So {1,
// 2} at 10 points wins the coin and gets a field, while {0, 2, 3} at 20 loses the coin, the third
// and the fourth and drops nothing. With a field out the split is not rolled, which is why those
// lists are one roll shorter. The points sit on both sides of the limits at 30, 60 and 100.
INSTANTIATE_TEST_SUITE_P(
    Points, Ladder,
    ::testing::Values(
        // Below 10 always: two in three health, one in three a field.
        LadderCase{"p5_health", 5, false, {0}, PowerupDrop::kHealth},
        LadderCase{"p5_health_too", 5, false, {1}, PowerupDrop::kHealth},
        LadderCase{"p5_field", 5, false, {2}, PowerupDrop::kField},
        LadderCase{"p5_field_out_health", 5, true, {}, PowerupDrop::kHealth},
        // 10 to 29: a coin, then the same split; a lost coin falls to the lower tiers.
        LadderCase{"p10_coin_field", 10, false, {1, 2}, PowerupDrop::kField},
        LadderCase{"p29_coin_field_out", 29, true, {1}, PowerupDrop::kHealth},
        LadderCase{"p20_coin_lost_then_third", 20, false, {0, 1}, PowerupDrop::kHealth},
        LadderCase{"p20_coin_lost_then_fourth", 20, false, {0, 0, 1}, PowerupDrop::kHealth},
        LadderCase{"p20_all_lost", 20, false, {0, 2, 3}, PowerupDrop::kNone},
        // 30 to 59: one in three, then one in four; health only.
        LadderCase{"p30_third", 30, false, {1}, PowerupDrop::kHealth},
        LadderCase{"p59_fourth", 59, false, {0, 1}, PowerupDrop::kHealth},
        LadderCase{"p45_none", 45, false, {2, 0}, PowerupDrop::kNone},
        // 60 to 99: one in four.
        LadderCase{"p60_fourth", 60, false, {1}, PowerupDrop::kHealth},
        LadderCase{"p99_none", 99, false, {3}, PowerupDrop::kNone},
        // From 100 on: nothing, with no roll at all.
        LadderCase{"p100_none", 100, false, {}, PowerupDrop::kNone}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- in the arena -------------------------------------------------------------------------------

class PowerupTest : public arena_tests::ArenaTest {
 protected:
  void SetUp() override {
    enter_arena();
    quiet_run();
    wait_for_balls();
  }
  int count_health() { return world().count<game::obj_pwrup2>(); }
  int count_field() { return world().count<game::obj_pwrup3>(); }
  // Fields go too, not just pick-ups: either a field or its pick-up left over would rule out a
  // field in the next drop.
  void clear_pickups() {
    world().each<game::obj_pwrup2>([](game::obj_pwrup2& p) { p.destroy(); });
    world().each<game::obj_pwrup3>([](game::obj_pwrup3& p) { p.destroy(); });
    world().each<game::obj_forcefield>([](game::obj_forcefield& p) { p.destroy(); });
    step(1);
  }
};

TEST_F(PowerupTest, TheFifthPointAlwaysDropsAndTheHundredthNever) {
  for (int i = 0; i < 20; ++i) {
    // Set straight on the run, so no enemy has to be killed to reach the score. The drop's kind is
    // random here, hence the sum of both counts and the 20 tries.
    run().totkilled = 5;
    game::scr_make_powerup(world(), hero().x + 300, hero().y - 200);
    EXPECT_EQ(count_health() + count_field(), 1) << "try " << i;
    clear_pickups();
  }
  for (int i = 0; i < 50; ++i) {
    run().totkilled = 100;
    game::scr_make_powerup(world(), hero().x + 300, hero().y - 200);
  }
  EXPECT_EQ(count_health() + count_field(), 0);
}

TEST_F(PowerupTest, WhileAFieldPickUpLiesOrAFieldStandsOnlyHealthDrops) {
  run().totkilled = 5;
  world().create<game::obj_pwrup3>(hero().x + 400, hero().y - 300);
  // Were the rule missing, each drop would still have a one in three chance of a field; 30 health
  // drops in a row would then come up about once in 190,000 runs.
  for (int i = 0; i < 30; ++i) game::scr_make_powerup(world(), hero().x + 300, hero().y - 200);
  // The one counted is the pick-up placed above.
  EXPECT_EQ(count_field(), 1);
  EXPECT_EQ(count_health(), 30);
  // Takes away the field pick-up, so that the standing field alone has to hold fields back in the
  // second half.
  clear_pickups();
  world().create<game::obj_forcefield>(hero().x + 400, hero().y - 300);
  for (int i = 0; i < 30; ++i) game::scr_make_powerup(world(), hero().x + 300, hero().y - 200);
  EXPECT_EQ(count_field(), 0);
}

TEST_F(PowerupTest, AHealthPickUpGivesTenBelowSeventyAndAlwaysChimes) {
  struct Case {
    double hp, want;
  };
  // Seventy limits who gains, not the result: 65 gets the full ten and ends at 75, while 70 gets
  // nothing. The chime and the removal are expected in all three cases.
  for (const Case c : {Case{65, 75}, Case{70, 70}, Case{30, 40}}) {
    G().hp = c.hp;
    int chimes = starts_of("snd_chime", [&] {
      world().create<game::obj_pwrup2>(hero().x, hero().y);
      // The pick-up is created on the hero, so a few steps are enough for the touch.
      step(3);
    });
    EXPECT_EQ(G().hp, c.want) << "from " << c.hp;
    EXPECT_EQ(count_health(), 0) << "removed on touch";
    EXPECT_GE(chimes, 2) << "the birth ring's chime and the pick-up's";
    EXPECT_GT(world().count<game::obj_blood_enem>(), 0);
  }
}

TEST_F(PowerupTest, AFieldPickUpRaisesTheForceFieldAtTheHero) {
  world().create<game::obj_pwrup3>(hero().x, hero().y);
  step(3);
  EXPECT_EQ(count_field(), 0);
  game::obj_forcefield* f = world().first<game::obj_forcefield>();
  ASSERT_NE(f, nullptr);
  EXPECT_NEAR(f->x, hero().x, 60);
  EXPECT_NEAR(f->y, hero().y, 60);
}

TEST_F(PowerupTest, APickUpGrowsInPulsesTurnsRedAndFades) {
  // Placed well away from the hero, whose touch would remove it before its clock ran out.
  game::obj_pwrup2* p = world().create<game::obj_pwrup2>(hero().x + 900, hero().y - 400);
  const int id = p->id();
  EXPECT_EQ(p->image_blend, engine::col_yellow);
  step(20);
  EXPECT_DOUBLE_EQ(p->image_xscale, 1);
  // The extremes start at the opposite ends, so the samples taken in the loop pull them to the
  // real lowest and highest alpha.
  double low = 1, high = 0;
  // Stops at 61, the last value before the red; the single step after the loop brings it to 60.
  while (p->dietime > 61) {
    step(1);
    low = std::min(low, p->image_alpha);
    high = std::max(high, p->image_alpha);
  }
  EXPECT_NEAR(high, 1, 1e-9);
  EXPECT_NEAR(low, 0.75, 0.051);
  EXPECT_EQ(p->image_blend, engine::col_yellow);
  step(1);
  EXPECT_EQ(p->image_blend, engine::col_red) << "red for its last 60 frames";
  step(60);
  EXPECT_EQ(p->dietime, 0);
  long fade = 0;
  // The clock at 0 starts the fade and does not remove the pick-up, so it stays for another 30 to
  // 41 steps. The limit of 100 ends the loop if it never goes.
  while (world().find(id) && fade < 100) {
    step(1);
    ++fade;
  }
  EXPECT_FALSE(world().find(id));
  EXPECT_GE(fade, 30);
  EXPECT_LE(fade, 41);
}

TEST_F(PowerupTest, AForceFieldIsRedAndStillForItsLast60FramesAndLives600) {
  game::obj_forcefield* f = world().create<game::obj_forcefield>(hero().x + 900, hero().y - 400);
  const int id = f->id();
  EXPECT_DOUBLE_EQ(f->image_alpha, 0.5);
  // 600 - 539 = 61, one step before the red.
  step(539);
  EXPECT_EQ(f->dietime, 61);
  EXPECT_NE(f->image_blend, engine::col_red);
  // Taken on the last step before the red; the field must keep this alpha from then on.
  const double alpha = f->image_alpha;
  step(1);
  EXPECT_EQ(f->image_blend, engine::col_red);
  step(30);
  EXPECT_DOUBLE_EQ(f->image_alpha, alpha) << "no pulse once red";
  step(30);
  // 539 + 1 + 30 + 30 = 600 steps: the field is still there at the end of the 600th and gone on
  // the next, with no fade like the pick-up's.
  EXPECT_TRUE(world().find(id));
  step(1);
  EXPECT_FALSE(world().find(id));
}

TEST_F(PowerupTest, LegsAndDronesInTheFieldAreStruck) {
  world().create<game::obj_forcefield>(hero().x, hero().y);
  game::obj_arena_1_2* leg = world().create<game::obj_arena_1_2>(hero().x + 60, hero().y - 40);
  game::obj_arena_2_2* drone = world().create<game::obj_arena_2_2>(hero().x - 60, hero().y - 40);
  // The ids are kept because a struck enemy may leave the world during the steps, after which leg
  // and drone must not be read.
  const int leg_id = leg->id(), drone_id = drone->id();
  bool leg_struck = false, drone_struck = false;
  for (int i = 0; i < 5; ++i) {
    step(1);
    // The flag stays set once raised, so the strike may come on any of the five steps. An enemy
    // that is already gone counts as struck.
    if (auto* l = static_cast<game::obj_arena_1_2*>(world().find(leg_id))) leg_struck |= l->dying != 0;
    else leg_struck = true;
    if (auto* d = static_cast<game::obj_arena_2_2*>(world().find(drone_id))) drone_struck |= d->dying != 0;
    else drone_struck = true;
  }
  EXPECT_TRUE(leg_struck);
  EXPECT_TRUE(drone_struck);
}

}  // namespace
