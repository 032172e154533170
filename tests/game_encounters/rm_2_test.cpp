// rm_2's drone swarm in its real room, headless: the swarm at creation, the launch cycle on each
// platform, a launch that waits for a clear line, a launch cut short by the hero, and a fresh
// choice whenever a member dies.
#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/encounters/rm_2/grav_j.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::obj_grav_j;
using game::object23;

constexpr double kControllerStartX = 1350, kControllerStartY = 2350;

class Rm2Test : public encounter_tests::EncounterTest {
 protected:
  obj_grav_j& controller() {
    obj_grav_j* c = world().first<obj_grav_j>();
    EXPECT_NE(c, nullptr);
    return *c;
  }
  std::vector<object23*> members() { return world().all<object23>(); }
  // Steps until `done` holds, at most `max`; the steps taken, or -1.
  template <class F>
  long step_until(F&& done, long max) {
    for (long i = 1; i <= max; ++i) {
      step(1);
      if (done()) return i;
    }
    return -1;
  }
};

TEST_F(Rm2Test, FortyMembersAroundTheControllerAndNoChoiceYet) {
  enter("rm_2");
  ASSERT_EQ(world().count<object23>(), obj_grav_j::kMembers);
  const obj_grav_j& c = controller();
  EXPECT_EQ(c.inst, 0) << "the swarm is made after the first look for a member";
  EXPECT_EQ(c.clearshot, 0);
  EXPECT_DOUBLE_EQ(c.alarm[obj_grav_j::kChoose], 100);
  EXPECT_EQ(c.alarm[obj_grav_j::kLaunch], engine::kAlarmOff);
  for (const object23* m : members()) {
    EXPECT_GE(m->xstart, kControllerStartX);
    EXPECT_LT(m->xstart, kControllerStartX + 100);
    EXPECT_GE(m->ystart, kControllerStartY);
    EXPECT_LT(m->ystart, kControllerStartY + 100);
    EXPECT_EQ(m->gotime, 1);
    EXPECT_NEAR(m->body()->rotation(), 90, 1e-4);
  }
}

TEST_F(Rm2Test, TheControllerDriftsAfterTheHeroAndTheMembersFaceIt) {
  enter("rm_2");
  const double start = engine::point_distance(controller().x, controller().y, hero().x, hero().y);
  step(60);
  const double later = engine::point_distance(controller().x, controller().y, hero().x, hero().y);
  EXPECT_LT(later, start * 0.7);
  for (const object23* m : members()) {
    const double facing = -engine::point_direction(m->x, m->y, hero().x, hero().y) - 90;
    EXPECT_NEAR(std::remainder(m->body()->rotation() - facing, 360), 0, 15);
  }
}

// ---- the launch cycle ----------------------------------------------------------------------------

struct CycleCase {
  engine::PlatformKind platform;
  double charge;  // steps from the choice to the launch; 0 = the launch is never armed
  double rest;    // steps from a launch to the next choice
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << engine::platform_name(c.platform); }

class Rm2Cycle : public Rm2Test, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(Rm2Cycle, ChooseTheNearestChargeLaunchRestAndChooseAgain) {
  testing_support::BootOptions o;
  o.platform = GetParam().platform;
  enter("rm_2", 1, o);
  step(99);
  const object23* nearest = world().nearest<object23>(hero().x, hero().y);
  ASSERT_NE(nearest, nullptr);
  const int expected = nearest->id();
  EXPECT_EQ(starts_of("snd_enem_charge", [&] { step(1); }), 1);
  obj_grav_j& c = controller();
  EXPECT_EQ(c.inst, expected);
  ASSERT_NE(c.chosen(), nullptr);
  if (GetParam().charge == 0) {
    EXPECT_EQ(c.alarm[obj_grav_j::kLaunch], engine::kAlarmOff);
    return;
  }
  // The choosing step already counts the new alarm down once.
  EXPECT_DOUBLE_EQ(c.alarm[obj_grav_j::kLaunch], GetParam().charge - 1);
  EXPECT_NE(c.chosen()->image_blend, engine::col_white) << "the chosen member glows";

  // The line from the swarm to the hero is open in the west of the room.
  object23* m = c.chosen();
  // A launch sets 30 and the member's first push takes one off in the same step.
  const long waited =
      step_until([&] { return m->gotime == object23::kLaunchStart - 1; }, static_cast<long>(GetParam().charge) + 60);
  ASSERT_GT(waited, 0);
  EXPECT_DOUBLE_EQ(c.alarm[obj_grav_j::kChoose], GetParam().rest);
  for (const object23* other : members())
    if (other != m && other->dying == 0) {
      EXPECT_EQ(other->image_blend, engine::col_white);
    }

  // Fourteen pushing steps and sixteen coasting (fewer if it hits the hero), then home.
  step(29);
  EXPECT_LE(m->gotime, 0);

