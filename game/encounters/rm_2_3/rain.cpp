#include "game/encounters/rm_2_3/rain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/encounters/rm_7/deadly_walls.h"

namespace game {

ENGINE_OBJECT(obj_2_3_cloud, engine::Instance);
ENGINE_OBJECT(obj_2_3_rain, engine::Instance);
ENGINE_OBJECT(obj_umb, engine::Instance);
ENGINE_OBJECT(obj_rainbow, engine::Instance);

// A drop hurts only once it has grown; clouds and the umbrella never hurt. The rain falls
// through the walls (it has no contact with them) and is gone below the room.
ENGINE_COLLISION(PLAYER, obj_2_3_rain, &PLAYER::hurt_when_grown);
ENGINE_COLLISION(obj_2_3_rain, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_umb, PLAYER, &obj_umb::hero_touch);

namespace {

constexpr double kCloudDensity = 0.2;  // about 14 kg: it lags a rolling hero
constexpr double kCloudDamping = 0.6;
// The pull toward the hero's x: 0.38 x (30 / room speed + 0.4) newton-seconds per pixel.
constexpr double kPullPerPx = 0.38, kPullSpeedTerm = 30, kPullBase = 0.4;
// Speed limits: 800 x (30 / rs + 0.5) sideways, 72000 / rs up and down (px/s).
constexpr double kCloudMaxVx = 800, kCloudMaxVyTimesRs = 72000;
constexpr double kFlickerBase = 0.4, kFlickerRandom = 0.3;

// A drop of about 5 kg: the first push starts it at a few hundred px/s and the steady pushes
// take it to its limit within a second.
constexpr double kDropDensity = 10;
constexpr double kDropTiltDeg = 10;
constexpr double kDropPushXBase = -5, kDropPushXRandom = 10, kDropPushY = 100;
constexpr double kDropPushes[] = {6, 9};
constexpr double kDropGrow = 0.025;  // x (30 / rs + 0.5): full grown in 40 steps at rs 60
constexpr double kDropMaxVx = 2000, kDropMaxVy = 1500;  // x (30 / rs + 0.5)
constexpr double kDropGoneBelowY = 10000;

constexpr double kUmbHalfPx = 28;

// The rainbow shoots out (a quarter of itself more, plus a little, a step), turns and fades.
constexpr double kRainbowGrowth = 0.25, kRainbowGrowthBase = 0.001;
constexpr double kRainbowTurnDeg = 0.5, kRainbowFade = 0.002;
constexpr double kRainbowAngleLow = -90, kRainbowAngleHigh = -45;
// The bands of its picture, as the sprite table paints it: six rings about the bottom middle
// of a 256 x 128 picture, the outermost at 127 px, each 127 / 12 wide.
constexpr double kRainbowOuterPx = 127, kRainbowBands = 6, kRainbowBandPx = 127.0 / 12;
constexpr double kRainbowHues[] = {0, 25, 45, 85, 140, 190};
constexpr double kRainbowSat = 200, kRainbowVal = 255;
constexpr int kRainbowSegments = 24;
// Drawn no longer than this (room pixels): the rest lies far off screen, and a shape that
// stretches to millions of pixels would only cost the rasteriser.
constexpr double kRainbowDrawnLengthPx = 8000;

double speed_term(double base, double room_speed) { return 30 / room_speed + base; }

void clamp_velocity(engine::Body& b, double max_vx, double max_vy) {
  b.set_velocity(std::clamp(b.vx(), -max_vx, max_vx), std::clamp(b.vy(), -max_vy, max_vy));
}

int channel_times(int a, int b) { return a * b / 255; }

}  // namespace

// ---- the cloud ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_2_3_cloud::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kCloudDensity, 0, 0));
  // It hangs at the height the room gives it and slides along: nothing vertical moves it.
  def.gravity_scale = 0;
  def.fixed_rotation = true;
  def.linear_damping = kCloudDamping;
  return def;
}

void obj_2_3_cloud::on_create() {
  sprite_index = world().sprite("spr_cloud");
  doit = kDropCountdown;
  // Over the rain it drops.
  depth = -5;
}

void obj_2_3_cloud::on_alarm(int n) {
  if (n == kDrop) world().create<obj_2_3_rain>(x, y + kDropBelowPx);
}

void obj_2_3_cloud::on_step() {
  engine::World& w = world();
  const double rs = w.room_speed;
  image_alpha = kFlickerBase + w.rng().random(kFlickerRandom);
  doit -= desktop_or_phone(w, kCountDesktop, kCountPhone) * (45 / rs + 0.25);
  if (engine::approx_le(doit, 0)) {
    alarm[kDrop] = 1;
    doit = kDropCountdown;
  }
  engine::Body* b = body();
  if (!b) return;
  const PLAYER* hero = w.first<PLAYER>();
  if (hero && std::fabs(hero->y - y) < kFollowRangePx)
    b->apply_impulse_center(kPullPerPx * (kPullSpeedTerm / rs + kPullBase) * (hero->x - x), 0);
  clamp_velocity(*b, kCloudMaxVx * speed_term(0.5, rs), kCloudMaxVyTimesRs / rs);
}

void obj_2_3_cloud::on_destroy() { world().create<obj_rainbow>(x, y); }

void obj_2_3_cloud::dump_fields(nlohmann::json& out) const {
  out["doit"] = doit;
  if (body()) out["phy_vx"] = body()->vx();
}

