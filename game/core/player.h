#pragma once
// PLAYER: the hero, a small rolling ball pushed by per-step impulses. One stands in every play
// room, placed by the room data before control. Other objects read its position, its charge
// and hurt state, and play their sounds on its emitter.
#include <optional>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/instance.h"

namespace game {

struct Globals;

class PLAYER : public engine::Instance {
 public:
  // Alarms, counted in steps.
  enum Alarm {
    kEndJump = 1,          // end_jump: the held jump's lift ends
    kEndShotCooldown = 3,  // end_shot_cooldown: a new throw may charge
    kEndHurtGrace = 4,     // end_hurt_grace: the hero can be hurt again
    kSpawnSwarm = 6,       // spawn_swarm: the balls appear
  };
  // Hurt states (`dying`).
  static constexpr double kShielded = -1, kNormal = 0, kJustHit = 1, kHurt = 2;

  // The hero's circle: the ground probe (18 px below the centre), the wall-side boxes and the
  // one-way platform's foot test are sized for this radius.
  static constexpr double kRadiusPx = 16;
  // Drawn over the enemies, the particles and the gates' markers, so that a swarm or an arrival
  // burst never hides him; the entry flash (depth -20) still covers him.
  static constexpr int kDepth = -12;

  PLAYER() { depth = kDepth; }

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_alarm(int n) override;
  void on_key_events() override;
  void on_step() override;
  void on_room_end() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;

  // ---- key handlers: the keyboard runs them, and so do the touch schemes and the gamepad ------
  void key_w_pressed();   // the jump press (also ends the opening shot and offers gate entry)
  void key_w_held();      // the held jump's lift
  void key_w_released();  // ends the lift on the next step
  void key_a_held();      // roll left
  void key_s_held();      // push down
  void key_d_held();      // roll right

  // ---- fields -------------------------------------------------------------------------------
  engine::EmitterId jump_emitter = 0;  // every hero and enemy sound plays on it
  double wincine = 0;      // 1 during the final room's win cinematic
  double dying = kNormal;  // hurt state
  double jumpy = 0;        // 1 while a jump may still lift (at most 30 steps)
  double shot_power = 0;   // charge of the current throw, 0..1
  double shotready = 1;    // 1 = a shot may start or charge
  double grounded = 0;     // 1 after a landing, until the hero leaves the ground
  double coldir = -1;      // side of the last wall contact: 0 left, 1 up, 2 right, 3 down, -1 none
  double ballsnumber = 0;  // balls the swarm starts with
  double whichdev = 0;     // pointer device steering the floating stick; -1 once released
  double start_x = 0, start_y = 0;  // raw display point where the floating stick went down
  double dif_x = 0, dif_y = 0;      // the stick's pull, raw pixels

  // ---- shot cycle ----
  // shot_start, shot_charge and shot_release (control::ShotEvent), performed by control
  // (player_shot.cpp).
  void on_user_event(int n) override;
  // The sprite, the red look's colour copies and the hats.
  void on_draw() override;

  // ---- damage ----
  // The hero's contact handlers. player_damage.cpp registers the core's partners; every other
  // partner registers itself beside its type (ENGINE_COLLISION(PLAYER, obj_x, &PLAYER::hurt_touch)).
  // Each takes the partner it touches; the rm_7 ghost calls hurt_touch from a distance.
  void hurt_touch(engine::Instance& other);        // a hit: 10 health on the next step
  void wall_land(engine::Instance& other);         // side of contact, then the landing thud
  void wall_land_on_wall(engine::Instance& wall);  // wall_land with obj_wall's own box order
  void hurt_then_land(engine::Instance& other);    // deadly walls: hurt_touch, then wall_land
  void thud_only(engine::Instance& other);         // the falling block: a thud, no side, no dust
  void hurt_when_grown(engine::Instance& drop);    // rain: hurts only at full vertical scale
  void intro_cannot_die(engine::Instance& other);  // the intro foe: the last hit leaves 10 health
  void intro_sent_back(engine::Instance& other);   // the intro foe's legs: back to the start

 // 3 while control's slow motion is on, else 1: every impulse of the controls is tripled.
  double impulse_boost() const;
  // A sideways push of the controls (keys, stick, touch): the impulse as given (boost already in
  // it) and the spin, marked as pushed when the impulse is not zero, since a gate holds a hero who
  // is not being pushed.
  void roll_push(double impulse, double spin);
  // Whether the controls pushed the hero sideways this step or the last.
  bool rolling_under_control() const;

 private:
  bool can_move() const;
  void spawn_swarm();
  void place_in_hub();
  void offer_gate_entry();
  // The blink upgrade's step: a right click (a double tap on phones) puts the hero there.
  void scr_powerup_blink();

  long roll_pushed_at_ = -2;  // the step of the last sideways push of the controls
};

// Where the hero arrives in a hub, by the room it comes back from (lastrm): the gate it is put
// above, and whether it is also pushed right. A null gate leaves it where the room placed it.
struct HubSpawn {
  const char* gate = nullptr;
  bool push_right = false;
};
HubSpawn hub_spawn_table(std::string_view hub, int lastrm);

// Health (the global hp) and swarm size at the hero's creation, by difficulty and room.
struct HeroStart {
  double hp = 0;
  double balls = 0;
};
HeroStart hero_start_for(std::string_view room, const Globals& g);

// Plays a sound once on the hero's emitter, priority 1 (the rule for hero and enemy sounds).
// Does nothing when the room holds no hero or the sound does not exist.
void play_hero_sound(engine::World& world, std::string_view sound);

}  // namespace game
