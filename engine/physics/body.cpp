/*
 * Puts one game object's Box2D body behind calls in pixels and degrees, converting on the way in
 * and back on the way out. Setters and pushes convert through metres() or value(), which throw
 * before Box2D is called, so a refused number leaves the body as it was; shape queries test with
 * holdable() first and answer false instead. The body shares two lists with its world: hollow_,
 * the owners without a fixture, and placed_statics_, the static ones to sync again. The world may
 * swap body_ and the entries of fixtures_ when it moves a static body between its two Box2D
 * worlds, so neither pointer should be kept elsewhere.
 */
#include "engine/physics/body.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/physics.h"

namespace engine {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi;

// A query about a place or shape that the world cannot hold finds nothing there.
bool holdable(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxPhysicsMagnitude; }
}  // namespace

// Every number on its way into Box2D passes one of these two: a value that is not finite or is
// too large becomes a PhysicsError that names the instance and the value.
float Body::metres(double px, const char* what) const { return physics_value(world_->px_to_m(px), what, owner_); }
float Body::value(double v, const char* what) const { return physics_value(v, what, owner_); }

Body::Body(PhysicsWorld& world, Instance& owner, b2Body* body)
    : world_(&world), owner_(&owner), body_(body) {}

Body::~Body() {
  // Takes out every copy of the owner, because placed() appends without looking for an earlier
  // entry. A copy left behind would be a dangling pointer once the owner is gone.
  auto drop = [&](std::vector<Instance*>& list) { list.erase(std::remove(list.begin(), list.end(), owner_), list.end()); };
  drop(world_->hollow_);
  drop(world_->placed_statics_);
  if (body_) world_->forget_body(*this);
}

// A static body is left alone by the frame's sync once settled: one that moves is synced again.
void Body::placed() {
  if (body_->GetType() == b2_staticBody) world_->placed_statics_.push_back(owner_);
}

double Body::x() const { return world_->m_to_px(body_->GetPosition().x); }
double Body::y() const { return world_->m_to_px(body_->GetPosition().y); }

void Body::set_position(double px, double py) {
  // Both coordinates are checked before SetTransform runs, so a bad y cannot leave the body moved
  // in x alone.
  body_->SetTransform(b2Vec2(metres(px, "position x"), metres(py, "position y")), body_->GetAngle());
  // SetTransform does not wake a sleeping body; without this, one moved into mid-air would hang
  // there.
  body_->SetAwake(true);
  placed();
}

double Body::vx() const { return world_->m_to_px(body_->GetLinearVelocity().x); }
double Body::vy() const { return world_->m_to_px(body_->GetLinearVelocity().y); }

void Body::set_velocity(double vx, double vy) {
  body_->SetLinearVelocity(b2Vec2(metres(vx, "velocity x"), metres(vy, "velocity y")));
}
// Box2D sets both axes together, so the other one is read back in pixels and passed through again.
void Body::set_vx(double v) { set_velocity(v, vy()); }
void Body::set_vy(double v) { set_velocity(vx(), v); }

// Pixels per second over steps per second: 120 at a room speed of 60 gives 2 pixels a step.
double Body::speed_x_per_step() const { return vx() / world_->room_speed; }
double Body::speed_y_per_step() const { return vy() / world_->room_speed; }
double Body::speed_per_step() const { return std::hypot(vx(), vy()) / world_->room_speed; }

double Body::rotation() const { return body_->GetAngle() * kDegPerRad; }
void Body::set_rotation(double deg) {
  body_->SetTransform(body_->GetPosition(), value(deg / kDegPerRad, "rotation"));
  placed();
}
double Body::angular_velocity() const { return body_->GetAngularVelocity() * kDegPerRad; }
void Body::set_angular_velocity(double deg_per_s) {
  body_->SetAngularVelocity(value(deg_per_s / kDegPerRad, "angular velocity"));
}

