#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>

#include <box2d/box2d.h>

#include "engine/core/instance.h"
#include "engine/core/registry.h"
#include "engine/physics/copy.h"

namespace engine {

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr double kPi = 3.14159265358979323846;

// Each fixture names its owner itself: a query over many fixtures reads no body.
Instance* owner_of(b2Fixture* f) { return reinterpret_cast<Instance*>(f->GetUserData().pointer); }
}  // namespace

// Bodies meet only when their object types are linked by a collision handler (see registry.h).
class ContactFilter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    if (!b2ContactFilter::ShouldCollide(a, b)) return false;
    Instance* ia = owner_of(a);
    Instance* ib = owner_of(b);
    if (!ia || !ib || ia == ib) return false;
    if (ia->destroyed() || ib->destroyed()) return false;
    return Registry::get().types_collide(ia->type(), ib->type());
  }
};

float physics_value(double value, const char* what, const Instance* owner) {
  if (std::isfinite(value) && std::fabs(value) <= kMaxPhysicsMagnitude) return static_cast<float>(value);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.6g", value);
  throw PhysicsError(std::string("physics: ") + (owner ? owner->type_name() + ": " : std::string()) + what + " is " +
                     shown + (std::isfinite(value) ? ", more than the world can hold" : ", not a finite number"));
}

