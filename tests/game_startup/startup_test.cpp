// The start-up chain from the game's first room: the logo screen after 30 frames, the title room
// 120 frames after the boot object's creation, the save read at game start and the display set-up
// per platform (full screen at the display's size, scaley, antialiasing).
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/boot.h"
#include "game/frontend/main_menu.h"
#include "game/frontend/startup.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::IosDevice;
using engine::PlatformKind;
using game::G;
using testing_support::BootOptions;

// Start-up runs in two parts here, the boot and the entry into the first room, so that a test can
// change the platform or the globals in between.
class StartupTest : public testing_support::GameFixture {
 protected:
  // The device goes in before the first room starts, because the display set-up has already run
  // when start_raw returns and the antialiasing expected of it differs between iOS devices.
  void start_game(const BootOptions& o = {}, IosDevice device = IosDevice::Unknown) {
    boot(o);
    runner().platform().set_ios_device(device);
    start_raw(game::first_room());
  }
  bool save_exists() const { return std::filesystem::exists(workdir() + "/save.ini"); }
};

TEST_F(StartupTest, ChainReachesLogoAfter30FramesAndTitle120FramesAfterBoot) {
  start_game();
  EXPECT_EQ(world().room_name(), "rm_first");
  EXPECT_TRUE(world().audio().is_playing(world().sound("snd_boomoo")));
  // Stopping at 29 and then taking one more step pins the change to the 30th frame: a frame early
  // fails the first check, a frame late the second.
  step(29);
  EXPECT_EQ(world().room_name(), "rm_first");
  step(1);
  EXPECT_EQ(world().room_name(), "rm_logo");
  // The boot object lives on into the logo room with its title alarm still counting.
  ASSERT_EQ(world().count<game::obj_startkestrovan>(), 1);
  // 30 + 89 makes 119 frames since the boot object was created, so the next step is the 120th. The
  // count goes on across the room change instead of starting again in the logo room.
  step(89);
  EXPECT_EQ(world().room_name(), "rm_logo");
  step(1);
  EXPECT_EQ(world().room_name(), "rm_start");
  EXPECT_EQ(world().count<game::obj_mm>(), 1);
  EXPECT_EQ(world().count<game::obj_startkestrovan>(), 0);
}

TEST_F(StartupTest, NothingIsSavedDuringTheChainAndAFirstStartHasTheDefaults) {
  start_game();
  // One frame short of the title room, so the check for the file covers the chain itself and not
  // what entering rm_start may do.
  step(119);
  EXPECT_FALSE(save_exists());
  step(1);
  ASSERT_EQ(world().room_name(), "rm_start");
  // A freshly constructed Globals is the yardstick, so a changed default needs no edit here.
  const game::Globals defaults;
  EXPECT_EQ(G().wonrm1, defaults.wonrm1);
  EXPECT_EQ(G().music_tog, defaults.music_tog);
  EXPECT_EQ(G().rpg_ballamt, defaults.rpg_ballamt);
  EXPECT_EQ(G().upgradecost, defaults.upgradecost);
  EXPECT_EQ(G().nick, defaults.nick);
}

TEST_F(StartupTest, GameStartReadsTheSaveAndSwitchesThePadOff) {
  BootOptions o;
  // The saved iniusesurface of 0 is the opposite of what the desktop set-up writes, so the 1
  // expected at the end shows that the saved value did not win.
  o.save_ini =
      "[save]\niniwonrm3 = 2\ninitimerm3 = 41234.5\ninimaxarena = 77\nininickname = ada\n"
      "iniextra4 = 1\niniscrnnum = 9\niniusesurface = 0\n";
  boot(o);
  // The pad globals are set after the boot and before the first room, which is why start_game is
  // not used: the zeros found later must then come from the game start.
  G().gamepadenable = 1;
  G().gamepad_recenter = 1;
  start_raw(game::first_room());
  EXPECT_EQ(G().wonrm3, 2);
  EXPECT_DOUBLE_EQ(G().timerm3, 41234.5);
  EXPECT_EQ(G().maxarena, 77);
  EXPECT_EQ(G().nick, "ada");
  EXPECT_EQ(G().extra_4, 1);  // the program start read takes the shades too
  EXPECT_EQ(G().scrn_num, 9);
  EXPECT_EQ(G().gamepadenable, 0);
  EXPECT_EQ(G().gamepad_recenter, 0);
  EXPECT_EQ(G().use_surface, 1);  // set by the desktop display set-up, not read
}

