#include "game/modes/arena/crawler.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/modes/arena/arena.h"

namespace game {

ENGINE_OBJECT(obj_arena_1_1, engine::Instance);
ENGINE_OBJECT(obj_arena_1_2, engine::Instance);
// The body hops on the walls; balls and the hero pass through it.
ENGINE_COLLIDES(obj_arena_1_1, obj_wall);
ENGINE_COLLISION(obj_arena_1_2, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(PLAYER, obj_arena_1_2, &PLAYER::hurt_touch);
// The legs pack into a cloud and rest on the floor.
ENGINE_COLLIDES(obj_arena_1_2, obj_arena_1_2);
ENGINE_COLLIDES(obj_arena_1_2, obj_wall);

namespace {

// The body: about 6 kg, so that a hop (500 to 1000 newton-seconds) leaps some hundreds of pixels
// against its own downward push; a little damping that the air speed-up just outruns.
constexpr double kBodyDensity = 0.25, kBodyFriction = 0.6, kBodyRestitution = 0.1;
constexpr double kBodyDamping = 0.5, kBodyAngularDamping = 0.5;
constexpr double kDownPush = 40;                    // newton-seconds a step
constexpr double kHopBase = 500, kHopRandom = 500;  // newton-seconds
constexpr double kHopWaitBase = 100, kHopWaitRandom = 300;
// In the air the body speeds up by about 0.9 % a step, a little more in slow motion.
constexpr double kAirGain = 1.009, kAirGainBase = 0.99994, kAirGainPerRoomSpeed = 1.0 / 1000000;
// The pull toward the hero on the ground: px/s a step per pixel of distance.
constexpr double kChaseX = 0.015, kChaseY = 0.001;
// Speed limits, px/s: sideways at any room speed; up and down at room speed 60.
constexpr double kMaxVx = 1500, kMaxRise = 1200, kMaxFall = 2000;
constexpr double kRoarRiseSpeed = -400;  // px/s: rising faster than this roars
constexpr double kRoarResetSteps = 120, kRoarRecheckSteps = 10;
// The force field's pull, newton-seconds per pixel.
constexpr double kFieldPull = 10000;
// The dark blue shimmer: the most green and blue of the body's blend.
constexpr double kShimmerGreen = 18, kShimmerBlue = 96;

// A leg: about 8 kg, so the springs hold a dense cloud that a thrown ball hardly moves.
constexpr double kLegDensity = 1.3, kLegFriction = 0.3, kLegRestitution = 0.2;
constexpr double kLegDamping = 2, kLegAngularDamping = 2;
constexpr double kGrowPerStep = 0.05;
constexpr double kSpinGainDegPerS = 100;  // a step

// The run's clock, or 0 without a run.
double run_seconds(const engine::World& w) {
  const obj_arena* run = w.first<obj_arena>();
  return run ? run->vartime : 0;
}

}  // namespace

// ---- the body -------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_arena_1_1::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kBodyDensity, kBodyFriction, kBodyRestitution));
  def.linear_damping = kBodyDamping;
  def.angular_damping = kBodyAngularDamping;
  return def;
}

void obj_arena_1_1::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_core");
  depth = 10;  // behind its legs
  grounded = roared = 0;
  makenumb = engine::approx_ge(run_seconds(w), kFullGroupFrom) ? kFullGroup : kSmallGroup;
  spawn_legs<obj_arena_1_2>(w, x, y, static_cast<int>(makenumb), kLegSpreadPx);
  alarm[kHop] = kFirstHopSteps;
}

void obj_arena_1_1::on_step() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  image_blend = engine::make_color_rgb(0, static_cast<int>(rng.random(kShimmerGreen)),
                                       static_cast<int>(rng.random(kShimmerBlue)));
  engine::Body* b = body();
  if (!b) return;
  b->apply_impulse_center(0, kDownPush);

  const double rs = w.room_speed;
  if (!w.touching_circle<obj_wall>(x, y, kGroundProbePx, false, this)) {
    grounded = 0;
    const double gain = kAirGain * (kAirGainBase + rs * kAirGainPerRoomSpeed);
    b->set_velocity(b->vx() * gain, b->vy() * gain);
  } else {
    grounded = 1;
    if (const PLAYER* hero = w.first<PLAYER>())
      b->set_velocity(b->vx() + kChaseX * (hero->x - x), b->vy() + kChaseY * (hero->y - y));
  }
  b->set_velocity(std::clamp(b->vx(), -kMaxVx, kMaxVx),
                  std::clamp(b->vy(), -at_room_speed(kMaxRise, rs), at_room_speed(kMaxFall, rs)));

  const int roar = w.sound("snd_roar");
  if (roared == 0 && b->vy() < kRoarRiseSpeed && roar >= 0 && !w.audio().is_playing(roar)) {
    play_hero_sound(w, "snd_roar");
    roared = 1;
    alarm[kRoarReset] = kRoarResetSteps;
  }
}

void obj_arena_1_1::on_alarm(int n) {
  engine::World& w = world();
  switch (n) {
    case kHop:
      if (engine::Body* b = body()) b->apply_impulse_center(0, -(kHopBase + w.rng().random(kHopRandom)));
      alarm[kHop] = kHopWaitBase + w.rng().random(kHopWaitRandom);
      break;
    case kRoarReset:
      if (grounded == 1) roared = 0;
      else alarm[kRoarReset] = kRoarRecheckSteps;
      break;
    default:
      break;
  }
}

void obj_arena_1_1::forcefield_pull(engine::Instance& field) {
  if (engine::Body* b = body()) b->apply_impulse_center(kFieldPull * (field.x - x), kFieldPull * (field.y - y));
}

void obj_arena_1_1::dump_fields(nlohmann::json& out) const {
  out["makenumb"] = makenumb;
  out["grounded"] = grounded;
  out["roared"] = roared;
  out["hop"] = alarm[kHop];
}

// ---- the legs --------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_arena_1_2::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kLegDensity, kLegFriction, kLegRestitution));
  def.linear_damping = kLegDamping;
  def.angular_damping = kLegAngularDamping;
  return def;
}

void obj_arena_1_2::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_arena_leg");
  image_xscale = image_yscale = 0;
  dying = kAlive;
  // Normally its own body, which has just made it.
  const obj_arena_1_1* body = w.nearest<obj_arena_1_1>(x, y);
  numb = body ? body->makenumb : obj_arena_1_1::kSmallGroup;
  varfoll = body ? body->id() : 0;
}

void obj_arena_1_2::on_step() {
  engine::World& w = world();
  if (!engine::approx_ge(image_xscale, 1)) {
    image_xscale += kGrowPerStep;
    image_yscale += kGrowPerStep;
  }
  const engine::Instance* body = varfoll ? w.find(varfoll) : nullptr;
  if (body) leg_spring(*this, *body, kSpringK);
  if (engine::Body* b = this->body()) b->set_angular_velocity(b->angular_velocity() + kSpinGainDegPerS);
  rainbow_blink();
}

void obj_arena_1_2::forcefield_strike(engine::Instance&) {
  if (strike(kStruckSteps)) {
    hit_sound_latch(world());
    make_blood(world(), x, y, kBloodPerStrike);
  }
}

void obj_arena_1_2::on_destroy() {
  engine::World& w = world();
  if (last_of_kind<obj_arena_1_2>(w)) {
    make_blood(w, x, y, kWinBlood);
    w.each<obj_arena_1_1>([](obj_arena_1_1& b) { b.destroy(); });
  }
  arena_score_leg(w, numb, x, y);
}

void obj_arena_1_2::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["numb"] = numb;
  out["varfoll"] = varfoll;
}

}  // namespace game
