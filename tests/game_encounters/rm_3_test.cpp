// rm_3's rivals in their real room, headless: the clouds control makes, a live ball that only
// makes a rival vulnerable, a cloud that takes strikes only while the twin stands, the twin that
// brings its rival back (popping off the hero), and the order of the two clouds' ends.
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/particles.h"
#include "game/encounters/rm_3/rivals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace {

using game::G;
using game::obj_ballenem;
using game::obj_ballenem_sm;
using game::obj_enemyou;
using game::obj_enemyou_sm;
using game::obj_enemyou_vuln;
using game::obj_enemyou_vuln_sm;
using game::obj_hubgate0;

// Both helpers are templates so that one body serves the big pair and the small pair alike.
// Neither steps the world: a strike or a laid ball plays out only when the test steps afterwards.
class Rm3Test : public encounter_tests::EncounterTest {
 protected:
  // A struck enemy ball lives 20 steps.
  template <class T>
  void strike_cloud() {
    // Striking the whole cloud between two steps gives its balls the same remaining life, so they
    // end together in the 20th step that follows.
    for (T* b : world().all<T>()) b->strike(20);
  }
  // A live ball laid on the rival of type T.
  template <class T>
  game::obj_ball& ball_on() {
    // Needs a standing rival of type T and a room entered with the hero's swarm, because both the
    // rival and the front ball are dereferenced. The front ball is taken every time, so a second
    // call moves the same ball.
    T* r = world().first<T>();
    EXPECT_NE(r, nullptr);
    game::obj_ball& b = *balls().front();
    lay_ball(b, r->x, r->y, true);
    return b;
  }
};

// The expected number of balls in the big and the small cloud; the mobile platforms get half the
// desktop figures, 8 and 4 against 16 and 8.
struct CloudCase {
  engine::PlatformKind platform;
  int big, small;
};

class Rm3Clouds : public Rm3Test, public ::testing::WithParamInterface<CloudCase> {};

