/*
 * Runs a fight on self-renewing alarms: a ring releases a dasher, makes a leap or starts a lunge,
 * then sets its own next wait, while on_step handles colour, growth and countdowns. Movement is by
 * impulses on the physics body, aimed by where the hero stands, and the alarms are re-armed even
 * when no hero or body is there to act on. Ball hits go through Enemy::enemy_hit. When the last
 * spawner is destroyed, its callback to room_win strikes the dashers still alive.
 */
#include "game/encounters/rm_4/spawners.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/walls.h"

namespace game {

ENGINE_OBJECT(obj_4_spawner, engine::Instance);
ENGINE_OBJECT(obj_4enem, engine::Instance);
ENGINE_OBJECT(object60, engine::Instance);
ENGINE_OBJECT(object58, engine::Instance);

ENGINE_COLLISION(PLAYER, obj_4_spawner, &PLAYER::hurt_touch);
ENGINE_COLLISION(PLAYER, obj_4enem, &PLAYER::hurt_touch);
ENGINE_COLLISION(obj_4_spawner, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_4enem, obj_ball, &Enemy::enemy_hit);
// Dashers bounce off the walls and off each other, so a crowd reads as many.
ENGINE_COLLIDES(obj_4enem, obj_wall);
ENGINE_COLLIDES(obj_4enem, obj_4enem);
ENGINE_COLLISION(object60, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(object58, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(object60, PLAYER, &Charger::hero_touch);
ENGINE_COLLISION(object58, PLAYER, &Charger::hero_touch);
ENGINE_COLLIDES(object60, obj_wall);
ENGINE_COLLIDES(object58, obj_wall);

namespace {

constexpr int kBirthPuffs = 10;
constexpr int kDasherDeathBlood = 8;
constexpr double kMassKillDelay = 20;
// A dasher: about 10 kg. Every push is far beyond what the world lets a body travel in a step,
// so a dash always leaves at the top speed; the damping ends it about 150 pixels on, a short leap.
constexpr double kDasherDensity = 1, kDasherFriction = 0.3, kDasherRestitution = 0.4, kDasherDamping = 12;
constexpr double kGrowPerStep = 0.1;
constexpr double kDashWaitBase = 60, kDashWaitRandom = 40;

constexpr double kChargerRotation = 90;
constexpr double kChargerRadiusPx = 20;
constexpr double kChargerDensity = 1, kChargerDamping = 2;
constexpr double kHeroTouchCut = 3;
constexpr double kLungePerPx60 = 80;        // object60: x (hero - position), per axis
constexpr double kLungeGoBase = 20, kLungeGoRandom = 10;
constexpr double kLungeWaitBase = 60, kLungeWaitRandom = 40;
constexpr double kPushPerPx58 = 0.8;        // object58: x (hero - position) x room speed
constexpr double kPushFrom58 = 17, kPushStart58 = 20, kPushWait58 = 60;

double side_of(double d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

}  // namespace

// ---- the spawner ----------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_4_spawner::body_def() const {
  // The box takes half sides, 128 each way for kSidePx 256, the same reach on_draw uses, so body
  // and picture agree.
  engine::FixtureDef box = engine::FixtureDef::box(kSidePx / 2, kSidePx / 2);
  box.density = 0;  // it hangs where the room puts it
  engine::BodyDef def = engine::BodyDef::of(box);
  def.fixed_rotation = true;
  return def;
}

void obj_4_spawner::on_create() {
  dying = kAlive;
  alarm[kSpawn] = 1;
}

void obj_4_spawner::on_enemy_alarm(int n) {
  if (n != kSpawn) return;
  engine::World& w = world();
  // At the cap it waits, silent, and tries again a second later; a struck spawner still spawns.
  if (w.count<obj_4enem>() < kMaxDashers) {
    play_hero_sound(w, "snd_enemshot");
    w.create<obj_4enem>(x, y);
  }
  alarm[kSpawn] = kSpawnSteps;
}

// A plain white square: a struck spawner does not flicker.
void obj_4_spawner::on_draw() {
  engine::Renderer& gfx = world().gfx();
  gfx.draw_rect_color(x - kSidePx / 2, y - kSidePx / 2, x + kSidePx / 2, y + kSidePx / 2, engine::col_white, 1, false);
}

void obj_4_spawner::on_destroy() {
  engine::World& w = world();
  if (!last_of_kind<obj_4_spawner>(w)) return;
  // The callback captures the world and not this spawner, which is on its way out, and looks the
  // dashers up when it runs.
  room_win(w, x, y, [&w] {
    for (obj_4enem* d : w.all<obj_4enem>()) {
      // A dasher already struck keeps the delay it has and bleeds no second time.
      if (d->dying != kAlive) continue;
      d->strike(kMassKillDelay);
      make_blood(w, d->x, d->y, kDasherDeathBlood);
    }
    play_hit_sound_direct(w);
  });
}

// ---- the dasher -----------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_4enem::body_def() const {
  // The radius is constant while image_xscale starts at 0, so a dasher has its full body before it
  // is fully drawn.
  engine::BodyDef def = engine::BodyDef::of(
      engine::FixtureDef::circle(kRadiusPx, kDasherDensity, kDasherFriction, kDasherRestitution));
  def.linear_damping = kDasherDamping;
  def.fixed_rotation = true;
  return def;
}

// Keeps only the side per axis, not the distance: a hero 40 pixels left and level gives xs -1000
// and ys 0, a purely sideways push. With no hero the last direction stays and the dasher leaps
// that way again.
void obj_4enem::aim_at_hero() {
  const PLAYER* hero = world().first<PLAYER>();
  if (!hero) return;
  xs = kSide * side_of(hero->x - x);
  ys = kSide * side_of(hero->y - y);
}

void obj_4enem::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_4enem");
  dying = kAlive;
  image_xscale = image_yscale = 0;
  xs = ys = 0;
  aim_at_hero();
  alarm[kDash] = kFirstDashSteps;
  make_puffs(w, x, y, kBirthPuffs);
  // Up or down toward the hero's side, sideways toward him or away.
  const double sideways = w.rng().random(1) < 0.5 ? kBirthPush : -kBirthPush;
  if (engine::Body* b = body()) b->apply_impulse_center(xs * sideways, ys * kBirthPush);
}

void obj_4enem::on_enemy_alarm(int n) {
  if (n != kDash) return;
  engine::World& w = world();
  aim_at_hero();
  const double push = desktop_or_phone(w, kDashPushDesktop, kDashPushPhone);
  if (engine::Body* b = body()) b->apply_impulse_center(xs * push, ys * push);
  alarm[kDash] = kDashWaitBase + w.rng().random(kDashWaitRandom);
}

void obj_4enem::on_step() {
  image_blend = col_chargetint(world().rng());
  rainbow_blink();
  // Ten steps of 0.1 can sum to just under 1 in floating point; approx_ge keeps that from adding
  // an eleventh. Only the x scale is tested because both start at 0 and grow together.
  if (!engine::approx_ge(image_xscale, 1)) {
    image_xscale += kGrowPerStep;
    image_yscale += kGrowPerStep;
  }
}

void obj_4enem::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["xs"] = xs;
  out["ys"] = ys;
  out["dash"] = alarm[kDash];
}

