#include "game/encounters/rm_2/grav_j.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"

namespace game {

ENGINE_OBJECT(obj_grav_j, engine::Instance);
ENGINE_OBJECT(object23, engine::Instance);
ENGINE_COLLISION(object23, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(object23, PLAYER, &object23::hero_touch);
ENGINE_COLLISION(PLAYER, object23, &PLAYER::hurt_touch);
// The swarm packs around the controller and bounces off the walls.
ENGINE_COLLIDES(object23, object23);
ENGINE_COLLIDES(object23, obj_wall);

namespace {

// The drift after the hero, pixels a step: a base and a part of the distance.
constexpr double kDriftBaseDesktop = 0.1, kDriftPerPxDesktop = 0.01;
constexpr double kDriftBasePhone = 0.08, kDriftPerPxPhone = 0.008;
// The charge before a launch, rs / c + b steps (90 on desktop, 135 on phones at room speed 60).
constexpr double kChargeDivDesktop = 6, kChargeAddDesktop = 80;
constexpr double kChargeDivPhone = 4, kChargeAddPhone = 120;
// The wait after a launch before the next choice (90 and 115 at room speed 60).
constexpr double kRestDivDesktop = 4, kRestAddDesktop = 75;
constexpr double kRestDivPhone = 3, kRestAddPhone = 95;
// A blocked launch tries again after rs / 8 steps.
constexpr double kRetryDiv = 8;

// A member: about 10 kg, springing tightly around the controller.
constexpr double kMemberDensity = 2.2, kMemberFriction = 0.3, kMemberRestitution = 0.2;
constexpr double kMemberDamping = 3;
constexpr double kStartRotationDeg = 90;
// The launch push, newton-seconds per pixel of distance and per unit of room speed: far above
// what the world lets a body travel in a step, so a launch always flies at the top speed.
constexpr double kPushPerRoomSpeed = 80000;
constexpr double kHeroTouchCut = 3;

}  // namespace

// ---- the controller ------------------------------------------------------------------------------

void obj_grav_j::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_eye");
  clearshot = 0;
  alarm[kChoose] = kFirstChoiceSteps;
  // The choice at creation finds nothing: the swarm is made afterwards.
  const PLAYER* hero = w.first<PLAYER>();
  const object23* near = hero ? w.nearest<object23>(hero->x, hero->y) : nullptr;
  inst = near ? near->id() : 0;
  spawn_legs<object23>(w, x, y, kMembers, kMemberSpreadPx);
}

object23* obj_grav_j::chosen() const {
  if (inst == 0) return nullptr;
  engine::Instance* in = world().find(inst);
  return in && in->is<object23>() ? static_cast<object23*>(in) : nullptr;
}

void obj_grav_j::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  const double dist = engine::point_distance(x, y, hero->x, hero->y);
  const double base = desktop_or_phone(w, kDriftBaseDesktop, kDriftBasePhone);
  const double per_px = desktop_or_phone(w, kDriftPerPxDesktop, kDriftPerPxPhone);
  w.potential_step(*this, hero->x, hero->y, base + per_px * dist, engine::Registry::get().id_of<obj_wall>());

  if (object23* m = chosen()) {
    m->image_blend = col_chargetint(w.rng());
    const engine::Body* mb = m->body();
    const double mx = mb ? mb->x() : m->x, my = mb ? mb->y() : m->y;
    clearshot = w.touching_line<obj_wall>(mx, my, hero->x, hero->y, true) ? 0 : 1;
  }
}

void obj_grav_j::on_alarm(int n) {
  engine::World& w = world();
  const double rs = w.room_speed;
  switch (n) {
    case kChoose: {
      const PLAYER* hero = w.first<PLAYER>();
      const object23* near = hero ? w.nearest<object23>(hero->x, hero->y) : nullptr;
      inst = near ? near->id() : 0;
      // With no member left there is nothing to charge.
      if (!near) break;
      const int charge = w.sound("snd_enem_charge");
      if (charge >= 0 && !w.audio().is_playing(charge)) play_hero_sound(w, "snd_enem_charge");
      alarm[kLaunch] = rs / desktop_or_phone(w, kChargeDivDesktop, kChargeDivPhone) +
                       desktop_or_phone(w, kChargeAddDesktop, kChargeAddPhone);
      break;
    }
    case kLaunch: {
      // A chosen member that died has already asked for a new choice.
      object23* m = chosen();
      if (!m) break;
      if (clearshot == 1) {
        m->gotime = object23::kLaunchStart;
        play_hero_sound(w, "snd_enem2");
        alarm[kChoose] = rs / desktop_or_phone(w, kRestDivDesktop, kRestDivPhone) +
                         desktop_or_phone(w, kRestAddDesktop, kRestAddPhone);
      } else {
        alarm[kLaunch] = rs / kRetryDiv;
      }
      break;
    }
    default:
      break;
  }
}

void obj_grav_j::dump_fields(nlohmann::json& out) const {
  out["inst"] = inst;
  out["clearshot"] = clearshot;
  out["choose"] = alarm[kChoose];
  out["launch"] = alarm[kLaunch];
}

// ---- the members ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> object23::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kMemberDensity, kMemberFriction, kMemberRestitution));
  def.linear_damping = kMemberDamping;
  // It turns only to face the hero, never from a knock.
  def.fixed_rotation = true;
  return def;
}

void object23::on_create() {
  sprite_index = world().sprite("spr_enem_drone");
  if (engine::Body* b = body()) b->set_rotation(kStartRotationDeg);
  dying = kAlive;
  gotime = 1;
}

void object23::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  engine::Body* b = body();
  if (hero && b) b->set_rotation(-engine::point_direction(x, y, hero->x, hero->y) - 90);
  rainbow_blink();

  const obj_grav_j* ctl = w.first<obj_grav_j>();
  if (gotime <= 0) {
    if (ctl) leg_spring(*this, *ctl, kSpringK);
  } else if (gotime >= kPushUntil) {
    if (hero && b) {
      const double k = w.room_speed * kPushPerRoomSpeed;
      b->apply_impulse_center(-(x - hero->x) * k, -(y - hero->y) * k);
    }
    gotime -= 1;
  } else {
    gotime -= 1;
  }

  // The charge tint stands out against a white swarm.
  if (ctl && dying == kAlive) {
    const object23* pick = ctl->chosen();
    if (pick && pick != this) image_blend = engine::col_white;
  }
}

void object23::hero_touch(PLAYER&) { gotime /= kHeroTouchCut; }

void object23::on_destroy() {
  engine::World& w = world();
  if (last_of_kind<object23>(w)) {
    room_win(w, x, y, [&w] {
      // The controller stays, unseen, drifting after the hero with nothing to choose: no choice
      // and no charge sound over the win jingle.
      w.each<obj_grav_j>([](obj_grav_j& c) {
        c.image_alpha = 0;
        c.inst = 0;
        c.alarm[obj_grav_j::kChoose] = engine::kAlarmOff;
        c.alarm[obj_grav_j::kLaunch] = engine::kAlarmOff;
      });
    });
    return;
  }
  // Any other death: a fresh choice follows in the next step.
  w.each<obj_grav_j>([](obj_grav_j& c) { c.alarm[obj_grav_j::kChoose] = 1; });
}

void object23::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["gotime"] = gotime;
}

}  // namespace game
