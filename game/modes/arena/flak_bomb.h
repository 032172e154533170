#pragma once
// The flak bomb: a marker, obj_arena_3_0, shows for a second where a bomb will appear, then
// leaves a hovering bomb, obj_arena_3_1, in its place. The bomb turns slowly, glows when it is
// about to fire and throws three volleys of flak shards (obj_cannonflac) at the hero, then
// vanishes. A live ball bursts it for a point in an arena run; the hero bursts it by touch,
// taking the hit and scoring nothing. The arena run drops them near the hero; any room may
// create them.
#include <optional>

#include "engine/core/instance.h"
#include "engine/gfx/color.h"
#include "game/encounters/arena_foes/flak_bomb.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;
class obj_ball;

// The marker: no fields of its own; it lives kBombDelaySteps steps.
class obj_arena_3_0 : public engine::Instance {
 public:
  enum Alarm { kMakeBomb = 0 };  // the bomb appears and the marker goes
  static constexpr double kBombDelaySteps = 60;

  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
};

class obj_arena_3_1 : public Enemy {
 public:
  enum Alarm {
    kKill = 0,    // the kill timer of a struck bomb
    kVolley = 1,  // the next volley of shards
  };
  static constexpr double kRadiusPx = 22;
  // The clock: from 1, up by 0.5 a step. The volleys are armed when it reaches kArmAt (318 steps
  // after the bomb appears) and the first fires kFirstVolleyDelay steps later (338 in all).
  static constexpr double kGoStart = 1, kGoPerStep = 0.5;
  static constexpr double kArmAt = 160, kHotAt = 175;
  static constexpr double kFirstVolleyDelay = 20;
  static constexpr int kVolleys = 3, kShardsPerVolley = 3;
  static constexpr double kStruckSteps = 10;

  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, kStruckSteps, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  // A live ball bursts the bomb and, in an arena run, scores a point.
  void ball_hit(obj_ball& ball);
  // The hero bursts it by touch (and takes the hit through its own contact): no point.
  void hero_touch(PLAYER& hero);

  double go = kGoStart;  // the clock
  double numb = 0;       // volleys fired

 protected:
  void on_enemy_alarm(int n) override;

 private:
  void fire_volley();
  long born_step_ = -1;  // the step in which it appeared
};

}  // namespace game