// ---- the raindrop ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_2_3_rain::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kDropDensity, 0.1, 0.1));
  def.linear_damping = 0;
  return def;
}

void obj_2_3_rain::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_rain");
  image_xscale = image_yscale = 0;
  dying = kAlive;
  // Behind the walls, which it falls through.
  depth = 5;
  if (engine::Body* b = body()) {
    b->set_rotation(w.rng().random_range(-kDropTiltDeg, kDropTiltDeg));
    b->apply_impulse_center(kDropPushXBase + w.rng().random(kDropPushXRandom), kDropPushY);
  }
}

void obj_2_3_rain::on_step() {
  engine::World& w = world();
  const double rs = w.room_speed;
  image_blend = col_chargetint(w.rng());
  if (!engine::approx_ge(image_yscale, 1)) {
    const double grow = kDropGrow * speed_term(0.5, rs);
    image_xscale += grow;
    image_yscale += grow;
  }
  engine::Body* b = body();
  if (b)
    for (double push : kDropPushes) b->apply_impulse_center(0, push);
  rainbow_blink();
  if (y > kDropGoneBelowY) {
    destroy();
    return;
  }
  if (b) clamp_velocity(*b, kDropMaxVx * speed_term(0.5, rs), kDropMaxVy * speed_term(0.5, rs));
}

// ---- the umbrella ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_umb::body_def() const {
  // A static sensor: the hero rolls into it rather than onto it.
  engine::FixtureDef f = engine::FixtureDef::box(kUmbHalfPx, kUmbHalfPx);
  f.density = 0;
  f.sensor = true;
  return engine::BodyDef::of(f);
}

void obj_umb::on_create() { sprite_index = world().sprite("spr_umbrella"); }

void obj_umb::on_draw() {
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, 1);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_umb::hero_touch(PLAYER&) {
  if (destroyed()) return;
  engine::World& w = world();
  // The clouds leave their rainbows and the deadly walls go; the gate stands 32 px above.
  room_win(w, x, y, [&w] {
    w.each<obj_2_3_cloud>([](obj_2_3_cloud& c) { c.destroy(); });
    w.each<obj_stickywall>([](obj_stickywall& s) { s.destroy(); });
  });
  destroy();
}

// ---- the rainbow ----------------------------------------------------------------------------------

void obj_rainbow::on_create() {
  image_blend = engine::col_yellow;
  image_xscale = kWidthScale;
  image_yscale = 0;
  image_alpha = kOpacity;
  image_angle = world().rng().random_range(kRainbowAngleLow, kRainbowAngleHigh);
  depth = 20;
}

void obj_rainbow::on_step() {
  if (image_yscale < kFullLength) image_yscale += image_yscale * kRainbowGrowth + kRainbowGrowthBase;
  image_angle += kRainbowTurnDeg;
  if (image_alpha > 0) image_alpha -= kRainbowFade;
}

void obj_rainbow::on_draw() {
  if (image_alpha <= 0 || image_yscale <= 0) return;
  engine::Renderer& gfx = world().gfx();
  const double a = image_angle * std::numbers::pi / 180;
  const double ca = std::cos(a), sa = std::sin(a);
  const double xs = image_xscale;
  const double ys = std::min(image_yscale, kRainbowDrawnLengthPx / kRainbowOuterPx);
  // A point of the picture (lx right, up the picture's height) in the room, turned by the angle.
  auto at = [&](double lx, double up) -> engine::Vec2 {
    const double ly = -up;
    return {x + lx * ca + ly * sa, y - lx * sa + ly * ca};
  };
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.set_alpha(image_alpha);
  for (int i = 0; i < static_cast<int>(kRainbowBands); ++i) {
    const engine::Color band = engine::make_color_hsv(kRainbowHues[i], kRainbowSat, kRainbowVal);
    gfx.set_color(engine::make_color_rgb(channel_times(engine::color_red(band), engine::color_red(image_blend)),
                                         channel_times(engine::color_green(band), engine::color_green(image_blend)),
                                         channel_times(engine::color_blue(band), engine::color_blue(image_blend))));
    const double mid = kRainbowOuterPx - kRainbowBandPx * (i + 0.5);
    const double r_in = mid - kRainbowBandPx / 2, r_out = mid + kRainbowBandPx / 2;
    for (int k = 0; k < kRainbowSegments; ++k) {
      const double t0 = std::numbers::pi * k / kRainbowSegments, t1 = std::numbers::pi * (k + 1) / kRainbowSegments;
      const engine::Vec2 p0 = at(r_in * std::cos(t0) * xs, r_in * std::sin(t0) * ys);
      const engine::Vec2 p1 = at(r_out * std::cos(t0) * xs, r_out * std::sin(t0) * ys);
      const engine::Vec2 p2 = at(r_out * std::cos(t1) * xs, r_out * std::sin(t1) * ys);
      const engine::Vec2 p3 = at(r_in * std::cos(t1) * xs, r_in * std::sin(t1) * ys);
      gfx.draw_triangle(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, false);
      gfx.draw_triangle(p0.x, p0.y, p2.x, p2.y, p3.x, p3.y, false);
    }
  }
  gfx.set_alpha(1);
  gfx.set_blend(engine::BlendMode::Normal);
}

}  // namespace game
