// control's room set-up and its alarms, in real rooms headless.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/boot.h"
#include "game/core/companions.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/frontend/ctrl_pers.h"
#include "game/frontend/menuer.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::control;
using game::G;

// Starts real rooms headless and checks what control leaves in its own fields, the globals, the
// physics, the sounds and the background layers. Tests that need odd globals go through
// enter_with, and the others use the fixture's enter. After that they step the world to bring an
// alarm to its end or to let a room change happen. ctl() looks the instance up on each call, so it
// still finds the right one after a restart, but it needs a room that holds a control.
class ControlTest : public testing_support::GameFixture {
 protected:
  control& ctl() { return *world().first<control>(); }
  // Enters a room after the title menu's preparation, with `tweak` run on the globals first.
  template <class F>
  void enter_with(const std::string& room, F&& tweak, const testing_support::BootOptions& o = {}) {
    boot(o);
    // The tweak has to come after this preparation and before the room starts, so that its values
    // are the ones control finds at creation.
    game::prepare_direct_room(runner(), 1);
    tweak(G());
    start_raw(room);
  }
};

TEST_F(ControlTest, FieldsAtCreationInAnUntimedRoom) {
  // The seeds differ from the results checked below, so a match proves the room set-up wrote them:
  // chargetime goes from 3 to 200, zoomop from 9 to 0.5.
  enter_with("rm_playground", [](game::Globals& g) {
    g.dispmode = 2;  // not a room that sets the look: it stays
    g.chargetime = 3;
    g.zoomop = 9;
    g.antisndclip = 1;
    g.steam_api = 0;
  });
  const control& c = ctl();
  const game::PLAYER& hero = *world().first<game::PLAYER>();
  const nlohmann::json expected = {
      {"whichdev", -1}, {"shooting", 0}, {"slomo", 0}, {"slomo_for_sound", 1}, {"antispam", 0},
      {"start_cine", 2}, {"zoom_factor", 1}, {"fdrbutton", -1}, {"room_timer", 0},
      {"room_timer_stopped", 0}, {"room_timer_on", 0}, {"room_timer_fd", 0},
      {"room_timer_whichroom_var", -1}, {"var_bg_win", 0}, {"fdr9", 0}, {"hp_bar", 0},
      {"fpsalarm", 1}, {"var_gamepad_jumped", 0}, {"gpvar_comeback", 0}, {"dis", 0}, {"dir", 0}};
  nlohmann::json fields;
  c.dump_fields(fields);
  // Only the listed names are compared, so further dumped fields pass unnoticed. A listed name
  // missing from the dump reads as null, which equals no number, and fails.
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(fields[it.key()], it.value()) << it.key();
  EXPECT_EQ(c.x, hero.x);
  EXPECT_EQ(c.y, hero.y);
  EXPECT_EQ(c.target_x, c.x);
  EXPECT_EQ(c.target_y, c.y);
  // The countdown is still whole because this test takes no step.
  // OpeningShotEndsAfterTwoHundredSteps follows it to its end.
  EXPECT_EQ(c.alarm[control::kEndOpeningShot], 200);
  EXPECT_EQ(G().chargetime, 200);
  EXPECT_EQ(G().chargetimelimit, 200);
  EXPECT_EQ(G().zoomop, 0.5);
  EXPECT_EQ(G().bgcol, 0u);
  EXPECT_EQ(G().antisndclip, 0);
  EXPECT_EQ(G().dispmode, 2);
  EXPECT_EQ(G().steam_nick, "you");
  EXPECT_EQ(world().physics().settings().update_rate, 90);
  EXPECT_FALSE(world().physics().paused());
}

class RoomMusic : public ControlTest, public ::testing::WithParamInterface<double> {};

TEST_P(RoomMusic, StartsLoopedOnItsEmitterAtTheMusicSwitchsGain) {
  const double music = GetParam();
  enter_with("rm_playground", [&](game::Globals& g) { g.music_tog = music; });
  const control& c = ctl();
  // An assertion that stops the test, because the handle is used to look up the sound's info just
  // below.
  ASSERT_GE(G().roommusic, 0);
  EXPECT_EQ(world().sounds().info(G().roommusic)->name, "snd_mus_hub");
  // Switched off, it still plays, silently, so switching it on is heard at once.
  EXPECT_TRUE(world().audio().is_playing(G().roommusic));
  EXPECT_NE(c.bg_emitter, 0);
  // The switch scales a base gain of 0.5: 1.0 gives 0.5 and 0.0 gives 0.
  EXPECT_DOUBLE_EQ(world().audio().emitter_gain(c.bg_emitter), 0.5 * music);
  EXPECT_DOUBLE_EQ(world().audio().emitter_pitch(c.bg_emitter), 1);
  step(1200);  // looped: still on long after one play of the track
  EXPECT_TRUE(world().audio().is_playing(G().roommusic));
}

