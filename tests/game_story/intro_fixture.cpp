/*
 * Enters rm_intro and carries the shared helpers of the intro tests, among them a shortcut that
 * puts the director, hero and balls where the travel lesson expects them.
 */
#include "tests/game_story/intro_fixture.h"

#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "game/story/intro_props.h"

namespace intro_test {

void IntroTest::enter_intro(const testing_support::BootOptions& o) { enter("rm_intro", 1, o); }

game::obj_intro& IntroTest::director() {
  game::obj_intro* d = world().first<game::obj_intro>();
  EXPECT_NE(d, nullptr);
  return *d;
}

bool IntroTest::step_until(const std::function<bool()>& done, long max_steps) {
  return player_.until(done, max_steps);
}

engine::Vec2 IntroTest::to_display(double x, double y) {
  const engine::ViewTransform v = world().view().transform();
  return {v.to_display_x(x), v.to_display_y(y)};
}

void IntroTest::skip_to_travel() {
  step(1);  // the director's first step
  game::obj_intro& d = director();
  world().each<game::obj_introwall_first>([](game::obj_introwall_first& f) { f.destroy(); });
  d.playerfd = 1;
  hero().image_alpha = 1;
  game::G().dispmode = 1;  // as the first tap left it
  d.alarm[game::obj_intro::kFirstPrompt] = engine::kAlarmOff;
  d.stepper = game::intro_step::kControls;
  put_hero(6656, 6456);
  // The gift, as step 4 would have brought it.
  for (int i = 0; i < 30; ++i) world().create<game::obj_ball>(6656 - 60 + 4 * i, 6400);
  step(1);
  // Set only after the director has acted on kControls in the step above; a count of 1 replaces
  // the usual wait, and the two steps below run the set-up.
  d.alarm[game::obj_intro::kTravelSetUp] = 1;
  step(2);
}

}  // namespace intro_test
