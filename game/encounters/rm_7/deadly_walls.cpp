#include "game/encounters/rm_7/deadly_walls.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "game/core/player.h"
#include "game/encounters/sprite_box.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_stickywall, obj_wall);
ENGINE_OBJECT(obj_wallspinny, obj_wall);
ENGINE_OBJECT(obj_wallspinny2, obj_wall);
ENGINE_OBJECT(obj_wallsmash1, obj_wall);
ENGINE_OBJECT(obj_wallsmash2, obj_wall);
// The hero is hurt by every deadly wall and lands on it; the wall flares them all.
ENGINE_COLLISION(PLAYER, obj_stickywall, &PLAYER::hurt_then_land);
ENGINE_COLLISION(PLAYER, obj_wallspinny, &PLAYER::hurt_then_land);
ENGINE_COLLISION(PLAYER, obj_wallspinny2, &PLAYER::hurt_then_land);
ENGINE_COLLISION(PLAYER, obj_wallsmash1, &PLAYER::hurt_then_land);
ENGINE_COLLISION(PLAYER, obj_wallsmash2, &PLAYER::hurt_then_land);
ENGINE_COLLISION(obj_stickywall, PLAYER, &DeadlyWall::hero_touch);
ENGINE_COLLISION(obj_wallspinny, PLAYER, &DeadlyWall::hero_touch);
ENGINE_COLLISION(obj_wallspinny2, PLAYER, &DeadlyWall::hero_touch);
ENGINE_COLLISION(obj_wallsmash1, PLAYER, &DeadlyWall::hero_touch);
ENGINE_COLLISION(obj_wallsmash2, PLAYER, &DeadlyWall::hero_touch);

namespace {

constexpr double kTintBase = 128, kTintFlareRed = 128, kTintFlareOther = 50;
constexpr double kWallFriction = 0.5;
// The sliding walls: heavy, so that the push of gospeed slides one out in about a second on okay
// and twice as fast on very, and the hero cannot hold it back.
constexpr double kSlidingDensity = 100;
constexpr double kVeryDifficulty = 2;
constexpr double kEndTolerancePx = 0.01;

int channel(double v) { return static_cast<int>(std::clamp(v, 0.0, 255.0)); }

template <class F>
void each_deadly_wall(engine::World& w, F&& f) {
  w.each<obj_stickywall>(f);
  w.each<obj_wallspinny>(f);
  w.each<obj_wallspinny2>(f);
  w.each<obj_wallsmash1>(f);
  w.each<obj_wallsmash2>(f);
}

}  // namespace

unsigned deadly_tint(double flash) {
  return engine::make_color_rgb(channel(kTintBase + kTintFlareRed * flash), channel(kTintFlareOther * flash),
                                channel(kTintFlareOther * flash));
}

void flare_deadly_walls(engine::World& w) {
  each_deadly_wall(w, [](DeadlyWall& d) { d.flash = 1; });
}

void tint_deadly_walls(engine::World& w) {
  each_deadly_wall(w, [](DeadlyWall& d) { d.image_blend = deadly_tint(d.flash); });
}

// ---- every deadly wall -----------------------------------------------------------------------------

engine::BodyDef DeadlyWall::wall_body(bool kinematic, double density) const {
  engine::FixtureDef f = sprite_box(*this, sprite_name(), 16, 16, 0, 0);
  f.density = density;
  f.friction = kWallFriction;
  f.restitution = 0;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.kinematic = kinematic;
  def.gravity_scale = 0;
  def.linear_damping = 0;
  def.angular_damping = 0;
  return def;
}

void DeadlyWall::on_create() {
  sprite_index = world().sprite(sprite_name());
  flash = 0;
}

void DeadlyWall::on_step() {
  if (flash > 0) flash = std::max(0.0, flash - kFadePerStep);
  image_alpha = 1;
}

void DeadlyWall::hero_touch(PLAYER&) { flare_deadly_walls(world()); }

void DeadlyWall::dump_fields(nlohmann::json& out) const { out["flash"] = flash; }

// ---- the static wall ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_stickywall::body_def() const { return wall_body(false, 0); }

void obj_stickywall::on_step() {
  DeadlyWall::on_step();
  image_blend = deadly_tint(flash);
}

// ---- the spinning walls ------------------------------------------------------------------------------

std::optional<engine::BodyDef> SpinningWall::body_def() const { return wall_body(true, 0); }

void SpinningWall::on_step() {
  DeadlyWall::on_step();
  if (engine::Body* b = body()) b->set_angular_velocity(spin_deg_per_s());
}

// ---- the sliding walls -------------------------------------------------------------------------------

std::optional<engine::BodyDef> SlidingWall::body_def() const {
  engine::BodyDef def = wall_body(false, kSlidingDensity);
  def.fixed_rotation = true;
  return def;
}

void SlidingWall::on_create() {
  DeadlyWall::on_create();
  xs = x;
  go = 0;
  gospeed = G().roomdiff == kVeryDifficulty ? kSpeedVery : kSpeedOkay;
}

void SlidingWall::on_step() {
  DeadlyWall::on_step();
  engine::Body* b = body();
  if (!b) return;
  const double dir = outward();
  // Distance out from the start, in the outward direction; the physics world keeps positions in
  // single precision, so the ends are reached within a hundredth of a pixel.
  auto out_by = [&] { return (b->x() - xs) * dir; };
  // The outward rule runs first, so at the outer end the wall stops and starts back at once.
  if (go == 1) {
    if (out_by() < kTravelPx - kEndTolerancePx) {
      b->apply_impulse_center(dir * gospeed, 0);
    } else {
      b->set_velocity(0, 0);
      go = 0;
    }
  }
  if (go == 0) {
    if (out_by() > kEndTolerancePx) {
      b->apply_impulse_center(-dir * gospeed, 0);
    } else {
      b->set_velocity(0, 0);
      go = 1;
    }
  }
  // Only the push moves it: nothing it meets turns it off its line.
  b->set_vy(0);
}

void SlidingWall::dump_fields(nlohmann::json& out) const {
  DeadlyWall::dump_fields(out);
  out["xs"] = xs;
  out["go"] = go;
  out["gospeed"] = gospeed;
}

}  // namespace game
