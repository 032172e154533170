#pragma once
// The solid pieces that rooms are built from: static walls, the one-way platform (a marker and
// the solid half it makes while the hero is above), the trap wall that encounters remove, and
// the falling block. All of them but the marker are children of obj_parent_phys, the "solid
// ground" that the hero's probes look for.
#include <optional>

#include "engine/core/instance.h"

namespace game {

// The parent of everything solid the hero can stand on.
class obj_parent_phys : public engine::Instance {};

// A static wall; its box is its sprite (spr_wall, 32 x 32 at scale 1) at the room's scale.
class obj_wall : public obj_parent_phys {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_draw() override;
  bool draws_only() const override { return true; }
};

// A wall that opens when an encounter removes every instance of it; it glows.
class obj_wall_trap : public obj_parent_phys {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_draw() override;
};

// One-way platform marker (not solid). Its scale gives the platform's size in 16-pixel units;
// the platform's top is 8 x image_yscale above its origin.
class obj_pelmoplatform1 : public engine::Instance {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  double top() const;

  double createy = 0;  // 1 while its solid half exists
  int inst = 0;        // id of the solid half; 0 = none
};

// The solid half of a one-way platform, made and removed by its marker.
class obj_pelmoplatform2 : public obj_parent_phys {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  int maker = 0;            // id of the marker it belongs to (the nearest one)
  engine::FixtureDef fixy;  // its box shape
  int my_fix = -1;          // the box bound to its body
};

// A falling block: falls faster than gravity alone and thuds when it lands on a wall.
class obj_phywall : public obj_parent_phys {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;
  void wall_hit(obj_wall& wall);

  double grounded = 0;  // 1 after landing on a wall, until it is clear of every wall
};

}  // namespace game