INSTANTIATE_TEST_SUITE_P(MusicSwitch, RoomMusic, ::testing::Values(1.0, 0.0));

TEST_F(ControlTest, TheHubSetsTheNormalLook) {
  // Starting from 2 makes the 1 below the room's own doing. In rm_playground the same seed stays
  // 2.
  enter_with("rm_hub", [](game::Globals& g) { g.dispmode = 2; });
  EXPECT_EQ(G().dispmode, 1);
  EXPECT_EQ(world().sounds().info(G().roommusic)->name, "snd_mus_hub");
}

TEST_F(ControlTest, ProgressSumsAreRecomputed) {
  enter_with("rm_playground", [](game::Globals& g) {
    g.wonrm1 = 2;
    g.wonrm4 = 1;
    g.wonrm8 = 2;
    g.wonrm21 = 1;
    g.wonrm23 = 2;
    g.wonrm24 = 2;
    g.wonrm25 = 1;
    // Seeds that would show through if the sums were added to instead of rebuilt. The first three
    // values above give 2 + 1 + 2 = 5, where adding to the seed would give 104.
    g.totalwon = g.totalwon2 = g.totalwon3 = 99;
  });
  EXPECT_EQ(G().totalwon, 5);
  EXPECT_EQ(G().totalwon2, 3);
  EXPECT_EQ(G().totalwon3, 3);
}

class SteamNick : public ControlTest, public ::testing::WithParamInterface<double> {};

TEST_P(SteamNick, ComesFromTheStoreOnlyWhenSteamIsUp) {
  const double steam_api = GetParam();
  enter_with("rm_playground", [&](game::Globals& g) {
    g.steam_api = steam_api;
    // A leftover name that must be replaced in both cases, by the store's persona with Steam up
    // and by "you" without it.
    g.steam_nick = "stale";
  });
  EXPECT_EQ(G().steam_nick, steam_api == 1 ? store().persona : std::string("you"));
}

INSTANTIATE_TEST_SUITE_P(SteamUpOrNot, SteamNick, ::testing::Values(1.0, 0.0));

struct PlatformCase {
  engine::PlatformKind platform;
  double update_rate;
  // Only false is checked, as hidden layers; a row with true asserts nothing about visibility.
  bool layers_visible;
};

