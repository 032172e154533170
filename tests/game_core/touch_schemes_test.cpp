// The phones' schemes in a real room: tilt with its jump corner, the on-screen buttons, and the
// floating stick; each measured by how the hero rolls against the same push from the keyboard.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/virtjoy.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::PlatformKind;
using game::G;

constexpr long kPushSteps = 30;

class TouchSchemes : public testing_support::GameFixture {
 protected:
  // The platform is fixed at boot and the iOS device set before the room is entered; the scheme is
  // chosen before the opening steps run.
  void play(double scheme, PlatformKind platform = PlatformKind::Android,
            engine::IosDevice device = engine::IosDevice::Unknown) {
    testing_support::BootOptions o;
    o.platform = platform;
    boot(o);
    world().platform().set_ios_device(device);
    enter("rm_playground");
    G().ctrlconfig = scheme;
    step(130);  // the opening and the swarm
    game::PLAYER& h = hero();
    // Worked out once from where the hero settled, so that each roll in a test starts from the
    // same spot and the distances can be compared.
    rest_x_ = h.x + 120;
    rest_y_ = h.y - 30;
  }
  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }
  game::control& ctrl() { return *world().first<game::control>(); }
  void rest() {
    testing_support::place_at_rest(hero(), rest_x_, rest_y_);
    step(1);
  }
  // How far the hero rolls in kPushSteps while `act` runs before every step.
  template <class Act>
  double roll(Act act) {
    rest();
    // Measured after rest(), so the result is signed: negative means he rolled left.
    const double x0 = hero().x;
    for (long i = 0; i < kPushSteps; ++i) {
      act(i);
      step(1);
    }
    return hero().x - x0;
  }
  // The hero may drift with no input at all, so the tests compare a push with this distance and
  // not with zero.
  double idle_roll() {
    return roll([](long) {});
  }
  // The key goes down before the first step and its release is queued before the last, stamped one
  // later than now, so no key stays held for the next roll.
  double key_roll(int code) {
    return roll([&](long i) {
      if (i == 0) input().key_down(now(), code);
      if (i == kPushSteps - 1) input().key_up(now() + 1, code);
    });
  }
  // A tilt stays in force until the next tilt event, so one event drives a whole roll and tilt(0)
  // is needed to level the phone again.
  void tilt(double y) { input().add(now(), {engine::InputEvent::Tilt, 0, 0, 0, y, 0}); }
  double sh() { return G().sh; }
  double sw() { return G().sw; }
  double rest_x_ = 0, rest_y_ = 0;
};

TEST_F(TouchSchemes, ATiltPastATenthPushesSpinsAndStartsTheTimerOnOkay) {
  play(1);
  ASSERT_EQ(G().roomdiff, 1);
  const double idle = idle_roll();
  // The threshold itself is outside: the push starts only above 0.1.
  EXPECT_NEAR(roll([&](long i) { if (i == 0) tilt(0.1); }), idle, 0.5) << "a tilt of 0.1 exactly does nothing";
  EXPECT_EQ(ctrl().room_timer, 0);
  tilt(0);
  step(1);
  const double right = roll([&](long i) { if (i == 0) tilt(0.5); });
  EXPECT_GT(right - idle, 10);
  EXPECT_GT(ctrl().room_timer, 0) << "tilting starts the timer whatever the difficulty";

  // Inverted: the push turns round, the spin does not (seen in mid-air, where no floor turns him).
  auto spin_in_the_air = [&] {
    // The last roll's tilt of 0.5 is still in force here, and it is what spins him during these
    // five steps.
    testing_support::place_at_rest(hero(), rest_x_, rest_y_ - 400);
    step(5);
    return hero().body()->angular_velocity();
  };
  EXPECT_GT(spin_in_the_air(), 0);
  G().invert = -1;
  tilt(0);
  step(1);
  const double left = roll([&](long i) { if (i == 0) tilt(0.5); });
  EXPECT_LT(left - idle, -10);
  EXPECT_GT(spin_in_the_air(), 0);
}

TEST_F(TouchSchemes, TheTiltJumpCornerRunsTheJumpHandlers) {
  play(1);
  rest();
  // Both coordinates are fractions of the height, so the corner keeps its shape whatever the
  // screen's width.
  input().press(now(), 0, 0.1 * sh(), 0.9 * sh());
  step(1);
  EXPECT_EQ(hero().jumpy, 1);
  input().release(now() + 5, 0, 0.1 * sh(), 0.9 * sh());
  step(8);
  EXPECT_EQ(hero().jumpy, 0) << "the release ends the lift";
}

// The left button rolls left on every device; the right one reaches 0.6 of the height on phones
// and stops short of it on iPads.
class Buttons : public TouchSchemes {
 protected:
  void check(PlatformKind platform, engine::IosDevice device, bool rolls_right_at_0_6) {
    play(2, platform, device);
    const double idle = idle_roll();
    // Returns the roll with the idle drift taken off, so about 0 means that no button was hit. The
    // finger is lifted afterwards, or it would still be pressing during the next call.
    auto held_at = [&](double fx) {
      const double d = roll([&](long i) {
        if (i == 0) input().press(now(), 1, fx * sh(), 0.9 * sh());
      });
      input().release(now(), 1, fx * sh(), 0.9 * sh());
      step(1);
      return d - idle;
    };
    EXPECT_LT(held_at(0.1), -10);
    if (rolls_right_at_0_6) {
      EXPECT_GT(held_at(0.6), 10);
    } else {
      EXPECT_NEAR(held_at(0.6), 0, 0.5);
    }
  }
};

