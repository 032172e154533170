#pragma once
// The road of one level headless: a played save, the hub, a level gate, the router's fade, the
// difficulty chooser, rm_1 won by the encounter suites' bot through the real shot cycle, and the
// exit gate back to the hub. Nothing is drawn but the frames of the chooser, whose fade-in, which
// decides when it takes a press, runs in its overlay draw.
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/frontend/router.h"
#include "game/hub/exit_gate.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace road_test {

// A save as a player's first visit to the hub leaves it: the intro won, the room-start mark
// "exist" set, every other key at its default; `keys` replaces or adds keys ("initimerm1" ...).
std::string played_save(const std::map<std::string, std::string>& keys = {});

class RoadTest : public encounter_tests::EncounterTest {
 protected:
  static constexpr double kOkay = 1, kVery = 2;

  testing_support::BootOptions options(const std::string& save_ini = played_save(),
                                       engine::PlatformKind platform = engine::PlatformKind::WindowsDesktop) const;
  // Boots with `o` and enters `room` as "load" reaches the hub: the title menu's preparation,
  // then the room.
  void enter_as_loaded(const std::string& room, const testing_support::BootOptions& o);

  // Steps until `done` holds or `max_steps` have passed; whether it holds.
  bool step_until(const std::function<bool()>& done, long max_steps);
  bool step_until_room(const std::string& room, long max_steps) {
    return step_until([&] { return world().room_name() == room; }, max_steps);
  }

  // The hero at rest with his centre on a gate's origin, in front of its door. A visit already
  // running (he arrives in a hub at a gate) ends first: one step far above it.
  void stand_in(const engine::Instance& gate);
  // A jump press on the next step, released a step later; steps past both.
  void jump();

  // Waits for the chooser to take presses, then clicks on okay (1) or very (2) as a player does:
  // the press and, a step later, the release on the sign. False if no chooser became ready.
  bool choose(double difficulty);
  // The road from a hub gate to the level: jump in `gate` after its dwell, the fade, the chooser
  // and the choice; true once the level room has started.
  bool enter_level_through(const engine::Instance& gate, const std::string& level, double difficulty);

  // Wins rm_1 with the encounter suites' bot: it steps in beside the swarm with its balls and
  // throws the whole swarm at the nearest member, until the exit gate stands. False if it did
  // not (out of throws, or the hero died).
  bool win_rm1_with_bot();
  // Wins rm_1 at once: every member struck, then the flicker waited out.
  void win_rm1_at_once();

  game::obj_hubgate0* exit_gate() { return world().first<game::obj_hubgate0>(); }
  game::obj_rmtrans& router() { return *world().first<game::obj_rmtrans>(); }
  // Stands in the exit gate once it is born, waits out its dwell and jumps.
  void leave_through_exit_gate();

  // A key of save.ini as the file holds it now; `missing` when it is not there.
  double saved(const std::string& key, double missing = -1);
  // How many calls `op` ("steam_set_achievement", ...) with `name` reached the store.
  size_t calls_to(const std::string& op, const std::string& name);
  bool logged(const std::string& line) const;
};

}  // namespace road_test
