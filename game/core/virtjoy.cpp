/*
 * Turns touches and tilt into the same pushes and W and S handlers that the hero has for the keys.
 * run_touch_schemes picks one of three schemes by ctrlconfig. The third is split in two: joystick
 * creates an obj_virtjoy for a press, the stick writes its pull into the hero's dif_x and dif_y,
 * and joystick reads them back as a push. The hero's whichdev ties both halves to one touch point.
 * obj_GlobalJoystick is separate: it tracks a finger in its own fields and moves nothing but its
 * drawing.
 */
#include "game/core/virtjoy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_virtjoy, engine::Instance);
ENGINE_OBJECT(obj_GlobalJoystick, engine::Instance);

namespace {

constexpr int kTouchPoints = 3;
constexpr double kTiltDeadZone = 0.1;
constexpr double kTiltPushPerMv = 1.25;
constexpr double kSpinPerTilt = 2, kSpinPerStep = 2;  // degrees a second added per step
// Pulls of up to 10 pixels give no push, so a resting finger that trembles does not roll the hero.
constexpr double kStickDeadX = 10;
constexpr double kStickDownPull = 58, kStickDownSideways = 16;
constexpr double kAimReachPx = 120;  // a press this near the hero is left to the aim

// Zones in raw display pixels, as fractions of the display height (n/640 of it) and width.
bool in_tilty_jump(double x, double y, double sh) { return x <= 0.21875 * sh && y >= 0.75 * sh; }
// On a display 640 high, the strip starts at y = 500, the left button ends at x = 150, the jump
// zone is the 250 by 240 corner at the bottom right, and the menu corner is 50 by 50.
bool in_bottom_strip(double y, double sh) { return y >= 0.78125 * sh; }
bool in_dpad_left(double x, double sh) { return x >= 0 && x <= 0.234375 * sh; }
bool in_right_jump(double x, double y, double sw, double sh) { return x >= sw - 0.390625 * sh && y >= 0.625 * sh; }
bool in_menu_corner(double x, double y, double sw, double sh) {
  return x >= sw - 0.078125 * sh && y <= 0.078125 * sh;
}

// The right button's far edge by device class; 0 where the class has no right button.
double dpad_right_end(const engine::Platform& p, double sh) {
  // For a height of 640 the right button ends at x = 450, or at 300 on the iPads.
  if (p.kind() == engine::PlatformKind::Android) return 0.703125 * sh;
  switch (p.ios_device()) {
    case engine::IosDevice::IPad:
    case engine::IosDevice::IPadRetina: return 0.46875 * sh;
    default: return 0.703125 * sh;  // the iPhone classes, and a model the platform does not know
  }
}

void end_opening_shot(engine::World& w) {
  w.each<control>([](control& c) { c.alarm[control::kEndOpeningShot] = 1; });
}

// A horizontal push as the keys give it (three times as strong in slow motion) and its spin.
void push(PLAYER& hero, double impulse, double spin) { hero.roll_push(impulse * hero.impulse_boost(), spin); }

// The jump zone's W handlers: presses, then releases, then holds, for each touch point in turn.
template <class InZone>
void jump_zone(PLAYER& hero, const engine::Input& in, int points, InZone zone) {
  // Separate loops keep the order across fingers: if one lands as another lifts, the press is
  // handled before the release. The zone is tested where the finger is now, so one that slides in
  // from outside gives holds without a press.
  for (int d = 0; d < points; ++d)
    if (in.pointer_pressed(d) && zone(in.pointer_raw_x(d), in.pointer_raw_y(d))) hero.key_w_pressed();
  for (int d = 0; d < points; ++d)
    if (in.pointer_released(d) && zone(in.pointer_raw_x(d), in.pointer_raw_y(d))) hero.key_w_released();
  for (int d = 0; d < points; ++d)
    if (in.pointer_held(d) && zone(in.pointer_raw_x(d), in.pointer_raw_y(d))) hero.key_w_held();
}

void tilty(PLAYER& hero, engine::World& w) {
  const engine::Input& in = w.input();
  const Globals& g = G();
  const double tilt = in.tilt_y();
  if (std::fabs(tilt) > kTiltDeadZone) {
    const engine::Platform& p = w.platform();
    const bool landscape = p.display_width() >= p.display_height();
    // Portrait flips the sign of the player's invert setting. The push grows with the tilt: 0.4
    // gives 1.25 * 0.4 = 0.5 of mvspd, before the slow-motion boost.
    const double side = landscape ? g.invert : -g.invert;
    push(hero, side * g.mvspd * kTiltPushPerMv * tilt, kSpinPerTilt * tilt);
    end_opening_shot(w);
    // Tilting is the first input of a level: it starts the timer on either difficulty.
    w.each<control>([](control& c) {
      // Only a timer still at 0 is started, so later tilts leave a running one alone.
      if (c.room_timer == 0) c.room_timer = 1;
    });
  }
  const double sh = g.sh;
  jump_zone(hero, in, 2, [&](double x, double y) { return in_tilty_jump(x, y, sh); });
}

void dpad(PLAYER& hero, engine::World& w) {
  const engine::Input& in = w.input();
  const Globals& g = G();
  const double sw = g.sw, sh = g.sh;
  const control* c = w.first<control>();
  // Without a control this is -1, which matches no touch point, so none is skipped. Otherwise the
  // aiming finger is kept from pushing the hero when it crosses the buttons.
  const int aiming = c ? static_cast<int>(c->whichdev) : -1;
  const double right_end = dpad_right_end(w.platform(), sh);
  for (int d = 0; d < kTouchPoints; ++d) {
    if (!in.pointer_held(d) || d == aiming) continue;
    const double x = in.pointer_raw_x(d), y = in.pointer_raw_y(d);
    if (!in_bottom_strip(y, sh)) continue;
    // Each finger pushes on its own: one on each button gives two opposite pushes, and two on the
    // same button push twice. The right button starts just past the left one's end, so no finger
    // counts for both.
    if (in_dpad_left(x, sh)) {
      push(hero, -g.mvspd, -kSpinPerStep);
      end_opening_shot(w);
    } else if (right_end > 0 && x >= 0.2359375 * sh && x <= right_end) {
      push(hero, g.mvspd, kSpinPerStep);
      end_opening_shot(w);
    }
  }
  jump_zone(hero, in, kTouchPoints, [&](double x, double y) { return in_right_jump(x, y, sw, sh); });
}

void joystick(PLAYER& hero, engine::World& w) {
  const engine::Input& in = w.input();
  const Globals& g = G();
  const double sw = g.sw, sh = g.sh;
  jump_zone(hero, in, kTouchPoints, [&](double x, double y) { return in_right_jump(x, y, sw, sh); });
  if (!w.exists<obj_virtjoy>()) {
    for (int d = 0; d < kTouchPoints; ++d) {
      if (!in.pointer_pressed(d)) continue;
      // Must be set before the stick is created, because obj_virtjoy::on_create reads it to find
      // its finger.
      hero.whichdev = d;
      const double x = in.pointer_raw_x(d), y = in.pointer_raw_y(d);
      // Measured in the pointer's room position, as the hero's x and y are, while the zones above
      // use raw display pixels; the two must not be mixed.
      const bool far_from_hero =
          engine::point_distance(in.pointer_x(d), in.pointer_y(d), hero.x, hero.y) > kAimReachPx;
      if (!in_right_jump(x, y, sw, sh) && !in_menu_corner(x, y, sw, sh) && far_from_hero)
        w.create<obj_virtjoy>(0, 0);
      // Only the lowest-numbered new press is considered. If it falls in a zone or near the hero,
      // no stick appears this step, even if another finger landed elsewhere.
      break;
    }
  }
  // dif_x is signed and limited to kPullX either way, so the push runs from -mvspd to mvspd, and
  // half the full pull gives half of it. This runs whether or not a stick exists, and relies on
  // the stick clearing dif_x when it goes.
  if (std::fabs(hero.dif_x) > kStickDeadX) {
    push(hero, g.mvspd * hero.dif_x / obj_virtjoy::kPullX, kSpinPerStep * hero.dif_x / obj_virtjoy::kPullX);
    end_opening_shot(w);
  }
  if (hero.dif_y > kStickDownPull && std::fabs(hero.dif_x) < kStickDownSideways) {
    hero.key_s_held();
    end_opening_shot(w);
  }
}

}  // namespace

