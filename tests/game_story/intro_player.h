#pragma once
// A player of the story intro, as a bot: it sees the game and presses what a player would, through
// the real input path only (clicks at display pixels, keys). It taps the two prompts once they
// take taps, throws the swarm at the three targets, then rolls and jumps the travel lesson: up the
// walls, into the gate pair, through the pick-ups, throws at the foe's legs and rolls on to the
// light. The intro's tests and the road recorder both play with it.
#include <functional>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace intro_test {

class IntroPlayer {
 public:
  IntroPlayer(std::function<engine::World&()> world, std::function<engine::ScriptedInput&()> in,
              std::function<void()> frame)
      : world_(std::move(world)), in_(std::move(in)), frame_(std::move(frame)) {}

  // Steps until `done` holds or `max` frames have passed; whether it holds.
  bool until(const std::function<bool()>& done, long max);
  long now() { return world_().step_count(); }

  // A press and, a frame later, a release at a room point (through the view, whole pixels).
  void click_room(double x, double y);
  void click_display(double x, double y);

  // The opening's two taps on the first prompt; true once the hero falls.
  bool tap_through_opening();
  // The landing and the "huh?" prompt's tap; true at the spirit's step.
  bool land_and_tap_huh();
  // The gift and the three targets, each hit by a full throw; true at step 8.
  bool hit_the_three_targets();
  // The desktop's pause after the targets (or the phone's choice), to the travel lesson (step 10).
  bool wait_for_travel();
  // All of the above.
  bool play_to_travel();
  // The travel lesson to the hub; true once rm_hub has started.
  bool travel_to_the_hub(long max);

  // Waits (at most `max` frames) for the whole swarm to be home around the hero.
  void wait_for_swarm(long max);
  // A full throw at what `aim` returns (room coordinates), re-aimed every charging frame.
  void throw_at(const std::function<engine::Vec2()>& aim);

 private:
  void frames(long n) {
    for (long i = 0; i < n; ++i) frame_();
  }
  void key(int code, bool& state, bool want);
  double stepper();

  std::function<engine::World&()> world_;
  std::function<engine::ScriptedInput&()> in_;
  std::function<void()> frame_;
};

}  // namespace intro_test