  // The rest ends in a fresh choice and a fresh charge.
  const long to_choice = step_until([&] { return c.alarm[obj_grav_j::kLaunch] > 0; }, static_cast<long>(GetParam().rest));
  EXPECT_GT(to_choice, 0) << "every launch re-arms the next choice";
}

INSTANTIATE_TEST_SUITE_P(Platforms, Rm2Cycle,
                         ::testing::Values(CycleCase{engine::PlatformKind::WindowsDesktop, 90, 90},
                                           CycleCase{engine::PlatformKind::Mac, 90, 90},
                                           CycleCase{engine::PlatformKind::IOS, 135, 115},
                                           CycleCase{engine::PlatformKind::Android, 135, 115},
                                           CycleCase{engine::PlatformKind::WindowsStore, 90, 90}));

TEST_F(Rm2Test, ABlockedLineDelaysTheLaunchByAnEighthOfTheRoomSpeed) {
  enter("rm_2");
  step(100);
  obj_grav_j& c = controller();
  ASSERT_NE(c.chosen(), nullptr);
  while (c.alarm[obj_grav_j::kLaunch] > 1) step(1);
  // A wall between the chosen member and the hero, as the controller saw it last step.
  c.clearshot = 0;
  object23* m = c.chosen();
  EXPECT_EQ(starts_of("snd_enem2", [&] { step(1); }), 0);
  EXPECT_DOUBLE_EQ(c.alarm[obj_grav_j::kLaunch], 60.0 / 8);
  EXPECT_EQ(m->gotime, 0) << "not launched: still homing";
}

TEST_F(Rm2Test, TheClearShotFollowsTheWallsBetweenTheChosenMemberAndTheHero) {
  enter("rm_2");
  step(100);
  obj_grav_j& c = controller();
  object23* m = c.chosen();
  ASSERT_NE(m, nullptr);
  // Hero and member on either side of the hanging pillar (x 3520 to 3600, down to y 2420).
  put_hero(3400, 2300);
  m->body()->set_position(3720, 2300);
  step(1);
  EXPECT_EQ(c.clearshot, 0);
  put_hero(3400, 2600);
  m->body()->set_position(3720, 2600);
  step(1);
  EXPECT_EQ(c.clearshot, 1) << "the line passes under the pillar";
}

TEST_F(Rm2Test, AMemberThatHitsTheHeroMidPushCoastsForAThirdOfTheRest) {
  enter("rm_2");
  step(30);
  object23* m = members().front();
  // Launched and right on the hero.
  m->gotime = object23::kLaunchStart;
  m->body()->set_position(hero().x, hero().y);
  m->body()->set_velocity(0, 0);
  step(1);
  EXPECT_NEAR(m->gotime, (object23::kLaunchStart - 1) / 3, 1e-9);
}

TEST_F(Rm2Test, WhenTheChosenMemberDiesTheControllerChoosesAgainInTheNextStep) {
  enter("rm_2");
  step(100);
  obj_grav_j& c = controller();
  object23* m = c.chosen();
  ASSERT_NE(m, nullptr);
  const int first = m->id();
  ASSERT_TRUE(m->strike(20));
  step(20);
  ASSERT_EQ(world().find(first), nullptr);
  EXPECT_EQ(c.chosen(), nullptr);
  EXPECT_DOUBLE_EQ(c.alarm[obj_grav_j::kChoose], 1);
  step(1);
  ASSERT_NE(c.chosen(), nullptr);
  EXPECT_NE(c.inst, first);
  EXPECT_DOUBLE_EQ(c.alarm[obj_grav_j::kLaunch], 89);
}

TEST_F(Rm2Test, AfterTheWinNothingIsChosenAndNoChargeSoundsOverTheJingle) {
  enter("rm_2");
  step(100);
  obj_grav_j& c = controller();
  ASSERT_NE(c.chosen(), nullptr);
  // The last member dies mid-charge, as the others die in the same step.
  for (object23* m : members()) m->strike(20);
  // The charge of the choice at step 100 is silenced, so that any new one would be heard.
  starts_of("snd_enem_charge", [&] { step(19); });
  const int charges = starts_of("snd_enem_charge", [&] { step(5); });
  ASSERT_EQ(world().count<object23>(), 0);
  EXPECT_EQ(charges, 0) << "no charge sound over the win jingle";
  EXPECT_EQ(c.inst, 0);
  EXPECT_EQ(c.alarm[obj_grav_j::kChoose], engine::kAlarmOff);
  EXPECT_EQ(c.alarm[obj_grav_j::kLaunch], engine::kAlarmOff);
  EXPECT_EQ(starts_of("snd_enem_charge", [&] { step(300); }), 0);
  EXPECT_EQ(starts_of("snd_enem2", [&] { step(1); }), 0);
}

}  // namespace