void run_touch_schemes(PLAYER& hero) {
  engine::World& w = hero.world();
  const Globals& g = G();
  // These tests hold back the schemes only; a stick already on screen goes on following its finger
  // in its own step.
  if (!w.platform().is_phone() || g.lockplayer != 0 || g.hp <= 0) return;
  if (g.ctrlconfig == 1) tilty(hero, w);
  else if (g.ctrlconfig == 2) dpad(hero, w);
  else if (g.ctrlconfig == 3) joystick(hero, w);
}

// ---- obj_virtjoy ----------------------------------------------------------------------------------

void obj_virtjoy::on_create() {
  engine::World& w = world();
  PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  const int d = static_cast<int>(hero->whichdev);
  // A press left of kMinStartX gets its anchor moved right to that limit, so the stick starts out
  // already pulled to the left.
  hero->start_x = std::max(kMinStartX, w.input().pointer_raw_x(d));
  hero->start_y = w.input().pointer_raw_y(d);
}

void obj_virtjoy::on_step() {
  engine::World& w = world();
  PLAYER* hero = w.first<PLAYER>();
  if (!hero) {
    destroy();
    return;
  }
  const engine::Input& in = w.input();
  const int d = static_cast<int>(hero->whichdev);
  // whichdev is -1 when no finger is held, and that must not reach the pointer calls below.
  if (d < 0 || d >= engine::kPointerDevices) {
    destroy();
    return;
  }
  // The pull is measured from the anchor, not from the last step, so holding still keeps the push
  // going. Up and down have separate limits.
  hero->dif_x = std::clamp(in.pointer_raw_x(d) - hero->start_x, -kPullX, kPullX);
  hero->dif_y = std::clamp(in.pointer_raw_y(d) - hero->start_y, -kPullUp, kPullDown);
  if (in.pointer_released(d)) {
    hero->whichdev = -1;
    destroy();
  }
}

