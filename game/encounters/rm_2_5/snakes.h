#pragma once
// The fight of rm_2_5: three snakes. Each head, obj_snake_head, hunts the hero with pushes of
// random strength and sudden boosts, dragging three tails of 30 jointed segments, obj_snake_tail.
// A live ball on a segment cuts its tail there (the cut-off part turns dark red and drifts loose,
// no longer strikeable); a live ball on the head cuts all three tails at their roots. Once every
// root is gone the head glows red, then flickers, and the next live ball kills it. The room
// controller obj_252ctrl, placed by the room data, makes the snakes and wins the room when no head
// is left. obj_snake_tail_detached is a loose piece that follows a head and now and then lunges;
// no room of the game places one.
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;
class obj_ball;
class obj_wall;

class obj_snake_head : public Enemy {
 public:
  enum Alarm {
    kBuildTails = 0,   // the three tails, one step after creation
    kEndAnticlip = 1,  // the boost sound may play again
    kKill = 2,
    kBoost = 3,        // a boost, ordered kBoostLeadSteps ahead
  };
  static constexpr int kTails = 3;
  static constexpr int kLegLength = 30;          // segments per tail
  static constexpr double kSegmentGapPx = 22;    // between joined segments along a tail
  static constexpr double kStartDelay = 100;     // steps before a head moves, unless told
  static constexpr double kHuntSpd = 1500;       // the strongest hunting push, newton-seconds
  static constexpr double kBoostSpd = 20000;     // one boost's increment
  static constexpr double kBoostMax = 3 * kBoostSpd;
  static constexpr double kBoostDecay = 1000;    // a step, while above 0
  static constexpr double kThrustPerBoost = 20;  // newton-seconds along the thrust axis per unit
  static constexpr double kBoostRangePx = 500;   // boosts are ordered only this near the hero
  static constexpr double kBoostLeadSteps = 20;
  static constexpr double kBoostChanceBase = 0.97, kBoostChancePerRs = 0.001;  // p + q x rs / 60
  static constexpr double kTurnPerDeg = 3200, kTurnMax = 3200;  // angular impulse
  static constexpr double kVulnPerStep = 0.06;  // x 60 / rs: 18 steps at normal speed
  static constexpr double kAnticlipSteps = 2;
  static constexpr double kRadiusPx = 16;

  HitRule hit_rule() const override { return {BallReaction::kSentHome, kKill, 10, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  // Leaving the room (a restart, the exit, Escape) frees the emitters as a destroy does.
  void on_room_end() override { free_emitters(); }
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  // A ball on the head: once vulnerable it strikes the head; before that a live ball cuts every
  // tail still rooted at the head.
  void ball_touch(obj_ball& ball);

  // Whether all three tails are cut at the root.
  bool tails_cut_at_root() const;
  // Whether the head can be killed now.
  bool vulnerable() const { return engine::approx_eq(vuln, 1); }

  double delay = kStartDelay;
  double player_id = 1;
  double ai_on = 1;
  // Nobody steers these snakes: no keys.
  double up_key = -1, left_key = -1, down_key = -1, right_key = -1, boost_key = -1;
  double spd = kHuntSpd;
  double boost = 0;
  double boost_spd = kBoostSpd;
  double anticlip = 0;
  // Per tail (1..3; 4 is kept for a fourth that no snake here has), the lowest segment number
  // destroyed so far; kLegLength while whole.
  std::array<double, 5> hp{kLegLength, kLegLength, kLegLength, kLegLength, kLegLength};
  double leg_length = kLegLength;
  double vuln = 0;
  engine::EmitterId sfx = 0;   // the engine hum, looping
  engine::EmitterId sfx2 = 0;  // the boost sound

 protected:
  void on_enemy_alarm(int n) override;

 private:
  void build_tails();
  void free_emitters();
  void movement_step();
  // Steering by keys or a touch stick: a head without keys keeps its motion.
  void move_with_controls();
  void hunt();
  void thrust_and_turn();
  void speed_effects();
  void order_boost();
  void apply_boost();
};

class obj_snake_tail : public Enemy {
 public:
  enum Alarm { kKill = 0 };
  static constexpr double kBornFull = 1.1;           // the grow-in ends here (66 / 60)
  static constexpr double kGrowInSpinDegPerS = 100;  // +- while growing in
  static constexpr double kAlignGain = 10000, kAlignMaxDegPerS = 1000;
  static constexpr double kWallPush = 10;            // x (contact - position), away from the wall
  static constexpr double kWidthBase = 0.25, kWidthPerNumb = 0.05;  // drawn width, x 8 px
  static constexpr double kRootJointLimitDeg = 45, kJointLimitDeg = 65;

  HitRule hit_rule() const override { return {BallReaction::kSentHome, kKill, 10, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  void wall_push(obj_wall& wall);
  // Gives the body the box of its place along the tail (once numb is set).
  void fit_shape();
  // Its entry in the head's hp.
  size_t leg_index() const { return static_cast<size_t>(std::clamp(which_leg, 1.0, 4.0)); }

  // The drawn width factor of segment `numb` when grown.
  static double width_of(double numb) { return kWidthBase + numb * kWidthPerNumb; }

  int head_id = 0;  // instance id of its head
  double which_leg = 1;
  double numb = 1;
  double iambegin = 0;
  int target = 0;  // instance id of what it aligns with (the head, or the segment before it)
  double timer = 0;
  double born = 0;
};

class obj_snake_tail_detached : public Enemy {
 public:
  enum Alarm { kKill = 0 };
  static constexpr double kLungeChanceBase = 0.9998, kLungeChancePerRs = 0.00004;
  static constexpr double kFollow = 0.5, kLunge = 5000;  // impulse per pixel
  static constexpr double kLungePushAbove = 0.7, kGoPerStep = 0.1;
  static constexpr double kRedHueMax = 10;

  HitRule hit_rule() const override { return {BallReaction::kSentHome, kKill, 10, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double timer = 0;
  double go = 0;  // 1 at a lunge's start, falls by 0.1 a step
};

class obj_252ctrl : public engine::Instance {
 public:
  enum Alarm { kMakeSnakes = 0 };
  static constexpr int kBloodPerPiece = 2;

  // Where the three heads start, from the controller, and their delays.
  struct HeadStart {
    double dx, dy, delay;
  };
  static constexpr std::array<HeadStart, 3> kHeads{{{0, -400, 100}, {1400, 600, 40}, {-1200, -600, 130}}};

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
};

}  // namespace game
