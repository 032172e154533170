#pragma once
// One Box2D world per room, in room pixels at our interface. A game step advances 1/room speed
// seconds of simulated time, split into equal world steps at the world's update rate, so a room
// speed of 960 runs the world at a sixteenth of its pace at 60.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/body.h"

class b2World;
class b2Joint;

namespace engine {

// A position, velocity, size, force or setting that the world cannot hold: not a finite number,
// or so large that Box2D's floats would overflow (their squares must fit a float). Thrown
// before anything reaches Box2D, so the world is never left at NaN nor stopped by an assertion.
class PhysicsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest size that the world takes, in its own units (metres, metres a second, newtons ...).
inline constexpr double kMaxPhysicsMagnitude = 1e18;
// `value` as a float for Box2D; throws PhysicsError naming `what` (and the instance's type when
// given) when it is not finite or beyond kMaxPhysicsMagnitude.
float physics_value(double value, const char* what, const Instance* owner = nullptr);

struct PhysicsSettings {
  double pixels_to_metres = 0.1;
  double gravity_x = 0, gravity_y = 10;  // metres per second squared
  double update_rate = 120;              // world updates per second of simulated time
  // The farthest a body moves in one world step, pixels; 0 = Box2D's own bound (2 m).
  double max_translation_px = 0;
  // How many static bodies the stepped world holds before further ones wait outside it until
  // something comes near (see PhysicsWorld). Box2D walks every body it holds several times a
  // step, so a room of many thousand walls would pay for each of them every frame.
  int resident_statics = 1024;
};

// One contact that lasted through a step: delivered as collision events after the step.
struct Contact {
  Instance* a = nullptr;
  Instance* b = nullptr;
  Vec2 point;   // first contact point, room pixels (the midpoint of the two bodies for sensors)
  Vec2 normal;  // from a toward b
};

struct JointDef {
  double anchor_x = 0, anchor_y = 0;  // room pixels
  bool limit = false;
  double lower_deg = 0, upper_deg = 0;
  bool collide_connected = false;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsSettings& settings);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const PhysicsSettings& settings() const { return settings_; }
  // Each throws PhysicsError for a value the world cannot hold (and leaves the world as it was).
  void set_update_rate(double rate);
  void set_gravity(double gx, double gy);
  void set_max_translation(double px);
  // Static bodies made from now on wait outside the stepped world once it holds `n` of them.
  void set_resident_statics(int n) { settings_.resident_statics = n < 0 ? 0 : n; }
  void set_paused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  // Throws PhysicsError, making nothing, for a position, angle or shape the world cannot hold.
  std::unique_ptr<Body> create_body(Instance& owner, const BodyDef& def, double x, double y,
                                    double rotation_deg);
  // A revolute joint between two bodies; removed with either body. Returns an id.
  int create_revolute_joint(Body& a, Body& b, const JointDef& def);
  void destroy_joint(int id);

  // Advances the world by `seconds` of simulated time and gathers the contacts that touch, one a
  // pair of instances, sorted by their ids (the lower id first in each).
  // Throws PhysicsError for a time that is not finite.
  void step(double seconds);
  const std::vector<Contact>& contacts() const { return contacts_; }
  // Every body's owner whose fixture contains the point (exact shapes).
  void query_point(double x, double y, std::vector<Instance*>& out) const;
  // The owners of the bodies whose broad-phase boxes meet the box (room pixels), each once (or,
  // with `once` false, once a fixture, in no order, for a caller that sorts them itself): every
  // body whose fixtures' box meets it is among them. Needs finite numbers.
  void query_box(double left, double top, double right, double bottom, std::vector<Instance*>& out,
                 bool once = true) const;
  // The owners of bodies left with no fixture, which the broad phase holds no box for.
  const std::vector<Instance*>& hollow() const { return hollow_; }
  // The owners of static bodies placed, turned or reshaped since the list was last taken.
  std::vector<Instance*>& placed_statics() { return placed_statics_; }
  // Static bodies waiting outside the stepped world, and those called back into it by a body
  // that came near (which go out again once nothing is near them).
  int parked_count() const;
  int visitor_count() const { return static_cast<int>(visitors_.size()); }

  double px_to_m(double px) const { return px * settings_.pixels_to_metres; }
  double m_to_px(double m) const { return m / settings_.pixels_to_metres; }
  // Room speed of the current step, for speed_per_step().
  double room_speed = 60;

  // Box2D's own time inside its world steps, and the part of it spent on continuous collision,
  // milliseconds summed since the world was made (the world times every step itself): what of
  // a frame is Box2D's, for the benchmarks.
  double box2d_ms() const { return box2d_ms_; }
  double box2d_toi_ms() const { return box2d_toi_ms_; }

  b2World* raw() { return world_.get(); }

 private:
  friend class Body;
  void forget_body(Body& body);
  // Moves a body and its fixtures into `to`, the same in every number.
  void move_body(Body& body, b2World& to);
  void unpark(Body& body);
  // Lets the parked world's broad phase take its new boxes (before any box leaves it).
  void settle_parked();
  // Calls back every waiting static body that a moving body could reach in the coming step.
  void unpark_near_movers(double reach_m);
  // Sends a few of the called-back bodies out again, those with nothing moving near them.
  void park_idle_visitors(double reach_m);
  void drop_visitor(Body& body);
  PhysicsSettings settings_;
  std::unique_ptr<b2World> world_;
  // The statics beyond settings_.resident_statics: a world of their own, never stepped, whose
  // broad phase answers the queries about them. Made when first needed.
  std::unique_ptr<b2World> parked_;
  int resident_statics_ = 0;  // static bodies in world_
  bool parked_fresh_ = false;  // bodies went out since the parked world's broad phase last caught up
  std::vector<Body*> visitors_;
  size_t visitor_turn_ = 0;
  std::unique_ptr<class ContactFilter> filter_;
  std::vector<Contact> contacts_;
  std::vector<Instance*> hollow_;
  std::vector<Instance*> placed_statics_;
  std::vector<std::pair<int, b2Joint*>> joints_;
  int next_joint_ = 1;
  bool paused_ = false;
  double box2d_ms_ = 0, box2d_toi_ms_ = 0;
  // The step's gathering of contacts, kept from step to step so that it gives up no storage.
  struct Keyed {
    unsigned long long key;
    Contact contact;
  };
  std::vector<Keyed> found_, fresh_, merged_;
};

}  // namespace engine
