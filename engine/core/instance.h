#pragma once
// engine::Instance: the base of every object type. An object type overrides the handlers it
// answers; each handler's comment says when the engine calls it. Fields use the game's names
// (x, y, image_alpha, ...), so object code reads like the game's own descriptions.
#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/registry.h"
#include "engine/physics/body.h"

namespace engine {

class World;
class Renderer;
struct AsyncEvent;

inline constexpr int kAlarmCount = 12;
inline constexpr double kAlarmOff = -1;

class Instance;

// An instance's alarms, read and written as an array. A write (any access that could write)
// tells the World, so that the alarm pass visits only the instances that may have one running.
class Alarms {
 public:
  explicit Alarms(Instance* owner) : owner_(owner) { v_.fill(kAlarmOff); }
  double& operator[](size_t n) {
    note();
    return v_[n];
  }
  double operator[](size_t n) const { return v_[n]; }
  static constexpr size_t size() { return kAlarmCount; }

 private:
  friend class World;
  void note();
  std::array<double, kAlarmCount> v_;
  Instance* owner_;
};

// The draw depth, an int to the game; a change tells the World, which keeps its draw order
// sorted instead of sorting every frame.
class Depth {
 public:
  explicit Depth(Instance* owner) : owner_(owner) {}
  operator int() const { return v_; }
  Depth& operator=(int d) {
    if (d != v_) set(d);
    return *this;
  }
  Depth& operator=(const Depth& o) { return *this = o.v_; }
  Depth& operator+=(int d) { return *this = v_ + d; }
  Depth& operator-=(int d) { return *this = v_ - d; }

 private:
  void set(int d);
  int v_ = 0;
  Instance* owner_;
};

// Axis-aligned box in room pixels.
struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool overlaps(const Rect& o) const {
    return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
};

class Instance {
 public:
  Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  virtual ~Instance();

  // ---- handlers ------------------------------------------------------------------------------
  // Called once when the instance is made, right after its room settings are applied and its
  // physics body (body_def) is made. Instances created here run their own create at once.
  virtual void on_create() {}
  // Called when destroy() is called, while the instance still counts in queries.
  virtual void on_destroy() {}
  // Called at the start of the step when alarm n has counted down to zero (n = 0..11).
  virtual void on_alarm(int n) { (void)n; }
  // Called every step after the alarms: read world().input() for keys.
  virtual void on_key_events() {}
  // Called every step after the key events: read world().input() for pointers and the pad.
  virtual void on_pointer_events() {}
  // Called once per step after the key and pointer events, before the physics world moves.
  virtual void on_step() {}
  // Called once per step after the physics world moved and the collision events ran.
  virtual void on_end_step() {}
  // Called every frame in room space, by depth (a lower depth draws on top). The default draws
  // the instance's sprite with its image_* fields.
  virtual void on_draw();
  // True when this type's on_draw only draws, keeping nothing from frame to frame, and draws
  // within the sprite's turned extent around (x, y) or the bbox, grown by two display pixels:
  // a still instance of it (a static body that nothing moves) wholly outside the view is then
  // not called. Instance's own on_draw is such a handler whatever this answers.
  virtual bool draws_only() const { return false; }
  // Called every frame after the room is drawn, in display pixels (the HUD and menus).
  virtual void on_draw_overlay() {}
  // Numbered operations that other instances call (perform_user_event), n = 0..15.
  virtual void on_user_event(int n) { (void)n; }
  // Called after every instance of a newly entered room exists (persistent ones included).
  virtual void on_room_start() {}
  // Called on every instance just before the room is left (persistent ones included).
  virtual void on_room_end() {}
  // Called once, in the first room, after its instances exist and before their room start.
  virtual void on_game_start() {}
  // Called on every instance when the game ends (quit, or the headless frame budget ran out).
  virtual void on_game_end() {}
  // Called for every answer of the store services or the text-input dialog.
  virtual void on_async(const AsyncEvent& event) { (void)event; }

