#pragma once
// The fight of rm_5: two hearts that hover at the hero's height and shoot at him. The first heart
// (obj_rm_5) fires red shots that fly left while trap walls bar the way; its death opens the
// traps, drops the standing crates and sinks the sinking walls. The second heart (obj_rm_5_2),
// ringed by 11 springing guards, fires tinted shots; its death wins the room. A destructible
// wall struck by a live ball calls the whole swarm home shortly after.
//
// The first heart's shot (obj_5enem) and the trap walls serve other rooms too.
#include <optional>

#include "engine/core/instance.h"
#include "game/core/walls.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;

// ---- the hearts -----------------------------------------------------------------------------------

class Heart : public Enemy {
 public:
  enum Alarm { kFire = 0, kKill = 1 };
  static constexpr double kRadiusPx = 22;
  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 20, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
};

class obj_rm_5 : public Heart {
 public:
  void on_create() override;
  void on_draw() override;
  void on_destroy() override;

 protected:
  void on_enemy_alarm(int n) override;
};

class obj_rm_5_2 : public Heart {
 public:
  static constexpr int kGuards = 11;
  void on_create() override;
  void on_destroy() override;

 protected:
  void on_enemy_alarm(int n) override;
};

// A guard of the second heart: it springs about the heart and spends the balls that strike it.
class obj_rm_5_3 : public Enemy {
 public:
  enum Alarm { kKill = 1 };
  static constexpr double kRadiusPx = 12;
  HitRule hit_rule() const override { return {BallReaction::kSpent, kKill, 20, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
};

// ---- the shots ------------------------------------------------------------------------------------

class HeartShot : public Enemy {
 public:
  enum Alarm { kKill = 0, kFadeOut = 2 };
  static constexpr double kRadiusPx = 8;
  static constexpr double kFadePerStep = 0.06;
  std::optional<engine::BodyDef> body_def() const override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;
  // Touching the hero: it fades.
  void hero_touch(PLAYER& hero);

  double fd = 0;  // 1 = fading out

 protected:
  void on_enemy_alarm(int n) override;
  void aim_at_hero();
  virtual void steer() = 0;  // the rule that starts the fade, and the look, each step
};

// The first heart's shot: it flies left at the hero's height; slower than 200 px/s leftward, it fades.
class obj_5enem : public HeartShot {
 public:
  static constexpr double kFadeSteps = 2400;
  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 10, HitSound::kLatched}; }
  void on_create() override;

 protected:
  void steer() override;
};

// The second heart's shot: aimed at the hero; while the first heart lives it fades unless it
// flies right at 200 px/s or more.
class obj_5enem_2 : public HeartShot {
 public:
  static constexpr double kFadeSteps = 1200;
  static constexpr double kMinVx = -2000, kMaxVx = 2400;
  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 20, HitSound::kLatched}; }
  void on_create() override;

 protected:
  void steer() override;
};

// ---- destructible walls ---------------------------------------------------------------------------

// A wall the balls can break: a live ball strikes it, it flickers for 20 steps and breaks, and 10
// steps after the strike the whole swarm turns home, harmless. Its box is its scale in 32-pixel
// units, as an obj_wall's.
class DestructibleWall : public obj_parent_phys {
 public:
  enum Alarm { kKill = 0, kRecall = 1 };
  static constexpr double kKillSteps = 20, kRecallSteps = 10;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;
  void ball_hit(class obj_ball& ball);

  double dying = 0;

 protected:
  engine::FixtureDef box(double density) const;
};

// Standing until the first heart dies; then it gives way to a falling wall in its place.
class obj_rm_5_wall : public DestructibleWall {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_step() override;
};

// Falls hard (a downward push every step besides gravity) and lands on the walls below.
class obj_rm_5_wall_3 : public DestructibleWall {
 public:
  static constexpr double kDensity = 5, kPushDown = 1400;
  std::optional<engine::BodyDef> body_def() const override;
  void on_step() override;
  // Takes the size of the wall it replaces.
  void resize(double xscale, double yscale);
};

// Holds still until the first heart dies; then sinks through the floor and out of the room.
class obj_rm_5_wall_2 : public DestructibleWall {
 public:
  static constexpr double kDensity = 1000, kPushDown = 100000;
  std::optional<engine::BodyDef> body_def() const override;
  void on_step() override;
};

// ---- trap walls -----------------------------------------------------------------------------------

// A glowing trap wall that hurts the hero (who also lands on it); a live ball or the hero's touch
// lights it up and makes a few puffs. Its opacity is room data ("alpha").
class obj_rm_5_walltrap_2 : public obj_parent_phys {
 public:
  static constexpr double kDimAlpha = 0.5, kFadePerStep = 0.05;
  static constexpr int kPuffs = 4, kMaxPuffs = 20;
  std::optional<engine::BodyDef> body_def() const override;
  bool apply_room_setting(const std::string& name, const nlohmann::json& value) override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void ball_touch(class obj_ball& ball);
  void hero_touch(PLAYER& hero);
};

// The trap walls' look without contacts; it stays when the traps open.
class obj_rm_5_walltrap_box : public engine::Instance {
 public:
  bool apply_room_setting(const std::string& name, const nlohmann::json& value) override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
};

// A plain barrier that opens with the trap walls.
class obj_rm_5_walltrap_safe : public obj_parent_phys {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
};

// The first heart's death (and the rm_2_4 gunner's): every trap wall of the room opens.
void open_trap_walls(engine::World& w);

}  // namespace game
