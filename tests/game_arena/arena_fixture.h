#pragma once
// Helpers for the arena tests: rm_arena entered headless with a quiet run (its opening group
// cleared and the spawn countdown held), balls laid on enemies as a throw brings them, and the
// sounds a stretch of steps starts.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "game/modes/arena/arena.h"
#include "tests/support/game_fixture.h"

namespace arena_tests {

class ArenaTest : public testing_support::GameFixture {
 protected:
  game::PLAYER& hero();
  game::obj_arena& run();
  std::vector<game::obj_ball*> balls() { return world().all<game::obj_ball>(); }

  // Enters rm_arena (with the save's upgrades as they stand) and runs its first step, which
  // spawns the opening group.
  void enter_arena(const testing_support::BootOptions& o = {});
  // Then clears every arena enemy, zeroes the run's counters and holds the spawn countdown, so a
  // test places exactly what it needs.
  void quiet_run();
  // Removes every crawler, drone and bomb, and any pick-up or force field, without scoring.
  void clear_enemies();
  // Runs until the swarm has appeared and grown in.
  void wait_for_balls();

  // Puts a ball on (x, y) at rest, live or harmless, flying, as a throw leaves it.
  void lay_ball(game::obj_ball& ball, double x, double y, bool live);
  // Moves the hero's body to (x, y), at rest.
  void put_hero(double x, double y) { testing_support::place_at_rest(hero(), x, y); }

  // How many times `sound` started while `run` ran.
  int starts_of(const std::string& sound, const std::function<void()>& run);
};

}  // namespace arena_tests
