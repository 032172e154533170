/*
 * Small objects that share little beyond the world they live in: a ball driven by keys and
 * pointer, a well with its swarm and a drifter, two on-screen jump controls, a ball pick-up, a
 * fading drop and a marker. The moving ones look up the hero or the well again on every step and
 * steer by velocity or impulse, so they cope when the target is absent. The jump controls act by
 * pressing and releasing the 'W' key in the input state. Contacts are registered at the top and
 * lead to the handlers further down.
 */
#include "game/core/prototypes.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/input/input.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(object28, engine::Instance);
ENGINE_OBJECT(obj_grav, engine::Instance);
ENGINE_OBJECT(object16, engine::Instance);
ENGINE_OBJECT(object25, engine::Instance);
ENGINE_OBJECT(btn_jump, engine::Instance);
ENGINE_OBJECT(obj_jumpbar, engine::Instance);
ENGINE_OBJECT(obj_pwrup1, engine::Instance);
ENGINE_OBJECT(obj_teary, engine::Instance);
ENGINE_OBJECT(object21, engine::Instance);

ENGINE_COLLIDES(object28, obj_wall);
ENGINE_COLLIDES(object16, obj_wall);
ENGINE_COLLIDES(object25, obj_wall);
// The handler runs again on each step of a lasting contact, so ball_touch has to guard itself
// against repeats.
ENGINE_COLLISION(object16, obj_ball, &object16::ball_touch);
ENGINE_COLLISION(obj_pwrup1, PLAYER, &obj_pwrup1::hero_touch);

namespace {
constexpr double kBallRadiusPx = 4, kMemberRadiusPx = 10;
constexpr double kThrowSpeedFactor = 800;
constexpr double kMiddlePush = 2000;
constexpr double kKeyPushPxPerS = 15;
// Impulse per pixel of distance, applied on every step.
constexpr double kMemberPull = 0.5;
constexpr double kMemberSpreadPx = 100;
constexpr double kMemberRemoveSteps = 10;
constexpr double kMarkerFallPx = 10;

// Without a control the factor is 1, which gives the jump controls a scale of 2.
double zoom(const engine::World& w) {
  const control* c = const_cast<engine::World&>(w).first<control>();
  return c ? c->zoom_factor : 1;
}

std::optional<engine::BodyDef> small_circle(double r, double density) {
  return engine::BodyDef::of(engine::FixtureDef::circle(r, density, 0.3, 0.2));
}
}  // namespace

// ---- object28 -----------------------------------------------------------------------------------

std::optional<engine::BodyDef> object28::body_def() const { return small_circle(kBallRadiusPx, 1); }

void object28::on_create() {
  sprite_index = world().sprite("sprite25");  // the swarm's ball: the same 4-pixel circle
  image_alpha = 0.2;
  // Starts out homing on the hero, with the pale look.
  comeback = comeback_2 = 1;
}

void object28::on_alarm(int n) {
  if (n == kHomeAgain) comeback = 1;
  if (n == kHarmlessAgain) comeback_2 = 1;
}

void object28::on_key_events() {
  engine::World& w = world();
  const engine::Input& in = w.input();
  engine::Body* b = body();
  // Without a body nothing below runs, not even the keys for spawning and removal.
  if (!b) return;
  // Each call with the key held adds to the speed, so it builds up, and opposite keys cancel out.
  if (in.key_held('L')) b->set_vx(b->vx() + kKeyPushPxPerS);
  if (in.key_held('K')) b->set_vy(b->vy() + kKeyPushPxPerS);
  if (in.key_held('J')) b->set_vx(b->vx() - kKeyPushPxPerS);
  if (in.key_held('I')) b->set_vy(b->vy() - kKeyPushPxPerS);
  // Holding space adds one ball per call until the world holds kMaxSwarm of them.
  if (in.key_held(engine::key::space) && w.count<obj_ball>() < kMaxSwarm) w.create<obj_ball>(x, y);
  if (in.key_pressed(engine::key::backspace)) destroy();
}

void object28::on_pointer_events() {
  engine::World& w = world();
  const engine::Input& in = w.input();
  engine::Body* b = body();
  if (!b) return;
  if (in.pointer_released(0, engine::MouseButton::Right)) {
    // The offset to the pointer becomes the velocity: a pointer 100 px to the right gives 100
    // px/s, which on_step then multiplies.
    b->set_velocity(in.pointer_x(0) - b->x(), in.pointer_y(0) - b->y());
    comeback = comeback_2 = 0;
    const PLAYER* hero = w.first<PLAYER>();
    const double power = hero ? hero->shot_power : 0;
    // The hero's charge sets how long the throw lasts: at power 1 homing returns after 25 steps
    // and the pale look after 40; at 0.5 after 15 and 20.
    alarm[kHomeAgain] = 5 + 20 * power;
    alarm[kHarmlessAgain] = 40 * power;
  }
  if (in.pointer_pressed(0, engine::MouseButton::Middle))
    b->apply_impulse_center(w.rng().random_range(-kMiddlePush, kMiddlePush),
                            w.rng().random_range(-kMiddlePush, kMiddlePush));
}

