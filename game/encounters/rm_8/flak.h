#pragma once
// The flak of rm_8, also thrown by the arena's bombs: the sniper's mine, obj_8cannonball, lobbed at
// the hero, sticks to the first wall it meets and bursts into shards a while later, sooner when
// the hero comes near; the shard, obj_cannonflac, flies at the hero with a lift and, after its
// first 10 steps, sticks to a wall and fades. Both hurt the hero and die on his touch or to a
// live ball.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;
class obj_wall;

class obj_8cannonball : public Enemy {
 public:
  enum Alarm {
    kBurst = 1,  // three shards, then fade out
    kKill = 9,
  };
  static constexpr double kLobX = 12, kLobUp = 20000;  // newton-seconds (per pixel), x rs / 60
  static constexpr double kWeight = 500;               // newton-seconds a step
  static constexpr double kSpeedLimit = 1200;          // px/s
  // go counts the steps since it stuck; at kBurstAt the burst is armed kBurstDelay steps ahead.
  static constexpr double kBurstAt = 160, kBurstDelay = 20, kHotAt = 175;
  static constexpr double kNearHeroPx = 200;
  static constexpr int kShards = 3;
  static constexpr double kFadePerStep = 0.1;
  static constexpr double kRadiusPx = 12;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 10, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;
  void wall_hit(obj_wall& wall);
  void hero_touch(PLAYER& hero);

  double fade = 0;
  double rr = 0;  // the rotation it stuck with
  double go = 0;  // 0 flying; from 1, the steps since it stuck

 protected:
  void on_enemy_alarm(int n) override;
};

class obj_cannonflac : public Enemy {
 public:
  enum Alarm {
    kMayStick = 0,  // go = 0: from now on it sticks to walls
    kFadeOut = 1,   // fade = 1, some steps after it stuck
    kKill = 9,
  };
  static constexpr double kMayStickSteps = 10, kFadeAfterSteps = 20;
  static constexpr double kWeight = 40;         // newton-seconds a step
  static constexpr double kSpeedLimit = 1200;   // px/s
  static constexpr double kThrowX = 8, kThrowY = 3, kThrowRandom = 2, kLift = 1200;
  static constexpr double kFadePerStep = 0.05;
  static constexpr int kPuffs = 5;
  static constexpr double kRadiusPx = 6;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 10, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;
  void wall_hit(obj_wall& wall);
  void hero_touch(PLAYER& hero);

  double fade = 0;
  double go = -1;  // -1 may not stick yet, 0 may stick, 1 stuck
  double rr = 0;

 protected:
  void on_enemy_alarm(int n) override;
};

// The throw factor of launch impulses that hold their pace in slow motion: rs / 600 + 0.9.
inline double launch_factor(double room_speed) { return room_speed / 600 + 0.9; }

}  // namespace game
