#include "game/story/intro_foe.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/globals.h"
#include "game/story/intro.h"
#include "game/story/intro_props.h"

namespace game {

ENGINE_OBJECT(obj_introenem2, engine::Instance);
ENGINE_OBJECT(obj_introenem2_legs, Enemy);
ENGINE_OBJECT(obj_introenem1, Enemy);
ENGINE_OBJECT(object103, Enemy);

// The foe hops on the floors; its legs hang on it, rest on the floors and take the balls. The
// legs hurt the hero through his own handler, which sends him back instead of killing him.
ENGINE_COLLIDES(obj_introenem2, obj_parent_phys);
ENGINE_COLLIDES(obj_introenem2_legs, obj_parent_phys);
ENGINE_COLLISION(obj_introenem2_legs, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(PLAYER, obj_introenem2_legs, &PLAYER::intro_sent_back);
// The two foes the room does not place, with their contacts as they would play.
ENGINE_COLLIDES(obj_introenem1, obj_parent_phys);
ENGINE_COLLISION(obj_introenem1, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(PLAYER, obj_introenem1, &PLAYER::intro_cannot_die);
ENGINE_COLLIDES(object103, obj_parent_phys);
ENGINE_COLLISION(object103, obj_ball, &object103::ball_touch);
ENGINE_COLLISION(object103, PLAYER, &object103::hero_touch);

namespace {

namespace step = intro_step;

// The foe: about 48 kg, so a hop of 1300 to 2000 newton-seconds leaps a hundred-odd pixels
// against its own downward push.
constexpr double kFoeRadiusPx = 32, kFoeDensity = 1.5;
constexpr double kFirstHopSteps = 60, kHopWaitBase = 60, kHopWaitRandom = 40;
constexpr double kHopBase = 1300, kHopRandom = 700, kDownPush = 40, kSpeedLimit = 2000;
constexpr int kFoeBlood = 60;

// A leg: heavy and damped, so the spring of 4 per pixel holds it near the foe.
constexpr double kLegRadiusPx = 12, kLegDensity = 4, kLegDamping = 8;
constexpr double kLegSpring = 4, kLegJitter = 18;
constexpr int kLastLegBlood = 60;

constexpr double kChaseFromSteps = 120, kChasePull = 0.04, kSpinGainPerStep = 10;
constexpr double kPushFromSteps = 120, kPushLeft = -1000;

bool g_debug_keys = false;

bool shown(engine::World& w) {
  const obj_intro* d = intro_director(w);
  return !d || d->stepper >= step::kControls;
}

}  // namespace

bool intro_debug_keys() { return g_debug_keys; }
void set_intro_debug_keys(bool on) { g_debug_keys = on; }

// ---- the foe --------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_introenem2::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kFoeRadiusPx, kFoeDensity, 0.6, 0.1));
  def.linear_damping = 0.5;
  return def;
}

void obj_introenem2::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_blob");
  image_speed = 0.1;
  depth = 5;
  spawn_legs<obj_introenem2_legs>(w, x, y, kLegs, kLegSpreadPx);
  alarm[kHop] = kFirstHopSteps;
}

void obj_introenem2::on_alarm(int n) {
  if (n != kHop) return;
  engine::World& w = world();
  if (engine::Body* b = body()) b->apply_impulse_center(0, -(kHopBase + w.rng().random(kHopRandom)));
  alarm[kHop] = kHopWaitBase + w.rng().random(kHopWaitRandom);
}

void obj_introenem2::on_step() {
  engine::World& w = world();
  visible = shown(w);
  engine::Body* b = body();
  if (!b) return;
  b->apply_impulse_center(0, kDownPush);
  const double limit = kSpeedLimit * w.room_speed / 60;
  b->set_velocity(std::clamp(b->vx(), -limit, limit), std::clamp(b->vy(), -limit, limit));
}

void obj_introenem2::on_key_events() {
  // The debug aid: onto the first pick-up. Not in a player's game.
  engine::World& w = world();
  if (!intro_debug_keys() || !w.input().key_pressed(engine::key::decimal)) return;
  PLAYER* hero = w.first<PLAYER>();
  const obj_introhp* pickup = w.first<obj_introhp>();
  if (!hero || !hero->body() || !pickup || !pickup->body()) return;
  hero->body()->set_position(pickup->body()->x(), pickup->body()->y());
}

void obj_introenem2::on_destroy() { make_blood(world(), x, y, kFoeBlood); }

// ---- its legs -------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_introenem2_legs::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kLegRadiusPx, kLegDensity, 0.5, 0.1));
  def.linear_damping = kLegDamping;
  return def;
}