TEST_P(Rm3Clouds, ControlMakesEachCloudAtItsRival) {
  testing_support::BootOptions o;
  o.platform = GetParam().platform;
  enter("rm_3", 1, o);
  const obj_enemyou* big = world().first<obj_enemyou>();
  const obj_enemyou_sm* small = world().first<obj_enemyou_sm>();
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  ASSERT_EQ(world().count<obj_ballenem>(), GetParam().big);
  ASSERT_EQ(world().count<obj_ballenem_sm>(), GetParam().small);
  for (const obj_ballenem* b : world().all<obj_ballenem>()) {
    EXPECT_EQ(b->xstart, big->xstart);
    EXPECT_EQ(b->ystart, big->ystart);
    EXPECT_EQ(b->comeback, 1);
    EXPECT_EQ(b->comeback_2, 1);
  }
  for (const obj_ballenem_sm* b : world().all<obj_ballenem_sm>()) EXPECT_EQ(b->xstart, small->xstart);
  // Guarded: the clouds stay dim about their rivals.
  step(30);
  // Read after 30 steps, so this shows that the dimness lasts and that no ball has strayed 600
  // pixels from the rival's present position, not from where it started.
  for (const obj_ballenem* b : world().all<obj_ballenem>()) {
    EXPECT_DOUBLE_EQ(b->image_alpha, 0.3);
    EXPECT_LT(engine::point_distance(b->x, b->y, world().first<obj_enemyou>()->x, world().first<obj_enemyou>()->y), 600);
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, Rm3Clouds,
                         ::testing::Values(CloudCase{engine::PlatformKind::WindowsDesktop, 16, 8},
                                           CloudCase{engine::PlatformKind::Mac, 16, 8},
                                           CloudCase{engine::PlatformKind::IOS, 8, 4},
                                           CloudCase{engine::PlatformKind::Android, 8, 4}));

TEST_F(Rm3Test, ALiveBallMakesTheRivalVulnerableAndFliesOnStillLive) {
  enter_with_swarm("rm_3");
  obj_enemyou* rival = world().first<obj_enemyou>();
  const int rival_id = rival->id();
  game::obj_ball& ball = ball_on<obj_enemyou>();
  int hits = -1, loops = -1;
  // The two counters are nested around a single step, so both sounds are counted in the step of
  // the hit itself. The starting values of -1 would fail the checks if a lambda never ran.
  loops = starts_of("snd_vuln3", [&] { hits = starts_of("snd_enemhit", [&] { step(1); }); });
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(ball.comeback_2, 0) << "the ball is still live";
  // 0.02 x 60 = 1.2 steps: the twin stands in the second step after the strike.
  step(2);
  // Looked up by id as well as by type, which shows that this very instance is gone.
  EXPECT_EQ(world().find(rival_id), nullptr);
  ASSERT_FALSE(world().exists<obj_enemyou>());
  const obj_enemyou_vuln* twin = world().first<obj_enemyou_vuln>();
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(twin->vuln, 1);
  EXPECT_EQ(twin->dying, 0);
  EXPECT_EQ(world().count<obj_ballenem>(), 16) << "the rival itself never dies to a ball";
  // The cloud's brightness is read one step after the twin is first seen.
  step(1);
  for (const obj_ballenem* b : world().all<obj_ballenem>()) EXPECT_DOUBLE_EQ(b->image_alpha, 1) << "the cloud lights up";
  EXPECT_TRUE(world().exists<obj_enemyou_sm>()) << "the other pair is untouched";
}

TEST_F(Rm3Test, TheCloudTakesStrikesOnlyWhileTheTwinStands) {
  enter_with_swarm("rm_3");
  obj_ballenem* member = world().first<obj_ballenem>();
  game::obj_ball& ball = *balls().front();
  lay_ball(ball, member->x, member->y, true);
  step(1);
  EXPECT_EQ(member->dying, 0) << "guarded: the ball leaves the cloud untouched";
  // Make the rival vulnerable and strike the cloud through its twin.
  ball_on<obj_enemyou>();
  // One step for the ball to hit, then two for the 1.2-step wait before the twin stands.
  step(3);
  ASSERT_TRUE(world().exists<obj_enemyou_vuln>());
  member = world().first<obj_ballenem>();
  // The front ball was spent on the rival, so the strike on the cloud uses the one at the other
  // end of the list.
  lay_ball(*balls().back(), member->x, member->y, true);
  step(1);
  EXPECT_EQ(member->dying, 1);
}

TEST_F(Rm3Test, TheTwinEndsInARivalAtItsPlaceThatPopsOffTheHero) {
  enter_with_swarm("rm_3");
  ball_on<obj_enemyou>();
  // Stops in the step the twin appears, so its alarm can be read before any of it is counted down.
  // The bound of 5 leaves room beyond the three steps this takes and keeps a missing twin from
  // looping forever.
  for (int i = 0; i < 5 && !world().exists<obj_enemyou_vuln>(); ++i) step(1);
  obj_enemyou_vuln* twin = world().first<obj_enemyou_vuln>();
  ASSERT_NE(twin, nullptr);
  // 0.275 x 60 + 48 = 64.5 steps, set in the step it was made in.
  EXPECT_DOUBLE_EQ(twin->alarm[game::RivalRunner::kEndVulnerable], 64.5);
  // The player charges a throw meanwhile: the twin's time runs in steps, not game time.
  world().room_speed = 960;
  while (twin->alarm[game::RivalRunner::kEndVulnerable] > 1.5) step(1);
  put_hero(twin->x, twin->y);
  // The body's position and the instance's own x and y are set separately so that they agree on
  // the hero's place, and the speed is cleared so that the twin does not carry on away from it.
  twin->body()->set_position(hero().x, hero().y);
  twin->x = hero().x;
  twin->y = hero().y;
  twin->body()->set_velocity(0, 0);
  // Kept before stepping, since the hero may move while the twin's last two steps run.
  const double tx = hero().x, ty = hero().y;
  step(2);
  EXPECT_FALSE(world().exists<obj_enemyou_vuln>());
  obj_enemyou* back = world().first<obj_enemyou>();
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->xstart, tx, 2);
  EXPECT_NEAR(back->ystart, ty, 2);
  EXPECT_EQ(back->vuln, 0);
  EXPECT_FALSE(playing("snd_vuln3")) << "the rival's creation stops the loop";
  // Negative vy is upward.
  EXPECT_LT(back->body()->vy(), -500) << "it pops up off the hero";
}