// ---- the chargers ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> Charger::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kChargerRadiusPx, kChargerDensity, 0.3, 0.2));
  def.linear_damping = kChargerDamping;
  return def;
}

void Charger::on_create() {
  sprite_index = world().sprite("spr_enem_drone");
  if (engine::Body* b = body()) b->set_rotation(kChargerRotation);
  dying = kAlive;
  gotime = 1;
  alarm[kLunge] = 1;
}

// Body rotation runs opposite to image_angle, hence the minus: a direction of 0 gives -90, one of
// 90 gives -180. The body is free to turn, so on_step repeats this to undo spin from collisions.
void Charger::face_hero() {
  const PLAYER* hero = world().first<PLAYER>();
  engine::Body* b = body();
  if (hero && b) b->set_rotation(-engine::point_direction(x, y, hero->x, hero->y) - 90);
}

void Charger::on_step() { rainbow_blink(); }

// Even a full object58 count of 20 drops to 6.67, under kPushFrom58, so its pushing stops until
// the next ring.
void Charger::hero_touch(PLAYER&) { gotime /= kHeroTouchCut; }

void Charger::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["gotime"] = gotime;
}

void object60::on_enemy_alarm(int n) {
  if (n != kLunge) return;
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  if (hero) {
    if (engine::Body* b = body()) b->apply_impulse_center((hero->x - x) * kLungePerPx60, (hero->y - y) * kLungePerPx60);
  }
  gotime = kLungeGoBase + w.rng().random(kLungeGoRandom);
  // Scaled by room speed so the wait lasts the same real time: 60 to 100 steps at 60, 30 to 50 at
  // 30.
  alarm[kLunge] = (kLungeWaitBase + w.rng().random(kLungeWaitRandom)) * w.room_speed / 60;
}

void object60::on_step() {
  Charger::on_step();
  face_hero();
  if (gotime > 0) gotime -= 1;
}

// Only loads the count; the pushes themselves are made in on_step.
void object58::on_enemy_alarm(int n) {
  if (n != kLunge) return;
  gotime = kPushStart58;
  alarm[kLunge] = kPushWait58;
}

void object58::on_step() {
  Charger::on_step();
  face_hero();
  engine::World& w = world();
  // Loaded at 20, the count pushes at 20, 19, 18 and 17, then runs out in 16 more steps, well
  // before the ring at 60. It falls even when hero or body is missing.
  if (gotime >= kPushFrom58) {
    const PLAYER* hero = w.first<PLAYER>();
    engine::Body* b = body();
    if (hero && b) {
      const double k = w.room_speed * kPushPerPx58;
      b->apply_impulse_center((hero->x - x) * k, (hero->y - y) * k);
    }
    gotime -= 1;
  } else if (gotime > 0) {
    gotime -= 1;
  }
}

}  // namespace game
