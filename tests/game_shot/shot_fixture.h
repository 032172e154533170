#pragma once
// The shot cycle's tests: the playground with its swarm settled, pointer presses and releases at
// room points (turned into raw display pixels through the view of the moment), and the pad.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace shot_tests {

// The swarm appears 60 steps after the room starts; by this step it has gathered at the hero.
inline constexpr long kSettleSteps = 300;
// A charge is full on the 67th charge step; the budget runs out on the 200th slow step.
inline constexpr long kFullChargeSteps = 67, kBudgetSteps = 200;

class ShotTest : public testing_support::GameFixture {
 protected:
  game::control& ctl() { return *world().first<game::control>(); }
  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }
  std::vector<game::obj_ball*> swarm() { return world().all<game::obj_ball>(); }

  // The playground with its swarm gathered around the hero.
  void settled(int difficulty = 1, const testing_support::BootOptions& o = {});

  // The raw display point that shows the room point (rx, ry) now.
  std::pair<double, double> raw(double rx, double ry);
  // Presses (releases) device `dev` at a room point in the next step and runs that step.
  void press_at(double rx, double ry, int dev = 0);
  void release_at(double rx, double ry, int dev = 0);
  // The same, at an offset from the hero's centre.
  void press_on_hero(double dx = 0, double dy = 0, int dev = 0);
  void release_on_hero(int dev = 0) { release_at(hero().x, hero().y, dev); }

  // The pad (pad 0): connected and switched on; its events take effect in the next step.
  void pad_on();
  void pad_button(int button, bool down);
  void pad_axis(int axis, double value);

  // Balls whose body lies within the hero's throw reach (96 px around the ball touching the body).
  std::vector<game::obj_ball*> balls_in_reach();
};

}  // namespace shot_tests
