#pragma once
// The fight of rm_4: white spawner squares (obj_4_spawner) release a dasher (obj_4enem) once a
// second while fewer than 30 live; a dasher grows in and leaps diagonally at the hero every one
// to two seconds. Both hurt the hero and die to live balls; the last spawner's death wins the
// room and takes every dasher with it.
//
// The two chargers of the same family (object60, object58) lunge at the hero and do not hurt
// him. No room places them: the gate their death was to place would stand above the room.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;

class obj_4_spawner : public Enemy {
 public:
  enum Alarm { kSpawn = 0, kKill = 1 };
  static constexpr double kSpawnSteps = 60;
  static constexpr int kMaxDashers = 30;
  static constexpr double kSidePx = 256;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 20, HitSound::kDirect}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_draw() override;
  void on_destroy() override;

 protected:
  void on_enemy_alarm(int n) override;
};

class obj_4enem : public Enemy {
 public:
  enum Alarm { kKill = 0, kDash = 1 };
  static constexpr double kFirstDashSteps = 80;
  static constexpr double kRadiusPx = 18;
  // Per-axis direction of a push toward the hero's side, and the push per unit of it.
  static constexpr double kSide = 1000, kBirthPush = 150, kDashPushDesktop = 150, kDashPushPhone = 110;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 20, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  double xs = 0, ys = 0;  // the next push's direction: +-1000 per axis toward the hero, 0 when level

 protected:
  void on_enemy_alarm(int n) override;
  void aim_at_hero();
};

// The chargers: they face the hero and lunge at him; touching him cuts a lunge short.
class Charger : public Enemy {
 public:
  enum Alarm { kKill = 0, kLunge = 1 };
  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 20, HitSound::kDirect}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;
  void hero_touch(PLAYER& hero);

  double gotime = 1;

 protected:
  void face_hero();
};

// Lunges once when its alarm rings, every one to two seconds of game time.
class object60 : public Charger {
 public:
  void on_step() override;

 protected:
  void on_enemy_alarm(int n) override;
};

// Pushes for four steps every 60.
class object58 : public Charger {
 public:
  void on_step() override;

 protected:
  void on_enemy_alarm(int n) override;
};

}  // namespace game
