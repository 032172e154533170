#pragma once
// Helpers for the swarm's tests: the swarm and its partners in a running room, aiming the pointer
// at a room point, and a throw as control's release performs it. StandInRoomTest boots the game
// on a data folder of its own, for rooms whose name the swarm tests by (rm_FIN, rm_arena) while
// their real files belong to other work: a closed box with the hero and control, under that name.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/runner.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace ball_tests {

std::vector<game::obj_ball*> balls(engine::World& w);
game::PLAYER& hero(engine::World& w);
game::control& ctl(engine::World& w);
double distance_to_hero(engine::World& w, const game::obj_ball& b);

// Sets up a throw the way control's release finds it: the charge, the aim flag and the device
// holding the aim; then performs shot_release on every ball.
void release_at_balls(engine::World& w, double shot_power);

// Anything that runs frames with a scripted pointer.
class FrameDriver {
 public:
  virtual ~FrameDriver() = default;
  virtual engine::World& world() = 0;
  virtual engine::ScriptedInput& script() = 0;
  virtual void frames(long n) = 0;
  // Moves device 0 so that it points at the room point (rx, ry) from the next frame on, and runs
  // one frame so the pointer's room position is known.
  void point_at(double rx, double ry);
};

// The box rooms: floor top at y 1168, walls at x 64 and 2336, ceiling bottom at y 64; the hero
// starts at (1200, 1140).
inline constexpr double kBoxFloorTop = 1168, kBoxHeroX = 1200;

class StandInRoomTest : public testing_support::GameFixture, public FrameDriver {
 protected:
  void TearDown() override;
  // Boots on a data folder whose only room is a box named `room`; runs the title menu's
  // preparation of the globals, then `tweak`, then starts the room.
  void enter_stand_in(const std::string& room, const std::function<void(game::Globals&)>& tweak = {});
  engine::World& world() override { return GameFixture::world(); }
  engine::ScriptedInput& script() override { return input(); }
  void frames(long n) override { step(n); }

 private:
  std::string root_;  // the data folder's parent
};

}  // namespace ball_tests
