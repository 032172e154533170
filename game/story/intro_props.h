#pragma once
// The props of the story intro that the director makes or that stand in rm_intro and move it on:
// the floors the hero rests on, the two tap prompts, the spirits, the hand pointer and the
// movement hint of the lessons, the health pick-ups and the two barriers, and two looks of the
// room (the star field and the slow-motion vignette). The legged foe is in intro_foe.h, the
// control chooser and the teleport pair in intro_chooser.h.
#include <optional>

#include "engine/core/instance.h"
#include "game/core/walls.h"

namespace game {

class PLAYER;

// ---- floors ---------------------------------------------------------------------------------------

// The floor the hidden hero waits on during the opening: it fades in slowly, shows fully at the
// first tap and is removed at the second, when the hero falls. The hero does not land on it (no
// thud): it only holds him still.
class obj_introwall_first : public obj_parent_phys {
 public:
  static constexpr double kStartAlpha = -0.8, kFadeInPerStep = 0.001;
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void hero_touch(PLAYER& hero);
};

// The intro floor: the hero lands on it after the fall (step 1) and rests there, unable to roll,
// until the travel lesson bursts it into particles.
class obj_introwall : public obj_wall {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  void hero_touch(PLAYER& hero);
  // The burst of the travel set-up; the real floor fades in.
  void burst();

  double drawmything = 0;  // 1 = fading in
};

// The real floor, which fades in once the intro floor is gone or the hero touches it.
class obj_introwall2 : public obj_wall {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  void hero_touch(PLAYER& hero);

  double go = 0;  // 1 = fading in
};

// A block beside the landing that leaves upward 600 steps after the hero's landing.
class obj_introwall3 : public obj_wall {
 public:
  enum Alarm { kLeave = 0 };
  static constexpr double kLeaveSteps = 600, kLeaveUpPx = 17000;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double go = 0;  // 0 idle, 1 the hero landed (the countdown is held), 2 counting down
};

// ---- the two prompts ------------------------------------------------------------------------------

// What a prompt's tap is: a release of device 0's left button, or a press of the pad's right
// trigger, with the pointer on the prompt's shape.
class intro_prompt : public engine::Instance {
 public:
  void on_draw() override;
  engine::Rect bbox() const override;

 protected:
  // The tap area around the origin: the word above, the play button below.
  virtual engine::Rect shape() const { return {x, y, x, y}; }
  bool pointer_on() const;
  bool tapped() const;
  // Draws `word` at (x, y + word_dy) and the play button at (x, y + button_dy) in the
  // background colour at alpha fd.
  void draw_prompt(const char* word, double word_dy, double word_scale, double button_dy) const;

  double pointer_x_at_tap = 0, pointer_y_at_tap = 0;

 public:
  double fd = 0;  // alpha
};

// "but!" then "oh!": made by the director 800 steps into the intro, 96 px below the hero.
class obj_intro_ready_first : public intro_prompt {
 public:
  enum Alarm {
    kAct = 0,        // the tap's action, one step after the tap
    kAcceptAgain = 2,  // readyclick = 1
  };
  static constexpr double kFadePerStep = 0.02, kTapAlpha = 0.2;
  static constexpr double kAcceptAgainSteps = 240;
  static constexpr double kHiddenAfterTap = -10;
  static constexpr double kButRiseMax = 280;

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double step = 1;        // which tap comes next
  double butrise = 0;     // rise of the word "but", px
  double readyclick = 1;  // 1 = taps accepted
  double pending = 0;     // 1 between a tap and its action

 protected:
  engine::Rect shape() const override;

 private:
  void first_tap();
  void second_tap();
};

// "huh?": made 180 steps after the landing, 96 px below the hero; its tap calls the spirit.
class obj_intro_ready : public intro_prompt {
 public:
  enum Alarm { kAct = 0 };
  static constexpr double kFadePerStep = 0.04;

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double pending = 0;

 protected:
  engine::Rect shape() const override;
};

// ---- spirits --------------------------------------------------------------------------------------

// One of four streaks that converge on the hidden hero from the four sides, 40 steps apart.
class obj_spiritmaker : public engine::Instance {
 public:
  enum Alarm { kFade = 0 };
  static constexpr double kFadeSteps = 120, kFadePerStep = 0.015;
  static constexpr int kMakers = 4;

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double which = 1;  // 1 right, 2 down, 3 left, 4 up: its place in the order of creation
  double fd = 0;     // 1 = fading out
};

// The spirit of step 3: it grows as it falls from above the hero; passing below him it gives
// him the gift (step 4).
class obj_spirit : public engine::Instance {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
};

// ---- lesson pointers ------------------------------------------------------------------------------

// The hand that shows where to aim: it waits at the hero until an aim has been held for 20 steps,
// glides to the practice target, fades there and starts again.
class obj_tuthand : public engine::Instance {
 public:
  static constexpr double kWaitSteps = 20;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double gotime = kWaitSteps;
};

// The movement hint of the travel lesson: the keys (or the phone's scheme) floating near the
// landing, leaning a fifth of the way toward the hero.
class obj_handover2 : public engine::Instance {
 public:
  static constexpr double kAnchorX = 6656, kAnchorY = 6294;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double go = 0;
};

// ---- pick-ups and barriers ------------------------------------------------------------------------

// A yellow health pick-up of the travel lesson; the last one opens the first barrier.
class obj_introhp : public engine::Instance {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  void hero_touch(PLAYER& hero);

  double pulse = 1;
};

// A barrier across the way: hidden until step 8, then a glowing wall. Its removal flashes and
// moves the intro on.
class intro_barrier : public obj_parent_phys {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void on_destroy() override;

 protected:
  virtual double step_when_opened() const { return -1; }
};

// Opened by the last pick-up (step 12).
class obj_introblockwall1 : public intro_barrier {
 protected:
  double step_when_opened() const override;
};

// Opened by the foe's last leg (step 13).
class obj_introblockwall2 : public intro_barrier {
 protected:
  double step_when_opened() const override;
};

// ---- looks ----------------------------------------------------------------------------------------

// A star field seen with depth: it trails the hero by its depth factor.
class obj_star : public engine::Instance {
 public:
  static constexpr int kStars = 10000;
  static constexpr double kSpreadPx = 10000;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double d = 1;  // depth factor, 0.25..1
};

// A vignette laid over the view that deepens in slow motion.
class obj_intro_vig : public engine::Instance {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
};

}  // namespace game