void Body::apply_impulse(double px, double py, double ix, double iy) {
  // Only the point is scaled from pixels; the impulse goes in as given. The final true wakes a
  // sleeping body, which would otherwise ignore the push.
  body_->ApplyLinearImpulse(b2Vec2(value(ix, "impulse x"), value(iy, "impulse y")),
                            b2Vec2(metres(px, "impulse point x"), metres(py, "impulse point y")), true);
}
void Body::apply_impulse_center(double ix, double iy) {
  body_->ApplyLinearImpulseToCenter(b2Vec2(value(ix, "impulse x"), value(iy, "impulse y")), true);
}
void Body::apply_local_impulse(double lx, double ly, double ix, double iy) {
  b2Vec2 p = body_->GetWorldPoint(b2Vec2(metres(lx, "impulse point x"), metres(ly, "impulse point y")));
  // A point is turned and shifted by the body's transform, a vector only turned: with the body at
  // 90 degrees, an impulse of (1, 0) becomes (0, 1) in room axes.
  b2Vec2 i = body_->GetWorldVector(b2Vec2(value(ix, "impulse x"), value(iy, "impulse y")));
  body_->ApplyLinearImpulse(i, p, true);
}
void Body::apply_force(double px, double py, double fx, double fy) {
  // Box2D gathers forces until the next world step and this world clears them after it, so a
  // lasting push has to be applied again.
  body_->ApplyForce(b2Vec2(value(fx, "force x"), value(fy, "force y")),
                    b2Vec2(metres(px, "force point x"), metres(py, "force point y")), true);
}
void Body::apply_force_center(double fx, double fy) {
  body_->ApplyForceToCenter(b2Vec2(value(fx, "force x"), value(fy, "force y")), true);
}
void Body::apply_local_force(double lx, double ly, double fx, double fy) {
  b2Vec2 p = body_->GetWorldPoint(b2Vec2(metres(lx, "force point x"), metres(ly, "force point y")));
  body_->ApplyForce(body_->GetWorldVector(b2Vec2(value(fx, "force x"), value(fy, "force y"))), p, true);
}
void Body::apply_angular_impulse(double impulse) { body_->ApplyAngularImpulse(value(impulse, "angular impulse"), true); }
void Body::apply_torque(double torque) { body_->ApplyTorque(value(torque, "torque"), true); }

double Body::mass() const { return body_->GetMass(); }
bool Body::awake() const { return body_->IsAwake(); }
void Body::set_awake(bool a) { body_->SetAwake(a); }
void Body::set_fixed_rotation(bool fixed) { body_->SetFixedRotation(fixed); }
bool Body::fixed_rotation() const { return body_->IsFixedRotation(); }
void Body::set_bullet(bool bullet) { body_->SetBullet(bullet); }
void Body::set_gravity_scale(double s) { body_->SetGravityScale(value(s, "gravity scale")); }
void Body::set_linear_damping(double d) { body_->SetLinearDamping(value(d, "linear damping")); }
void Body::set_angular_damping(double d) { body_->SetAngularDamping(value(d, "angular damping")); }
void Body::set_sensor(bool sensor) {
  for (b2Fixture* fx : fixtures_)
    if (fx) fx->SetSensor(sensor);
}

bool Body::is_sensor() const {
  // Stays false when there is no fixture, so a hollow body does not count as a sensor.
  bool any = false;
  for (b2Fixture* fx : fixtures_) {
    if (!fx) continue;
    if (!fx->IsSensor()) return false;
    any = true;
  }
  return any;
}

void Body::raw_disable() { body_->SetEnabled(false); }