  // The physics body that this type makes at creation; nullopt = no body. Called once, after
  // the room settings are applied, so the shape may follow image_xscale and image_yscale.
  virtual std::optional<BodyDef> body_def() const { return std::nullopt; }
  // A setting that the room data gives this instance ("settings": {"name": value}). Returns
  // false for a name the type does not take, which the room loader reports as a fault.
  virtual bool apply_room_setting(const std::string& name, const nlohmann::json& value);
  // The fields that --dump and the tests show for this type.
  virtual void dump_fields(nlohmann::json& out) const { (void)out; }
  // The box used by the non-physics queries (at point, touching a rectangle ...). The default is
  // the sprite's box at the instance's scale, or the body's box when it has a body.
  virtual Rect bbox() const;

  // ---- identity and lifecycle ----------------------------------------------------------------
  int id() const { return id_; }
  TypeId type() const { return type_; }
  const std::string& type_name() const;
  bool is_a(TypeId base) const { return Registry::get().is_a(type_, base); }
  template <class T>
  bool is() const {
    return is_a(Registry::get().id_of<T>());
  }
  World& world() const { return *world_; }
  // Marks the instance destroyed: its on_destroy runs now; it gets no further event and is freed
  // at the end of the step.
  void destroy();
  bool destroyed() const { return destroyed_; }
  // Persistent instances survive room changes (they get room end and room start like others).
  bool persistent = false;

  // ---- alarms --------------------------------------------------------------------------------
  // alarm[n] counts steps; a count c > 0 fires on the ceil(c)-th step after it was set (a
  // fractional count rounds up), so 1 fires on the next step and 2.5 on the third. Off is -1.
  // Alarms count down in order 0..11 within a step, so an alarm handler that sets a later alarm
  // of its own instance sees that one counted once already in the same step.
  Alarms alarm{this};

  // ---- position, motion and look --------------------------------------------------------------
  // For an instance with a body, x and y follow the body after every physics step; move the
  // body with body()->set_position().
  double x = 0, y = 0;
  double xstart = 0, ystart = 0;
  double xprevious = 0, yprevious = 0;
  // Simple motion for instances without a body, applied each step with the physics world:
  // pixels per step.
  double hspeed = 0, vspeed = 0;
  double gravity = 0;            // pixels per step per step, toward gravity_direction
  double gravity_direction = 270;  // degrees counter-clockwise (270 = down)
  double friction = 0;           // pixels per step per step, against the motion
  double speed() const;
  double direction() const;  // degrees counter-clockwise, 0 = right
  void set_speed(double s);
  void set_direction(double deg);
  void motion_set(double dir_deg, double spd);
  void motion_add(double dir_deg, double spd);

  int sprite_index = -1;  // see engine::Sprites; -1 = none
  double image_index = 0;
  double image_speed = 1;  // frames advanced per step
  double image_xscale = 1, image_yscale = 1;
  double image_angle = 0;  // degrees counter-clockwise
  double image_alpha = 1;
  unsigned image_blend = 0xFFFFFF;  // packed blue-green-red
  Depth depth{this};
  bool visible = true;
  double sprite_width() const;   // the sprite's width at image_xscale (0 without a sprite)
  double sprite_height() const;  // the sprite's height at image_yscale

  // ---- physics -------------------------------------------------------------------------------
  Body* body() { return body_.get(); }
  const Body* body() const { return body_.get(); }

 private:
  friend class World;
  friend class Alarms;
  friend class Depth;
  World* world_ = nullptr;
  int id_ = 0;
  TypeId type_ = kNoType;
  bool destroyed_ = false;
  bool created_ = false;
  bool alarm_listed_ = false;  // in the World's alarm list (or waiting to join it)
  int sync_left_ = 0;          // a static body's syncs still to run before it is left alone
  int order_depth_ = 0;        // the depth that its place in the draw order was found at
  bool unbodied_ = false;      // region queries test it one by one
  bool drawn_by_region_ = false;  // still and out of the draw order: drawn when in the view
  bool anim_idle_ = false;        // still, and the frame advance leaves its image as it is
  Rect cull_box_;                 // where a still instance draws
  std::unique_ptr<Body> body_;
};

}  // namespace engine
