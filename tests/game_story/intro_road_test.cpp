// The story intro end to end: from the program's start with no save, the title's "new", the
// whole intro played through the real input path, and the hub with what the intro's end leaves:
// wonrmtut 1 in memory and in "save.ini", "ach_lvl0_complete" posted once, lastrm 2, and the hero
// above the intro gate, moving right. Then the two ways out on their own.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/ini.h"
#include "game/boot.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/globals.h"
#include "game/hub/gates.h"
#include "game/story/intro.h"
#include "tests/game_story/intro_fixture.h"

namespace {

using game::G;
namespace step = game::intro_step;

constexpr double kNewX = 0.25, kButtonY = 0.5;

class IntroRoad : public intro_test::IntroTest {
 protected:
  size_t achievement_posts(const std::string& name) {
    size_t n = 0;
    for (const auto& c : store().calls) n += c.op == "steam_set_achievement" && c.name == name;
    return n;
  }
  double saved(const std::string& key) {
    engine::IniFile ini;
    if (!ini.load(workdir() + "/save.ini")) return -1;
    return ini.read_real("save", key, -1);
  }
};

TEST_F(IntroRoad, NewGameFromTheProgramStartPlaysTheWholeIntroIntoTheHub) {
  boot();
  start_raw(game::first_room());
  ASSERT_TRUE(step_until([&] { return world().room_name() == "rm_start"; }, 400));
  step(60);
  // "new" acts on its second press; with no save it asks nothing more.
  player().click_display(kNewX * G().sw, kButtonY * G().sh);
  step(20);
  player().click_display(kNewX * G().sw, kButtonY * G().sh);
  ASSERT_TRUE(step_until([&] { return world().room_name() == "rm_intro"; }, 200));
  EXPECT_EQ(G().wonrmtut, 0);
  EXPECT_EQ(G().lockplayer, 2) << "the hero is locked from the first step";

  ASSERT_TRUE(player().tap_through_opening());
  ASSERT_TRUE(player().land_and_tap_huh());
  ASSERT_TRUE(player().hit_the_three_targets());
  EXPECT_EQ(director().enemkilled, 3);
  EXPECT_EQ(G().hp, 70);
  ASSERT_TRUE(player().wait_for_travel());
  EXPECT_EQ(G().lockplayer, 0);
  ASSERT_TRUE(player().travel_to_the_hub(12000));

  EXPECT_EQ(world().room_name(), "rm_hub");
  EXPECT_EQ(G().wonrmtut, 1);
  EXPECT_EQ(saved("iniwonrmtut"), 1);
  EXPECT_EQ(G().lastrm, game::room_no::rm_intro);
  EXPECT_EQ(achievement_posts("ach_lvl0_complete"), 1u);
  step(2);
  const engine::Instance* gate = world().first(game::type_named("obj_hubgate1"));
  ASSERT_NE(gate, nullptr);
  EXPECT_NEAR(hero().x, gate->x, 40) << "above the intro gate";
  EXPECT_LT(hero().y, gate->y);
  EXPECT_GT(hero().body()->vx(), 0) << "moving right";
  step(300);
  EXPECT_EQ(achievement_posts("ach_lvl0_complete"), 1u) << "posted once";
}

// ---- the two ways out ---------------------------------------------------------------------------

struct WayOut {
  const char* name;
  double stepper;     // the step the hero is put on the road at
  double x;           // where he is put
  long hub_within;    // steps until the hub at the latest
  long not_before;    // steps before which the room has not changed
  double wonrmtut;    // held before
};
void PrintTo(const WayOut& c, std::ostream* os) { *os << c.name; }

class IntroWayOut : public intro_test::IntroTest, public testing::WithParamInterface<WayOut> {};

TEST_P(IntroWayOut, EndsTheIntroOnceWithItsMarkAndAchievement) {
  const WayOut& c = GetParam();
  enter_intro();
  skip_to_travel();
  G().wonrmtut = c.wonrmtut;
  director().stepper = c.stepper;
  put_hero(c.x, 6754);
  long steps = 0;
  while (world().room_name() == "rm_intro" && steps < c.hub_within) {
    // The hero stays where he is put.
    if (world().room_name() == "rm_intro") put_hero(c.x, 6754);
    step(1);
    ++steps;
  }
  EXPECT_EQ(world().room_name(), "rm_hub") << "after " << steps << " steps";
  EXPECT_GE(steps, c.not_before);
  EXPECT_EQ(G().wonrmtut, 1);
  size_t posts = 0;
  for (const auto& call : store().calls) posts += call.name == "ach_lvl0_complete";
  EXPECT_EQ(posts, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntroWayOut,
    testing::Values(WayOut{"far_exit_before_the_foe", step::kTravel, 29900, 2, 1, 0},
                    WayOut{"far_exit_at_the_last_step", step::kExit, 29900, 2, 1, 0},
                    WayOut{"slow_exit_180_steps_after_28000", step::kExit, 28100, 183, 180, 0},
                    WayOut{"slow_exit_also_from_a_tutorial_win_on_very", step::kExit, 28100, 183, 180, 2}),
    [](const testing::TestParamInfo<WayOut>& i) { return std::string(i.param.name); });

TEST_F(IntroRoad, TheSlowExitWaitsForTheFoesBarrier) {
  enter_intro();
  skip_to_travel();
  director().stepper = step::kFoe;
  put_hero(28100, 6754);
  step(400);
  EXPECT_EQ(world().room_name(), "rm_intro");
  EXPECT_EQ(stepper(), step::kFoe);
  EXPECT_EQ(G().wonrmtut, 0);
}

TEST_F(IntroRoad, PassingTheFarExitDuringTheSlowExitLeavesAtOnce) {
  enter_intro();
  skip_to_travel();
  director().stepper = step::kExit;
  put_hero(28100, 6754);
  step(50);
  ASSERT_EQ(director().stepper, step::kLeaving);
  put_hero(29900, 6754);
  step(2);
  EXPECT_EQ(world().room_name(), "rm_hub");
}

TEST_F(IntroRoad, BothWaysOutInOneStepEndTheIntroOnce) {
  enter_intro();
  skip_to_travel();
  director().stepper = step::kLeaving;
  director().alarm[game::obj_intro::kLeave] = 1;
  put_hero(29900, 6754);
  step(1);
  EXPECT_EQ(world().room_name(), "rm_hub");
  EXPECT_EQ(achievement_posts("ach_lvl0_complete"), 1u);
}

}  // namespace