// One row of the platform table: the platform, device and display size are put in, and the fields
// from antialias on are what the set-up must make of them.
struct DisplayCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  PlatformKind platform;
  IosDevice device;
  int display_w, display_h;
  int antialias;
  bool vsync;
  double use_surface;
  bool signs_in;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// beside the one StartupTest already has.
class DisplaySetupTest : public StartupTest, public testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplaySetupTest, FullScreenAtTheDisplaysSize) {
  const DisplayCase& c = GetParam();
  BootOptions o;
  o.platform = c.platform;
  o.display_w = c.display_w;
  o.display_h = c.display_h;
  start_game(o, c.device);
  const engine::Platform& p = runner().platform();
  EXPECT_EQ(G().sw, c.display_w);
  EXPECT_EQ(G().sh, c.display_h);
  // The scale is the display's height over 640, so a height of 1080 gives 1.6875; the width plays
  // no part.
  EXPECT_DOUBLE_EQ(G().scaley, c.display_h / 640.0);
  EXPECT_EQ(G().scrnsz, 1);
  EXPECT_EQ(G().use_surface, c.use_surface);
  EXPECT_EQ(G().aalevel, c.antialias);
  // Checked in the global and again on the platform, so a level that is recorded but not applied
  // fails.
  EXPECT_EQ(p.antialias(), c.antialias);
  EXPECT_EQ(p.vsync(), c.vsync);
  EXPECT_TRUE(p.fullscreen());
  EXPECT_EQ(p.min_window_width(), 640);
  EXPECT_EQ(p.min_window_height(), 360);
  EXPECT_EQ(p.window_width(), c.display_w);
  EXPECT_EQ(p.window_height(), c.display_h);
  // The platform's display calls reach the renderer.
  EXPECT_EQ(runner().renderer().display_width(), c.display_w);
  EXPECT_EQ(runner().renderer().display_height(), c.display_h);
  EXPECT_EQ(store().calls_of("achievement_login").size(), c.signs_in ? 1u : 0u);
  // The logo screen shows the room at the display's size.
  step(30);
  // The view checks below mean something only in the logo room, so a wrong room ends the test
  // here.
  ASSERT_EQ(world().room_name(), "rm_logo");
  const engine::View& v = world().view();
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(v.w, c.display_w);
  EXPECT_EQ(v.h, c.display_h);
}

