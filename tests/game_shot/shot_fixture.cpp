/*
 * Turns room points into raw display pixels and queues pointer and pad events at the current step.
 * press_at() and release_at() read the view, queue one event and run the step that takes it.
 * pad_button() and pad_axis() only queue, so several can share one step, which the test has to run
 * itself.
 */
#include "tests/game_shot/shot_fixture.h"

#include "engine/audio/audio.h"

namespace shot_tests {

void ShotTest::settled(int difficulty, const testing_support::BootOptions& o) {
  enter("rm_playground", difficulty, o);
  step(kSettleSteps);
  // A failed check ends only this helper; the calling test runs on.
  ASSERT_FALSE(swarm().empty());
}

std::pair<double, double> ShotTest::raw(double rx, double ry) {
  const engine::ViewTransform v = world().view().transform();
  return {v.to_display_x(rx), v.to_display_y(ry)};
}

void ShotTest::press_at(double rx, double ry, int dev) {
  const auto [x, y] = raw(rx, ry);
  input().press(now(), dev, x, y);
  step();
}

void ShotTest::release_at(double rx, double ry, int dev) {
  const auto [x, y] = raw(rx, ry);
  input().release(now(), dev, x, y);
  step();
}

void ShotTest::press_on_hero(double dx, double dy, int dev) { press_at(hero().x + dx, hero().y + dy, dev); }

void ShotTest::pad_on() {
  engine::InputEvent e{engine::InputEvent::PadConnected};
  e.device = 0;
  input().add(now(), e);
  step();
  // The event makes the pad present; the game listens to it only with this global set as well.
  game::G().gamepadenable = 1;
}

void ShotTest::pad_button(int button, bool down) {
  engine::InputEvent e{down ? engine::InputEvent::PadButtonDown : engine::InputEvent::PadButtonUp};
  e.device = 0;
  e.code = button;
  input().add(now(), e);
}

void ShotTest::pad_axis(int axis, double value) {
  engine::InputEvent e{engine::InputEvent::PadAxis};
  e.device = 0;
  e.code = axis;
  e.value = value;
  input().add(now(), e);
}

std::vector<game::obj_ball*> ShotTest::balls_in_reach() {
  std::vector<game::obj_ball*> out;
  for (game::obj_ball* b : swarm())
    if (hero().body()->touches_circle(b->body()->x(), b->body()->y(), game::obj_ball::kThrowReachPx))
      out.push_back(b);
  return out;
}

}  // namespace shot_tests
