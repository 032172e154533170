#pragma once
// The World: the instances of the current room, the room's physics world and view, the services
// (drawing, audio, input, platform, store, random), and the frame. One step runs, for every
// instance in creation order: alarms, key events, pointer events, step; then the physics world
// (and simple motion); then the collision events for every contact that lasts; then end step.
// Room changes, restarts and game end asked for during a step take effect at its end. Destroyed
// instances get no further event and are freed at the end of the step.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/instance.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/room.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"

namespace engine {

class Audio;
class Input;
class Platform;
class Store;
class Sprites;
class Sounds;

struct Services {
  Renderer* gfx = nullptr;
  Audio* audio = nullptr;
  Input* input = nullptr;
  Platform* platform = nullptr;
  Store* store = nullptr;
  Sprites* sprites = nullptr;
  Sounds* sounds = nullptr;
};

// The view of the current room: the part of the room shown, and the display size it fills.
struct View {
  double x = 0, y = 0, w = 1280, h = 720;
  double port_w = 1280, port_h = 720;
  ViewTransform transform() const { return {x, y, w, h, port_w, port_h}; }
};

class World {
 public:
  World(Services services, RoomLibrary rooms, std::uint64_t seed);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- services ---------------------------------------------------------------------------
  Renderer& gfx() { return *services_.gfx; }
  Audio& audio() { return *services_.audio; }
  Input& input() { return *services_.input; }
  Platform& platform() { return *services_.platform; }
  Store& store() { return *services_.store; }
  Sprites& sprites() { return *services_.sprites; }
  const Sprites* sprite_table() const { return services_.sprites; }  // null in bare engine tests
  Sounds& sounds() { return *services_.sounds; }
  Random& rng() { return rng_; }
  // Drawing's own generator (seeded from the seed + 1): looks that draw handlers pick at random
  // never move the game's generator, so a run plays the same with drawing on or off.
  Random& draw_rng() { return draw_rng_; }
  const RoomLibrary& rooms() const { return rooms_; }
  int sprite(const std::string& name) const;  // sprite index by name, -1 if none
  int sound(const std::string& name) const;   // sound index by name, -1 if none