int Body::add_fixture(const FixtureDef& def) {
  b2FixtureDef fd;
  fd.density = value(def.density, "density");
  fd.friction = value(def.friction, "friction");
  fd.restitution = value(def.restitution, "restitution");
  fd.isSensor = def.sensor;
  // The contact filter, the contact list and the world's queries find the instance through this
  // pointer, without reading the body.
  fd.userData.pointer = reinterpret_cast<uintptr_t>(owner_);
  // Both shapes live outside the switch because fd.shape points at one of them until CreateFixture
  // clones it.
  b2CircleShape circle;
  b2PolygonShape poly;
  switch (def.shape) {
    case ShapeKind::Circle:
      circle.m_radius = metres(def.radius, "circle radius");
      circle.m_p.Set(metres(def.offset.x, "circle offset x"), metres(def.offset.y, "circle offset y"));
      fd.shape = &circle;
      break;
    case ShapeKind::Box:
      // std::max would turn a NaN size into 0.5: the check comes first.
      metres(def.half_width, "box half width");
      metres(def.half_height, "box half height");
      // A half size below 0.5 is raised to it, so a box is at least one pixel across even when
      // given 0.
      poly.SetAsBox(metres(std::max(0.5, def.half_width), "box half width"),
                    metres(std::max(0.5, def.half_height), "box half height"),
                    b2Vec2(metres(def.offset.x, "box offset x"), metres(def.offset.y, "box offset y")),
                    value(def.angle / kDegPerRad, "box angle"));
      fd.shape = &poly;
      break;
    case ShapeKind::Polygon: {
      b2Vec2 pts[b2_maxPolygonVertices];
      // Points past Box2D's limit are dropped, which keeps the loop inside pts.
      const int n = std::min<int>(static_cast<int>(def.points.size()), b2_maxPolygonVertices);
      for (int i = 0; i < n; ++i)
        pts[i].Set(metres(def.points[i].x, "polygon point x"), metres(def.points[i].y, "polygon point y"));
      // Fewer than three points make no polygon; a box of 2 by 2 pixels at the body origin stands
      // in.
      if (n < 3) poly.SetAsBox(metres(1, "box half width"), metres(1, "box half height"));
      else poly.Set(pts, n);
      fd.shape = &poly;
      break;
    }
  }
  // Counted before the new fixture goes in, since afterwards the count is never zero.
  const bool was_hollow = fixture_count() == 0;
  fixtures_.push_back(body_->CreateFixture(&fd));
  if (was_hollow) {
    auto& h = world_->hollow_;
    h.erase(std::remove(h.begin(), h.end(), owner_), h.end());
  }
  placed();
  // A static body that gets a density keeps its type; mass is recomputed by Box2D.
  return static_cast<int>(fixtures_.size()) - 1;
}

void Body::remove_fixture(int index) {
  if (index < 0 || index >= static_cast<int>(fixtures_.size()) || !fixtures_[index]) return;
  // Taking a box out of the waiting world scans its list of newly moved boxes; settling first
  // keeps that list short.
  if (parked_) world_->settle_parked();
  body_->DestroyFixture(fixtures_[index]);
  // The slot is emptied, not erased, so indexes already handed out stay valid: after adding 0, 1
  // and 2 and removing 1, the next fixture gets 3. Loops over fixtures_ must therefore skip nulls.
  fixtures_[index] = nullptr;
  if (fixture_count() == 0) world_->hollow_.push_back(owner_);
  placed();
}

int Body::fixture_count() const {
  return static_cast<int>(std::count_if(fixtures_.begin(), fixtures_.end(), [](b2Fixture* x) { return x; }));
}

bool Body::contains_point(double px, double py) const {
  // Asked before metres(), which would throw for the same values.
  if (!holdable(world_->px_to_m(px)) || !holdable(world_->px_to_m(py))) return false;
  b2Vec2 p(metres(px, "point x"), metres(py, "point y"));
  for (b2Fixture* fx : fixtures_)
    if (fx && fx->TestPoint(p)) return true;
  return false;
}