void object28::on_step() {
  engine::World& w = world();
  engine::Body* b = body();
  const PLAYER* hero = w.first<PLAYER>();
  if (!b) return;
  // Acts like a spring without damping: 30 px to the right of the hero, the ball loses 30 px/s on
  // each step, so it overshoots and swings back.
  if (comeback == 1 && hero) b->set_velocity(b->vx() - (b->x() - hero->x), b->vy() - (b->y() - hero->y));
  // The factor applies again on every step until homing returns, so 100 px/s becomes 80000 and
  // then meets the limit of 1e6. Without the clamp the speed would grow 800-fold per step.
  if (comeback == 0) b->set_velocity(std::clamp(b->vx() * kThrowSpeedFactor, -1e6, 1e6),
                                     std::clamp(b->vy() * kThrowSpeedFactor, -1e6, 1e6));
  // In this code comeback_2 decides the look alone; the motion depends on comeback.
  if (comeback_2 == 1) {
    image_blend = engine::col_white;
    image_alpha = 0.2;
  } else {
    image_blend = engine::make_color_hsv(w.rng().irandom(255), 255, 255);
    image_alpha = 0.6;
  }
  // Stretches with horizontal speed: 1 at rest, 1.5 at 750 px/s, and 2 from 1500 px/s upwards.
  image_xscale = std::clamp(1 + std::fabs(b->vx()) / 1500, 1.0, 2.0);
  // y grows downwards while the angle counts counter-clockwise, hence the minus: moving straight
  // up gives 90. At rest the last angle is kept.
  if (b->vx() != 0 || b->vy() != 0) image_angle = std::atan2(-b->vy(), b->vx()) * 180 / M_PI;
}

// ---- the gravity well and its swarm -------------------------------------------------------------

void obj_grav::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_gravwell");
  // The well keeps no hold on its members: once created, they chase the hero and not the well.
  for (int i = 0; i < kMembers; ++i)
    w.create<object16>(x + w.rng().random(kMemberSpreadPx), y + w.rng().random(kMemberSpreadPx));
}

void obj_grav::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  const double d = engine::point_distance(x, y, hero->x, hero->y);
  // The step grows with distance: 240 px away at room speed 60 gives 240 / 60 / 2 + 1 = 3 px. The
  // added 1 keeps the well from slowing to nothing near the hero.
  w.potential_step(*this, hero->x, hero->y, d / w.room_speed / 2 + 1, engine::kNoType);
}

std::optional<engine::BodyDef> object16::body_def() const { return small_circle(kMemberRadiusPx, 0.5); }

void object16::on_create() { sprite_index = world().sprite("spr_gravmember"); }

void object16::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  // A member 40 px to the right of the hero gets a horizontal impulse of -20. The pull goes on
  // while it is dying.
  if (hero && body()) body()->apply_impulse_center(-(x - hero->x) * kMemberPull, -(y - hero->y) * kMemberPull);
  if (dying == 1) image_blend = engine::make_color_hsv(w.rng().irandom(255), 255, 255);
}

void object16::on_alarm(int n) {
  if (n == kRemove) destroy();
}

void object16::ball_touch(obj_ball&) {
  // Without this test a lasting contact would set the alarm anew on every step and put off the
  // removal.
  if (dying != 0) return;
  dying = 1;
  alarm[kRemove] = kMemberRemoveSteps;
}

std::optional<engine::BodyDef> object25::body_def() const { return small_circle(kMemberRadiusPx, 0.5); }

void object25::on_create() { sprite_index = world().sprite("spr_gravdrifter"); }

void object25::on_step() {
  const obj_grav* well = world().first<obj_grav>();
  // The same pull as object16's, but towards the first well; with no well in the room the drifter
  // gets no impulse.
  if (well && body()) body()->apply_impulse_center(-(x - well->x) * kMemberPull, -(y - well->y) * kMemberPull);
}

// ---- the on-screen jump controls ----------------------------------------------------------------

namespace {
// Whether the pointer's room position lies on the instance's sprite box.
bool pointer_on(engine::World& w, const engine::Instance& in) {
  const engine::Input& input = w.input();
  return in.bbox().contains(input.pointer_x(0), input.pointer_y(0));
}
}  // namespace