TEST_F(Rm3Test, TheSmallCloudFirstPlaysTheJingleAloneTheBigOneWins) {
  enter_with_swarm("rm_3");
  engine::Audio& audio = world().audio();
  const engine::EmitterId bg = ctl().bg_emitter;
  strike_cloud<obj_ballenem_sm>();
  // Stops one step short of the cloud's end, so that the sounds and the blood of the final step
  // can be measured alone.
  step(19);
  const int blood = world().count<game::obj_blood_enem>();
  const std::vector<double> first = started_gains("snd_levelwon", [&] { step(1); });
  // Comparing whole vectors checks two things at once: the jingle started exactly once, and at the
  // background emitter's gain.
  EXPECT_EQ(first, std::vector<double>{audio.emitter_gain(bg)});
  EXPECT_EQ(world().count<obj_ballenem_sm>(), 0);
  EXPECT_FALSE(world().exists<obj_enemyou_sm>());
  EXPECT_FALSE(world().exists<obj_enemyou_vuln_sm>());
  EXPECT_EQ(world().count<game::obj_blood_enem>() - blood, 12);
  EXPECT_TRUE(audio.is_playing(G().roommusic)) << "the jingle plays over the music";
  EXPECT_FALSE(world().exists<obj_hubgate0>());
  EXPECT_EQ(starts_of("snd_stageend2", [&] { step(30); }), 0) << "no win loop yet";
  EXPECT_TRUE(world().exists<obj_enemyou>());

  strike_cloud<obj_ballenem>();
  step(19);
  // Still no gate after 19 steps, which pins its arrival to the step the last balls die in.
  EXPECT_FALSE(world().exists<obj_hubgate0>());
  step(1);
  EXPECT_EQ(world().count<obj_ballenem>(), 0);
  EXPECT_FALSE(world().exists<obj_enemyou>());
  EXPECT_FALSE(audio.is_playing(G().roommusic));
  const auto gates = world().all<obj_hubgate0>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]->x, 3552);
  EXPECT_EQ(gates[0]->y, 1648);
  // The win loop starts in the step after the one that placed the gate.
  EXPECT_EQ(starts_of("snd_stageend2", [&] { step(1); }), 1);
}

// The same two ends in the opposite order: a single gate, and only once both clouds are gone.
TEST_F(Rm3Test, TheBigCloudFirstLeavesTheSmallRivalToWinWith) {
  enter_with_swarm("rm_3");
  strike_cloud<obj_ballenem>();
  step(20);
  EXPECT_FALSE(world().exists<obj_enemyou>());
  EXPECT_TRUE(world().exists<obj_enemyou_sm>());
  EXPECT_FALSE(world().exists<obj_hubgate0>());
  strike_cloud<obj_ballenem_sm>();
  step(20);
  EXPECT_EQ(world().count<obj_hubgate0>(), 1);
}

TEST_F(Rm3Test, ALastCloudBallDyingWhileItsRivalIsStruckLeavesNoTwinBehind) {
  enter_with_swarm("rm_3");
  // The rival is struck and would give way to a twin in the very step its last ball dies.
  for (obj_ballenem_sm* b : world().all<obj_ballenem_sm>()) b->strike(2);
  // Laid after the strikes but before any step, so the short life of the cloud and the hit on the
  // rival run side by side.
  ball_on<obj_enemyou_sm>();
  step(4);
  EXPECT_FALSE(world().exists<obj_enemyou_sm>());
  EXPECT_FALSE(world().exists<obj_enemyou_vuln_sm>());
  // Longer than the 64.5 steps the big rival's twin stands, so a twin left behind would have had
  // time to turn back into a rival.
  step(120);
  EXPECT_FALSE(world().exists<obj_enemyou_sm>()) << "no rival comes back for an empty cloud";
}

}  // namespace