class ControlOnPlatform : public ControlTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(ControlOnPlatform, PhysicsRateAndBackgroundLayers) {
  testing_support::BootOptions o;
  // The platform is a boot option, so it must be chosen before the room is entered.
  o.platform = GetParam().platform;
  enter("rm_playground", 1, o);
  EXPECT_EQ(world().physics().settings().update_rate, GetParam().update_rate);
  const auto& layers = world().backgrounds();
  const auto& near = layers[game::kBgLayerNear];
  const auto& far = layers[game::kBgLayerFar];
  // Opacity and scale are expected on every platform, even on Android, where both layers are
  // hidden.
  EXPECT_DOUBLE_EQ(near.alpha, 0.7);
  EXPECT_DOUBLE_EQ(near.xscale, 2.4);
  EXPECT_DOUBLE_EQ(near.yscale, 2.4);
  EXPECT_DOUBLE_EQ(far.alpha, 1);
  EXPECT_DOUBLE_EQ(far.xscale, 1.5);
  EXPECT_DOUBLE_EQ(far.yscale, 1.5);
  if (!GetParam().layers_visible) {
    EXPECT_FALSE(near.visible);
    EXPECT_FALSE(far.visible);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, ControlOnPlatform,
    ::testing::Values(PlatformCase{engine::PlatformKind::WindowsDesktop, 90, true},
                      PlatformCase{engine::PlatformKind::Mac, 90, true},
                      PlatformCase{engine::PlatformKind::IOS, 90, true},
                      PlatformCase{engine::PlatformKind::Android, 30, false}));

TEST_F(ControlTest, CompanionsAreMadeOnceAndTheLastingOnesOutliveTheRoom) {
  enter("rm_playground", 1);
  EXPECT_EQ(world().count<game::obj_camfoc>(), 1);
  EXPECT_EQ(world().count<game::ctrl_pers>(), 1);
  EXPECT_EQ(world().count<game::obj_menuer>(), 1);
  EXPECT_EQ(world().count<game::obj_rmtrans>(), 1);
  const game::obj_camfoc& focus = *world().first<game::obj_camfoc>();
  const game::PLAYER& hero = *world().first<game::PLAYER>();
  EXPECT_EQ(focus.x, hero.x);
  EXPECT_EQ(focus.y, hero.y);
  // Ids are copied as plain numbers before the room changes, because the camera focus referred to
  // above does not outlive its room.
  const int pers = world().first<game::ctrl_pers>()->id();
  const int menu = world().first<game::obj_menuer>()->id();
  const int router = world().first<game::obj_rmtrans>()->id();
  const int old_focus = focus.id();
  world().goto_room("rm_test_runway");
  // The room change is only requested above; this step lets it take place, and the assertion below
  // stops the test if it did not.
  step();
  ASSERT_EQ(world().room_name(), "rm_test_runway");
  EXPECT_EQ(world().count<game::obj_camfoc>(), 1);
  // A count of one with a new id means the old focus went and another was made, while the three
  // below keep their ids.
  EXPECT_NE(world().first<game::obj_camfoc>()->id(), old_focus);
  EXPECT_EQ(world().count<game::ctrl_pers>(), 1);
  EXPECT_EQ(world().count<game::obj_menuer>(), 1);
  EXPECT_EQ(world().count<game::obj_rmtrans>(), 1);
  EXPECT_EQ(world().first<game::ctrl_pers>()->id(), pers);
  EXPECT_EQ(world().first<game::obj_menuer>()->id(), menu);
  EXPECT_EQ(world().first<game::obj_rmtrans>()->id(), router);
}

TEST_F(ControlTest, OpeningShotEndsAfterTwoHundredSteps) {
  enter("rm_playground", 1);
  // One step short of the alarm's 200, so nothing may have changed yet; the single step after it
  // fires the alarm.
  step(199);
  EXPECT_EQ(ctl().start_cine, 2);
  EXPECT_EQ(ctl().fdrbutton, -1);
  step();
  EXPECT_EQ(ctl().start_cine, 1);
  EXPECT_EQ(ctl().fdrbutton, 0.5);
}

TEST_F(ControlTest, EndOfOpeningShotKeepsAButtonOpacityAlreadySet) {
  enter("rm_playground", 1);
  // Any value other than the initial -1 will do here. With -1 the alarm would set 0.5, as the test
  // above shows.
  ctl().fdrbutton = 0.2;
  // An alarm set to 1 fires on the next step, which spares the wait of 200.
  ctl().alarm[control::kEndOpeningShot] = 1;
  step();
  EXPECT_EQ(ctl().start_cine, 1);
  EXPECT_EQ(ctl().fdrbutton, 0.2);
}

TEST_F(ControlTest, AlarmOperations) {
  enter("rm_playground", 1);
  step();
  control& c = ctl();

  c.alarm[control::kStartWinLoop] = 1;
  // Confirms silence first, so that the sound heard after the step can only come from the alarm.
  ASSERT_FALSE(playing("snd_stageend2"));
  step();
  EXPECT_TRUE(playing("snd_stageend2"));
  step(1200);  // the win loop loops
  EXPECT_TRUE(playing("snd_stageend2"));

  G().antisndclip = 1;
  c.alarm[control::kResetHitSound] = 1;
  step();
  EXPECT_EQ(G().antisndclip, 0);

  // The resample alarm marks a sample due; the same step's frame-rate watch takes it and arms
  // the next one, with fps_slow from the measured rate.
  c.fpsalarm = 0;
  // Seeded with 1 so that the 0 below has to come from the measurement.
  G().fps_slow = 1;
  c.alarm[control::kFpsResample] = 1;
  step();
  // Marked due and taken within one step, the field ends at the 0 it started with, so the re-armed
  // alarm below is what shows that the watch ran.
  EXPECT_EQ(c.fpsalarm, 0);
  EXPECT_EQ(G().fps_slow, 0);
  EXPECT_GT(c.alarm[control::kFpsResample], 0);

  c.shooting = 1;
  c.alarm[control::kEndAim] = 5;
  // An alarm of 5 leaves the aim on through four steps and ends it on the fifth.
  step(4);
  EXPECT_EQ(c.shooting, 1);
  step();
  EXPECT_EQ(c.shooting, 0);
}

TEST_F(ControlTest, ARestartMakesAFreshControl) {
  enter("rm_playground", 1);
  // The id is kept, not a reference, since the restart replaces the instance.
  const int first = ctl().id();
  world().restart_room();
  step();
  EXPECT_EQ(world().count<control>(), 1);
  EXPECT_NE(ctl().id(), first);
  EXPECT_EQ(ctl().start_cine, 2);
  EXPECT_EQ(ctl().room_timer, 0);
}

}  // namespace