// The pull lives on the hero, not on the stick. Without this reset joystick would go on pushing
// with the last dif_x after the finger had lifted.
void obj_virtjoy::on_destroy() {
  PLAYER* hero = world().first<PLAYER>();
  if (!hero) return;
  hero->start_x = hero->start_y = hero->dif_x = hero->dif_y = 0;
}

void obj_virtjoy::on_draw_overlay() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  engine::Renderer& gfx = w.gfx();
  const double sx = hero->start_x, sy = hero->start_y;
  const engine::Color grey = engine::col_dkgray;
  gfx.set_color(grey);
  gfx.set_alpha(0.2);
  // The two panels overlap, so the inner one looks darker and the outer one shows as a rim 10
  // pixels wide.
  gfx.draw_round_rect(sx - 120, sy - 50, sx + 120, sy + 120, 24, false);
  gfx.draw_round_rect(sx - 130, sy - 60, sx + 130, sy + 130, 24, false);
  gfx.set_alpha(0.4);
  const double kx = sx + hero->dif_x, ky = sy + hero->dif_y;
  gfx.draw_round_rect(kx - 60, ky - 60, kx + 60, ky + 60, 24, false);
  const int arrow = w.sprite("spr_playbutton");
  gfx.draw_sprite(arrow, 0, sx - 100, sy, 0.4, 0.4, 180, grey, 0.4);
  gfx.draw_sprite(arrow, 0, sx + 100, sy, 0.4, 0.4, 0, grey, 0.4);
  gfx.draw_sprite(arrow, 0, sx, sy + 100, 0.4, 0.4, -90, grey, 0.4);
  // Alpha belongs to the renderer, not to this object; left at 0.4 it would carry over into
  // whatever is drawn next.
  gfx.set_alpha(1);
}

// ---- obj_GlobalJoystick ---------------------------------------------------------------------------

void obj_GlobalJoystick::on_create() {
  device = -1;
  start_x = start_y = direction = distance = -1;
  const int base = world().sprites().find("spr_Joystick");
  // Half the base picture's width is how far the knob may travel. Without the picture it is 0,
  // which holds the knob at the centre.
  reach = base >= 0 ? world().sprites().info(base).width / 2.0 : 0;
}

void obj_GlobalJoystick::on_step() {
  const engine::Input& in = world().input();
  // A new press in the left part takes over even while another finger is tracked, and restarts the
  // anchor there.
  for (int d = 0; d < engine::kPointerDevices; ++d)
    if (in.pointer_pressed(d) && in.pointer_raw_x(d) < kLeftPartPx) {
      device = d;  // of several presses in a frame, the highest-numbered point wins
      start_x = in.pointer_raw_x(d);
      start_y = in.pointer_raw_y(d);
    }
  if (device < 0) return;
  // The tiny addition gives a motionless finger a definite direction of 0. With y downward, angles
  // grow clockwise on screen: a finger straight below the anchor gives 90.
  const double dx = in.pointer_raw_x(device) - start_x + 0.000001, dy = in.pointer_raw_y(device) - start_y;
  direction = std::atan2(dy, dx) * 180 / M_PI;
  distance = std::hypot(dx, dy);
  // Tested last, so the values just worked out are dropped in the step of the release. -1 is also
  // a possible direction, so device is the field that tells whether a finger is down.
  if (in.pointer_released(device)) {
    device = -1;
    direction = distance = -1;
  }
}

void obj_GlobalJoystick::on_draw_overlay() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  engine::TextStyle text;
  text.font = "font_hp";
  gfx.set_color(engine::col_white);
  gfx.set_alpha(1);
  const std::string readout =
      device < 0 ? "" : "left direction= " + number_text(direction) + "#left distance= " + number_text(distance);
  gfx.draw_text(20, 50, readout, text);
  if (device < 0) return;
  gfx.draw_sprite(w.sprite("spr_Joystick"), 0, start_x, start_y);
  // The knob stops at the rim while the readout keeps the true distance: with a reach of 64, a
  // finger 100 pixels away puts the knob at 64 in the same direction.
  const double r = std::min(distance, reach), a = direction * M_PI / 180;
  gfx.draw_sprite(w.sprite("spr_JoystickKnob"), 0, start_x + r * std::cos(a), start_y + r * std::sin(a));
}

void obj_GlobalJoystick::dump_fields(nlohmann::json& out) const {
  out["device"] = device;
  out["direction"] = direction;
  out["distance"] = distance;
}

}  // namespace game
