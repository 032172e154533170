#include "game/modes/arena/drones.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/modes/arena/arena.h"

namespace game {

ENGINE_OBJECT(obj_arena_2_1, engine::Instance);
ENGINE_OBJECT(obj_arena_2_2, engine::Instance);
ENGINE_COLLISION(obj_arena_2_2, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_arena_2_2, PLAYER, &obj_arena_2_2::hero_touch);
ENGINE_COLLISION(PLAYER, obj_arena_2_2, &PLAYER::hurt_touch);
// The drones pack around their controller and bounce off the walls.
ENGINE_COLLIDES(obj_arena_2_2, obj_arena_2_2);
ENGINE_COLLIDES(obj_arena_2_2, obj_wall);

namespace {

// The drift after the hero, pixels a step: a base and a part of the distance.
constexpr double kDriftBase = 0.06, kDriftPerPx = 0.006;
// The charge before a dash, room speed / 6 + 80 steps (90 at room speed 60); the rest after a
// dash before the next pick, room speed / 4 + 75 (90); a blocked dash tries again after room
// speed / 8.
constexpr double kChargeDiv = 6, kChargeAdd = 80;
constexpr double kRestDiv = 4, kRestAdd = 75;
constexpr double kRetryDiv = 8;

// A drone: about 10 kg, springing tightly around its controller.
constexpr double kDroneDensity = 2.2, kDroneFriction = 0.3, kDroneRestitution = 0.2;
constexpr double kDroneDamping = 3;
constexpr double kStartRotationDeg = 90;
// The dash push, newton-seconds per pixel of distance and per unit of room speed.
constexpr double kPushPerRoomSpeed = 0.8;
constexpr double kHeroTouchCut = 3;

}  // namespace

// ---- the controller ----------------------------------------------------------------------------------

void obj_arena_2_1::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_eye");
  image_alpha = 0.6;
  clearshot = 0;
  alarm[kPick] = kFirstPickSteps;
  // Any group's drone: the groups act as one.
  const PLAYER* hero = w.first<PLAYER>();
  const obj_arena_2_2* near = hero ? w.nearest<obj_arena_2_2>(hero->x, hero->y) : nullptr;
  inst = near ? near->id() : 0;
  spawn_legs<obj_arena_2_2>(w, x, y, kDrones, kDroneSpreadPx);
}

obj_arena_2_2* obj_arena_2_1::chosen() const {
  if (inst == 0) return nullptr;
  engine::Instance* in = world().find(inst);
  return in && in->is<obj_arena_2_2>() ? static_cast<obj_arena_2_2*>(in) : nullptr;
}

void obj_arena_2_1::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  const double dist = engine::point_distance(x, y, hero->x, hero->y);
  w.potential_step(*this, hero->x, hero->y, kDriftBase + kDriftPerPx * dist, engine::Registry::get().id_of<obj_wall>());

  if (obj_arena_2_2* d = chosen()) {
    d->image_blend = col_chargetint(w.rng());
    const engine::Body* db = d->body();
    const double dx = db ? db->x() : d->x, dy = db ? db->y() : d->y;
    const double clear = w.touching_line<obj_wall>(dx, dy, hero->x, hero->y, true) ? 0 : 1;
    w.each<obj_arena_2_1>([clear](obj_arena_2_1& c) { c.clearshot = clear; });
  }
}

void obj_arena_2_1::on_alarm(int n) {
  engine::World& w = world();
  const double rs = w.room_speed;
  switch (n) {
    case kPick: {
      w.each<obj_arena_2_2>([](obj_arena_2_2& d) { d.image_blend = engine::col_white; });
      const PLAYER* hero = w.first<PLAYER>();
      const obj_arena_2_2* near = hero ? w.nearest<obj_arena_2_2>(hero->x, hero->y) : nullptr;
      inst = near ? near->id() : 0;
      const int charge = w.sound("snd_enem_charge");
      if (charge >= 0 && !w.audio().is_playing(charge)) play_hero_sound(w, "snd_enem_charge");
      alarm[kLaunch] = rs / kChargeDiv + kChargeAdd;
      break;
    }
    case kLaunch: {
      obj_arena_2_2* d = chosen();
      if (!d) break;
      const obj_arena_2_1* first = w.first<obj_arena_2_1>();
      if (first && first->clearshot == 1) {
        d->gotime = obj_arena_2_2::kDashStart;
        const int dash = w.sound("snd_enem2");
        if (dash >= 0) w.audio().stop_sound(dash);
        play_hero_sound(w, "snd_enem2");
        w.each<obj_arena_2_1>([rs](obj_arena_2_1& c) { c.alarm[kPick] = rs / kRestDiv + kRestAdd; });
      } else {
        w.each<obj_arena_2_1>([rs](obj_arena_2_1& c) { c.alarm[kLaunch] = rs / kRetryDiv; });
      }
      break;
    }
    default:
      break;
  }
}

void obj_arena_2_1::dump_fields(nlohmann::json& out) const {
  out["inst"] = inst;
  out["clearshot"] = clearshot;
  out["pick"] = alarm[kPick];
  out["launch"] = alarm[kLaunch];
}

// ---- the drones ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_arena_2_2::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kDroneDensity, kDroneFriction, kDroneRestitution));
  def.linear_damping = kDroneDamping;
  // It turns only to face the hero, never from a knock.
  def.fixed_rotation = true;
  return def;
}

void obj_arena_2_2::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_drone");
  if (engine::Body* b = body()) b->set_rotation(kStartRotationDeg);
  dying = kAlive;
  gotime = 1;
  const obj_arena_2_1* ctl = w.nearest<obj_arena_2_1>(x, y);
  varfoll = ctl ? ctl->id() : 0;
}

void obj_arena_2_2::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  engine::Body* b = body();
  if (hero && b) b->set_rotation(-engine::point_direction(x, y, hero->x, hero->y) - 90);
  rainbow_blink();

  const engine::Instance* ctl = varfoll ? w.find(varfoll) : nullptr;
  if (gotime <= 0) {
    if (ctl) leg_spring(*this, *ctl, kSpringK);
  } else if (gotime >= kPushUntil) {
    if (hero && b) {
      const double k = kPushPerRoomSpeed * w.room_speed;
      b->apply_impulse_center(k * (hero->x - x), k * (hero->y - y));
    }
    gotime -= 1;
  } else {
    gotime -= 1;
  }
}

void obj_arena_2_2::hero_touch(PLAYER&) { gotime /= kHeroTouchCut; }

void obj_arena_2_2::forcefield_strike(engine::Instance&) {
  if (strike(kFieldStruckSteps)) {
    hit_sound_latch(world());
    make_blood(world(), x, y, kBloodPerStrike);
  }
}

void obj_arena_2_2::on_destroy() {
  engine::World& w = world();
  if (last_of_kind<obj_arena_2_2>(w)) {
    make_blood(w, x, y, kWinBlood);
    const int charge = w.sound("snd_enem_charge");
    if (charge >= 0) w.audio().stop_sound(charge);
    w.each<obj_arena_2_1>([](obj_arena_2_1& c) { c.destroy(); });
  }
  // Whoever dies, the controllers left pick afresh in the next step.
  w.each<obj_arena_2_1>([](obj_arena_2_1& c) { c.alarm[obj_arena_2_1::kPick] = 1; });
  arena_score_drone(w, x, y);
}

void obj_arena_2_2::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["gotime"] = gotime;
  out["varfoll"] = varfoll;
}

}  // namespace game