namespace {
bool overlaps_shape(const std::vector<b2Fixture*>& fixtures, const b2Body* body, const b2Shape& shape) {
  // The query shape is already built in world coordinates, so only the body's own fixtures need a
  // transform.
  b2Transform identity;
  identity.SetIdentity();
  for (b2Fixture* fx : fixtures) {
    if (!fx) continue;
    const b2Shape* s = fx->GetShape();
    for (int c = 0; c < s->GetChildCount(); ++c)
      if (b2TestOverlap(s, c, &shape, 0, body->GetTransform(), identity)) return true;
  }
  return false;
}
}  // namespace

bool Body::touches_circle(double cx, double cy, double r) const {
  if (!holdable(world_->px_to_m(r)) || !holdable(world_->px_to_m(cx)) || !holdable(world_->px_to_m(cy))) return false;
  b2CircleShape c;
  // A zero or negative radius becomes a tiny circle. std::max would also turn NaN into 0.01, which
  // is why r is tested above.
  c.m_radius = metres(std::max(0.01, r), "circle radius");
  c.m_p.Set(metres(cx, "circle x"), metres(cy, "circle y"));
  return overlaps_shape(fixtures_, body_, c);
}

bool Body::touches_rect(double x1, double y1, double x2, double y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  b2PolygonShape box;
  // Corners (10, 0) and (30, 8) give half sizes 10 and 4 around (20, 4). A NaN corner would be
  // hidden here by std::max, but it still reaches cx or cy and is refused below.
  const double hw = std::max(0.01, (x2 - x1) / 2), hh = std::max(0.01, (y2 - y1) / 2);
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  for (double v : {hw, hh, cx, cy})
    if (!holdable(world_->px_to_m(v))) return false;
  box.SetAsBox(metres(hw, "rectangle half width"), metres(hh, "rectangle half height"),
               b2Vec2(metres(cx, "rectangle x"), metres(cy, "rectangle y")), 0);
  return overlaps_shape(fixtures_, body_, box);
}

bool Body::touches_line(double x1, double y1, double x2, double y2) const {
  // A Box2D ray that starts inside a shape reports no hit, so the ends are tested as points first.
  // This also settles a line of zero length.
  if (contains_point(x1, y1) || contains_point(x2, y2)) return true;
  for (double v : {x1, y1, x2, y2})
    if (!holdable(world_->px_to_m(v))) return false;
  b2RayCastInput in;
  in.p1.Set(metres(x1, "line x1"), metres(y1, "line y1"));
  in.p2.Set(metres(x2, "line x2"), metres(y2, "line y2"));
  // Ends the ray exactly at p2.
  in.maxFraction = 1;
  for (b2Fixture* fx : fixtures_) {
    if (!fx) continue;
    for (int c = 0; c < fx->GetShape()->GetChildCount(); ++c) {
      b2RayCastOutput out;
      if (fx->RayCast(&out, in, c)) return true;
    }
  }
  return false;
}

void Body::aabb(double& left, double& top, double& right, double& bottom) const {
  bool any = false;
  b2AABB total;
  for (b2Fixture* fx : fixtures_) {
    if (!fx) continue;
    for (int c = 0; c < fx->GetShape()->GetChildCount(); ++c) {
      b2AABB box;
      // Computed from the current transform, so the box is right straight after a move or turn,
      // before any step.
      fx->GetShape()->ComputeAABB(&box, body_->GetTransform(), c);
      // A new b2AABB has unset bounds, so the first box is copied rather than combined.
      if (!any) total = box, any = true;
      else total.Combine(box);
    }
  }
  if (!any) {
    // Without fixtures the result is an empty box at the body's position.
    left = right = x();
    top = bottom = y();
    return;
  }
  left = world_->m_to_px(total.lowerBound.x);
  // Room y grows downwards, so the lower bound is the top.
  top = world_->m_to_px(total.lowerBound.y);
  right = world_->m_to_px(total.upperBound.x);
  bottom = world_->m_to_px(total.upperBound.y);
}

}  // namespace engine
