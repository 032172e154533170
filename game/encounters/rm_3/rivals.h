#pragma once
// The fight of rm_3: two rivals that run and jump like the hero, a big one (obj_enemyou) and a
// small one (obj_enemyou_sm), each guarded by a cloud of enemy balls (obj_ballenem,
// obj_ballenem_sm). A live ball does not kill a rival: it turns it, for a short time, into a
// flickering twin (obj_enemyou_vuln, obj_enemyou_vuln_sm) while its cloud lights up and can be
// struck. The last ball of a cloud takes its rival with it; the second cloud emptied wins.
//
// Each pair is one class on its big member; the small member is its subclass and differs only
// by its Traits. The engine sees the two as unrelated types, so counting one never counts the
// other.
#include <optional>

#include "engine/core/instance.h"
#include "game/encounters/enemy.h"

namespace game {

class obj_ball;

// What tells the big pair from the small one.
struct RivalTraits {
  double rival_probe_px;   // ground probe radius of the rival
  double twin_probe_px;    // ground probe radius of the twin
  const char* jump_sound;
  const char* loop_sound;  // sounds, looped, while the rival is vulnerable
  double cloud_push;       // the enemy balls' random push per axis, -push .. +push
  int cloud_desktop, cloud_phone;  // cloud sizes made at the room's start
  double radius_px;        // body radius of rival and twin
  const char* sprite;
  const char* cloud_sprite;
};
const RivalTraits& big_rival_traits();
const RivalTraits& small_rival_traits();

// Rivals and twins run and jump by the same rules.
class RivalRunner : public engine::Instance {
 public:
  enum Alarm {
    kEndJumpPush = 1,  // jumpy = 0
    kBecomeTwin = 4,   // the struck rival gives way to its twin
    kTurn = 5,         // turn toward the hero
    kCanJump = 7,      // canjump = 1
    kEndVulnerable = 8,  // the twin gives way to a rival again
  };
  enum UserEvent { kRunLeft = 0, kRunRight = 1, kJumpPush = 2, kJumpDecision = 3 };
  static constexpr double kLeft = 0, kRight = 1;
  static constexpr double kFirstTurnSteps = 60;

  virtual const RivalTraits& traits() const = 0;
  virtual bool is_twin() const = 0;

  std::optional<engine::BodyDef> body_def() const override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_user_event(int n) override;
  void on_room_end() override;
  void dump_fields(nlohmann::json& out) const override;
  // Touching a wall or a falling block while airborne: the thud, and it counts as grounded.
  void land(engine::Instance& ground);

  double dying = 0;     // rival: 0 normal, 1 struck (one step), 2 until replaced; twin: always 0
  double vuln = 0;      // 1 while vulnerable: the body flickers
  double whichway = kRight;
  double canjump = 1;
  double jumpy = 0;
  double grounded = 0;

 protected:
  virtual double run_push() const = 0;   // k of the run impulse, k x mass
  virtual double turn_steps() const = 0;  // alarm 5's re-arm
  double probe_px() const { return is_twin() ? traits().twin_probe_px : traits().rival_probe_px; }
};

class obj_enemyou : public RivalRunner {
 public:
  static constexpr double kPopUpImpulse = 1000000;
  const RivalTraits& traits() const override { return big_rival_traits(); }
  bool is_twin() const override { return false; }
  void on_create() override;
  // A ball of the swarm: a live one makes the rival vulnerable.
  void ball_hit(obj_ball& ball);
  // Makes the twin of this rival's kind.
  virtual engine::Instance* make_twin();
  // Standing on the hero: an upward impulse pushes it off him.
  void pop_off_hero();

 protected:
  double run_push() const override;
  double turn_steps() const override { return 50; }
};

class obj_enemyou_sm : public obj_enemyou {
 public:
  const RivalTraits& traits() const override { return small_rival_traits(); }
  engine::Instance* make_twin() override;
};

class obj_enemyou_vuln : public RivalRunner {
 public:
  const RivalTraits& traits() const override { return big_rival_traits(); }
  bool is_twin() const override { return true; }
  void on_create() override;
  // Whether a rival of this twin's kind exists; the rival this twin brings back.
  virtual bool rival_exists() const;
  virtual obj_enemyou* make_rival();

 protected:
  double run_push() const override { return 1.7; }
  double turn_steps() const override { return 100; }
};

class obj_enemyou_vuln_sm : public obj_enemyou_vuln {
 public:
  const RivalTraits& traits() const override { return small_rival_traits(); }
  bool rival_exists() const override;
  obj_enemyou* make_rival() override;
};

// An enemy ball of the big rival's cloud.
class obj_ballenem : public Enemy {
 public:
  enum Alarm { kKill = 3 };
  static constexpr double kRadiusPx = 10;
  HitRule hit_rule() const override { return {BallReaction::kKept, kKill, 20, HitSound::kLatched}; }
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  // The strike counts only while the rival's twin exists.
  void ball_hit(obj_ball& ball);

  double comeback = 1, comeback_2 = 1;  // never change: an enemy ball is never the hero's

  virtual const RivalTraits& traits() const { return big_rival_traits(); }
  // The members of this cloud's pair (each null when gone), and the count of each cloud.
  virtual engine::Instance* rival() const;
  virtual engine::Instance* twin() const;
  virtual int own_cloud() const;
  virtual int other_cloud() const;
};

class obj_ballenem_sm : public obj_ballenem {
 public:
  const RivalTraits& traits() const override { return small_rival_traits(); }
  engine::Instance* rival() const override;
  engine::Instance* twin() const override;
  int own_cloud() const override;
  int other_cloud() const override;
};

// control's set-up in rm_3: each cloud at its rival.
void make_rival_clouds(engine::World& w);

}  // namespace game
