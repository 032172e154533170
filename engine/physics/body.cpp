#include "engine/physics/body.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/physics.h"

namespace engine {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi;
inline float f(double v) { return static_cast<float>(v); }
}  // namespace

Body::Body(PhysicsWorld& world, Instance& owner, b2Body* body)
    : world_(&world), owner_(&owner), body_(body) {}

Body::~Body() {
  if (body_) world_->forget_body(body_);
}

double Body::x() const { return world_->m_to_px(body_->GetPosition().x); }
double Body::y() const { return world_->m_to_px(body_->GetPosition().y); }

void Body::set_position(double px, double py) {
  body_->SetTransform(b2Vec2(f(world_->px_to_m(px)), f(world_->px_to_m(py))), body_->GetAngle());
  body_->SetAwake(true);
}

double Body::vx() const { return world_->m_to_px(body_->GetLinearVelocity().x); }
double Body::vy() const { return world_->m_to_px(body_->GetLinearVelocity().y); }

void Body::set_velocity(double vx, double vy) {
  body_->SetLinearVelocity(b2Vec2(f(world_->px_to_m(vx)), f(world_->px_to_m(vy))));
}
void Body::set_vx(double v) { set_velocity(v, vy()); }
void Body::set_vy(double v) { set_velocity(vx(), v); }

double Body::speed_x_per_step() const { return vx() / world_->room_speed; }
double Body::speed_y_per_step() const { return vy() / world_->room_speed; }
double Body::speed_per_step() const { return std::hypot(vx(), vy()) / world_->room_speed; }

double Body::rotation() const { return body_->GetAngle() * kDegPerRad; }
void Body::set_rotation(double deg) { body_->SetTransform(body_->GetPosition(), f(deg / kDegPerRad)); }
double Body::angular_velocity() const { return body_->GetAngularVelocity() * kDegPerRad; }
void Body::set_angular_velocity(double deg_per_s) { body_->SetAngularVelocity(f(deg_per_s / kDegPerRad)); }

void Body::apply_impulse(double px, double py, double ix, double iy) {
  body_->ApplyLinearImpulse(b2Vec2(f(ix), f(iy)), b2Vec2(f(world_->px_to_m(px)), f(world_->px_to_m(py))), true);
}
void Body::apply_impulse_center(double ix, double iy) {
  body_->ApplyLinearImpulseToCenter(b2Vec2(f(ix), f(iy)), true);
}
void Body::apply_local_impulse(double lx, double ly, double ix, double iy) {
  b2Vec2 p = body_->GetWorldPoint(b2Vec2(f(world_->px_to_m(lx)), f(world_->px_to_m(ly))));
  b2Vec2 i = body_->GetWorldVector(b2Vec2(f(ix), f(iy)));
  body_->ApplyLinearImpulse(i, p, true);
}
void Body::apply_force(double px, double py, double fx, double fy) {
  body_->ApplyForce(b2Vec2(f(fx), f(fy)), b2Vec2(f(world_->px_to_m(px)), f(world_->px_to_m(py))), true);
}
void Body::apply_force_center(double fx, double fy) { body_->ApplyForceToCenter(b2Vec2(f(fx), f(fy)), true); }
void Body::apply_local_force(double lx, double ly, double fx, double fy) {
  b2Vec2 p = body_->GetWorldPoint(b2Vec2(f(world_->px_to_m(lx)), f(world_->px_to_m(ly))));
  body_->ApplyForce(body_->GetWorldVector(b2Vec2(f(fx), f(fy))), p, true);
}
void Body::apply_angular_impulse(double impulse) { body_->ApplyAngularImpulse(f(impulse), true); }
void Body::apply_torque(double torque) { body_->ApplyTorque(f(torque), true); }

double Body::mass() const { return body_->GetMass(); }
bool Body::awake() const { return body_->IsAwake(); }
void Body::set_awake(bool a) { body_->SetAwake(a); }
void Body::set_fixed_rotation(bool fixed) { body_->SetFixedRotation(fixed); }
bool Body::fixed_rotation() const { return body_->IsFixedRotation(); }
void Body::set_bullet(bool bullet) { body_->SetBullet(bullet); }
void Body::set_gravity_scale(double s) { body_->SetGravityScale(f(s)); }
void Body::set_linear_damping(double d) { body_->SetLinearDamping(f(d)); }
void Body::set_angular_damping(double d) { body_->SetAngularDamping(f(d)); }
void Body::set_sensor(bool sensor) {
  for (b2Fixture* fx : fixtures_)
    if (fx) fx->SetSensor(sensor);
}

