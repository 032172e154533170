/*
 * Plays the intro from the opening to the hub with the fixture's scripted player and prints how
 * far it got; with SHOTS set in the environment it also draws and saves a picture at each stage.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/game_story/intro_fixture.h"
#include "game/globals.h"
#include "game/story/intro_props.h"

namespace {
class Explore : public intro_test::IntroTest {};

TEST_F(Explore, Run) {
  testing_support::BootOptions o;
  o.draw = std::getenv("SHOTS") != nullptr;
  enter_intro(o);
  auto shot = [&](const char* name) {
    if (o.draw) runner().save_screenshot(std::string("/tmp/intro_") + name + ".png");
  };
  step(830);
  shot("a_prompt");
  ASSERT_TRUE(tap_through_opening());
  shot("b_fall");
  ASSERT_TRUE(land_and_tap_huh());
  step(60);
  shot("c_spirit");
  ASSERT_TRUE(hit_the_three_targets());
  shot("d_controls");
  ASSERT_TRUE(step_until_stepper(10, 400));
  step(30);
  shot("e_travel");
  std::printf("travel at %ld hero %f %f\n", now(), hero().x, hero().y);
  bool ok = bot_travel_to_the_hub(8000);
  // The bot may have left rm_intro by now, and stepper() needs the director in the room, so
  // outside it the line prints 0 for the hero's place and -99 for the step.
  std::printf("end at %ld room %s hero %f %f stepper %f\n", now(), world().room_name().c_str(),
              world().room_name() == "rm_intro" ? hero().x : 0.0, world().room_name() == "rm_intro" ? hero().y : 0.0,
              world().room_name() == "rm_intro" ? stepper() : -99.0);
  if (world().room_name() == "rm_intro") for (auto* p : world().all<game::obj_introhp>()) std::printf("    pickup %.0f %.0f vis %d alpha %f\n", p->x, p->y, p->visible, p->image_alpha);
  EXPECT_TRUE(ok);
}
}  // namespace