void btn_jump::on_create() {
  sprite_index = world().sprite("whi_16_8_8");
  image_alpha = 0.5;
}

void btn_jump::on_pointer_events() {
  engine::World& w = world();
  engine::Input& in = w.input();
  const bool on = pointer_on(w, *this);
  if (in.pointer_pressed(0) && on) in.press_key('W');
  // Sliding off the button counts as letting go, so 'W' does not stay down when the pointer is
  // lifted elsewhere.
  if (in.key_held('W') && ((in.pointer_released(0) && on) || !on)) in.release_key('W');
}

void btn_jump::on_end_step() {
  engine::World& w = world();
  image_xscale = image_yscale = zoom(w) + 1;
  const engine::View& v = w.view();
  // Placed anew from the view on every step, so the button keeps its corner as the view moves or
  // changes size.
  x = v.x + v.w - sprite_width() / 2;
  y = v.y + v.h - sprite_height() / 2;
}

void obj_jumpbar::on_create() {
  sprite_index = world().sprite("whi_16_8_8");
  image_alpha = 0.2;
}

void obj_jumpbar::on_pointer_events() {
  engine::Input& in = world().input();
  // No box test here, unlike btn_jump: a press anywhere on the screen counts, and holding presses
  // the key again on each call.
  if (in.pointer_pressed(0) || in.pointer_held(0)) in.press_key('W');
  if (in.pointer_released(0)) in.release_key('W');
}

void obj_jumpbar::on_end_step() {
  engine::World& w = world();
  image_xscale = image_yscale = zoom(w) + 1;
  const engine::View& v = w.view();
  x = v.x + sprite_width() / 2;
  y = v.y + v.h - sprite_height() / 2;
}

// ---- the ball pick-up ---------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_pwrup1::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(12, 1, 0, 0);
  // A sensor reports the contact without pushing the hero, and zero gravity scale keeps the
  // pick-up from falling.
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.gravity_scale = 0;
  return def;
}

// The arena's ball pick-up says the same thing: more balls.
void obj_pwrup1::on_create() { sprite_index = world().sprite("spr_pwrup_balls"); }

void obj_pwrup1::hero_touch(PLAYER& hero) {
  engine::World& w = world();
  for (int i = 0; i < kTries; ++i)
    if (w.count<obj_ball>() < kMaxBalls)
      w.create<obj_ball>(hero.x + w.rng().random_range(-kSpreadPx, kSpreadPx),
                         hero.y + w.rng().random_range(-kSpreadPx, kSpreadPx));
  play_hero_sound(w, "snd_chime");
  destroy();
}

// ---- the tear drop and the marker ---------------------------------------------------------------

void obj_teary::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_teary");
  image_xscale = image_yscale = 0.6;
  image_alpha = 0.4;
  hspeed = w.rng().random_range(-3, 3);
  vspeed = w.rng().random_range(-3, -1.5);
}

void obj_teary::on_step() {
  engine::World& w = world();
  image_xscale -= 0.0003;
  image_yscale -= 0.0003;
  // From 0.4 the drop fades out in about 160 steps, having shrunk from 0.6 to about 0.55.
  image_alpha -= 0.0025;
  hspeed += w.rng().choose({-0.02, 0.02});
  // Both choices lower vspeed, so the drop rises ever faster, at an uneven rate.
  vspeed -= w.rng().choose({0.2, 0.02});
  image_angle = 90 + direction();
  if (image_alpha <= 0) destroy();
}

void obj_teary::on_draw() {
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  engine::Instance::on_draw();
  // Puts the normal mode back, or whatever is drawn next would be additive too.
  gfx.set_blend(engine::BlendMode::Normal);
}

void object21::on_create() { sprite_index = world().sprite("spr_marker"); }

void object21::on_key_events() {
  if (world().input().key_held('M')) y += kMarkerFallPx;
}

void object21::on_step() {
  const int s = sprite_index;
  // Removes the marker on the step before its animation would wrap: with 8 frames at speed 0.5 it
  // goes at index 7.5. The sprite test avoids asking for the frames of a missing sprite.
  if (s >= 0 && image_index + image_speed >= world().sprites().info(s).frames) destroy();
}

void object21::on_draw() {
  engine::Instance::on_draw();
  engine::Renderer& gfx = world().gfx();
  engine::TextStyle text;
  text.font = "font_hp";
  // Colour and opacity are renderer state, so they are set here and not left to whatever drew
  // before.
  gfx.set_color(engine::col_white);
  gfx.set_alpha(1);
  gfx.draw_text(x, y - 100, number_text(hspeed), text);
}

}  // namespace game