namespace {
// The settings a world cannot step with: a scale, rate or bound that is not a positive finite
// number, or gravity beyond what the world holds.
const PhysicsSettings& checked_settings(const PhysicsSettings& s) {
  if (!(std::isfinite(s.pixels_to_metres) && s.pixels_to_metres > 0))
    physics_value(std::isfinite(s.pixels_to_metres) ? std::numeric_limits<double>::infinity() : s.pixels_to_metres,
                  "pixels_to_metres");
  physics_value(1 / s.pixels_to_metres, "pixels_to_metres (its inverse)");
  if (!(std::isfinite(s.update_rate) && s.update_rate > 0))
    physics_value(std::isfinite(s.update_rate) ? std::numeric_limits<double>::infinity() : s.update_rate, "update_rate");
  physics_value(s.gravity_x, "gravity x");
  physics_value(s.gravity_y, "gravity y");
  physics_value(s.max_translation_px, "max_translation");
  return s;
}
}  // namespace

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : settings_(checked_settings(settings)),
      world_(std::make_unique<b2World>(b2Vec2(static_cast<float>(settings.gravity_x),
                                              static_cast<float>(settings.gravity_y)))),
      filter_(std::make_unique<ContactFilter>()) {
  world_->SetContactFilter(filter_.get());
  world_->SetAutoClearForces(true);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(double gx, double gy) {
  const b2Vec2 g(physics_value(gx, "gravity x"), physics_value(gy, "gravity y"));
  settings_.gravity_x = gx;
  settings_.gravity_y = gy;
  world_->SetGravity(g);
}

void PhysicsWorld::set_update_rate(double rate) {
  PhysicsSettings s = settings_;
  s.update_rate = rate;
  settings_ = checked_settings(s);
}

void PhysicsWorld::set_max_translation(double px) {
  physics_value(px, "max_translation");
  settings_.max_translation_px = px;
}

std::unique_ptr<Body> PhysicsWorld::create_body(Instance& owner, const BodyDef& def, double x,
                                                double y, double rotation_deg) {
  bool is_static = true;
  for (auto& f : def.fixtures)
    if (f.density > 0) is_static = false;
  b2BodyDef bd;
  bd.type = def.kinematic ? b2_kinematicBody : (is_static ? b2_staticBody : b2_dynamicBody);
  bd.position.Set(physics_value(px_to_m(x), "body position x", &owner), physics_value(px_to_m(y), "body position y", &owner));
  bd.angle = physics_value(rotation_deg * kPi / 180.0, "body rotation", &owner);
  bd.linearDamping = physics_value(def.linear_damping, "linear damping", &owner);
  bd.angularDamping = physics_value(def.angular_damping, "angular damping", &owner);
  bd.bullet = def.bullet;
  bd.fixedRotation = def.fixed_rotation;
  bd.awake = def.awake;
  bd.gravityScale = physics_value(def.gravity_scale, "gravity scale", &owner);
  bd.userData.pointer = reinterpret_cast<uintptr_t>(&owner);
  // Past the resident count a static body starts outside the stepped world; the step calls it
  // in before anything can reach it.
  const bool park = bd.type == b2_staticBody && resident_statics_ >= settings_.resident_statics;
  if (park && !parked_) {
    parked_ = std::make_unique<b2World>(b2Vec2(0, 0));
    parked_->SetAutoClearForces(false);  // nothing there has a force: no walk over its bodies
  }
  if (park) parked_fresh_ = true;
  b2Body* b = (park ? parked_ : world_)->CreateBody(&bd);
  if (bd.type == b2_staticBody && !park) ++resident_statics_;
  std::unique_ptr<Body> body(new Body(*this, owner, b));
  body->parked_ = park;
  // A fixture that cannot be made takes the whole body with it (the Body's destructor).
  for (auto& f : def.fixtures) body->add_fixture(f);
  if (def.fixtures.empty()) hollow_.push_back(&owner);
  return body;
}

int PhysicsWorld::create_revolute_joint(Body& a, Body& b, const JointDef& def) {
  // A joint holds two bodies of one world, for good.
  for (Body* held : {&a, &b}) {
    if (held->parked_) unpark(*held);
    drop_visitor(*held);
  }
  b2RevoluteJointDef jd;
  jd.Initialize(a.raw(), b.raw(),
                b2Vec2(physics_value(px_to_m(def.anchor_x), "joint anchor x", &a.owner()),
                       physics_value(px_to_m(def.anchor_y), "joint anchor y", &a.owner())));
  jd.enableLimit = def.limit;
  jd.lowerAngle = physics_value(def.lower_deg * kPi / 180.0, "joint lower angle", &a.owner());
  jd.upperAngle = physics_value(def.upper_deg * kPi / 180.0, "joint upper angle", &a.owner());
  jd.collideConnected = def.collide_connected;
  const int id = next_joint_++;
  jd.userData.pointer = static_cast<uintptr_t>(id);
  joints_.emplace_back(id, world_->CreateJoint(&jd));
  return id;
}

void PhysicsWorld::destroy_joint(int id) {
  for (auto it = joints_.begin(); it != joints_.end(); ++it) {
    if (it->first == id) {
      world_->DestroyJoint(it->second);
      joints_.erase(it);
      return;
    }
  }
}

void PhysicsWorld::forget_body(Body& owner) {
  b2Body* body = owner.body_;
  drop_visitor(owner);
  if (owner.parked_) {
    settle_parked();
    parked_->DestroyBody(body);
    return;
  }
  if (body->GetType() == b2_staticBody) --resident_statics_;
  // Box2D destroys a body's joints with it; drop our handles first.
  for (b2JointEdge* je = body->GetJointList(); je; je = je->next) {
    const int id = static_cast<int>(je->joint->GetUserData().pointer);
    joints_.erase(std::remove_if(joints_.begin(), joints_.end(), [&](auto& p) { return p.first == id; }),
                  joints_.end());
  }
  world_->DestroyBody(body);
}

void PhysicsWorld::settle_parked() {
  if (!parked_fresh_) return;
  // Each new box waits in the broad phase's list of moved boxes until a step takes it, and taking
  // a box out scans that list: an empty step keeps it short (static bodies make no pair).
  parked_->Step(0, 0, 0);
  parked_fresh_ = false;
}

int PhysicsWorld::parked_count() const { return parked_ ? parked_->GetBodyCount() : 0; }

void PhysicsWorld::move_body(Body& owner, b2World& to) {
  b2Body* from = owner.body_;
  const b2BodyDef bd = body_def_of(*from);
  b2Body* moved = to.CreateBody(&bd);
  // In the order they were made, so the new body's fixture list is the old one's.
  for (b2Fixture*& f : owner.fixtures_) {
    if (!f) continue;
    const b2FixtureDef fd = fixture_def_of(*f);
    f = moved->CreateFixture(&fd);
  }
  from->GetWorld()->DestroyBody(from);
  owner.body_ = moved;
}

void PhysicsWorld::unpark(Body& owner) {
  settle_parked();
  move_body(owner, *world_);
  owner.parked_ = false;
  ++resident_statics_;
}

void PhysicsWorld::drop_visitor(Body& owner) {
  const int slot = owner.visitor_slot_;
  if (slot < 0) return;
  Body* last = visitors_.back();
  visitors_[static_cast<size_t>(slot)] = last;
  last->visitor_slot_ = slot;
  visitors_.pop_back();
  owner.visitor_slot_ = -1;
}

namespace {
// The box a body's fixtures could sweep in a step: around the circle that holds its current box
// (however it turns), grown by the farthest it can travel.
b2AABB reach_box(const b2AABB& box, float reach) {
  const b2Vec2 c = box.GetCenter();
  const float r = box.GetExtents().Length() + reach;
  b2AABB out;
  out.lowerBound.Set(c.x - r, c.y - r);
  out.upperBound.Set(c.x + r, c.y + r);
  return out;
}
}  // namespace

void PhysicsWorld::unpark_near_movers(double reach_m) {
  struct Near : b2QueryCallback {
    std::vector<Body*>* found;
    bool ReportFixture(b2Fixture* f) override {
      if (Instance* in = owner_of(f))
        if (Body* b = in->body(); b && b->parked_) found->push_back(b);
      return true;
    }
  } near;
  std::vector<Body*> found;
  near.found = &found;
  const float reach = static_cast<float>(reach_m);
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    if (b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      for (int c = 0; c < f->GetShape()->GetChildCount(); ++c) parked_->QueryAABB(&near, reach_box(f->GetAABB(c), reach));
  }
  // Called in by creation order, so that a run is the same every time.
  auto by_id = [](const Body* p, const Body* q) { return p->owner().id() < q->owner().id(); };
  std::sort(found.begin(), found.end(), by_id);
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (Body* b : found) {
    unpark(*b);
    b->visitor_slot_ = static_cast<int>(visitors_.size());
    visitors_.push_back(b);
  }
}

void PhysicsWorld::park_idle_visitors(double reach_m) {
  // A few each step, in turn: a called-back wall waits out a little while before it goes.
  constexpr size_t kChecksPerStep = 32;
  struct Mover : b2QueryCallback {
    bool any = false;
    bool ReportFixture(b2Fixture* f) override {
      any = f->GetBody()->GetType() != b2_staticBody;
      return !any;
    }
  };
  // Twice the reach that called it in, so a wall at the edge is not sent back and forth.
  const float reach = static_cast<float>(2 * reach_m);
  for (size_t n = std::min(kChecksPerStep, visitors_.size()); n > 0 && !visitors_.empty(); --n) {
    if (visitor_turn_ >= visitors_.size()) visitor_turn_ = 0;
    Body& v = *visitors_[visitor_turn_];
    b2Body* b = v.body_;
    bool idle = b->GetContactList() == nullptr && b->GetJointList() == nullptr && b->IsEnabled();
    for (b2Fixture* f = b->GetFixtureList(); f && idle; f = f->GetNext())
      for (int c = 0; c < f->GetShape()->GetChildCount() && idle; ++c) {
        Mover m;
        world_->QueryAABB(&m, reach_box(f->GetAABB(c), reach));
        idle = !m.any;
      }
    if (!idle) {
      ++visitor_turn_;
      continue;
    }
    drop_visitor(v);  // the last visitor takes this turn's place
    move_body(v, *parked_);
    v.parked_ = true;
    parked_fresh_ = true;
    --resident_statics_;
  }
}

void PhysicsWorld::step(double seconds) {
  contacts_.clear();
  physics_value(seconds, "step time");
  if (paused_ || seconds <= 0) return;
  // The step's simulated time is split into equal world steps at the update rate; a room speed
  // above the rate (slow motion) takes one short world step.
  const int substeps =
      std::max(1, static_cast<int>(std::lround(settings_.update_rate * seconds)));
  const double dt = seconds / substeps;
  const double max_m = settings_.max_translation_px > 0
                           ? std::min<double>(px_to_m(settings_.max_translation_px), b2_maxTranslation)
                           : 0;
  // The contacts that touch after any world step of the game step, once a pair (the first world
  // step's, first in the world's list), sorted by the pair's ids.
  std::vector<Keyed>& found = found_;
  std::vector<Keyed>& fresh = fresh_;
  found.clear();
  auto by_key = [](const Keyed& p, const Keyed& q) { return p.key < q.key; };
  // The farthest anything moves in this game step, with Box2D's margin around its boxes.
  const double reach_m = substeps * (max_m > 0 ? max_m : b2_maxTranslation) + 2 * b2_aabbExtension;
  settle_parked();
  if (parked_count() > 0) unpark_near_movers(reach_m);
  for (int i = 0; i < substeps; ++i) {
    if (max_m > 0) {
      const double vmax = max_m / dt;
      for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        b2Vec2 v = b->GetLinearVelocity();
        const double len = v.Length();
        if (len > vmax) b->SetLinearVelocity(static_cast<float>(vmax / len) * v);
      }
    }
    world_->Step(static_cast<float>(dt), kVelocityIterations, kPositionIterations);
    box2d_ms_ += world_->GetProfile().step;
    box2d_toi_ms_ += world_->GetProfile().solveTOI;
    fresh.clear();
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
      if (!c->IsTouching() || !c->IsEnabled()) continue;
      Instance* a = owner_of(c->GetFixtureA());
      Instance* b = owner_of(c->GetFixtureB());
      if (!a || !b || a == b) continue;
      if (a->id() > b->id()) std::swap(a, b);
      const unsigned long long key =
          (static_cast<unsigned long long>(static_cast<unsigned>(a->id())) << 32) |
          static_cast<unsigned>(b->id());
      if (std::binary_search(found.begin(), found.end(), Keyed{key, {}}, by_key)) continue;
      Contact ct;
      ct.a = a;
      ct.b = b;
      if (c->GetManifold()->pointCount > 0) {
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        ct.point = {m_to_px(wm.points[0].x), m_to_px(wm.points[0].y)};
        ct.normal = {wm.normal.x, wm.normal.y};
      } else {
        // Sensors have no manifold (Box2D leaves its normal unset): the midpoint of the two
        // bodies, and the way from the one to the other (none when they share a centre).
        b2Vec2 pa = c->GetFixtureA()->GetBody()->GetPosition(), pb = c->GetFixtureB()->GetBody()->GetPosition();
        ct.point = {m_to_px((pa.x + pb.x) / 2), m_to_px((pa.y + pb.y) / 2)};
        const double dx = pb.x - pa.x, dy = pb.y - pa.y, len = std::hypot(dx, dy);
        if (len > 0) ct.normal = {dx / len, dy / len};
      }
      if (owner_of(c->GetFixtureA()) != a) ct.normal = {-ct.normal.x, -ct.normal.y};
      fresh.push_back({key, ct});
    }
    // Two fixtures of one pair: the first in the world's list stands.
    std::stable_sort(fresh.begin(), fresh.end(), by_key);
    fresh.erase(std::unique(fresh.begin(), fresh.end(), [](const Keyed& p, const Keyed& q) { return p.key == q.key; }),
                fresh.end());
    merged_.clear();
    std::merge(found.begin(), found.end(), fresh.begin(), fresh.end(), std::back_inserter(merged_), by_key);
    found.swap(merged_);
  }
  contacts_.reserve(found.size());
  for (const Keyed& k : found) contacts_.push_back(k.contact);
  if (!visitors_.empty()) park_idle_visitors(reach_m);
}

