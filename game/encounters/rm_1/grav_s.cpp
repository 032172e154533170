#include "game/encounters/rm_1/grav_s.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/hopper.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_grav_s, engine::Instance);
ENGINE_OBJECT(object26, engine::Instance);
// The core rolls and hops on the walls (one-way platforms do not hold it: it could not tell them
// from the air); the balls and the hero pass through it.
ENGINE_COLLIDES(obj_grav_s, obj_wall);
ENGINE_COLLISION(object26, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(PLAYER, object26, &PLAYER::hurt_touch);
// The members pack into a cloud and rest on the ground; the hero's own table makes them hurt it.
ENGINE_COLLIDES(object26, object26);
ENGINE_COLLIDES(object26, obj_wall);

namespace {

// The core: about 8 kg, so that a hop (500 to 1000 newton-seconds) leaps some hundreds of pixels
// against its own downward push; a little damping that the air speed-up just outruns.
constexpr double kCoreDensity = 0.25, kCoreFriction = 0.6, kCoreRestitution = 0.1;
constexpr double kCoreDamping = 0.5, kCoreAngularDamping = 0.5;
// The pull toward the hero on the ground: px/s a step per pixel of distance.
constexpr double kChaseXDesktop = 0.02, kChaseXPhone = 0.018, kChaseY = 0.001;
constexpr double kSpeedLimit = 2000;   // px/s at room speed 60

// A member: about 8 kg, so the springs hold a dense cloud that a thrown ball hardly moves.
constexpr double kMemberDensity = 1.3, kMemberFriction = 0.3, kMemberRestitution = 0.2;
constexpr double kMemberDamping = 2, kMemberAngularDamping = 2;

}  // namespace

// ---- the core -------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_grav_s::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kCoreDensity, kCoreFriction, kCoreRestitution));
  def.linear_damping = kCoreDamping;
  def.angular_damping = kCoreAngularDamping;
  return def;
}

void obj_grav_s::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_core");
  // Behind its cloud.
  depth = 10;
  grounded = 0;
  roared = 0;
  spawn_legs<object26>(w, x, y, kMembersAtStart, kMemberSpreadPx);
  alarm[kHop] = kFirstHopSteps;
  alarm[kSpawn] = 1;
}

void obj_grav_s::on_step() {
  engine::World& w = world();
  engine::Body* b = body();
  if (!b) return;
  hopper::step(*this, *b, kGroundProbePx, desktop_or_phone(w, kChaseXDesktop, kChaseXPhone), kChaseY, grounded);
  const double limit = at_room_speed(kSpeedLimit, w.room_speed);
  b->set_velocity(std::clamp(b->vx(), -limit, limit), std::clamp(b->vy(), -limit, limit));
  hopper::roar_when_rising(*this, *b, roared, kRoarReset);
}

void obj_grav_s::on_alarm(int n) {
  engine::World& w = world();
  switch (n) {
    case kHop:
      hopper::hop(*this, kHop);
      break;
    case kRoarReset:
      hopper::roar_reset(*this, grounded, roared, kRoarReset);
      break;
    case kSpawn: {
      const int members = w.count<object26>();
      if (members >= 1 && members <= kMaxMembersForSpawn) w.create<object26>(x, y);
      alarm[kSpawn] = desktop_or_phone(w, kSpawnStepsDesktop, kSpawnStepsPhone);
      break;
    }
    default:
      break;
  }
}

void obj_grav_s::on_destroy() { make_blood(world(), x, y, kWinBlood); }

void obj_grav_s::dump_fields(nlohmann::json& out) const {
  out["grounded"] = grounded;
  out["roared"] = roared;
  out["hop"] = alarm[kHop];
  out["spawn"] = alarm[kSpawn];
  if (body()) {
    out["phy_vx"] = body()->vx();
    out["phy_vy"] = body()->vy();
  }
}

// ---- the members ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> object26::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kMemberDensity, kMemberFriction, kMemberRestitution));
  def.linear_damping = kMemberDamping;
  def.angular_damping = kMemberAngularDamping;
  return def;
}

void object26::on_create() {
  sprite_index = world().sprite("spr_enem_spiky");
  image_xscale = image_yscale = 0;
  dying = kAlive;
}

void object26::on_step() { hopper::leg_step(*this, world().first<obj_grav_s>(), kSpringK); }

void object26::on_destroy() {
  engine::World& w = world();
  if (!last_of_kind<object26>(w)) return;
  const obj_grav_s* core = w.first<obj_grav_s>();
  const double bx = core ? core->x : x, by = core ? core->y : y;
  room_win(w, bx, by, [&w] {
    w.each<obj_grav_s>([](obj_grav_s& c) { c.destroy(); });
  });
}

}  // namespace game
