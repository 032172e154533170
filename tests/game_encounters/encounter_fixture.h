#pragma once
// Helpers for the encounter tests: the rooms' instances, balls laid on enemies as a throw would
// bring them, counting the sounds a step starts, and a bot that throws the real swarm through
// the balls' own release.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace encounter_tests {

class EncounterTest : public testing_support::GameFixture {
 protected:
  game::PLAYER& hero();
  game::control& ctl();
  std::vector<game::obj_ball*> balls() { return world().all<game::obj_ball>(); }

  // Enters `room` on okay and runs until the swarm has appeared and grown in.
  void enter_with_swarm(const std::string& room, const testing_support::BootOptions& o = {});

  // Puts a ball on (x, y) at rest, live or harmless, flying or homing, as a throw leaves it.
  void lay_ball(game::obj_ball& ball, double x, double y, bool live, bool flying = true);

  // The voices of `sound` that `run` started and that still sound, each as the gain of the emitter
  // it plays on; afterwards that sound is stopped.
  std::vector<double> started_gains(const std::string& sound, const std::function<void()>& run);
  // How many times `sound` started while `run` ran.
  int starts_of(const std::string& sound, const std::function<void()>& run) {
    return static_cast<int>(started_gains(sound, run).size());
  }

  // Moves the hero's body to (x, y), at rest.
  void put_hero(double x, double y);

  // Runs until every ball is back near the hero (within the throw's reach) or `max_steps` passed.
  void wait_for_swarm(long max_steps);

  // A full throw through the real shot cycle: a press on the hero, a hold that charges to full
  // while the pointer follows `target` (a room point, asked anew every step), and the release.
  void throw_at(const std::function<engine::Vec2()>& target);
};

}  // namespace encounter_tests
