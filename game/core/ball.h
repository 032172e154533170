#pragma once
// obj_ball: one ball of the hero's swarm. It springs after the hero, is flung at the pointer on
// a throw, is lethal for a short live window, then homes harmless again. This header is also the
// ball protocol: every enemy tests and changes balls only through the free functions below.
#include <optional>

#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace game {

class obj_ball : public engine::Instance {
 public:
  // Alarms, counted in steps.
  enum Alarm {
    kEndFlight = 1,  // end_flight: the ball stops flying and homes
    kEndLive = 2,    // end_live: the ball turns harmless
  };
  // The shot cycle's operations, which control performs on every ball; only the release acts.
  enum UserEvent { kShotStart = 0, kShotCharge = 1, kShotRelease = 2 };

  static constexpr double kRadiusPx = 4;
  // A release throws only the balls whose circle of this radius touches the hero's body.
  static constexpr double kThrowReachPx = 96;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_user_event(int n) override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  // Contact with another ball: the upgraded arena ball is kicked about.
  void ball_touch(obj_ball& other);

  double comeback = 1;    // 1 = homing to the hero, 0 = flying
  double comeback_2 = 1;  // 0 = live (lethal), 1 = harmless
  double born = 0;        // 1 once grown in
  double varrm2_1 = 0;    // 1 = the spring is off (rm_2_1's controller)
  double drawtrail = 0;   // 1 = the upgraded arena ball: trail, live every step, a square
  double r = 0;           // this step's random number, 0..1 (hue, scatter, jitter)

 private:
  void throw_ball();
};

// ---- the ball protocol ----------------------------------------------------------------------

// Only a live ball harms an enemy.
bool live_ball(const obj_ball& ball);
// The ball stops flying and springs back to the hero; it stays live until its end_live.
void send_home(obj_ball& ball);
// The ball is harmless at once; a flying ball flies on.
void disarm(obj_ball& ball);
// Every ball of the swarm turns home, harmless.
void recall_balls(engine::World& world);

// What an enemy's hit does to the ball that struck it.
enum class BallReaction {
  kKept,              // flies on, still lethal
  kSentHome,          // send_home
  kSpent,             // disarm
  kSpentAndSentHome,  // disarm and send_home
  kRecall,            // recall_balls: the whole swarm
};
void apply_ball_reaction(obj_ball& ball, BallReaction reaction);

// True where balls are made as the upgraded arena ball (the ball upgrade bought, in rm_arena).
bool upgraded_balls(const engine::World& world);

}  // namespace game
