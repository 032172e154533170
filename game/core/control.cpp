#include "game/core/control.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/core/companions.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(control, engine::Instance);

namespace {

// Physics updates per second of simulated time; Android phones get the cheaper rate.
constexpr double kPhysicsRate = 90, kPhysicsRateAndroid = 30;
constexpr double kZoomOffset = 0.5, kZoomOffsetFIN = 1.5;
constexpr double kPadDeadZone = 0.125;
constexpr double kMusicGain = 0.5;
constexpr double kNearLayerAlpha = 0.7, kNearLayerScale = 2.4;
constexpr double kFarLayerAlpha = 1, kFarLayerScale = 1.5;
constexpr double kDispNormal = 1, kDispRed = 2;

const std::array<std::string_view, 8> kOddRooms{"rm_1",   "rm_3",   "rm_5",   "rm_7",
                                                "rm_arena", "rm_2_1", "rm_2_3", "rm_2_5"};
const std::array<std::string_view, 6> kEvenRooms{"rm_2", "rm_4", "rm_6", "rm_8", "rm_2_2", "rm_2_4"};

template <size_t N>
bool among(const std::array<std::string_view, N>& rooms, std::string_view room) {
  for (std::string_view r : rooms)
    if (r == room) return true;
  return false;
}

}  // namespace

namespace {
std::vector<std::pair<std::string, RoomSetup>>& room_setups() {
  static std::vector<std::pair<std::string, RoomSetup>> setups;
  return setups;
}
}  // namespace

detail::RoomSetupRegistrar::RoomSetupRegistrar(const char* room, RoomSetup setup) {
  room_setups().emplace_back(room, setup);
}

RoomSetup room_setup(std::string_view room) {
  for (const auto& [name, setup] : room_setups())
    if (name == room) return setup;
  return nullptr;
}

RoomLook room_look(std::string_view room) {
  if (room == "rm_hub") return {"snd_mus_hub", kDispNormal};
  if (room == "rm_intro") return {"snd_mus_hub", kDispRed};
  if (room == "rm_tut" || room == "rm_ballpit") return {"snd_mus_tut", 0};
  if (room == "rm_FIN") return {"snd_mus_boss", kDispRed};
  if (among(kOddRooms, room)) return {"snd_mus_odd", 0};
  if (among(kEvenRooms, room)) return {"snd_mus_even", 0};
  return {"snd_mus_hub", 0};
}

LevelTimer level_timer_for(std::string_view room, Globals& g) {
  if (!is_timed_room(room)) return {};
  const double* record = room_record(g, room);
  return {1, record ? *record : -1};
}

void control::on_create() {
  engine::World& w = world();
  Globals& g = G();
  const std::string& room = w.room_name();
  const bool android = w.platform().kind() == engine::PlatformKind::Android;

  w.physics().set_update_rate(android ? kPhysicsRateAndroid : kPhysicsRate);
  w.physics().set_paused(false);

  compute_totals();

  room_timer = 0;
  room_timer_stopped = 0;
  room_timer_fd = 0;
  const LevelTimer timer = level_timer_for(room, g);
  room_timer_on = timer.on;
  room_timer_whichroom_var = timer.record;

  // The camera point starts on the hero (the room places the hero first).
  const PLAYER* hero = w.first<PLAYER>();
  if (hero) {
    x = hero->x;
    y = hero->y;
  }
  start_cine = 2;
  alarm[kEndOpeningShot] = room == "rm_FIN" ? kOpeningShotStepsFIN : kOpeningShotSteps;

  g.chargetimelimit = kChargeBudgetSteps;
  g.chargetime = kChargeBudgetSteps;
  g.zoomop = room == "rm_FIN" ? kZoomOffsetFIN : kZoomOffset;
  g.bgcol = 0;
  g.fps_slow = 0;
  g.antisndclip = 0;
  w.input().set_dead_zone(0, kPadDeadZone);

  // Companions: the focus lives for this room; the other three outlive it once made.
  if (!w.exists<obj_camfoc>()) w.create<obj_camfoc>(hero ? hero->x : x, hero ? hero->y : y);
  make_missing_companions(w, x, y);
  if (const RoomSetup setup = room_setup(room)) setup(w);

  target_x = x;
  target_y = y;
  dis = 0;
  dir = 0;

  const RoomLook look = room_look(room);
  g.roommusic = w.sound(look.music);
  if (look.dispmode != 0) g.dispmode = look.dispmode;

  // The music starts even when switched off, at gain 0, so switching it on is heard at once.
  bg_emitter = w.audio().create_emitter();
  w.audio().set_emitter_gain(bg_emitter, g.music_tog * kMusicGain);
  w.audio().set_emitter_pitch(bg_emitter, slomo_for_sound);
  if (g.roommusic >= 0) w.audio().play_on(bg_emitter, g.roommusic, true, 0);

  auto& layers = w.backgrounds();
  if (android) {
    layers[kBgLayerNear].visible = false;
    layers[kBgLayerFar].visible = false;
  }
  layers[kBgLayerNear].alpha = kNearLayerAlpha;
  layers[kBgLayerNear].xscale = layers[kBgLayerNear].yscale = kNearLayerScale;
  layers[kBgLayerFar].alpha = kFarLayerAlpha;
  layers[kBgLayerFar].xscale = layers[kBgLayerFar].yscale = kFarLayerScale;

  g.steam_nick = g.steam_api == 1 ? w.store().steam_persona_name() : "you";
}

