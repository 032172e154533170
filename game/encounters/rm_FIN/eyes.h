#pragma once
// The final boss's weak points: two clusters of five eyes, each cluster jostling around an
// invisible anchor that rides beside the head. Any ball that touches an eye sends the whole
// swarm home harmless, so one throw kills at most one eye; a kill makes the head flee and rage.
// The destruction of the last eye is boss_defeat, the final room's form of room_win. The health
// bar (obj_9hp) shows the eyes left at the bottom of the screen.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

// An anchor of one side: sits 200 pixels beside the head, shifted a twentieth of the hero's
// offset from the head's starting x, so the eyes look toward the hero.
class eye_anchor : public engine::Instance {
 public:
  static constexpr int kEyes = 5;
  static constexpr double kBesideHeadPx = 200;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override {}

 protected:
  virtual double side() const = 0;  // -1 left, +1 right
  virtual void make_eye(double x, double y) = 0;
  engine::Vec2 target() const;
};

class obj_9eyesleft : public eye_anchor {
 protected:
  double side() const override { return -1; }
  void make_eye(double x, double y) override;
};
class obj_9eyesright : public eye_anchor {
 protected:
  double side() const override { return 1; }
  void make_eye(double x, double y) override;
};

// One eye. Its kill timer is 20 steps; its blend is the head's eyecol while alive.
class boss_eye : public Enemy {
 public:
  enum Alarm { kKill = 0 };
  static constexpr double kKillSteps = 20;

  HitRule hit_rule() const override { return {BallReaction::kSentHome, kKill, kKillSteps, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void on_draw() override;
  // Any ball of the swarm: a live one kills the eye (once) and the head reacts; live or not,
  // the whole swarm is recalled.
  void ball_touch(obj_ball& ball);

 protected:
  virtual double tilt() const = 0;  // the eye's fixed rotation, degrees clockwise
  virtual engine::Instance* anchor() const = 0;
};

class obj_9eyesleft2 : public boss_eye {
 protected:
  double tilt() const override { return -30; }
  engine::Instance* anchor() const override;
};
class obj_9eyesright2 : public boss_eye {
 protected:
  double tilt() const override { return 30; }
  engine::Instance* anchor() const override;
};

// The end of the fight, run by the destruction of the last eye: the head is beaten (it places
// the gate itself once shrunk away), legs and cores go, the fire fades, the music gives way to
// the win jingle and the normal look returns.
void boss_defeat(engine::World& w);

// The boss's health bar, in the screen overlay: a segment per living eye.
class obj_9hp : public engine::Instance {
 public:
  static constexpr double kBackdropFrame = 11;

  void on_create() override;
  void on_draw() override {}
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  double hp_bar = 10;  // the frame shown: the living eyes, 10..0
};

}  // namespace game
