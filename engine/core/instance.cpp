/*
 * Gives an instance its shared behaviour: it passes alarm, depth and destroy requests to its
 * world, draws its sprite, and works out its bounds and motion. Speed and direction are not stored
 * but computed from hspeed and vspeed, which the setters rewrite through motion_set.
 */
#include "engine/core/instance.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"

namespace engine {

Instance::~Instance() = default;

void Alarms::note() {
  // Nothing to report while the owner is already listed or has no world.
  if (owner_->alarm_listed_ || !owner_->world_) return;
  owner_->world_->note_alarms(*owner_);
}

void Depth::set(int d) {
  // Stored before the world is told; until the owner is created, only the value changes.
  v_ = d;
  if (owner_->world_ && owner_->created_) owner_->world_->note_depth(*owner_);
}

const std::string& Instance::type_name() const { return Registry::get().info(type_).name; }


void Instance::destroy() {
  if (destroyed_ || !world_) return;
  world_->destroy(*this);
}

void Instance::on_draw() {
  if (sprite_index < 0) return;
  world().gfx().draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle,
                            image_blend, image_alpha);
}

bool Instance::apply_room_setting(const std::string& name, const nlohmann::json& value) {
  (void)name;
  (void)value;
  return false;
}

// The body's box comes first, then the scaled sprite, then a bare point at x, y. The sprite box
// leaves image_angle out.
Rect Instance::bbox() const {
  if (body_) {
    Rect r;
    body_->aabb(r.left, r.top, r.right, r.bottom);
    return r;
  }
  if (sprite_index < 0 || !world_ || !world_->sprite_table() || sprite_index >= world_->sprite_table()->count()) return {x, y, x, y};
  const SpriteInfo& s = world_->sprite_table()->info(sprite_index);
  double l = x - s.origin_x * image_xscale, r = x + (s.width - s.origin_x) * image_xscale;
  double t = y - s.origin_y * image_yscale, b = y + (s.height - s.origin_y) * image_yscale;
  // A negative scale swaps the edges: width 32, origin 8, x 100 and scale -1 give l = 108 and r =
  // 76.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return {l, t, r, b};
}

double Instance::sprite_width() const {
  if (sprite_index < 0 || !world_ || !world_->sprite_table() || sprite_index >= world_->sprite_table()->count()) return 0;
  return world_->sprite_table()->info(sprite_index).width * std::fabs(image_xscale);
}

double Instance::sprite_height() const {
  if (sprite_index < 0 || !world_ || !world_->sprite_table() || sprite_index >= world_->sprite_table()->count()) return 0;
  return world_->sprite_table()->info(sprite_index).height * std::fabs(image_yscale);
}

double Instance::speed() const { return std::hypot(hspeed, vspeed); }

double Instance::direction() const {
  // At rest the answer is 0, so set_speed on a still instance moves it towards direction 0.
  if (hspeed == 0 && vspeed == 0) return 0;
  return point_direction(0, 0, hspeed, vspeed);
}

void Instance::set_speed(double s) { motion_set(direction(), s); }
void Instance::set_direction(double deg) { motion_set(deg, speed()); }

void Instance::motion_set(double dir_deg, double spd) {
  hspeed = lengthdir_x(spd, dir_deg);
  vspeed = lengthdir_y(spd, dir_deg);
}

void Instance::motion_add(double dir_deg, double spd) {
  hspeed += lengthdir_x(spd, dir_deg);
  vspeed += lengthdir_y(spd, dir_deg);
}

}  // namespace engine
