// The blink upgrade: where a right click (a double tap on phones) puts the hero, and when it does.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/core/vignette.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::MouseButton;
using engine::PlatformKind;
using game::G;

// Clicks or taps at fractions of the display and tells from the vignette's flash whether the hero
// blinked. play must come first, as it boots the program with the platform and save text that
// decide the outcome and enters the room that holds the hero and the vignette. The arena goes by
// inirpgblinkupgrade and the other rooms by iniblinkupgrade, so each test writes the key its room
// needs, or the wrong one on purpose.
class Blink : public testing_support::GameFixture {
 protected:
  void play(const std::string& room, PlatformKind platform, const std::string& save) {
    testing_support::BootOptions o;
    o.platform = platform;
    o.save_ini = save;
    enter(room, 1, o);
    step(130);
  }
  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }
  // A right press at a fraction of the display; whether the hero blinked (the flash it sets is
  // the sign: the target may lie in a wall, which pushes him back out).
  bool blinks_at(double fx, double fy) {
    const double rx = fx * G().sw, ry = fy * G().sh;
    // Cleared so that what is left of an earlier flash can't pass for a new blink.
    world().first<game::obj_vig>()->flash = 0;
    input().move(now(), 0, rx, ry);
    input().press(now(), 0, rx, ry, MouseButton::Right);
    // Stamped one step later, so the button is still down in the step that handles the press. The
    // second step below takes in the release, and the next call starts with the button up.
    input().release(now() + 1, 0, rx, ry, MouseButton::Right);
    step(1);
    const bool blinked = world().first<game::obj_vig>()->flash > 0.5;
    step(1);
    return blinked;
  }
};

TEST_F(Blink, WithoutTheUpgradeARightClickDoesNothing) {
  play("rm_playground", PlatformKind::WindowsDesktop, "");
  EXPECT_FALSE(blinks_at(0.3, 0.3));
}

TEST_F(Blink, OnTheDesktopEveryRightClickBlinksWithASmallHopAndAFlash) {
  play("rm_playground", PlatformKind::WindowsDesktop, "[save]\niniblinkupgrade=1\n");
  // A known speed to the right and downward, so that a vx near 0 and a negative vy must come from
  // the blink.
  hero().body()->set_velocity(900, 300);
  const double rx = 0.3 * G().sw, ry = 0.9 * G().sh;
  // Sent by hand because blinks_at runs a second step, and the speed has to be read right after
  // the first.
  input().move(now(), 0, rx, ry);
  input().press(now(), 0, rx, ry, MouseButton::Right);
  input().release(now() + 1, 0, rx, ry, MouseButton::Right);
  step(1);
  EXPECT_NEAR(hero().body()->x(), world().input().pointer_x(0), 8) << "in open air he stays where he went";
  EXPECT_NEAR(hero().body()->vx(), 0, 30) << "no speed kept from before";
  EXPECT_LT(hero().body()->vy(), 0) << "a hop upward";
  EXPECT_GT(world().first<game::obj_vig>()->flash, 0);
  // Lets the release arrive before the next press.
  step(1);
  EXPECT_TRUE(blinks_at(0.9, 0.95)) << "wherever it lies";
}

TEST_F(Blink, TheStoreAppBlinksWhereverItClicksAsTheDesktopDoes) {
  play("rm_playground", PlatformKind::WindowsStore, "[save]\niniblinkupgrade=1\n");
  EXPECT_TRUE(blinks_at(0.3, 0.3));
  EXPECT_TRUE(blinks_at(0.9, 0.95)) << "outside the phones' strip too";
}

TEST_F(Blink, OnAPhoneTheButtonStripBlinksOnlyInItsMiddle) {
  // Right presses are used here too, so the place on the screen is tested apart from the double
  // tap.
  play("rm_arena", PlatformKind::Android, "[save]\ninirpgblinkupgrade=1\n");
  EXPECT_TRUE(blinks_at(0.3, 0.5)) << "above the buttons";
  EXPECT_FALSE(blinks_at(0.3, 0.9)) << "on the left button";
  EXPECT_TRUE(blinks_at(0.6, 0.9)) << "the strip between half and 0.8 of the width";
}

TEST_F(Blink, OnAPhoneADoubleTapBlinksInTheArenaAndNowhereElse) {
  auto double_tap = [&](double fx, double fy) {
    const double rx = fx * G().sw, ry = fy * G().sh;
    world().first<game::obj_vig>()->flash = 0;
    bool blinked = false;
    for (int tap = 0; tap < 2; ++tap) {
      input().press(now(), 0, rx, ry);
      input().release(now() + 1, 0, rx, ry);
      step(1);
      // Looked at after each tap and remembered, since the flash is to be caught in the step that
      // sets it. The four steps that follow put the taps five steps apart.
      blinked = blinked || world().first<game::obj_vig>()->flash > 0.5;
      step(4);
    }
    return blinked;
  };
  play("rm_arena", PlatformKind::Android, "[save]\ninirpgblinkupgrade=1\n");
  EXPECT_TRUE(double_tap(0.3, 0.4));
  // Ends the first program so that play can boot a second one within the same test; the lambda
  // asks for the world anew on each call and so works with both.
  TearDown();
  play("rm_playground", PlatformKind::Android, "[save]\niniblinkupgrade=1\n");
  EXPECT_FALSE(double_tap(0.3, 0.4)) << "double taps are off outside the arena";
}

TEST_F(Blink, TheArenaFollowsItsOwnUpgradeAndOtherRoomsTheSavedOne) {
  // Only the key for the other rooms is set, which must not count in the arena.
  play("rm_arena", PlatformKind::WindowsDesktop, "[save]\niniblinkupgrade=1\n");
  EXPECT_FALSE(blinks_at(0.3, 0.3)) << "the arena needs the shop's blink";
}

TEST_F(Blink, ARightClickOnTheLastFrameBlinksOnceThoughTheGameEndsWithAStep) {
  play("rm_playground", PlatformKind::WindowsDesktop, "[save]\niniblinkupgrade=1\n");
  const engine::TypeId ring = game::type_named("obj_chargey_arena");
  // Rings are counted instead of reading the flash, because a second blink would add a second ring
  // while the flash would look the same.
  const int before = world().count(ring);
  const double rx = 0.3 * G().sw, ry = 0.3 * G().sh;
  input().move(now(), 0, rx, ry);
  input().press(now(), 0, rx, ry, MouseButton::Right);  // held when the game ends
  step(1);
  ASSERT_EQ(world().count(ring), before + 1) << "the click blinks";
  // Ending the game runs one more step. If that step took the held button for a new press, the
  // count would be before + 2.
  runner().finish();
  EXPECT_EQ(world().count(ring), before + 1) << "the closing step sees the button held, not pressed";
}

}  // namespace
