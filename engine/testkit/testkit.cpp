/*
 * Registers a handful of small objects and gives them bodies, drawing and event records, so that
 * physics, event order and rendering can be checked. The macros at the top decide which pairs
 * collide; body_def then supplies each shape, and contacts or steps change counters that
 * dump_fields writes out as JSON. Probes share one log, so its line order is the order in which
 * their events ran.
 */
#include "engine/testkit/testkit.h"

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"

namespace engine::testkit {

ENGINE_OBJECT(test_floor, Instance);
ENGINE_OBJECT(test_box, Instance);
ENGINE_OBJECT(test_ball, Instance);
ENGINE_OBJECT(test_probe, Instance);
ENGINE_OBJECT(test_decor, Instance);
// This pair has a handler, so floor contact is counted; the pairs below collide without calling
// any code here.
ENGINE_COLLISION(test_box, test_floor, &test_box::on_floor);
ENGINE_COLLIDES(test_ball, test_floor);
ENGINE_COLLIDES(test_ball, test_ball);
ENGINE_COLLIDES(test_box, test_box);

namespace {
constexpr double kFloorHalf = 16;  // a floor block is 32 x 32 pixels at scale 1
constexpr double kBoxHalf = 12;
constexpr double kBallRadius = 4;
}  // namespace

void test_floor::on_create() { sprite_index = world().sprite("spr_test_box"); }

std::optional<BodyDef> test_floor::body_def() const {
  BodyDef d;
  // A negative scale mirrors the sprite, but a half-extent must stay positive. An image_xscale of
  // -2 gives 32, a floor 64 pixels wide.
  FixtureDef f = FixtureDef::box(kFloorHalf * std::abs(image_xscale), kFloorHalf * std::abs(image_yscale));
  f.density = 0;
  f.friction = 0.5;
  d.fixtures.push_back(f);
  return d;
}

void test_floor::on_draw() {
  Renderer& g = world().gfx();
  g.set_color(make_color_rgb(90, 110, 140));
  // The body is turned by the room's angle: draw its four corners.
  const double hw = kFloorHalf * std::abs(image_xscale), hh = kFloorHalf * std::abs(image_yscale);
  const double a = image_angle;
  // lx runs along the angle and ly a quarter turn clockwise from it, so at angle 0 a positive ly
  // points down the screen.
  auto corner = [&](double lx, double ly, double& ox, double& oy) {
    ox = x + lengthdir_x(lx, a) + lengthdir_x(ly, a - 90);
    oy = y + lengthdir_y(lx, a) + lengthdir_y(ly, a - 90);
  };
  double x1, y1, x2, y2, x3, y3, x4, y4;
  corner(-hw, hh, x1, y1);
  corner(hw, hh, x2, y2);
  corner(hw, -hh, x3, y3);
  corner(-hw, -hh, x4, y4);
  g.draw_triangle(x1, y1, x2, y2, x3, y3, false);
  g.draw_triangle(x1, y1, x3, y3, x4, y4, false);
}

// 12 / 16 scales the sprite to 0.75; body_def uses kBoxHalf directly and ignores this scale.
void test_box::on_create() { sprite_index = world().sprite("spr_test_box"); image_xscale = image_yscale = kBoxHalf / 16; }

std::optional<BodyDef> test_box::body_def() const {
  BodyDef d;
  FixtureDef f = FixtureDef::box(kBoxHalf, kBoxHalf);
  f.density = 1;
  f.friction = 0.5;
  f.restitution = 0.1;
  d.fixtures.push_back(f);
  return d;
}

void test_box::on_floor(test_floor&) {
  ++floor_steps;
  last_floor_step = world().step_count();
}

void test_box::dump_fields(nlohmann::json& out) const {
  out["floor_steps"] = floor_steps;
  out["last_floor_step"] = last_floor_step;
}

void test_ball::on_create() { sprite_index = world().sprite("spr_test_ball"); }

std::optional<BodyDef> test_ball::body_def() const {
  BodyDef d = BodyDef::of(FixtureDef::circle(kBallRadius, 1, 0.1, 0.9));
  // Without damping a ball loses no speed in flight, only through contacts.
  d.linear_damping = 0;
  return d;
}

std::vector<std::string>& test_probe::log() {
  // Built on the first call and kept until the program ends, so lines pile up across worlds unless
  // the caller clears them.
  static std::vector<std::string> lines;
  return lines;
}

void test_probe::on_alarm(int n) { log().push_back(tag + ":alarm" + std::to_string(n)); }

void test_probe::on_step() {
  log().push_back(tag + ":step");
  ++counter;
  // Comes last, so the final step is still logged and counted.
  if (destroy_in_step) destroy();
}

bool test_probe::apply_room_setting(const std::string& name, const nlohmann::json& value) {
  if (name == "tag" && value.is_string()) {
    tag = value.get<std::string>();
    return true;
  }
  if (name == "persistent" && value.is_boolean()) {
    persistent = value.get<bool>();
    return true;
  }
  // An unknown name or a value of the wrong type changes nothing.
  return false;
}

void test_probe::dump_fields(nlohmann::json& out) const {
  out["tag"] = tag;
  out["counter"] = counter;
}

void test_decor::on_draw() {
  Renderer& g = world().gfx();
  // An additive red disc and a subtractive red disc (which takes red away: white turns cyan).
  g.set_blend(BlendMode::Additive);
  g.draw_circle_gradient(x - 120, y, 60, col_red, col_red, 1, 48);
  g.set_blend(BlendMode::Subtractive);
  g.draw_circle_gradient(x + 120, y, 60, col_red, col_red, 1, 48);
  // The blend mode stays set on the renderer, so later drawing would inherit the subtractive one.
  g.set_blend(BlendMode::Normal);
}

void test_decor::on_draw_overlay() {
  Renderer& g = world().gfx();
  g.set_color(col_white);
  TextStyle st;
  st.font = "font_hp";
  g.draw_text(20, 20, "engine test room#second line", st);
}

}  // namespace engine::testkit