void PhysicsWorld::query_box(double left, double top, double right, double bottom, std::vector<Instance*>& out,
                              bool once) const {
  // A hair wider than the box, so that rounding to the world's floats loses no edge.
  auto m = [&](double px, double grow) {
    const double v = px_to_m(px) + grow * (1e-4 + std::fabs(px_to_m(px)) * 1e-6);
    return static_cast<float>(std::clamp(v, -3e38, 3e38));
  };
  struct Query : b2QueryCallback {
    std::vector<Instance*>* out;
    bool ReportFixture(b2Fixture* f) override {
      if (Instance* in = owner_of(f)) out->push_back(in);
      return true;
    }
  } q;
  const size_t from = out.size();
  q.out = &out;
  b2AABB box;
  box.lowerBound.Set(m(left, -1), m(top, -1));
  box.upperBound.Set(m(right, 1), m(bottom, 1));
  world_->QueryAABB(&q, box);
  if (parked_) parked_->QueryAABB(&q, box);
  if (!once) return;
  // A body of several fixtures is reported once per fixture.
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
  out.erase(std::unique(out.begin() + static_cast<std::ptrdiff_t>(from), out.end()), out.end());
}

void PhysicsWorld::query_point(double x, double y, std::vector<Instance*>& out) const {
  // No fixture holds a point that is nowhere.
  if (!std::isfinite(px_to_m(x)) || !std::isfinite(px_to_m(y)) || std::fabs(px_to_m(x)) > kMaxPhysicsMagnitude ||
      std::fabs(px_to_m(y)) > kMaxPhysicsMagnitude)
    return;
  struct Query : b2QueryCallback {
    b2Vec2 p;
    std::vector<Instance*>* out;
    bool ReportFixture(b2Fixture* f) override {
      if (f->TestPoint(p)) {
        Instance* in = owner_of(f);
        if (in && std::find(out->begin(), out->end(), in) == out->end()) out->push_back(in);
      }
      return true;
    }
  } q;
  q.p.Set(static_cast<float>(px_to_m(x)), static_cast<float>(px_to_m(y)));
  q.out = &out;
  b2AABB box;
  box.lowerBound = q.p - b2Vec2(0.001f, 0.001f);
  box.upperBound = q.p + b2Vec2(0.001f, 0.001f);
  world_->QueryAABB(&q, box);
  if (parked_) parked_->QueryAABB(&q, box);
}

}  // namespace engine