TEST_F(Buttons, OnAndroid) { check(PlatformKind::Android, engine::IosDevice::Unknown, true); }
TEST_F(Buttons, OnAnIPhone) { check(PlatformKind::IOS, engine::IosDevice::IPhone6, true); }
TEST_F(Buttons, OnAnIPad) { check(PlatformKind::IOS, engine::IosDevice::IPadRetina, false); }

TEST_F(TouchSchemes, TheAimingFingerDoesNotAlsoPressAButton) {
  play(2);
  rest();
  const engine::ViewTransform v = world().view().transform();
  const double hx = v.to_display_x(hero().x), hy = v.to_display_y(hero().y);
  // The hero's place is turned into display coordinates first, because presses are given in those
  // and not in room units.
  input().press(now(), 0, hx, hy);
  step(2);
  ASSERT_EQ(ctrl().whichdev, 0) << "the press near the hero holds the aim";
  // The aiming finger slides into the left button.
  input().move(now(), 0, 0.1 * sh(), 0.9 * sh());
  const double x0 = hero().x;
  step(20);
  const double aimed = hero().x - x0;
  input().release(now(), 0, 0.1 * sh(), 0.9 * sh());
  step(1);
  // The finger now rests where the button test expects a roll of more than 10 to the left; a drift
  // of up to 5 is allowed for.
  EXPECT_GT(aimed, -5) << "no push to the left from the aiming finger";
}

TEST_F(TouchSchemes, TheStickStartsClearOfTheEdgeAndPushesByItsPull) {
  play(3);
  // The keyboard still works under the stick scheme, and its roll is the full strength that the
  // pulls are measured against.
  const double full = key_roll('A');
  const double idle = idle_roll();
  rest();
  // Put down at raw x 40, far below the hero.
  input().press(now(), 0, 40, 0.5 * sh());
  step(1);
  ASSERT_TRUE(world().exists<game::obj_virtjoy>());
  // The stick's centre is moved in from 40 to 100, so there is room to pull it left.
  EXPECT_EQ(hero().start_x, 100);
  input().release(now(), 0, 40, 0.5 * sh());
  step(2);
  EXPECT_FALSE(world().exists<game::obj_virtjoy>());
  EXPECT_EQ(hero().whichdev, -1);
  EXPECT_EQ(hero().start_x, 0);

  // The press comes a step before the move, so that the stick's centre is set where the finger
  // landed and the move counts as a pull from it.
  auto pulled = [&](double dx, double dy) {
    const double sx = 400, sy = 0.4 * sh();
    const double d = roll([&](long i) {
      if (i == 0) input().press(now(), 0, sx, sy);
      if (i == 1) input().move(now(), 0, sx + dx, sy + dy);
    });
    input().release(now(), 0, sx + dx, sy + dy);
    step(2);
    return d;
  };
  const double half = pulled(-30, 0);
  // Both rolls go left, so the signs cancel: an idle of -2, a full roll of -102 and a half roll of
  // -52 would give -50 / -100 = 0.5.
  EXPECT_NEAR((half - idle) / (full - idle), 0.5, 0.2) << "a pull of 30 pushes with half a key's strength";
  EXPECT_NEAR(pulled(-8, 0), idle, 0.5) << "8 pixels is inside the dead zone";
}

TEST_F(TouchSchemes, APullStraightDownActsAsSHeldAndLockedInputStopsEveryScheme) {
  play(3);
  rest();
  input().press(now(), 0, 400, 0.3 * sh());
  step(1);
  input().move(now(), 0, 410, 0.3 * sh() + 80);
  step(2);
  // The finger went 80 down, but the pull is capped at 60.
  EXPECT_EQ(hero().dif_y, 60);
  const double vy0 = hero().body()->vy();
  step(1);
  EXPECT_GT(hero().body()->vy(), vy0) << "pushed down";
  input().release(now(), 0, 410, 0.3 * sh() + 80);
  step(2);

  // Locked: no scheme acts, but a stick already down still follows its finger.
  input().press(now(), 0, 400, 0.3 * sh());
  step(1);
  ASSERT_TRUE(world().exists<game::obj_virtjoy>());
  // Locked only after the stick exists, since the case under test is a stick that is already down.
  G().lockplayer = 2;
  input().move(now(), 0, 340, 0.3 * sh());
  const double x0 = hero().x;
  step(10);
  // The finger moved from 400 to 340, and the stick records that pull although the hero is not
  // pushed by it.
  EXPECT_EQ(hero().dif_x, -60);
  EXPECT_NEAR(hero().x, x0, 3);
  G().lockplayer = 0;
}

TEST_F(TouchSchemes, NoSchemeRunsOnTheDesktop) {
  play(2, PlatformKind::WindowsDesktop);
  const double idle = idle_roll();
  // The same spot rolls the hero left by more than 10 under this scheme on a phone; here the roll
  // must match the idle one.
  EXPECT_NEAR(roll([&](long i) {
                if (i == 0) input().press(now(), 1, 0.1 * sh(), 0.9 * sh());
              }),
              idle, 0.5);
}

}  // namespace
