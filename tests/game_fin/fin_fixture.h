#pragma once
// The final room headless: its boss pieces by type, and the few moves the tests make on them.
#include <vector>

#include "game/encounters/rm_FIN/boss.h"
#include "game/encounters/rm_FIN/eyes.h"
#include "game/encounters/rm_FIN/fire.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace fin_tests {

class FinTest : public encounter_tests::EncounterTest {
 protected:
  game::obj_enem9head* head() { return world().first<game::obj_enem9head>(); }
  game::obj_enem9* torso() { return world().first<game::obj_enem9>(); }
  // Every eye of both clusters, left first.
  std::vector<game::boss_eye*> eyes();
  std::vector<game::boss_eye*> living_eyes();  // not yet struck
  int eyes_left() { return game::boss_eyes_left(world()); }

  // Enters rm_FIN on okay (drawing too, when asked) and steps until the swarm has grown in.
  void enter_fin(bool draw = false);
  // Takes the fire cloud and its flames out of the fight, as if it had burst long ago.
  void clear_fire();
  // Moves the hero and its whole swarm by the same offset, at rest.
  void move_hero_with_swarm(double x, double y);
  // Strikes every living eye but `keep`, and steps until they are gone.
  void kill_eyes_but(int keep);
  // Steps until `done` holds, at most `max` steps; the steps taken, or -1.
  template <class F>
  long step_until(F&& done, long max) {
    for (long i = 1; i <= max; ++i) {
      step(1);
      if (done()) return i;
    }
    return -1;
  }
};

}  // namespace fin_tests
