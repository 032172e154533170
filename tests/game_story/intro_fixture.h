#pragma once
// The story intro headless: rm_intro entered as "new" reaches it, or the whole road from the
// program's start; the intro played by IntroPlayer through the real input path; shortcuts that
// put the director at a step for the tests of one prop.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/story/intro.h"
#include "tests/game_encounters/encounter_fixture.h"
#include "tests/game_story/intro_player.h"

namespace intro_test {

class IntroTest : public encounter_tests::EncounterTest {
 protected:
  // rm_intro as the title's "new" leads to it: the menu's preparation with no save, then the room.
  void enter_intro(const testing_support::BootOptions& o = {});

  game::obj_intro& director();
  double stepper() { return director().stepper; }

  bool step_until(const std::function<bool()>& done, long max_steps);
  bool step_until_stepper(double s, long max_steps) {
    return step_until([&] { return world().room_name() == "rm_intro" && stepper() == s; }, max_steps);
  }

  // A room point on the display, through the current view.
  engine::Vec2 to_display(double x, double y);

  // The travel lesson at once: the opening's floor gone, the hero shown and standing on the
  // intro floor, the director's travel set-up run (step 10, the hero free).
  void skip_to_travel();

  IntroPlayer& player() { return player_; }

 private:
  IntroPlayer player_{[this]() -> engine::World& { return world(); },
                      [this]() -> engine::ScriptedInput& { return input(); }, [this] { step(1); }};
};

}  // namespace intro_test
