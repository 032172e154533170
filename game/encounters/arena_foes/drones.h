#pragma once
// The drone group: a controller that drifts after the hero and that nothing can strike, with
// drones springing around it. Every controller picks the drone nearest the hero, so however many
// groups live, they act as one: one drone charges, waits for a clear line and dashes at the
// hero, then the next is picked. Drones hurt the hero on touch and die to live balls; the last
// drone of its kind in the room takes every controller of its kind with it. DroneController and
// Drone are the group itself; the arena's pair, obj_arena_2_1 and obj_arena_2_2 (kills scored),
// and rm_2_1's pair (game/encounters/rm_2_1/drones.h) differ in their DroneTiming and hooks.
#include <optional>

#include "engine/core/instance.h"
#include "engine/core/registry.h"
#include "game/encounters/enemy.h"

namespace game {

class PLAYER;
class Drone;
class obj_arena_2_2;

// What sets one drone group's pace apart.
struct DroneTiming {
  double first_pick_steps;    // from a controller's creation to its first pick
  double rest_after_launch;   // steps from a launch to the next pick, plus room speed / 4
  double push_per_room_speed; // the dash's push, newton-seconds per pixel and unit of room speed
};

class DroneController : public engine::Instance {
 public:
  enum Alarm {
    kPick = 0,    // drone_pick: the drone nearest the hero charges
    kLaunch = 1,  // drone_launch: it dashes once its line to the hero is clear
  };
  static constexpr int kDrones = 3;
  static constexpr double kDroneSpreadPx = 100;

  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void dump_fields(nlohmann::json& out) const override;

  // The chosen drone, or null (none, or it has died).
  Drone* chosen() const;

  int inst = 0;          // id of the chosen drone; 0 = none
  double clearshot = 0;  // 1 while no wall lies between the chosen drone and the hero

  virtual const DroneTiming& timing() const = 0;
  // The type of its drones.
  virtual engine::TypeId drone_type() const = 0;

 private:
  // The drone of its kind nearest the hero, or null.
  Drone* nearest_to_hero() const;
  // Runs f on every controller of its kind.
  template <class F>
  void each_controller(F&& f);
};

class Drone : public Enemy {
 public:
  static constexpr double kSpringK = 12;  // newton-seconds per pixel
  static constexpr double kRadiusPx = 12;
  // The dash: pushing from kDashStart down to kPushUntil, then coasting to 0.
  static constexpr double kDashStart = 30, kPushUntil = 17;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_destroy() override;
  void dump_fields(nlohmann::json& out) const override;
  // Touching the hero cuts a dash short.
  void hero_touch(PLAYER& hero);

  double gotime = 1;  // 17..30 pushing, 1..16 coasting, 0 or below following
  int varfoll = 0;    // id of the controller it was made by

 protected:
  // The type of the controllers it follows, and that the last drone takes with it.
  virtual engine::TypeId controller_type() const = 0;
  // The pace of its group (the same as its controllers').
  virtual const DroneTiming& timing() const = 0;
  // After the last-drone rule, in the destroy handler.
  virtual void after_death() {}
};

}  // namespace game
