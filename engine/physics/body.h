#pragma once
// A physics body behind our own calls. At this interface positions are room pixels, velocities
// pixels per second, angles degrees (a body's rotation counts clockwise, as the game's physics
// does; drawing angles count counter-clockwise) and angular velocities degrees per second.
// Impulses and forces pass through as the game gives them (newton-seconds and newtons at the
// world's scale); densities are kilograms per square metre. A number the world cannot hold (not
// finite, or beyond kMaxPhysicsMagnitude in its units) throws PhysicsError and changes nothing;
// the shape queries answer false for such a place.
#include <memory>
#include <vector>

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Instance;

struct Vec2 {
  double x = 0, y = 0;
};

enum class ShapeKind { Circle, Box, Polygon };

struct FixtureDef {
  ShapeKind shape = ShapeKind::Circle;
  double radius = 8;                    // circle, pixels
  double half_width = 8, half_height = 8;  // box, pixels
  double angle = 0;                     // box rotation, degrees clockwise
  std::vector<Vec2> points;             // polygon, pixels relative to the body, convex, <= 8
  Vec2 offset;                          // circle centre / box centre, pixels from the body origin
  double density = 0.5;                 // 0 = the body is static
  double friction = 0.2;
  double restitution = 0.1;
  bool sensor = false;                  // reports contacts, never pushes

  static FixtureDef circle(double radius_px) {
    FixtureDef f;
    f.shape = ShapeKind::Circle;
    f.radius = radius_px;
    return f;
  }
  static FixtureDef circle(double radius_px, double density, double friction, double restitution) {
    FixtureDef f = circle(radius_px);
    f.density = density;
    f.friction = friction;
    f.restitution = restitution;
    return f;
  }
  static FixtureDef box(double half_w_px, double half_h_px) {
    FixtureDef f;
    f.shape = ShapeKind::Box;
    f.half_width = half_w_px;
    f.half_height = half_h_px;
    return f;
  }
};

struct BodyDef {
  std::vector<FixtureDef> fixtures;
  double linear_damping = 0.1;
  double angular_damping = 0.1;
  bool kinematic = false;       // moves only by its velocity; gravity and contacts do not push it
  bool bullet = false;          // continuous collision: only for the few fast bodies that need it
  bool fixed_rotation = false;
  bool awake = true;
  double gravity_scale = 1.0;   // 0 = hangs in place

  // Most bodies are a single shape.
  static BodyDef of(const FixtureDef& fixture) {
    BodyDef def;
    def.fixtures.push_back(fixture);
    return def;
  }
};

class Body {
 public:
  ~Body();
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  Instance& owner() const { return *owner_; }

  double x() const;  // physics position, pixels
  double y() const;
  void set_position(double x, double y);
  double vx() const;  // pixels per second
  double vy() const;
  void set_velocity(double vx, double vy);
  void set_vx(double vx);
  void set_vy(double vy);
  // Pixels moved per step at the current velocity and room speed.
  double speed_per_step() const;
  double speed_x_per_step() const;
  double speed_y_per_step() const;
  double rotation() const;  // degrees, clockwise
  void set_rotation(double deg);
  double angular_velocity() const;  // degrees per second, clockwise
  void set_angular_velocity(double deg_per_s);

  // Impulse at a point (room pixels), in room axes.
  void apply_impulse(double px, double py, double ix, double iy);
  // Impulse at the centre of mass.
  void apply_impulse_center(double ix, double iy);
  // Impulse at a point in the body's own axes (offset from the body origin, pixels), the
  // impulse turning with the body's rotation.
  void apply_local_impulse(double lx, double ly, double ix, double iy);
  void apply_force(double px, double py, double fx, double fy);
  void apply_force_center(double fx, double fy);
  void apply_local_force(double lx, double ly, double fx, double fy);
  void apply_angular_impulse(double impulse);
  void apply_torque(double torque);

  double mass() const;  // kilograms
  bool awake() const;
  void set_awake(bool awake);
  void set_fixed_rotation(bool fixed);
  bool fixed_rotation() const;
  void set_bullet(bool bullet);
  void set_gravity_scale(double scale);
  void set_linear_damping(double d);
  void set_angular_damping(double d);
  void set_sensor(bool sensor);  // every fixture
  // Adds a fixture; returns its index (for remove_fixture).
  int add_fixture(const FixtureDef& def);
  void remove_fixture(int index);
  int fixture_count() const;

  // Exact shape tests (room pixels).
  bool contains_point(double px, double py) const;
  bool touches_circle(double cx, double cy, double r) const;
  bool touches_rect(double x1, double y1, double x2, double y2) const;
  bool touches_line(double x1, double y1, double x2, double y2) const;
  // The box around every fixture, room pixels.
  void aabb(double& left, double& top, double& right, double& bottom) const;

  bool is_sensor() const;  // every fixture is a sensor
  // Takes the body out of the world's collisions at once (its instance was destroyed).
  void raw_disable();
  b2Body* raw() const { return body_; }

 private:
  friend class PhysicsWorld;
  Body(PhysicsWorld& world, Instance& owner, b2Body* body);
  float metres(double px, const char* what) const;  // pixels into the world's metres, checked
  float value(double v, const char* what) const;    // any other number for the world, checked
  void placed();
  PhysicsWorld* world_;
  Instance* owner_;
  b2Body* body_;
  std::vector<b2Fixture*> fixtures_;
  bool parked_ = false;     // waiting outside the stepped world (static bodies only)
  int visitor_slot_ = -1;   // its place among the world's called-back statics, or -1
};

}  // namespace engine