// The windows and iPhone 6 Plus rows share 1920 by 1080 yet differ in use_surface and sign-in, so
// those two cannot follow from the size. An unknown iOS device is expected to be treated like the
// plain iPad, without antialiasing or vsync.
INSTANTIATE_TEST_SUITE_P(
    Platforms, DisplaySetupTest,
    testing::Values(
        DisplayCase{"windows", PlatformKind::WindowsDesktop, IosDevice::Unknown, 1920, 1080, 4, true, 1, false},
        DisplayCase{"windows_store", PlatformKind::WindowsStore, IosDevice::Unknown, 2560, 1440, 4, true, 1, false},
        DisplayCase{"mac", PlatformKind::Mac, IosDevice::Unknown, 2880, 1800, 4, true, 1, false},
        DisplayCase{"android", PlatformKind::Android, IosDevice::Unknown, 2400, 1080, 0, true, 0, true},
        DisplayCase{"ios_retina_iphone", PlatformKind::IOS, IosDevice::IPhoneRetina, 960, 640, 4, true, 0, true},
        DisplayCase{"ios_retina_ipad", PlatformKind::IOS, IosDevice::IPadRetina, 2048, 1536, 4, true, 0, true},
        DisplayCase{"ios_iphone5", PlatformKind::IOS, IosDevice::IPhone5, 1136, 640, 4, true, 0, true},
        DisplayCase{"ios_iphone6", PlatformKind::IOS, IosDevice::IPhone6, 1334, 750, 4, true, 0, true},
        DisplayCase{"ios_iphone6plus", PlatformKind::IOS, IosDevice::IPhone6Plus, 1920, 1080, 4, true, 0, true},
        DisplayCase{"ios_first_iphone", PlatformKind::IOS, IosDevice::IPhone, 480, 320, 0, true, 0, true},
        DisplayCase{"ios_ipad", PlatformKind::IOS, IosDevice::IPad, 1024, 768, 0, false, 0, true},
        DisplayCase{"ios_unknown", PlatformKind::IOS, IosDevice::Unknown, 1024, 768, 0, false, 0, true}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, MacAppliesTheDisplayAgainFiveFramesAfterGameStart) {
  BootOptions o;
  o.platform = PlatformKind::Mac;
  start_game(o);
  // The display settles to another size before the re-apply.
  runner().platform().set_display_size(2560, 1600);
  // Four steps still show the old width and the fifth the new one, which fixes the delay exactly.
  step(4);
  EXPECT_EQ(G().sw, 1920);
  step(1);
  EXPECT_EQ(G().sw, 2560);
  EXPECT_EQ(G().sh, 1600);
  // 1600 / 640 = 2.5, so the scale is worked out again along with the size.
  EXPECT_DOUBLE_EQ(G().scaley, 2.5);
  EXPECT_EQ(runner().platform().window_width(), 2560);
  EXPECT_EQ(runner().renderer().display_height(), 1600);
  EXPECT_EQ(runner().platform().antialias(), 4);
}

TEST_F(StartupTest, WindowsDoesNotApplyTheDisplayAgain) {
  start_game();
  runner().platform().set_display_size(2560, 1600);
  // Twice the delay after which the Mac applies the display again.
  step(10);
  EXPECT_EQ(G().sw, 1920);
}

TEST_F(StartupTest, LogoFadesInToFullyOpaqueOnItsHundredthFrame) {
  BootOptions o;
  // Drawing must be on for the pixels read at the end, and the 640 by 360 display puts the
  // screen's middle at (320, 180), which the sampled box relies on.
  o.draw = true;
  o.display_w = 640;
  o.display_h = 360;
  start_game(o);
  // The pointer holds for all 100 steps, since the object lives through the change to the logo
  // room at frame 30 and is due to go only at frame 120.
  auto* boot = world().first<game::obj_startkestrovan>();
  ASSERT_NE(boot, nullptr);
  EXPECT_EQ(boot->logo_alpha(), 0);
  step(99);
  EXPECT_LT(boot->logo_alpha(), 1);
  step(1);
  EXPECT_EQ(boot->logo_alpha(), 1);

  // And it is drawn: the logo's centre sits 72 pixels below the middle of the screen.
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(runner().renderer().read_pixels(rgba, w, h));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 360);
  int lit = 0;
  // A box of 120 by 40 pixels around (320, 252). Each pixel takes four bytes, so the index times 4
  // lands on its red value; 50 bright ones among the 4800 are enough, which leaves the logo's
  // exact shape open.
  for (int y = 180 + 72 - 20; y < 180 + 72 + 20; ++y)
    for (int x = 320 - 60; x < 320 + 60; ++x)
      if (rgba[(static_cast<size_t>(y) * w + x) * 4] > 100) ++lit;
  EXPECT_GT(lit, 50);
}

}  // namespace
