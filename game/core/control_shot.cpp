// control's side of the shot cycle: how a press on the hero becomes an aim, a charge and a throw,
// the order in which control, the hero and the balls are told, the slow motion while aiming, the
// gamepad, the level timer and the death trigger (step stages 1 and 3 to 13).
#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/companions.h"
#include "game/globals.h"

namespace game {

namespace {

// Level timer: real milliseconds per step whatever the room speed, and its display's fade-in.
constexpr double kTimerMsPerStep = 1000.0 / 60;
constexpr double kTimerFadePerStep = 0.1;

// Pointer devices that can aim: the mouse or first touch, the second and the third touch.
constexpr int kAimDevices = 3;
constexpr int kNoDevice = -1;
// A press aims when a circle this big around it touches the hero's box, pixels.
constexpr double kPressReachPx = 120, kPadPressReachPx = 140;
// The tilt scheme's jump corner, fixed in display pixels: left of x, below y.
constexpr double kCornerRightPx = 140, kCornerTopPx = 500;
constexpr int kAimPuffs = 10;

// Control schemes (ctrlconfig); desktop plays under the tilt scheme's number.
constexpr int kCtrlTilt = 1, kCtrlDpad = 2, kCtrlJoystick = 3;

constexpr double kEndAimSteps = 5;
// A desktop release while the room speed is still below this (13 steps from a press at normal
// speed) blocks aiming and charging for kAntispamSteps.
constexpr double kQuickReleaseSpeed = 200, kAntispamSteps = 16;

constexpr double kDeathScreenAbovePx = 100;

// charge_slomo: room speeds in steps a second, and the emitters' pitch range.
constexpr double kNormalSpeed = 60, kSlowSpeed = 960, kSpeedPerStep = 10;
constexpr double kPitchLow = 0.6, kPitchHigh = 1, kPitchPerStep = 0.006;

constexpr double kMusicGain = 0.5, kEffectsGain = 0.3;
constexpr double kButtonFadePerStep = 0.002;

// Gamepad (pad 0).
constexpr int kPad = 0;
constexpr double kPadDeadZone = 0.125;
constexpr double kPadStickStartsTimer = 0.1;
constexpr double kPadComebackPerStep = 0.01;  // the pointer's pull home fades over 100 steps
constexpr double kPadStickUp = -0.5, kPadStickDown = 0.5;
constexpr double kPadSpinPerUnit = 2;  // degrees a second of roll added per unit of stick
constexpr double kSlowMotionBoost = 3;
constexpr double kPadPointerPxPerStep = 36;
constexpr double kPadRecentre = 0.08;
const char* const kPadAchievement = "ach_controller";

// The level timer starts (at 1 ms) on very at the first qualifying input.
void start_level_timer(control& c) {
  if (G().roomdiff == 2 && c.room_timer == 0) c.room_timer = 1;
}

// shot_start, shot_charge or shot_release on control, then the hero, then every ball.
void perform_shot(control& c, int event) {
  engine::World& w = c.world();
  w.perform_user_event(c, event);
  w.perform_user_event_all<PLAYER>(event);
  w.perform_user_event_all<obj_ball>(event);
}

bool near_hero(engine::World& w, double px, double py, double reach) {
  return w.touching_circle<PLAYER>(px, py, reach) != nullptr;
}

bool in_jump_corner(const engine::Input& in, int device) {
  return in.pointer_raw_x(device) < kCornerRightPx && in.pointer_raw_y(device) > kCornerTopPx;
}

bool valid_aim_device(double d) { return d >= 0 && d < kAimDevices; }

// The pointer devices as they are themselves: what the pad's trigger sent to every instance as a
// global press, hold or release is the pad's own path to the shot, not device 0's (a mouse
// button held together with the trigger goes unseen for those steps).
bool device_pressed(const control& c, const engine::Input& in, int d) {
  return in.pointer_pressed(d) && !(d == 0 && c.pad_sent_press);
}
bool device_held(const control& c, const engine::Input& in, int d) {
  return in.pointer_held(d) && !(d == 0 && (c.pad_sent_hold || c.pad_sent_press));
}
bool device_released(const control& c, const engine::Input& in, int d) {
  return in.pointer_released(d) && !(d == 0 && c.pad_sent_release);
}

// ---- control's own shot handlers ----------------------------------------------------------------

void shot_start(control& c) {
  engine::World& w = c.world();
  const Globals& g = G();
  const engine::Input& in = w.input();
  const PLAYER* hero = w.first<PLAYER>();
  if (g.lockplayer >= 2 || !engine::approx_eq(c.antispam, 0) || !hero || hero->shotready != 1) return;
  double ex = 0, ey = 0;
  switch (static_cast<int>(g.ctrlconfig)) {
    case kCtrlTilt:
      if (in.pointer_pressed(1)) {
        if (in_jump_corner(in, 1)) return;
        ex = in.pointer_x(1);
        ey = in.pointer_y(1);
      } else if (!in.pointer_held(1)) {
        if (in_jump_corner(in, 0)) return;
        ex = in.pointer_x(0);
        ey = in.pointer_y(0);
      } else {
        return;  // the second finger is down on the jump button
      }
      break;
    case kCtrlDpad:
    case kCtrlJoystick: {
      const int d = valid_aim_device(c.whichdev) ? static_cast<int>(c.whichdev) : 0;
      ex = in.pointer_x(d);
      ey = in.pointer_y(d);
      break;
    }
    default:
      return;
  }
  c.shooting = 1;
  c.slomo = 1;
  for (int i = 0; i < kAimPuffs; ++i) w.create<obj_atmos>(ex, ey);
}

void shot_release(control& c) {
  engine::World& w = c.world();
  if (G().lockplayer >= 2) return;
  if (c.shooting == 1) {
    c.slomo = 0;
    c.alarm[control::kEndAim] = kEndAimSteps;
    if (w.platform().is_desktop() && w.room_speed < kQuickReleaseSpeed) c.antispam = kAntispamSteps;
  }
  // Every ring goes once faded, also one that a gate or a screen made.
  w.each<obj_chargey>([](obj_chargey& ring) { ring.dienow = 1; });
}

// ---- the stages ---------------------------------------------------------------------------------

// Stage 1. Per step, not per simulated second: slow motion does not slow the timer.
void level_timer(control& c) {
  if (c.room_timer_on != 1 || !(c.room_timer > 0) || c.room_timer_stopped != 0) return;
  c.room_timer += kTimerMsPerStep;
  if (!engine::approx_ge(c.room_timer_fd, 1)) c.room_timer_fd += kTimerFadePerStep;
}

// Stage 3, on desktop while the pad is switched on.
void gamepad(control& c) {
  engine::World& w = c.world();
  engine::Input& in = w.input();
  Globals& g = G();
  PLAYER* hero = w.first<PLAYER>();
  namespace pad = engine::pad;

  const bool trigger_pressed = in.pad_pressed(kPad, pad::shoulderrb);
  if (std::abs(in.pad_axis(kPad, pad::axislh)) > kPadStickStartsTimer ||
      std::abs(in.pad_axis(kPad, pad::axislv)) > kPadStickStartsTimer || trigger_pressed)
    start_level_timer(c);

  in.set_dead_zone(kPad, kPadDeadZone);
  if (c.gpvar_comeback > 0) c.gpvar_comeback = std::max(0.0, c.gpvar_comeback - kPadComebackPerStep);

  const double lh = in.pad_axis(kPad, pad::axislh), lv = in.pad_axis(kPad, pad::axislv);
  if (hero) {
    if (lv < kPadStickUp) {
      if (c.var_gamepad_jumped == 0) {
        c.var_gamepad_jumped = 1;
        hero->key_w_pressed();
      }
      hero->key_w_held();
    } else if (c.var_gamepad_jumped == 1) {
      hero->key_w_released();
      c.var_gamepad_jumped = 0;
    }
    if (lv > kPadStickDown) hero->key_s_held();
    // The stick pushes even while the input is locked or the hero is dead.
    const double boost = c.slomo == 1 ? kSlowMotionBoost : 1;
    hero->roll_push(g.mvspd * lh * boost, kPadSpinPerUnit * lh);
  }
  // Every step: with the pad on, the opening shot lasts one step.
  c.alarm[control::kEndOpeningShot] = 1;

  // The right trigger is every instance's global left button.
  if (trigger_pressed) {
    if (!w.store().steam_get_achievement(kPadAchievement)) w.store().steam_set_achievement(kPadAchievement);
    in.inject_pointer(0, true, true, false);
    c.pad_sent_press = true;
    if (near_hero(w, in.pointer_x(0), in.pointer_y(0), kPadPressReachPx) && c.shooting == 0) {
      c.whichdev = 0;
      perform_shot(c, control::kShotStart);
    }
  }
  if (in.pad_held(kPad, pad::shoulderrb)) {
    in.inject_pointer(0, false, true, false);
    c.pad_sent_hold = true;
    if (c.shooting == 1 && c.whichdev == 0) perform_shot(c, control::kShotCharge);
  }
  if (in.pad_released(kPad, pad::shoulderrb)) {
    in.inject_pointer(0, false, false, true);
    c.pad_sent_release = true;
    if (c.whichdev == 0 && c.shooting == 1) {
      c.gpvar_comeback = 1;
      perform_shot(c, control::kShotRelease);
      c.whichdev = kNoDevice;
    }
  }

  if (in.pad_pressed(kPad, pad::select)) w.restart_room();
  if (in.pad_pressed(kPad, pad::start))
    toggle_menu(w);

  // The right stick steers the system pointer; after a pad throw it drifts back to the centre.
  const double px = in.pointer_raw_x(0), py = in.pointer_raw_y(0);
  double nx = px + kPadPointerPxPerStep * in.pad_axis(kPad, pad::axisrh);
  double ny = py + kPadPointerPxPerStep * in.pad_axis(kPad, pad::axisrv);
  if (g.gamepad_recenter == 1) {
    nx += (g.sw / 2 - nx) * kPadRecentre * c.gpvar_comeback;
    ny += (g.sh / 2 - ny) * kPadRecentre * c.gpvar_comeback;
  }
  if (nx != px || ny != py) in.move_pointer(nx, ny);
}

// Stage 4: on phones the button discs fade out.
void fade_buttons(control& c) {
  if (!c.world().platform().is_phone()) return;
  if (c.fdrbutton > 0) c.fdrbutton -= kButtonFadePerStep;
}

// Stages 5 to 7.
void dispatch_pointers(control& c) {
  engine::World& w = c.world();
  const engine::Input& in = w.input();
  // Only the first device pressed in this step counts.
  for (int d = 0; d < kAimDevices; ++d) {
    if (!device_pressed(c, in, d)) continue;
    if (near_hero(w, in.pointer_x(d), in.pointer_y(d), kPressReachPx) && c.shooting == 0) {
      c.whichdev = d;
      perform_shot(c, control::kShotStart);
    }
    break;
  }
  if (valid_aim_device(c.whichdev) && c.shooting == 1 && device_held(c, in, static_cast<int>(c.whichdev)))
    perform_shot(c, control::kShotCharge);
  if (valid_aim_device(c.whichdev) && c.shooting == 1 && device_released(c, in, static_cast<int>(c.whichdev))) {
    perform_shot(c, control::kShotRelease);
    c.whichdev = kNoDevice;
  }
}

// Stage 8. The slow motion it starts never ends: the room changes first.
void death_trigger(control& c) {
  engine::World& w = c.world();
  if (router_state(w) == RouterState::kArenaShop) return;
  if (G().hp > 0 || death_screen_shown(w)) return;
  const PLAYER* hero = w.first<PLAYER>();
  const double sx = hero ? hero->x : c.x, sy = hero ? hero->y : c.y;
  show_death_screen(w, sx, sy - kDeathScreenAbovePx);
  c.slomo = 1;
}

// Stage 9: the physics world advances 1 / room speed seconds a step, so 960 is a sixteenth.
void charge_slomo(control& c) {
  engine::World& w = c.world();
  Globals& g = G();
  if (c.slomo == 0) {
    if (w.room_speed > kNormalSpeed) w.room_speed = std::max(kNormalSpeed, w.room_speed - kSpeedPerStep);
    if (!engine::approx_ge(c.slomo_for_sound, kPitchHigh)) c.slomo_for_sound += kPitchPerStep;
    g.chargetime = g.chargetimelimit;
  } else {
    if (w.room_speed < kSlowSpeed) w.room_speed = std::min(kSlowSpeed, w.room_speed + kSpeedPerStep);
    if (!engine::approx_le(c.slomo_for_sound, kPitchLow)) c.slomo_for_sound -= kPitchPerStep;
    if (g.chargetime > 0) g.chargetime = std::max(0.0, g.chargetime - 1);
  }
}

// Stage 10.
void emitters(control& c) {
  engine::World& w = c.world();
  engine::Audio& audio = w.audio();
  const Globals& g = G();
  if (c.bg_emitter != 0) {
    audio.set_emitter_pitch(c.bg_emitter, c.slomo_for_sound);
    audio.set_emitter_gain(c.bg_emitter, g.music_tog == 0 ? 0 : kMusicGain);
  }
  w.each<PLAYER>([&](PLAYER& hero) {
    if (hero.jump_emitter == 0) return;
    audio.set_emitter_pitch(hero.jump_emitter, c.slomo_for_sound);
    audio.set_emitter_gain(hero.jump_emitter, g.snd_tog == 0 ? 0 : kEffectsGain);
  });
}

// Stage 11: the full charge re-arms the hero and shows one ring until the release.
void full_charge(control& c) {
  engine::World& w = c.world();
  PLAYER* hero = w.first<PLAYER>();
  if (!hero || G().hp <= 0 || c.slomo != 1 || !engine::approx_eq(hero->shot_power, 1)) return;
  hero->shotready = 1;
  if (!w.exists<obj_chargey>()) w.create<obj_chargey>(hero->x, hero->y);
}

// Stage 12: the budget ran out; the release goes to the hero first.
void budget_out(control& c) {
  engine::World& w = c.world();
  const Globals& g = G();
  if (g.hp <= 0 || g.chargetime > 0) return;
  w.perform_user_event_all<PLAYER>(control::kShotRelease);
  w.perform_user_event(c, control::kShotRelease);
  w.perform_user_event_all<obj_ball>(control::kShotRelease);
  c.whichdev = kNoDevice;
}

}  // namespace

void control::step_shot_cycle() {
  pad_sent_press = pad_sent_hold = pad_sent_release = false;
  level_timer(*this);
  // The store app's options turn the pad on as the desktop's do.
  if (world().platform().is_desktop_store_family() && G().gamepadenable == 1) gamepad(*this);
  fade_buttons(*this);
  dispatch_pointers(*this);
  death_trigger(*this);
  charge_slomo(*this);
  emitters(*this);
  full_charge(*this);
  budget_out(*this);
  if (antispam > 0) antispam = std::max(0.0, antispam - 1);
}

void control::on_user_event(int n) {
  switch (n) {
    case kShotStart:
      shot_start(*this);
      break;
    case kShotRelease:
      shot_release(*this);
      break;
    default:
      break;  // no shot_charge of its own
  }
}

void control::on_pointer_events() {
  if (world().input().pointer_pressed(0)) start_level_timer(*this);
}

}  // namespace game