void obj_introenem2_legs::on_create() {
  sprite_index = world().sprite("spr_enem_leg");
  depth = 4;
}

HitRule obj_introenem2_legs::hit_rule() const { return {BallReaction::kSentHome, 0, 10, HitSound::kDirect}; }

void obj_introenem2_legs::on_step() {
  engine::World& w = world();
  visible = shown(w);
  if (const obj_introenem2* foe = w.first<obj_introenem2>()) leg_spring(*this, *foe, kLegSpring);
  if (engine::Body* b = body())
    b->apply_impulse_center(w.rng().random_range(-kLegJitter, kLegJitter), w.rng().random_range(-kLegJitter, kLegJitter));
  rainbow_blink();
}

void obj_introenem2_legs::on_draw() {
  if (visible) Instance::on_draw();
}

void obj_introenem2_legs::on_destroy() {
  engine::World& w = world();
  if (!last_of_kind<obj_introenem2_legs>(w)) return;
  make_blood(w, x, y, kLastLegBlood);
  // The barrier first: its removal moves the intro on, in this same step as the foe's.
  w.each<obj_introblockwall2>([](obj_introblockwall2& b) { b.destroy(); });
  w.each<obj_introenem2>([](obj_introenem2& foe) { foe.destroy(); });
}

// ---- the foes the room does not place ---------------------------------------------------------------

std::optional<engine::BodyDef> obj_introenem1::body_def() const {
  return engine::BodyDef::of(engine::FixtureDef::circle(24, 1, 0.5, 0.1));
}

void obj_introenem1::on_create() { sprite_index = world().sprite("spr_enem_spiky"); }

HitRule obj_introenem1::hit_rule() const { return {BallReaction::kKept, 0, 10, HitSound::kDirect}; }

void obj_introenem1::on_step() {
  engine::World& w = world();
  go += 1;
  engine::Body* b = body();
  const PLAYER* hero = w.first<PLAYER>();
  if (b && hero && go >= kChaseFromSteps) b->apply_impulse_center(kChasePull * (hero->x - x), kChasePull * (hero->y - y));
  if (b) b->set_angular_velocity(b->angular_velocity() + kSpinGainPerStep);
  rainbow_blink();
}

void obj_introenem1::harmless_ball(obj_ball&) { hitbutnot = 1; }

void obj_introenem1::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["go"] = go;
  out["hitbutnot"] = hitbutnot;
}

std::optional<engine::BodyDef> object103::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(24, 1, 0.5, 0.1));
  def.fixed_rotation = true;
  return def;
}

void object103::on_create() {
  sprite_index = world().sprite("spr_enem_eye");
  if (engine::Body* b = body()) b->set_rotation(90);
}

HitRule object103::hit_rule() const { return {BallReaction::kKept, 0, 10, HitSound::kDirect}; }

void object103::harmless_ball(obj_ball&) { hitbutnot = 1; }

// Balls do not harm it; a spent one is noted.
void object103::ball_touch(obj_ball& ball) {
  if (!live_ball(ball)) harmless_ball(ball);
}

void object103::on_step() {
  go += 1;
  if (engine::Body* b = body(); b && go >= kPushFromSteps) b->apply_impulse_center(kPushLeft, 0);
  rainbow_blink();
}

void object103::hero_touch(engine::Instance&) {
  if (!strike(10)) return;
  engine::World& w = world();
  w.create<obj_handover2>(0.5 * G().sw, 0);
  play_hit_sound_direct(w);
  make_blood(w, x, y, kBloodPerStrike);
}

void object103::on_destroy() {
  if (obj_intro* d = intro_director(world())) d->stepper = step::kTravel;
}

void object103::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["go"] = go;
  out["hitbutnot"] = hitbutnot;
}

}  // namespace game
