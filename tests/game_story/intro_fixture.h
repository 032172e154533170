#pragma once
// The story intro headless: rm_intro entered as "new" reaches it (or the whole road from the
// program's start), the prompts tapped through the real pointer path, the targets hit by the real
// shot cycle, and a bot that rolls and jumps the travel lesson to the hub.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/story/intro.h"
#include "tests/game_encounters/encounter_fixture.h"

namespace intro_test {

class IntroTest : public encounter_tests::EncounterTest {
 protected:
  // rm_intro as the title's "new" leads to it: the menu's preparation with no save, then the room.
  void enter_intro(const testing_support::BootOptions& o = {});

  game::obj_intro& director();
  double stepper() { return director().stepper; }

  // Steps until `done` holds or `max_steps` have passed; whether it holds.
  bool step_until(const std::function<bool()>& done, long max_steps);
  bool step_until_stepper(double s, long max_steps) {
    return step_until([&] { return world().room_name() == "rm_intro" && stepper() == s; }, max_steps);
  }

  // A room point on the display, through the current view.
  engine::Vec2 to_display(double x, double y);
  // A press and, a step later, a release of the mouse at a room point; steps past both.
  void click_room(double x, double y);
  // The same at a display point.
  void click_display(double x, double y);

  // The opening: both taps on the first prompt once it takes them; true once the hero falls.
  bool tap_through_opening();
  // From the fall to the spirit: the landing and the "huh?" prompt's tap.
  bool land_and_tap_huh();
  // The gift and the three targets, each hit by a full throw; true at step 8.
  bool hit_the_three_targets();
  // From the opening to the travel lesson (step 10), all of the above.
  bool play_to_travel();

  // Where the bot is on the route and what it presses next: it rolls right, jumps at walls,
  // uses the teleport pair, collects the pick-ups, fights the foe with throws and rolls on to
  // the light. True once the room has changed to the hub.
  bool bot_travel_to_the_hub(long max_steps);

  // Puts the hero at rest at a room point.
  void put_hero_at(double x, double y) { put_hero(x, y); }
};

}  // namespace intro_test
