// The hero's shot handlers called as control calls them, the vignette and flash, and the rule
// that drawing never changes the run.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/globals.h"
#include "tests/game_shot/shot_fixture.h"

namespace {

using game::control;
using game::G;
using game::obj_ball;
using game::obj_vig;
using game::PLAYER;
using shot_tests::kFullChargeSteps;
using shot_tests::ShotTest;

// ---- shot_charge ------------------------------------------------------------------------------

struct ChargeCase {
  const char* name;
  double lockplayer, hp, shooting, shotready, antispam;
  double power_before, power_after;
};

void PrintTo(const ChargeCase& c, std::ostream* os) { *os << c.name; }

class HeroCharge : public ShotTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(HeroCharge, BuildsOnlyWhileAimingFreeAndReady) {
  const ChargeCase c = GetParam();
  enter("rm_playground", 1);
  step();
  G().lockplayer = c.lockplayer;
  G().hp = c.hp;
  ctl().shooting = c.shooting;
  ctl().antispam = c.antispam;
  hero().shotready = c.shotready;
  hero().shot_power = c.power_before;
  world().perform_user_event(hero(), control::kShotCharge);
  EXPECT_NEAR(hero().shot_power, c.power_after, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, HeroCharge,
    ::testing::Values(ChargeCase{"grows", 0, 70, 1, 1, 0, 0.5, 0.515},
                      ChargeCase{"aim_and_throw_only_lock", 1, 70, 1, 1, 0, 0.5, 0.515},
                      ChargeCase{"capped_at_one", 0, 70, 1, 1, 0, 0.99, 1},
                      ChargeCase{"stays_full", 0, 70, 1, 1, 0, 1, 1},
                      ChargeCase{"locked", 2, 70, 1, 1, 0, 0.5, 0.5},
                      ChargeCase{"dead", 0, 0, 1, 1, 0, 0.5, 0.5},
                      ChargeCase{"not_aiming", 0, 70, 0, 1, 0, 0.5, 0.5},
                      ChargeCase{"cooling_down", 0, 70, 1, 0, 0, 0.5, 0.5},
                      ChargeCase{"blocked", 0, 70, 1, 1, 4, 0.5, 0.5}),
    [](const ::testing::TestParamInfo<ChargeCase>& info) { return std::string(info.param.name); });

TEST_F(ShotTest, ShotStartClearsTheChargeUnlessTheHeroIsLocked) {
  enter("rm_playground", 1);
  step();
  for (double lock : {0.0, 1.0, 2.0}) {
    G().lockplayer = lock;
    hero().shot_power = 0.7;
    world().perform_user_event(hero(), control::kShotStart);
    EXPECT_EQ(hero().shot_power, lock < 2 ? 0 : 0.7) << "lockplayer " << lock;
  }
}

// ---- shot_release -----------------------------------------------------------------------------

struct ReleaseSoundCase {
  const char* name;
  double shot_power, ballupgrade, rpg_ballupgrade;
  const char* sound;
};

void PrintTo(const ReleaseSoundCase& c, std::ostream* os) { *os << c.name; }

class ReleaseSound : public ShotTest, public ::testing::WithParamInterface<ReleaseSoundCase> {};

TEST_P(ReleaseSound, TheThrowSoundFollowsTheChargeAndTheUpgrade) {
  const ReleaseSoundCase c = GetParam();
  settled();
  world().audio().stop_all();
  G().ballupgrade = c.ballupgrade;
  G().rpg_ballupgrade = c.rpg_ballupgrade;
  ctl().shooting = 1;
  hero().shot_power = c.shot_power;
  world().perform_user_event(hero(), control::kShotRelease);
  for (const char* s : {"snd_throw", "snd_throw_weak", "snd_throw_upgraded"})
    EXPECT_EQ(playing(s), std::string(s) == c.sound) << s;
  EXPECT_EQ(hero().shotready, 0);
  EXPECT_EQ(hero().alarm[PLAYER::kEndShotCooldown], 16);
  EXPECT_EQ(hero().shot_power, c.shot_power);  // kept for the balls
  step(15);
  EXPECT_EQ(hero().shotready, 0);
  step();
  EXPECT_EQ(hero().shotready, 1);
  EXPECT_EQ(hero().shot_power, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Throws, ReleaseSound,
    ::testing::Values(ReleaseSoundCase{"full", 1, 0, 0, "snd_throw"},
                      ReleaseSoundCase{"full_upgraded", 1, 1, 0, "snd_throw_upgraded"},
                      // Outside the arena only the upgrade of the save counts.
                      ReleaseSoundCase{"full_arena_upgrade_elsewhere", 1, 0, 1, "snd_throw"},
                      ReleaseSoundCase{"weak", 0.999, 1, 0, "snd_throw_weak"}),
    [](const ::testing::TestParamInfo<ReleaseSoundCase>& info) { return std::string(info.param.name); });

TEST_F(ShotTest, AReleaseWithTheSwarmOutOfReachIsSilentAndArmsNoCooldown) {
  settled();
  world().audio().stop_all();
  for (obj_ball* b : swarm()) b->body()->set_position(hero().x + 400, hero().y - 300);
  ctl().shooting = 1;
  hero().shot_power = 1;
  world().perform_user_event(hero(), control::kShotRelease);
  EXPECT_FALSE(playing("snd_throw"));
  EXPECT_EQ(hero().shotready, 1);
  EXPECT_EQ(hero().alarm[PLAYER::kEndShotCooldown], engine::kAlarmOff);
}

// ---- the vignette -------------------------------------------------------------------------------

TEST_F(ShotTest, AFullThrowFlashesForEightSteps) {
  settled();
  press_on_hero();
  step(kFullChargeSteps);
  release_on_hero();
  obj_vig& vig = *world().first<obj_vig>();
  EXPECT_NEAR(vig.flash, 0.32, 1e-9);
  step(7);
  EXPECT_NEAR(vig.flash, 0.04, 1e-9);
  step();
  EXPECT_TRUE(engine::approx_le(vig.flash, 0));
  step(5);
  EXPECT_TRUE(engine::approx_le(vig.flash, 0));
  EXPECT_GT(vig.flash, -1e-7);  // it stops at zero
}

TEST_F(ShotTest, AWriteReplacesTheFlashAndAFlashOfOneLastsTwentyFiveSteps) {
  enter("rm_playground", 1);
  obj_vig& vig = *world().first<obj_vig>();
  game::set_flash(world(), obj_vig::kFlashThrow);
  game::set_flash(world(), obj_vig::kFlashFull);
  EXPECT_EQ(vig.flash, 1);
  step(24);
  EXPECT_NEAR(vig.flash, 0.04, 1e-9);
  step();
  EXPECT_TRUE(engine::approx_le(vig.flash, 0));
}

struct VignetteCase {
  const char* name;
  engine::PlatformKind platform;
  double at_start;    // the room's first step
  double at_rest;     // long after a slow motion
};

void PrintTo(const VignetteCase& c, std::ostream* os) { *os << c.name; }

class VignetteRest : public ShotTest, public ::testing::WithParamInterface<VignetteCase> {};

TEST_P(VignetteRest, FollowsTheSlowMotionThenRests) {
  const VignetteCase c = GetParam();
  testing_support::BootOptions o;
  o.platform = c.platform;
  enter("rm_playground", 1, o);
  obj_vig& vig = *world().first<obj_vig>();
  EXPECT_NEAR(vig.image_alpha, c.at_start, 1e-9);
  step(20);
  EXPECT_NEAR(vig.image_alpha, 0, 1e-7);
  press_on_hero();
  step();
  // The vignette steps before control: it sees the room speed of the previous step.
  EXPECT_NEAR(vig.image_alpha, 70.0 / 960, 1e-9);
  step(100);
  EXPECT_NEAR(vig.image_alpha, 1, 1e-9);
  release_on_hero();
  step(200);
  EXPECT_NEAR(vig.image_alpha, c.at_rest, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, VignetteRest,
    ::testing::Values(VignetteCase{"desktop", engine::PlatformKind::WindowsDesktop, 0, 0.1},
                      VignetteCase{"ios", engine::PlatformKind::IOS, 0, 0.1},
                      VignetteCase{"android", engine::PlatformKind::Android, 0.1, 0}),
    [](const ::testing::TestParamInfo<VignetteCase>& info) { return std::string(info.param.name); });

TEST_F(ShotTest, AfterDeathTheVignetteTurnsRedAndKeepsGrowing) {
  settled();
  obj_vig& vig = *world().first<obj_vig>();
  G().hp = 0;
  step();  // control makes the death screen
  EXPECT_EQ(vig.deaddead, 0);
  const double before = vig.image_alpha;
  step();
  EXPECT_EQ(vig.deaddead, 1);
  EXPECT_NEAR(vig.image_alpha, before + 0.01, 1e-9);
  step(300);
  EXPECT_NEAR(vig.image_alpha, before + 0.01 * 301, 1e-7);  // past 1: no limit
}

// ---- drawing ------------------------------------------------------------------------------------

// The same input with and without drawing: the swarm's colour splits while aiming, the red
// look's copies of the hero and the hats draw random looks, which must not move the game's
// generator. What the HUD works out as it draws (its red-look fade, the health bar's frame and
// the background tint that follows them) is left out: it exists only where drawing happens.
TEST_F(ShotTest, DrawingDoesNotChangeTheRun) {
  auto run = [&](bool draw) {
    testing_support::BootOptions o;
    o.draw = draw;
    o.seed = 7;
    boot(o);
    enter("rm_playground", 1);
    G().extra_1 = 1;
    G().extra_4 = 1;
    step(70);  // the swarm is out
    press_on_hero();
    step(kFullChargeSteps);
    G().dispmode = 2;
    release_at(hero().x + 500, hero().y - 300);
    step(10);
    nlohmann::json state = world().dump();
    state["globals"].erase("bgcol");
    for (nlohmann::json& in : state["instances"]) {
      if (in["type"] != "control") continue;
      in["fields"].erase("fdr9");
      in["fields"].erase("hp_bar");
    }
    return state;
  };
  const nlohmann::json drawn = run(true);
  const nlohmann::json headless = run(false);
  EXPECT_EQ(drawn, headless);
}

// A frame of the playground in the red look while aiming, with a hat and shades, is drawn.
TEST_F(ShotTest, TheRedLookAndTheHatsDraw) {
  testing_support::BootOptions o;
  o.draw = true;
  enter("rm_playground", 1, o);
  step(70);  // the swarm is out
  G().dispmode = 2;
  G().extra_1 = 1;
  G().extra_4 = 1;
  press_on_hero();
  step(30);
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  ASSERT_TRUE(runner().renderer().read_pixels(px, w, h));
  const auto [hx, hy] = raw(hero().x, hero().y);
  const auto at = [&](int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; };
  ASSERT_TRUE(hx >= 0 && hx < w && hy >= 0 && hy < h);
  // Something bright is drawn at the hero.
  const unsigned char* c = at(static_cast<int>(hx), static_cast<int>(hy) + 8);
  EXPECT_GT(c[0] + c[1] + c[2], 150);
}

}  // namespace
