#include "game/encounters/arena_foes/crawler.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/hopper.h"

namespace game {

namespace {

// The body: about 6 kg, so that a hop (500 to 1000 newton-seconds) leaps some hundreds of pixels
// against its own downward push; a little damping that the air speed-up just outruns.
constexpr double kBodyDensity = 0.25, kBodyFriction = 0.6, kBodyRestitution = 0.1;
constexpr double kBodyDamping = 0.5, kBodyAngularDamping = 0.5;
// The pull toward the hero on the ground, vertically: px/s a step per pixel of distance.
constexpr double kChaseY = 0.001;
// Speed limits, px/s: sideways at any room speed; up and down at room speed 60.
constexpr double kMaxVx = 1500, kMaxRise = 1200, kMaxFall = 2000;

// A leg: about 8 kg, so the springs hold a dense cloud that a thrown ball hardly moves.
constexpr double kLegDensity = 1.3, kLegFriction = 0.3, kLegRestitution = 0.2;
constexpr double kLegDamping = 2, kLegAngularDamping = 2;

}  // namespace

// ---- the body -------------------------------------------------------------------------------------

std::optional<engine::BodyDef> CrawlerBody::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kBodyDensity, kBodyFriction, kBodyRestitution));
  def.linear_damping = kBodyDamping;
  def.angular_damping = kBodyAngularDamping;
  return def;
}

void CrawlerBody::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_core");
  depth = 10;  // behind its legs
  grounded = roared = 0;
  makenumb = legs_to_make();
  // At offsets of 0 to kLegSpreadPx right of and below the body (leg_swarm).
  const engine::TypeId legs = leg_type();
  for (int i = 0; i < static_cast<int>(makenumb); ++i) {
    const double dx = w.rng().random(kLegSpreadPx), dy = w.rng().random(kLegSpreadPx);
    w.create(legs, x + dx, y + dy);
  }
  alarm[kHop] = kFirstHopSteps;
}

void CrawlerBody::on_step() {
  before_step();
  engine::World& w = world();
  engine::Body* b = body();
  if (!b) return;
  hopper::step(*this, *b, kGroundProbePx, chase_x(), kChaseY, grounded);
  const double rs = w.room_speed;
  b->set_velocity(std::clamp(b->vx(), -kMaxVx, kMaxVx),
                  std::clamp(b->vy(), -at_room_speed(kMaxRise, rs), at_room_speed(kMaxFall, rs)));
  hopper::roar_when_rising(*this, *b, roared, kRoarReset);
}

void CrawlerBody::on_alarm(int n) {
  switch (n) {
    case kHop:
      hopper::hop(*this, kHop);
      break;
    case kRoarReset:
      hopper::roar_reset(*this, grounded, roared, kRoarReset);
      break;
    default:
      break;
  }
}

void CrawlerBody::dump_fields(nlohmann::json& out) const {
  out["makenumb"] = makenumb;
  out["grounded"] = grounded;
  out["roared"] = roared;
  out["hop"] = alarm[kHop];
}

// ---- the legs --------------------------------------------------------------------------------------

std::optional<engine::BodyDef> CrawlerLeg::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kLegDensity, kLegFriction, kLegRestitution));
  def.linear_damping = kLegDamping;
  def.angular_damping = kLegAngularDamping;
  return def;
}

void CrawlerLeg::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_arena_leg");
  image_xscale = image_yscale = 0;
  dying = kAlive;
  // Normally its own body, which has just made it.
  const auto* body = static_cast<const CrawlerBody*>(w.nth_nearest(body_type(), x, y, 1, nullptr));
  numb = body ? body->makenumb : CrawlerBody::kSmallGroup;
  varfoll = body ? body->id() : 0;
}

void CrawlerLeg::on_step() { hopper::leg_step(*this, varfoll ? world().find(varfoll) : nullptr, spring_k()); }

void CrawlerLeg::on_destroy() {
  engine::World& w = world();
  // The last leg of its kind (it still counts itself) takes every body of its kind with it.
  if (w.count(type()) == 1) {
    make_blood(w, x, y, kWinBlood);
    const engine::TypeId bodies = body_type();
    w.each_instance([bodies](engine::Instance& in) {
      if (in.is_a(bodies)) in.destroy();
    });
  }
  after_death();
}

void CrawlerLeg::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["numb"] = numb;
  out["varfoll"] = varfoll;
}

}  // namespace game
