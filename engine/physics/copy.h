#pragma once
// What makes a copy of a Box2D body or fixture, the same in every number: a static body moving
// between the stepped world and the one where it waits, and the benchmarks' bare copies of a
// room's bodies.
#include <box2d/box2d.h>

namespace engine {

// Box2D gives user data through no const access.
inline b2BodyDef body_def_of(b2Body& from) {
  b2BodyDef bd;
  bd.type = from.GetType();
  bd.position = from.GetPosition();
  bd.angle = from.GetAngle();
  bd.linearVelocity = from.GetLinearVelocity();
  bd.angularVelocity = from.GetAngularVelocity();
  bd.linearDamping = from.GetLinearDamping();
  bd.angularDamping = from.GetAngularDamping();
  bd.allowSleep = from.IsSleepingAllowed();
  bd.awake = from.IsAwake();
  bd.fixedRotation = from.IsFixedRotation();
  bd.bullet = from.IsBullet();
  bd.enabled = from.IsEnabled();
  bd.gravityScale = from.GetGravityScale();
  bd.userData = from.GetUserData();
  return bd;
}

// The copy shares the fixture's shape, which Box2D clones when it makes the new fixture.
inline b2FixtureDef fixture_def_of(b2Fixture& from) {
  b2FixtureDef fd;
  fd.shape = from.GetShape();
  fd.friction = from.GetFriction();
  fd.restitution = from.GetRestitution();
  fd.restitutionThreshold = from.GetRestitutionThreshold();
  fd.density = from.GetDensity();
  fd.isSensor = from.IsSensor();
  fd.filter = from.GetFilterData();
  fd.userData = from.GetUserData();
  return fd;
}

}  // namespace engine
