#pragma once
// What the final boss throws at the hero: the fire cloud that guards the start of the fight
// (obj_9fire, wrapped in 20 flames obj_9firefire; while it exists the jaw stays shut), the
// fireballs of the jaw (obj_9firefire2), and the leg cores (obj_9grav), each bringing 5 spinning
// legs (obj_9legs). Flames, fireballs and legs hurt the hero on touch and die to live balls;
// cores neither hurt nor take hits. A struck flame or fireball fades out instead of dying at
// once; the last leg takes every core with it.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class obj_wall;
class obj_enem9;
class PLAYER;

class obj_9fire : public Enemy {
 public:
  enum Alarm {
    kKill = 0,        // the kill timer, 45 steps after a strike
    kHeightCheck = 1, // is the cloud far above the head? (the front layer)
  };
  static constexpr int kFlames = 20;
  static constexpr double kKillSteps = 45;
  static constexpr double kFrontDepth = -350;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, kKillSteps, HitSound::kDirect}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  // A live ball: struck, and every flame starts fading; the ball flies on.
  void ball_hit(obj_ball& ball);
  // The cloud bursts on a wall: its flames scatter and fade, the cloud is gone.
  void wall_hit(obj_wall& wall);

  double pulse = 1;  // 1 brightening, -1 dimming
  double front = 0;  // 1 once moved to the front layer

 protected:
  void on_enemy_alarm(int n) override;
};

class obj_9firefire : public Enemy {
 public:
  static constexpr double kFullScale = 3;

  HitRule hit_rule() const override { return {BallReaction::kSentHome, kNoKillTimer, 0, HitSound::kDirect}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  // Touching the hero: every flame starts fading.
  void hero_touch(PLAYER& hero);
  // The body pushes flames up.
  void body_push(obj_enem9& body);

  double spready = 0;  // 1 once scattered (keeps dying at 1)
  double scl = 0;      // scale, growing to 3
};

class obj_9firefire2 : public Enemy {
 public:
  enum Alarm {
    kUnstick = 0,  // 60 steps after it stuck in a wall: stopped, then fading there
  };
  static constexpr double kStuckSteps = 60;
  // Stuck states.
  static constexpr double kFlying = 0, kStuck = 1, kFadingStuck = 2;

  HitRule hit_rule() const override { return {BallReaction::kSentHome, kNoKillTimer, 0, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  void hero_touch(PLAYER& hero);
  void wall_hit(obj_wall& wall);
  void body_push(obj_enem9& body);
  // A full-grown fireball strikes a leg it touches and fades.
  void leg_touch(class obj_9legs& leg);

  double spready = 0;
  double stuck = kFlying;
  double scl = 0;  // scale, growing to 1

 protected:
  void on_enemy_alarm(int n) override;
};

class obj_9grav : public engine::Instance {
 public:
  static constexpr int kLegs = 5;
  static constexpr double kLegSpreadPx = 100;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  double roared = 0;
  double speedfactor = 0.4;  // how hard it hunts: about 0.25 to 0.55
};

class obj_9legs : public Enemy {
 public:
  static constexpr double kKillSteps = 10;
  static constexpr double kSpringK = 8;

  HitRule hit_rule() const override { return {BallReaction::kSentHome, 0, kKillSteps, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;

  int varfoll = 0;  // id of the core it follows (the nearest at its creation)
};

// A flame or fireball starts fading (as a strike on it does): false if it was fading already.
bool start_fading(Enemy& fire);
// A random fiery red (red 55..255, green 0..50): the flames' flicker and the eyes of an opening jaw.
engine::Color random_fire_red(engine::Random& rng);
// The fire sound: snd_fireb on the hero's emitter, priority 0, unless it is sounding already.
void play_fire_sound(engine::World& w);

}  // namespace game
