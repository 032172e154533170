#pragma once
// control: the in-room controller. One stands in every room the hero plays in, placed by the
// room data after PLAYER. Its creation sets the room up (physics rate, progress sums, level
// timer, opening shot, charge budget, zoom, music and look, background layers, companions); its
// alarms are operations that other objects call.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/instance.h"
#include "engine/core/registry.h"

namespace game {

struct Globals;

class control : public engine::Instance {
 public:
  enum Alarm {
    kEndAim = 0,          // `shooting` = 0, five steps after a release
    kEndOpeningShot = 1,  // end_opening_shot: the camera starts following the hero
    kStartWinLoop = 2,    // start_win_loop: the win loop, one step after the win sting
    kResetHitSound = 3,   // reset_hit_sound: the next enemy hit may sound again
    kFpsResample = 9,     // fps_watch samples the frame rate again
  };
  // The opening shot's length in steps, and the final room's longer one.
  static constexpr double kOpeningShotSteps = 200, kOpeningShotStepsFIN = 240;
  static constexpr double kChargeBudgetSteps = 200;

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;
  void on_draw_overlay() override;
  void on_room_end() override;
  void dump_fields(nlohmann::json& out) const override;

  // ---- fields (x, y is the camera point) ---------------------------------------------------
  double whichdev = -1;         // pointer device holding the aim; -1 none
  double shooting = 0;          // 1 from an accepted shot_start until 5 steps after the release
  double slomo = 0;             // 1 = slow motion wanted
  double slomo_for_sound = 1;   // pitch of both emitters, 0.6..1
  double antispam = 0;          // steps during which no shot may start or charge
  double start_cine = 2;        // 2 = opening shot, 1 = the camera follows the hero
  double zoom_factor = 1;
  double fdrbutton = -1;        // opacity of the phone's button discs; below 0 hidden
  double room_timer = 0;        // level time, milliseconds; 0 = not started
  double room_timer_stopped = 0;
  double room_timer_on = 0;     // 1 in a timed room
  double room_timer_fd = 0;     // opacity of the timer display
  double room_timer_whichroom_var = -1;  // the room's best very time (ms); -1 in untimed rooms
  engine::EmitterId bg_emitter = 0;      // the room's music
  double var_bg_win = 0;        // win_glow level, 0..235
  double fdr9 = 0;              // strength of the red look's overlay
  double hp_bar = 0;            // frame of the health bar, 0..10
  double fpsalarm = 1;          // 1 = fps_watch samples this step
  double var_gamepad_jumped = 0;
  double gpvar_comeback = 0;
  double target_x = 0, target_y = 0;  // camera target: the focus's position
  double dis = 0, dir = 0;            // from the camera point to the target

  // ---- shot cycle ----
  // The shot operations, user events that control performs on itself, the hero and every ball;
  // control itself answers shot_start and shot_release (control_shot.cpp).
  enum ShotEvent { kShotStart = 0, kShotCharge = 1, kShotRelease = 2 };
  // Step stages 1 and 3 to 13 (fps_watch, stage 2, runs just before): level timer, gamepad,
  // button fade, the press, hold and release dispatch, death trigger, charge_slomo, emitters,
  // full charge, budget-out, antispam.
  void step_shot_cycle();
  void on_user_event(int n) override;
  // The global left press: on very it starts the level timer.
  void on_pointer_events() override;
  // What the pad's trigger sent as a global left press, hold and release in this step; the
  // press, hold and release dispatch reads the pointer devices without them.
  bool pad_sent_press = false, pad_sent_hold = false, pad_sent_release = false;

  // ---- camera and HUD ----
  // R restarts the room; any key ends the opening shot and, on very, starts the level timer.
  void on_key_events() override;
  // Step stage 2: samples the frame rate into fps_slow (control_camera.cpp).
  void fps_watch();
  // Step stages 14 to 18: chase the focus, centre and zoom the view, scroll the background
  // layers, win_glow and the background colour (control_camera.cpp).
  void step_camera();
  // The world draw: throw range, charge budget, aim point, exit arrow (control_hud.cpp).
  void draw_world_marks();
  // The overlay: red_mode tint, phone buttons, health bar, shield count, level timer and the
  // death overlay (control_hud.cpp).
  void draw_hud();
};

// ---- camera and HUD ----
// The health bar's frame for a health: whole tens, 10 from 100 up, 0 at 0 or less.
double hp_bar_frame(double hp);
// A level time in milliseconds as the timer shows it: seconds with three decimals, right-aligned
// in six places before the point ("    12.345").
std::string timer_text(double ms);
// A number as the game prints one without a format: a whole number bare, else two decimals.
std::string number_text(double v);

// One on-screen button of a phone's control scheme. Positions are in units of the screen height;
// from_right measures x from the right edge.
struct HudButton {
  double disc_x, disc_y, icon_x, icon_y, angle;
  bool from_right;
};
// The buttons of a control scheme (ctrlconfig 1 tilt, 2 d-pad, 3 joystick); on an iPad the
// d-pad's right arrow sits nearer.
std::vector<HudButton> hud_buttons(int ctrlconfig, bool ipad);

// Indices of the room's two background layers.
inline constexpr int kBgLayerNear = 0, kBgLayerFar = 1;

// A room's music and look: the music's sound name, and the dispmode it sets (0 = unchanged).
struct RoomLook {
  const char* music = "snd_mus_hub";
  double dispmode = 0;
};
RoomLook room_look(std::string_view room);

// The level timer of a room at control's creation: whether it runs, and the best very time shown.
struct LevelTimer {
  double on = 0;
  double record = -1;  // ms; -1 in untimed rooms
};
LevelTimer level_timer_for(std::string_view room, Globals& g);

// What control's creation adds in one room, after its companions (rm_3's enemy clouds). The
// room's encounter registers it beside its own types, so control names none of them:
//   GAME_ROOM_SETUP(rm_3, make_clouds);   with void make_clouds(engine::World&)
using RoomSetup = void (*)(engine::World&);
// The set-up registered for a room; null when there is none.
RoomSetup room_setup(std::string_view room);
namespace detail {
struct RoomSetupRegistrar {
  RoomSetupRegistrar(const char* room, RoomSetup setup);
};
}  // namespace detail

}  // namespace game

#define GAME_ROOM_SETUP(Room, Fn) \
  static ::game::detail::RoomSetupRegistrar ENGINE_CONCAT(game_room_setup_, Room){#Room, Fn}