void control::on_alarm(int n) {
  switch (n) {
    case kEndAim:
      shooting = 0;
      break;
    case kEndOpeningShot:
      start_cine = 1;
      if (fdrbutton == -1) fdrbutton = 0.5;
      break;
    case kStartWinLoop:
      world().audio().play_on(bg_emitter, world().sound("snd_stageend2"), true, 1);
      break;
    case kResetHitSound:
      G().antisndclip = 0;
      break;
    case kFpsResample:
      fpsalarm = 1;
      break;
    default:
      break;
  }
}

// The step runs in two halves, in this order: stages 1 to 13 (level timer, fps_watch, gamepad,
// button fade, the shot dispatch, the death trigger, slow motion, emitters, full charge,
// budget-out, antispam), then stages 14 to 18 (camera chase, zoom, view, background layers,
// win glow and background colour). Each half is one call from here.
void control::on_step() {
  fps_watch();    // stage 2; it reads nothing that stages 1 and 3 to 13 write
  step_shot_cycle();  // stages 1 and 3 to 13
  step_camera();  // stages 14 to 18
}

// The world draw (throw range, aim point, exit arrow) and the overlay (HUD) are one call each.
void control::on_draw() { draw_world_marks(); }

void control::on_draw_overlay() { draw_hud(); }

void control::on_room_end() {
  if (bg_emitter != 0) world().audio().free_emitter(bg_emitter);
  bg_emitter = 0;
}

void control::dump_fields(nlohmann::json& out) const {
  out["whichdev"] = whichdev;
  out["shooting"] = shooting;
  out["slomo"] = slomo;
  out["slomo_for_sound"] = slomo_for_sound;
  out["antispam"] = antispam;
  out["start_cine"] = start_cine;
  out["zoom_factor"] = zoom_factor;
  out["fdrbutton"] = fdrbutton;
  out["room_timer"] = room_timer;
  out["room_timer_stopped"] = room_timer_stopped;
  out["room_timer_on"] = room_timer_on;
  out["room_timer_fd"] = room_timer_fd;
  out["room_timer_whichroom_var"] = room_timer_whichroom_var;
  out["bg_emitter"] = bg_emitter;
  out["var_bg_win"] = var_bg_win;
  out["fdr9"] = fdr9;
  out["hp_bar"] = hp_bar;
  out["fpsalarm"] = fpsalarm;
  out["var_gamepad_jumped"] = var_gamepad_jumped;
  out["gpvar_comeback"] = gpvar_comeback;
  out["target_x"] = target_x;
  out["target_y"] = target_y;
  out["dis"] = dis;
  out["dir"] = dir;
}

}  // namespace game
