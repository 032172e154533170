#include "game/encounters/arena_foes/drones.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"

namespace game {

namespace {

// The drift after the hero, pixels a step: a base and a part of the distance.
constexpr double kDriftBase = 0.06, kDriftPerPx = 0.006;
// The charge before a dash, room speed / 6 + 80 steps (90 at room speed 60); the rest after a
// dash before the next pick, room speed / 4 + the group's own rest; a blocked dash tries again
// after room speed / 8.
constexpr double kChargeDiv = 6, kChargeAdd = 80;
constexpr double kRestDiv = 4;
constexpr double kRetryDiv = 8;

// A drone: about 10 kg, springing tightly around its controller.
constexpr double kDroneDensity = 2.2, kDroneFriction = 0.3, kDroneRestitution = 0.2;
constexpr double kDroneDamping = 3;
constexpr double kStartRotationDeg = 90;
constexpr double kHeroTouchCut = 3;

// Runs f on every instance of `type` (and its children) that is not destroyed.
template <class T, class F>
void each_of(engine::World& w, engine::TypeId type, F&& f) {
  w.each_instance([&](engine::Instance& in) {
    if (in.is_a(type)) f(static_cast<T&>(in));
  });
}

}  // namespace

// ---- the controller ----------------------------------------------------------------------------------

template <class F>
void DroneController::each_controller(F&& f) {
  each_of<DroneController>(world(), type(), f);
}

Drone* DroneController::nearest_to_hero() const {
  const engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  return hero ? static_cast<Drone*>(w.nth_nearest(drone_type(), hero->x, hero->y, 1, nullptr)) : nullptr;
}

void DroneController::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_eye");
  image_alpha = 0.6;
  clearshot = 0;
  alarm[kPick] = timing().first_pick_steps;
  // Any group's drone: the groups act as one.
  const Drone* near = nearest_to_hero();
  inst = near ? near->id() : 0;
  // At offsets of 0 to kDroneSpreadPx right of and below the controller (leg_swarm).
  const engine::TypeId drones = drone_type();
  for (int i = 0; i < kDrones; ++i) {
    const double dx = w.rng().random(kDroneSpreadPx), dy = w.rng().random(kDroneSpreadPx);
    w.create(drones, x + dx, y + dy);
  }
}

Drone* DroneController::chosen() const {
  if (inst == 0) return nullptr;
  engine::Instance* in = world().find(inst);
  return in && in->is_a(drone_type()) ? static_cast<Drone*>(in) : nullptr;
}

void DroneController::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  const double dist = engine::point_distance(x, y, hero->x, hero->y);
  w.potential_step(*this, hero->x, hero->y, kDriftBase + kDriftPerPx * dist, engine::Registry::get().id_of<obj_wall>());

  if (Drone* d = chosen()) {
    d->image_blend = col_chargetint(w.rng());
    const engine::Body* db = d->body();
    const double dx = db ? db->x() : d->x, dy = db ? db->y() : d->y;
    const double clear = w.touching_line<obj_wall>(dx, dy, hero->x, hero->y, true) ? 0 : 1;
    each_controller([clear](DroneController& c) { c.clearshot = clear; });
  }
}

void DroneController::on_alarm(int n) {
  engine::World& w = world();
  const double rs = w.room_speed;
  switch (n) {
    case kPick: {
      each_of<Drone>(w, drone_type(), [](Drone& d) { d.image_blend = engine::col_white; });
      const Drone* near = nearest_to_hero();
      inst = near ? near->id() : 0;
      const int charge = w.sound("snd_enem_charge");
      if (charge >= 0 && !w.audio().is_playing(charge)) play_hero_sound(w, "snd_enem_charge");
      alarm[kLaunch] = rs / kChargeDiv + kChargeAdd;
      break;
    }
    case kLaunch: {
      Drone* d = chosen();
      if (!d) break;
      const auto* first = static_cast<const DroneController*>(w.first(type()));
      if (first && first->clearshot == 1) {
        d->gotime = Drone::kDashStart;
        const int dash = w.sound("snd_enem2");
        if (dash >= 0) w.audio().stop_sound(dash);
        play_hero_sound(w, "snd_enem2");
        const double rest = rs / kRestDiv + timing().rest_after_launch;
        each_controller([rest](DroneController& c) { c.alarm[kPick] = rest; });
      } else {
        each_controller([rs](DroneController& c) { c.alarm[kLaunch] = rs / kRetryDiv; });
      }
      break;
    }
    default:
      break;
  }
}

void DroneController::dump_fields(nlohmann::json& out) const {
  out["inst"] = inst;
  out["clearshot"] = clearshot;
  out["pick"] = alarm[kPick];
  out["launch"] = alarm[kLaunch];
}

// ---- the drones ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> Drone::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kDroneDensity, kDroneFriction, kDroneRestitution));
  def.linear_damping = kDroneDamping;
  // It turns only to face the hero, never from a knock.
  def.fixed_rotation = true;
  return def;
}

void Drone::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_drone");
  if (engine::Body* b = body()) b->set_rotation(kStartRotationDeg);
  dying = kAlive;
  gotime = 1;
  const engine::Instance* ctl = w.nth_nearest(controller_type(), x, y, 1, nullptr);
  varfoll = ctl ? ctl->id() : 0;
}

void Drone::on_step() {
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
      const double k = timing().push_per_room_speed * w.room_speed;
      b->apply_impulse_center(k * (hero->x - x), k * (hero->y - y));
    }
    gotime -= 1;
  } else {
    gotime -= 1;
  }
}

void Drone::hero_touch(PLAYER&) { gotime /= kHeroTouchCut; }

void Drone::on_destroy() {
  engine::World& w = world();
  const engine::TypeId controllers = controller_type();
  // The last drone of its kind (it still counts itself).
  if (w.count(type()) == 1) {
    make_blood(w, x, y, kWinBlood);
    const int charge = w.sound("snd_enem_charge");
    if (charge >= 0) w.audio().stop_sound(charge);
    each_of<DroneController>(w, controllers, [](DroneController& c) { c.destroy(); });
  }
  // Whoever dies, the controllers left pick afresh in the next step.
  each_of<DroneController>(w, controllers, [](DroneController& c) { c.alarm[DroneController::kPick] = 1; });
  after_death();
}

void Drone::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["gotime"] = gotime;
  out["varfoll"] = varfoll;
}

}  // namespace game