  // ---- instances ----------------------------------------------------------------------------
  // Creates an instance and runs its create handler at once.
  Instance* create(TypeId type, double x, double y);
  template <class T>
  T* create(double x, double y) {
    return static_cast<T*>(create(Registry::get().id_of<T>(), x, y));
  }
  Instance* find(int id) const;  // null if none or destroyed
  // Queries skip destroyed instances. Type T includes its child types.
  template <class T>
  T* first() const {
    return static_cast<T*>(first(Registry::get().id_of<T>()));
  }
  Instance* first(TypeId type) const;
  template <class T>
  bool exists() const {
    return first<T>() != nullptr;
  }
  template <class T>
  int count() const {
    return count(Registry::get().id_of<T>());
  }
  int count(TypeId type) const;
  // Runs f on every instance of T in creation order; safe while f creates or destroys
  // instances (new ones are not visited).
  template <class T, class F>
  void each(F&& f) {
    const std::vector<Instance*>& list = of_type(Registry::get().id_of<T>());
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      Instance* in = list[i];
      if (!in->destroyed()) f(*static_cast<T*>(in));
    }
  }
  template <class F>
  void each_instance(F&& f) {
    const size_t n = instances_.size();
    for (size_t i = 0; i < n; ++i) {
      Instance* in = instances_[i].get();
      if (!in->destroyed()) f(*in);
    }
  }
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (Instance* in : of_type(Registry::get().id_of<T>()))
      if (!in->destroyed()) out.push_back(static_cast<T*>(in));
    return out;
  }
  // Nearest (n = 1) and n-th nearest instance of T to a point, by instance position.
  template <class T>
  T* nearest(double px, double py, const Instance* exclude = nullptr) const {
    return static_cast<T*>(nth_nearest(Registry::get().id_of<T>(), px, py, 1, exclude));
  }
  template <class T>
  T* nth_nearest(double px, double py, int n) const {
    return static_cast<T*>(nth_nearest(Registry::get().id_of<T>(), px, py, n, nullptr));
  }
  Instance* nth_nearest(TypeId type, double px, double py, int n, const Instance* exclude) const;
  // Any instance of T at a point or touching a shape: by the bbox, or with `precise` by the exact
  // physics shape for instances with a body. `notme` is skipped.
  template <class T>
  T* at_point(double px, double py, bool precise = false, const Instance* notme = nullptr) const {
    return static_cast<T*>(collision_point(Registry::get().id_of<T>(), px, py, precise, notme));
  }
  template <class T>
  T* touching_circle(double cx, double cy, double r, bool precise = false,
                     const Instance* notme = nullptr) const {
    return static_cast<T*>(collision_circle(Registry::get().id_of<T>(), cx, cy, r, precise, notme));
  }
  template <class T>
  T* touching_rect(double x1, double y1, double x2, double y2, bool precise = false,
                   const Instance* notme = nullptr) const {
    return static_cast<T*>(
        collision_rectangle(Registry::get().id_of<T>(), x1, y1, x2, y2, precise, notme));
  }
  template <class T>
  T* touching_line(double x1, double y1, double x2, double y2, bool precise = false,
                   const Instance* notme = nullptr) const {
    return static_cast<T*>(collision_line(Registry::get().id_of<T>(), x1, y1, x2, y2, precise, notme));
  }
  Instance* collision_point(TypeId type, double px, double py, bool precise, const Instance* notme) const;
  Instance* collision_circle(TypeId type, double cx, double cy, double r, bool precise,
                             const Instance* notme) const;
  Instance* collision_rectangle(TypeId type, double x1, double y1, double x2, double y2, bool precise,
                                const Instance* notme) const;
  Instance* collision_line(TypeId type, double x1, double y1, double x2, double y2, bool precise,
                           const Instance* notme) const;
  // Every instance of the current room in creation order (destroyed ones included until freed).
  const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }

  // ---- calls between instances ------------------------------------------------------------------
  void perform_user_event(Instance& target, int n);
  template <class T>
  void perform_user_event_all(int n) {
    each<T>([&](T& in) { perform_user_event(in, n); });
  }
  // The potential-field step: moves `who` up to `step` pixels toward (tx, ty), steering around
  // instances of `obstacle` (kNoType = every instance with a body that is not a sensor). Returns
  // true when the target is reached.
  bool potential_step(Instance& who, double tx, double ty, double step, TypeId obstacle);

  // ---- rooms ----------------------------------------------------------------------------------
  // The first room of the game: game start runs after its instances exist.
  void start(const std::string& room);
  // Take effect at the end of the step. goto_room logs and stays for a room without a file.
  bool goto_room(const std::string& room);
  void restart_room();
  void end_game();
  bool game_ended() const { return ended_; }
  const std::string& room_name() const { return room_.name; }
  const RoomData& room() const { return room_; }
  double room_width() const { return room_.width; }
  double room_height() const { return room_.height; }
  // Steps per second that the physics world is timed against (slow motion raises it).
  double room_speed = 60;
  PhysicsWorld& physics() { return *physics_; }
  View& view() { return view_; }
  std::array<BackgroundLayer, 2>& backgrounds() { return backgrounds_; }
  Color background_color = col_black;

  // ---- the frame --------------------------------------------------------------------------------
  // One logic step (input is read from the input service's source first).
  void step();
  // Draws the room through the view and then the overlay, into the renderer.
  void draw();
  long step_count() const { return step_; }

  // ---- the current collision ------------------------------------------------------------------
  // Inside a collision handler: the contact being delivered.
  const Contact& current_contact() const { return current_contact_; }

  // ---- hooks for the game ---------------------------------------------------------------------
  // Called at the very start of every step, before alarms (the game's per-step random draw).
  std::function<void()> on_begin_step;
  // Adds the game's globals to a dump.
  std::function<void(nlohmann::json&)> dump_globals;
  nlohmann::json dump() const;

 private:
  friend class Instance;
  friend class Alarms;
  friend class Depth;
  // Every instance of `type` and its child types in creation order (destroyed ones included
  // until freed); kNoType: every instance.
  const std::vector<Instance*>& of_type(TypeId type) const;
  void note_alarms(Instance& in);
  void note_depth(Instance& in);
  // Puts a new instance in the lists below; takes freed ones out; makes them anew after a room
  // change.
  void index(Instance& in);
  void unindex(const std::vector<Instance*>& gone);
  void reindex();
  // The candidates of a region query: instances with a body whose box meets the region (from the
  // physics world's broad phase), then every instance that the broad phase cannot answer for.
  template <class Test>
  Instance* first_in_region(TypeId type, const Instance* notme, double l, double t, double r, double b,
                            Test&& test) const;
  void settle(Instance& in);
  void unsettle(Instance& in);
  void run_alarms();
  void run_pass(int pass);
  void destroy(Instance& in);
  void apply_placed(Instance& in, const PlacedInstance& p);
  Instance* make(TypeId type, double x, double y, const PlacedInstance* placed);
  void enter_room(const std::string& name, bool first);
  void leave_room();
  void do_pending_room_change();
  void sweep_destroyed();
  void run_collisions();
  void sync_bodies();
  bool matches(const Instance& in, TypeId type, const Instance* notme) const;

  Services services_;
  RoomLibrary rooms_;
  Random rng_;
  Random draw_rng_;
  std::vector<std::unique_ptr<Instance>> instances_;
  // first(type) answers kept until the instance list next changes (an instance made, destroyed
  // or freed): `changes_` counts those changes, each answer remembers the count it was found at.
  struct FirstAnswer {
    std::uint64_t at = 0;
    Instance* in = nullptr;
  };
  mutable std::vector<FirstAnswer> first_answers_;
  std::uint64_t changes_ = 1;
  std::unique_ptr<PhysicsWorld> physics_;
  RoomData room_;
  View view_;
  std::array<BackgroundLayer, 2> backgrounds_;
  Contact current_contact_;
  int next_id_ = 100001;
  long step_ = 0;
  bool in_room_start_ = false;
  std::vector<Instance*> room_start_pending_;
  std::string pending_room_;
  bool pending_restart_ = false;
  bool pending_end_ = false;
  bool ended_ = false;
  bool any_destroyed_ = false;
  std::vector<InputEvent> events_;
  std::unordered_map<int, int> potential_side_;  // instance id -> side that last steered free

  // Instances by type, each in the lists of its type and every parent type, creation order.
  std::vector<std::vector<Instance*>> by_type_;
  std::vector<Instance*> all_;
  // The same for the instances that region queries test one by one: those without a body, and
  // those whose type gives a box of its own.
  std::vector<std::vector<Instance*>> unbodied_by_type_;
  std::vector<Instance*> unbodied_;
  // The instances whose type answers each of the key, pointer, step and end step passes.
  std::array<std::vector<Instance*>, 4> passes_;
  // Instances that may have an alarm running (creation order), and those noted since the pass.
  std::vector<Instance*> alarm_list_, alarm_noted_;
  std::vector<Instance*> alarm_walk_;  // run_alarms' list being walked, kept for its capacity
  // Instances that sync_bodies moves: without a body, with a moving body, or a static body that
  // was just made or placed (any order: each moves on its own).
  std::vector<Instance*> moving_;
  // The draw order: depth (as last seen) from high to low, then creation order.
  struct DrawEntry {
    int depth;
    int id;
    Instance* in;
    static bool before(const DrawEntry& a, const DrawEntry& b) {
      return a.depth != b.depth ? a.depth > b.depth : a.id < b.id;
    }
  };
  std::vector<DrawEntry> draw_order_;
  void insert_drawn(const DrawEntry& e);
  // False when `e` (its depth as last seen) is not in the order.
  bool erase_drawn(const DrawEntry& e);
  // Instances that the frame's image advance visits (any order): all but the still ones whose
  // image it leaves as it is.
  std::vector<Instance*> animated_;
  // How far a still instance drawn by region draws beyond its body's box, the most of any.
  double cull_reach_ = 0;
  bool settled_draw_ = false;  // some settled this sync: the draw order lets them go
  std::vector<Instance*> doomed_;  // destroyed this step, freed at its end (creation order)
  mutable std::vector<Instance*> region_scratch_;
};

// ---- small math helpers the game uses everywhere ----------------------------------------------
inline double point_distance(double x1, double y1, double x2, double y2) {
  return std::hypot(x2 - x1, y2 - y1);
}
// Degrees counter-clockwise from (x1, y1) toward (x2, y2), 0..360.
double point_direction(double x1, double y1, double x2, double y2);
inline double lengthdir_x(double len, double dir_deg) {
  return len * std::cos(dir_deg * M_PI / 180.0);
}
inline double lengthdir_y(double len, double dir_deg) {
  return -len * std::sin(dir_deg * M_PI / 180.0);
}
// Real numbers compare with a small tolerance, so a value stepped by 0.05 reaches its bound
// after the whole number of steps.
inline constexpr double kEpsilon = 1e-9;
inline bool approx_ge(double a, double b) { return a >= b - 1e-7; }
inline bool approx_le(double a, double b) { return a <= b + 1e-7; }
inline bool approx_eq(double a, double b) { return std::fabs(a - b) <= 1e-7; }

}  // namespace engine
