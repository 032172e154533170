#pragma once
// The rules every enemy of the game shares: how it takes a strike from the hero's balls and dies
// (`dying`, the kill timer, the rainbow blink, enemy_hit with its ball reaction, one hit sound
// per step), how a group of legs hangs on a core (leg_swarm), how a room's fight ends (room_win,
// with every room's variant), and the constants that keep their pace in slow motion.
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/instance.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "game/core/ball.h"

namespace game {

class obj_hubgate0;

// ---- the strike ---------------------------------------------------------------------------------

// How a strike sounds: through hit_sound_latch, at every strike, or not at all.
enum class HitSound { kLatched, kDirect, kSilent };

// The alarm slot of an enemy that is struck without a kill timer (its own code ends it).
inline constexpr int kNoKillTimer = -1;

// An enemy's variant of enemy_hit: what it does to the ball, which alarm holds its kill timer and
// for how many steps, and how the strike sounds.
struct HitRule {
  BallReaction reaction = BallReaction::kKept;
  int kill_alarm = 0;
  double kill_steps = 10;
  HitSound sound = HitSound::kLatched;
};

// The base of every enemy that dies to the balls. Each type registers its own ball handler:
//   ENGINE_COLLISION(object26, obj_ball, &Enemy::enemy_hit);
// and names its variant in hit_rule().
class Enemy : public engine::Instance {
 public:
  static constexpr double kAlive = 0, kStruck = 1;
  // Particles of one strike.
  static constexpr int kBloodPerStrike = 8;

  // Contact with a ball of the swarm: a live ball gets the variant's reaction (even from an enemy
  // already struck); an enemy still alive is then struck, sounds and bleeds.
  void enemy_hit(obj_ball& ball);
  // The strike with a delay that other objects call on an enemy directly: if it is alive, its
  // kill timer runs for `delay_steps` and it is struck. False when it was struck already.
  bool strike(double delay_steps);
  // The kill timer's slot destroys the instance; every other alarm goes to on_enemy_alarm.
  void on_alarm(int n) final;
  void dump_fields(nlohmann::json& out) const override;

  virtual HitRule hit_rule() const = 0;

  double dying = kAlive;  // 1 once struck; a few enemies use further values

 protected:
  virtual void on_enemy_alarm(int n) { (void)n; }
  // Contact with a ball that is not live; only a few enemies take note of it.
  virtual void harmless_ball(obj_ball& ball) { (void)ball; }
  // The flicker of a struck enemy: a new hue at every call while `dying` is 1.
  void rainbow_blink();
};

// Plays snd_enemhit on the hero's emitter at most once per step, however many enemies are struck.
void hit_sound_latch(engine::World& w);
// The strike sound of the enemies that sound every strike; the latch is left alone.
void play_hit_sound_direct(engine::World& w);

// A random hue at full saturation and value (the flicker of struck enemies).
engine::Color col_rainbow(engine::Random& rng);
// A random hue in the purple band (the charge tint).
engine::Color col_chargetint(engine::Random& rng);

// Colours that the enemies name but that no palette of the engine holds; chosen here, once.
// A mine or bomb about to burst: hot orange.
inline constexpr engine::Color col_bombtint = engine::make_color_rgb(255, 96, 32);
// The final boss's skull: a pale bone violet that reads on the red look and on the normal one.
inline constexpr engine::Color col_bossblend = engine::make_color_rgb(214, 196, 255);
// The final boss's eyes at rest, drawn additively: a deep red glow.
inline constexpr engine::Color col_bosseye = engine::make_color_rgb(190, 24, 16);

void make_blood(engine::World& w, double x, double y, int n);  // obj_blood_enem
void make_puffs(engine::World& w, double x, double y, int n);  // obj_atmos

// ---- pace and platforms -------------------------------------------------------------------------

// n at room speed 60, scaled so that it holds its pace in game time at any room speed.
inline double at_room_speed(double n, double room_speed) { return n * room_speed / 60; }

// A constant that differs between desktop (the Windows desktop program, Mac) and phones (iOS,
// Android). The Windows store app takes the desktop's.
double desktop_or_phone(engine::World& w, double desktop, double phone);

// ---- leg_swarm ------------------------------------------------------------------------------------

// Makes n legs of type Leg at offsets of 0 to max_offset pixels right of and below (x, y).
template <class Leg>
void spawn_legs(engine::World& w, double x, double y, int n, double max_offset) {
  for (int i = 0; i < n; ++i) {
    const double dx = w.rng().random(max_offset), dy = w.rng().random(max_offset);
    w.create<Leg>(x + dx, y + dy);
  }
}

// The spring of a leg to its core: an impulse of k x (core - leg) on each axis, once a step.
void leg_spring(engine::Instance& leg, const engine::Instance& core, double k);

// A leg that sends a live ball home and dies 10 steps after its strike (alarm 0). It is drawn
// as it is on the normal look; on the red look as three additive copies, red, green and blue,
// each shifted toward the camera focus by its own share of the distance; on no other look.
class RedLookLeg : public Enemy {
 public:
  HitRule hit_rule() const override { return {BallReaction::kSentHome, 0, 10, HitSound::kLatched}; }
  void on_draw() override;
};

// True in the destroy handler of the last instance of T (it still counts itself).
template <class T>
bool last_of_kind(const engine::World& w) {
  return w.count<T>() == 1;
}

// ---- the drifting core ---------------------------------------------------------------------------

// A core that drifts after the hero through the air in a cloud of legs, and rises for kLiftSteps
// whenever one of its legs is touched (lift). Its kDrift alarm is its own push (drift), which
// sets the next one; its kEndLift alarm ends the lift. It is never struck.
class DriftingCore : public engine::Instance {
 public:
  enum Alarm {
    kDrift = 0,    // the next push toward the hero
    kEndLift = 1,  // the lift of a leg touch ends
  };
  static constexpr double kLiftSteps = 120;

