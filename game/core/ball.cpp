#include "game/core/ball.h"

#include "engine/core/world.h"
#include "game/core/walls.h"

namespace game {

ENGINE_OBJECT(obj_ball, engine::Instance);
// The swarm bounces off everything solid and off itself, and passes through the hero.
ENGINE_COLLIDES(obj_ball, obj_parent_phys);
ENGINE_COLLIDES(obj_ball, obj_ball);

std::optional<engine::BodyDef> obj_ball::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kRadiusPx);
  f.density = 1;
  f.restitution = 0.2;
  f.friction = 0;
  engine::BodyDef def;
  def.fixtures.push_back(f);
  def.linear_damping = 5;
  def.angular_damping = 0;
  def.awake = true;
  return def;
}

void obj_ball::dump_fields(nlohmann::json& out) const {
  out["comeback"] = comeback;
  out["comeback_2"] = comeback_2;
}

}  // namespace game