bool Body::is_sensor() const {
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
  fd.density = f(def.density);
  fd.friction = f(def.friction);
  fd.restitution = f(def.restitution);
  fd.isSensor = def.sensor;
  b2CircleShape circle;
  b2PolygonShape poly;
  switch (def.shape) {
    case ShapeKind::Circle:
      circle.m_radius = f(world_->px_to_m(def.radius));
      circle.m_p.Set(f(world_->px_to_m(def.offset.x)), f(world_->px_to_m(def.offset.y)));
      fd.shape = &circle;
      break;
    case ShapeKind::Box:
      poly.SetAsBox(f(world_->px_to_m(std::max(0.5, def.half_width))),
                    f(world_->px_to_m(std::max(0.5, def.half_height))),
                    b2Vec2(f(world_->px_to_m(def.offset.x)), f(world_->px_to_m(def.offset.y))),
                    f(def.angle / kDegPerRad));
      fd.shape = &poly;
      break;
    case ShapeKind::Polygon: {
      b2Vec2 pts[b2_maxPolygonVertices];
      const int n = std::min<int>(static_cast<int>(def.points.size()), b2_maxPolygonVertices);
      for (int i = 0; i < n; ++i)
        pts[i].Set(f(world_->px_to_m(def.points[i].x)), f(world_->px_to_m(def.points[i].y)));
      if (n < 3) poly.SetAsBox(f(world_->px_to_m(1)), f(world_->px_to_m(1)));
      else poly.Set(pts, n);
      fd.shape = &poly;
      break;
    }
  }
  fixtures_.push_back(body_->CreateFixture(&fd));
  // A static body that gets a density keeps its type; mass is recomputed by Box2D.
  return static_cast<int>(fixtures_.size()) - 1;
}

void Body::remove_fixture(int index) {
  if (index < 0 || index >= static_cast<int>(fixtures_.size()) || !fixtures_[index]) return;
  body_->DestroyFixture(fixtures_[index]);
  fixtures_[index] = nullptr;
}

int Body::fixture_count() const {
  return static_cast<int>(std::count_if(fixtures_.begin(), fixtures_.end(), [](b2Fixture* x) { return x; }));
}

bool Body::contains_point(double px, double py) const {
  b2Vec2 p(f(world_->px_to_m(px)), f(world_->px_to_m(py)));
  for (b2Fixture* fx : fixtures_)
    if (fx && fx->TestPoint(p)) return true;
  return false;
}

namespace {
bool overlaps_shape(const std::vector<b2Fixture*>& fixtures, const b2Body* body, const b2Shape& shape) {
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
  b2CircleShape c;
  c.m_radius = f(world_->px_to_m(std::max(0.01, r)));
  c.m_p.Set(f(world_->px_to_m(cx)), f(world_->px_to_m(cy)));
  return overlaps_shape(fixtures_, body_, c);
}

bool Body::touches_rect(double x1, double y1, double x2, double y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  b2PolygonShape box;
  const double hw = std::max(0.01, (x2 - x1) / 2), hh = std::max(0.01, (y2 - y1) / 2);
  box.SetAsBox(f(world_->px_to_m(hw)), f(world_->px_to_m(hh)),
               b2Vec2(f(world_->px_to_m((x1 + x2) / 2)), f(world_->px_to_m((y1 + y2) / 2))), 0);
  return overlaps_shape(fixtures_, body_, box);
}

bool Body::touches_line(double x1, double y1, double x2, double y2) const {
  if (contains_point(x1, y1) || contains_point(x2, y2)) return true;
  b2RayCastInput in;
  in.p1.Set(f(world_->px_to_m(x1)), f(world_->px_to_m(y1)));
  in.p2.Set(f(world_->px_to_m(x2)), f(world_->px_to_m(y2)));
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
      fx->GetShape()->ComputeAABB(&box, body_->GetTransform(), c);
      if (!any) total = box, any = true;
      else total.Combine(box);
    }
  }
  if (!any) {
    left = right = x();
    top = bottom = y();
    return;
  }
  left = world_->m_to_px(total.lowerBound.x);
  top = world_->m_to_px(total.lowerBound.y);
  right = world_->m_to_px(total.upperBound.x);
  bottom = world_->m_to_px(total.upperBound.y);
}

}  // namespace engine