  void on_alarm(int n) final;
  // The core's vertical velocity printed at (100, 100) of the screen: a development readout that
  // both rooms' cores have, off in a player's game; a developer's tool turns it on.
  void on_draw_overlay() final;
  static bool debug_readout();
  static void set_debug_readout(bool on);
  // A leg was touched: up for kLiftSteps from now.
  void lift();

  double goup = 0;   // 1 while it is being lifted
  double dying = 0;  // never set: the core outlives its legs; kept for the room's readers

 protected:
  // The push of the kDrift alarm; it sets the alarm again.
  virtual void drift() = 0;
};

// The readout's text: the vertical velocity with two decimals.
std::string vertical_speed_text(double vy);

// ---- room_win -------------------------------------------------------------------------------------

// Where a room's exit gate goes once its fight is won.
enum class GateSpot {
  kFixed,      // at (gate_x, gate_y)
  kByHeroX,    // one of three spots, by the hero's physics x (gate_spot_by_hero_x)
  kAboveGoal,  // gate_y pixels above the blood place (the goal object)
  kLater,      // not by room_win: the room places it itself, at (gate_x, gate_y)
};

// One room's variant of room_win.
struct RoomWinVariant {
  std::string_view room;
  int blood = 60;            // obj_blood_enem at the blood place
  bool stops_enem2 = false;  // snd_enem2 stops with the music
  bool puffs = false;        // 20 obj_atmos at the gate
  bool normal_look = false;  // dispmode back to 1
  GateSpot gate = GateSpot::kFixed;
  double gate_x = 0, gate_y = 0;
};

inline constexpr int kWinBlood = 60, kWinPuffs = 20;

// The variant of a room; null for a room whose fight does not end by room_win.
const RoomWinVariant* room_win_variant(std::string_view room);
// The leg monster's variant, wherever the room data places it.
const RoomWinVariant& leg_monster_win();
// The three spots of rm_1 (and of the leg monster), by the hero's physics x.
engine::Vec2 gate_spot_by_hero_x(double hero_x);

// Stops the room's music (every playing instance of roommusic), and snd_enem2 too if asked.
void stop_room_music(engine::World& w, bool also_enem2);
// snd_levelwon once on control's music emitter.
void play_levelwon(engine::World& w);
// control's start_win_loop in the next step: the win loop follows the jingle by one step.
void start_win_loop_next_step(engine::World& w);
obj_hubgate0* place_exit_gate(engine::World& w, double x, double y);

// The end of a room's fight, in one step: blood at (blood_x, blood_y), the music stops, the win
// jingle, the win loop armed, the room's companions removed (by `companions`), the exit gate at
// its spot and, in some rooms, puffs at the gate. Returns the gate (null where it comes later).
obj_hubgate0* room_win(engine::World& w, const RoomWinVariant& variant, double blood_x, double blood_y,
                       const std::function<void()>& companions = {});
// The same with the current room's variant (a room without one places the gate at the blood).
obj_hubgate0* room_win(engine::World& w, double blood_x, double blood_y,
                       const std::function<void()>& companions = {});

}  // namespace game
