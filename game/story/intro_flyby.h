#pragma once
// The boss's fly-by at the opening of the story intro: a lighter copy of the final boss's head
// (obj_enem9head_intro) crosses the screen from far left while the hidden hero waits, with its two
// clusters of glowing eyes and the flames it spits (obj_9firefire2_intro), which freeze where they
// hit a wall and fade there. A second, smaller head (obj_enem9head_intro2) may fly with it where
// the room data places one. Nothing of the fly-by can be struck or hurts: no ball exists yet, and
// none of them meets the hero. Every one of them removes itself in the step in which the first
// prompt ("but!") appears, 800 steps into the intro.
#include <optional>

#include "engine/core/instance.h"
#include "engine/gfx/color.h"

namespace game {

class obj_wall;
class obj_enem9;

// The shut mouth's eye colour, and the head's own colour.
inline constexpr engine::Color col_flyby_eye_rest = engine::make_color_rgb(55, 10, 0);
inline constexpr engine::Color col_flyby_head = engine::make_color_rgb(80, 0, 0);

// Whether the intro's first prompt exists: the fly-by ends in that step.
bool flyby_over(const engine::World& w);

// What both fly-by heads share: the boss head's skull and jaw, a jaw that opens by 10 px a step
// (while open the eyes flash red), a bob about where the head started, and each step a push to the
// right while the spin is damped toward upright.
class flyby_head : public engine::Instance {
 public:
  enum Alarm {
    kMouthCycle = 1,  // the jaw opens (the main head tries again later while a fire cloud stands)
  };
  static constexpr double kMouthRetryBase = 120, kMouthRetryRandom = 120;
  static constexpr double kMouthFullPx = 360, kMouthAttackPx = 180, kJawStepPx = 10;
  static constexpr double kBobPx = 100;
  static constexpr double kAlpha = 0.5;
  static constexpr double kJawBelowPx = 20;

  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  double mouthopen = 0;     // 1 while the jaw opens
  double mouthopenamt = 0;  // jaw opening, 0..360 px
  double flap = 1;          // bob: 1 rising, -1 sinking
  double xx = 0, yy = 0;    // where it started
  engine::Color eyecol = col_flyby_eye_rest;

 protected:
  // How a head flies: its bob's gain (px/s a step) and whether the bob turns back up at its
  // lowest, its push (newton-seconds to the right a step) and its spin damping's divisor.
  struct Flight {
    double bob_gain;
    bool bob_turns_back;
    double push_per_step;
    double upright_divisor;
  };
  virtual Flight flight() const = 0;
  // The jaw's step: opening, spitting and closing.
  virtual void jaw() = 0;

  // The set-up both heads share; the first opening comes `first_opening_steps` from now.
  void start(double first_opening_steps);

 private:
  void bob(const Flight& f);
};

class obj_enem9head_intro : public flyby_head {
 public:
  static constexpr double kMouthFirstSteps = 120, kMouthShutSteps = 180;
  static constexpr double kFlamesPerOpening = 18;
  static constexpr double kReleaseBelowPx = 150;
  static constexpr double kBobGain = 1;          // px/s a step; its bob never turns back up
  static constexpr double kPushPerStep = 6400;   // newton-seconds to the right, every step
  static constexpr double kUprightDivisor = 8;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_destroy() override;
  void on_alarm(int n) override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double shotthisopen = 0;  // 18 once this opening has spat its first flame

 protected:
  Flight flight() const override { return {kBobGain, false, kPushPerStep, kUprightDivisor}; }
  void jaw() override;
};

// The eye anchors: each trails the head on a stiff spring, 260 px to its side, and makes five eyes
// around itself at its creation.
class flyby_anchor : public engine::Instance {
 public:
  static constexpr int kEyes = 5;
  static constexpr double kStartBesidePx = 200, kSpotBesidePx = 260;
  static constexpr double kSpring = 10;  // px/s a step per pixel off the spot
  static constexpr double kEyeSpreadPx = 50;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override {}

  virtual double side() const = 0;  // -1 left, +1 right

 protected:
  virtual void make_eye(double x, double y) = 0;
};

class obj_9eyesleftINTRO : public flyby_anchor {
 public:
  double side() const override { return -1; }

 protected:
  void make_eye(double x, double y) override;
};
class obj_9eyesrightINTRO : public flyby_anchor {
 public:
  double side() const override { return 1; }

 protected:
  void make_eye(double x, double y) override;
};

// One eye: pulled to its anchor and jostled at random, drawn glowing in the head's eye colour.
class flyby_eye : public engine::Instance {
 public:
  static constexpr double kJitter = 60;
  static constexpr double kScale = 1.25;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double dying = 0;

 protected:
  virtual double tilt() const = 0;  // fixed rotation, degrees clockwise
  virtual const engine::Instance* anchor() const = 0;
};

class obj_9eyesleftINTRO2 : public flyby_eye {
 protected:
  double tilt() const override { return -30; }
  const engine::Instance* anchor() const override;
};
class obj_9eyesrightINTRO2 : public flyby_eye {
 protected:
  double tilt() const override { return 30; }
  const engine::Instance* anchor() const override;
};

// A flame of the fly-by: flung in a random direction, it wobbles until it meets a wall, freezes
// there for 60 steps and then fades out in about 60 more.
class obj_9firefire2_intro : public engine::Instance {
 public:
  enum Alarm {
    kUnstick = 1,  // 60 steps after it stuck: it starts to fade where it is
  };
  static constexpr double kFree = 0, kStuck = 1, kFading = 2;
  static constexpr double kStuckSteps = 60;
  static constexpr double kGrowPerStep = 0.05;  // of scl
  static constexpr double kFadePerStep = 0.01;
  static constexpr double kAlpha = 0.6;
  static constexpr double kLaunch = 50000, kLaunchAcross = 500;
  static constexpr double kJitter = 1000;
  static constexpr double kBodyPushUp = 1000;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  void wall_hit(obj_wall& wall);
  void body_push(obj_enem9& body);

  double stuck = kFree;
  double scl = 1;  // full scale
};

// The smaller second head: its own six eyes drawn in place, a faster bob that turns at both ends.
class obj_enem9head_intro2 : public flyby_head {
 public:
  static constexpr double kScale = 0.7;
  static constexpr double kMouthFirstSteps = 240;
  static constexpr double kSoundAtPx = 50, kRearmAtPx = 10;
  static constexpr double kBobGain = 8;
  static constexpr double kPushPerStep = 5600;
  static constexpr double kUprightDivisor = 4;
  static constexpr double kEyeAlpha = 0.6;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_draw() override;

  // Where its flames leave: 150 px below the main fly-by head's centre, or, with no main head in
  // the room, the same distance (at its own scale) below its own.
  engine::Vec2 release_point() const;

 protected:
  Flight flight() const override { return {kBobGain, true, kPushPerStep, kUprightDivisor}; }
  void jaw() override;
};

}  // namespace game
