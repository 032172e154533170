/*
 * Carries a fight from the first ball contact to the exit gate. In enemy_hit the ball reacts,
 * strike marks the enemy and sets its kill alarm, and on_alarm destroys it when that alarm fires.
 * room_win ends a fight from a table row: blood, sound, companions and gate run in a fixed order
 * within one call. The hit sound latch, the room music and the look live in G(), so all enemies
 * share them. The rest serves legs and cores that drift.
 */
#include "game/encounters/enemy.h"

#include <array>
#include <cstdio>
#include <string>

#include "engine/audio/audio.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "game/core/camfoc.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"

namespace game {

namespace {

// Hue, saturation and value all run from 0 to 255 here, so kHueFull spans the whole colour wheel.
constexpr double kHueFull = 255, kSatFull = 255, kValFull = 255;
constexpr double kChargeTintLow = 150, kChargeTintHigh = 214;

// rm_1's three gate spots and the hero's x bounds between them (a bound belongs to the spot left
// of it).
constexpr double kSpotBoundLeft = 1840, kSpotBoundRight = 3424;
constexpr engine::Vec2 kSpotLeft{976, 3776}, kSpotMiddle{2560, 3840}, kSpotRight{4320, 3776};

constexpr int kLegMonsterBlood = 50;
// Stored in the gate_y column of a kAboveGoal row, where it is a distance up from the blood place
// and not a room coordinate.
constexpr double kGoalGateAbovePx = 32;
constexpr double kDispNormal = 1, kDispRed = 2;
// The red look's colour copies of a leg, each shifted toward the camera focus by a part of the
// distance.
constexpr double kRedShiftX = 1.0 / 15, kGreenShiftX = 1.0 / 20, kBlueShiftX = 1.0 / 25, kShiftY = 1.0 / 15;

using enum GateSpot;

// Every room whose fight ends by room_win (rm_3's first cloud plays the jingle alone).
constexpr std::array<RoomWinVariant, 14> kRoomWins{{
    {"rm_1", kWinBlood, false, false, false, kByHeroX, 0, 0},
    {"rm_2", kWinBlood, true, false, false, kFixed, 3792, 2810},
    {"rm_3", kWinBlood, false, false, false, kFixed, 3552, 1648},
    {"rm_4", kWinBlood, false, false, false, kFixed, 4384, 3408},
    {"rm_5", kWinBlood, true, false, false, kFixed, 3728, 2767},
    {"rm_6", kWinBlood, false, true, false, kFixed, 3728, 2320},
    {"rm_7", kWinBlood, true, false, false, kFixed, 1336, 3368},
    {"rm_8", kWinBlood, false, true, false, kFixed, 3760, 3856},
    {"rm_2_1", kWinBlood, false, true, false, kFixed, 2032, 1000},
    {"rm_2_2", kWinBlood, false, true, false, kFixed, 2320, 3792},
    {"rm_2_3", kWinBlood, false, true, false, kAboveGoal, 0, kGoalGateAbovePx},
    // The last two rooms' controllers burst nothing themselves.
    {"rm_2_4", 0, false, false, false, kFixed, 1967, 2365},
    {"rm_2_5", 0, false, false, false, kFixed, 2280, 4705},
    // The final room's blood and gate come once the beaten head has shrunk away.
    {"rm_FIN", 0, false, true, true, kLater, 3776, 5550},
}};

// Kept out of kRoomWins with an empty room name, so a look-up by room does not find it; callers
// get it through leg_monster_win.
constexpr RoomWinVariant kLegMonsterWin{"", kLegMonsterBlood, false, false, false, kByHeroX, 0, 0};

}  // namespace

// ---- the strike ---------------------------------------------------------------------------------

void Enemy::enemy_hit(obj_ball& ball) {
  // A ball that is not live ends here: no reaction, strike, sound or blood, only the hook that a
  // type may override.
  if (!live_ball(ball)) {
    harmless_ball(ball);
    return;
  }
  const HitRule rule = hit_rule();
  // The reaction comes before the test, so a ball that grazes a struck enemy still reacts.
  apply_ball_reaction(ball, rule.reaction);
  // From here on the code runs once per enemy, for the ball that found it alive. A second ball
  // during the kill delay gets its reaction but adds no sound or blood.
  if (!strike(rule.kill_steps)) return;
  engine::World& w = world();
  switch (rule.sound) {
    case HitSound::kLatched:
      hit_sound_latch(w);
      break;
    case HitSound::kDirect:
      play_hit_sound_direct(w);
      break;
    case HitSound::kSilent:
      break;
  }
  make_blood(w, x, y, kBloodPerStrike);
}

// Any value of `dying` other than kAlive refuses the strike, so a running kill timer is never
// restarted. The delay goes into the slot that hit_rule names.
bool Enemy::strike(double delay_steps) {
  if (dying != kAlive) return false;
  const int slot = hit_rule().kill_alarm;
  // With kNoKillTimer (-1) no alarm is set, yet the enemy still counts as struck; its own code
  // must then end it.
  if (slot >= 0 && slot < engine::kAlarmCount) alarm[slot] = delay_steps;
  dying = kStruck;
  return true;
}

void Enemy::on_alarm(int n) {
  // The slot is reserved: whatever sets this alarm destroys the enemy, and on_enemy_alarm never
  // sees it. A type must keep its own timers in other slots.
  if (n == hit_rule().kill_alarm) {
    destroy();
    return;
  }
  on_enemy_alarm(n);
}

void Enemy::rainbow_blink() {
  // Tests for kStruck exactly, so an enemy that uses further values of `dying` keeps its own blend
  // in those states.
  if (dying == kStruck) image_blend = col_rainbow(world().rng());
}

void Enemy::dump_fields(nlohmann::json& out) const {
  out["dying"] = dying;
  const int slot = hit_rule().kill_alarm;
  if (slot >= 0) out["kill_alarm"] = alarm[slot];
}

// The first strike of a step finds antisndclip at 0 and plays; later ones find 1 and stay silent.
// Each call sets the reset alarm to 1 again, which does not delay it within the same step.
void hit_sound_latch(engine::World& w) {
  Globals& g = G();
  if (g.antisndclip == 0) play_hero_sound(w, "snd_enemhit");
  g.antisndclip = 1;
  // reset_hit_sound opens the latch again in the next step, before its collisions.
  w.each<control>([](control& c) { c.alarm[control::kResetHitSound] = 1; });
}

void play_hit_sound_direct(engine::World& w) { play_hero_sound(w, "snd_enemhit"); }

engine::Color col_rainbow(engine::Random& rng) { return engine::make_color_hsv(rng.random(kHueFull), kSatFull, kValFull); }

engine::Color col_chargetint(engine::Random& rng) {
  return engine::make_color_hsv(rng.random_range(kChargeTintLow, kChargeTintHigh), kSatFull, kValFull);
}

void make_blood(engine::World& w, double x, double y, int n) {
  for (int i = 0; i < n; ++i) w.create<obj_blood_enem>(x, y);
}

void make_puffs(engine::World& w, double x, double y, int n) {
  for (int i = 0; i < n; ++i) w.create<obj_atmos>(x, y);
}

// ---- pace and platforms -------------------------------------------------------------------------

double desktop_or_phone(engine::World& w, double desktop, double phone) {
  // The Windows store app plays with a mouse and keys, as the desktop does: it takes the
  // desktop's value (taking neither left its enemies standing idle).
  return w.platform().is_phone() ? phone : desktop;
}

// ---- leg_swarm ------------------------------------------------------------------------------------

void leg_spring(engine::Instance& leg, const engine::Instance& core, double k) {
  // The minus signs turn the offset from the core into a pull back to it: a leg 10 px right of the
  // core with k = 8 gets an impulse of -80 on x. The pull grows with distance and has no upper
  // limit.
  if (engine::Body* b = leg.body()) b->apply_impulse_center(-(leg.x - core.x) * k, -(leg.y - core.y) * k);
}

void RedLookLeg::on_draw() {
  if (sprite_index < 0) return;
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const double look = G().dispmode;
  // Only this look uses the leg's own frame, scale, blend and alpha. The red look draws frame 0 at
  // full size in fixed colours, so growth and the struck flicker do not show there.
  if (look == kDispNormal) {
    gfx.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
    return;
  }
  if (look != kDispRed) return;
  const obj_camfoc* focus = w.first<obj_camfoc>();
  // Without a camera focus the offsets are 0 and the three copies lie exactly on each other.
  const double dx = focus ? focus->x - x : 0, dy = focus ? focus->y - y : 0;
  gfx.set_blend(engine::BlendMode::Additive);
  // With the focus 300 px to the right, the copies shift by 20, 15 and 12 px, so the colours part
  // sideways. The vertical shift is the same for all three.
  gfx.draw_sprite(sprite_index, 0, x + dx * kRedShiftX, y + dy * kShiftY, 1, 1, image_angle, engine::col_red, 1);
  gfx.draw_sprite(sprite_index, 0, x + dx * kGreenShiftX, y + dy * kShiftY, 1, 1, image_angle, engine::col_green, 1);
  gfx.draw_sprite(sprite_index, 0, x + dx * kBlueShiftX, y + dy * kShiftY, 1, 1, image_angle, engine::col_blue, 1);
  // The blend mode belongs to the renderer, not to this leg; left additive, it would carry over to
  // what is drawn next.
  gfx.set_blend(engine::BlendMode::Normal);
}

// ---- the drifting core ---------------------------------------------------------------------------

void DriftingCore::on_alarm(int n) {
  switch (n) {
    case kDrift:
      drift();
      break;
    case kEndLift:
      goup = 0;
      break;
    default:
      break;
  }
}

namespace {
// One flag for all cores, not one per instance.
bool g_core_readout = false;
// The readout's place on the screen, display pixels.
constexpr double kReadoutX = 100, kReadoutY = 100;
}  // namespace

bool DriftingCore::debug_readout() { return g_core_readout; }
void DriftingCore::set_debug_readout(bool on) { g_core_readout = on; }

void DriftingCore::on_draw_overlay() {
  if (!g_core_readout) return;
  // A core without a body reads 0.00.
  const double vy = body() ? body()->vy() : 0;
  world().gfx().draw_text(kReadoutX, kReadoutY, vertical_speed_text(vy), engine::TextStyle{});
}

std::string vertical_speed_text(double vy) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", vy);
  return text;
}

// A touch during a lift restarts the time instead of adding to it: touches at steps 0 and 100 end
// the lift at step 220, not 240.
void DriftingCore::lift() {
  goup = 1;
  alarm[kEndLift] = kLiftSteps;
}

// ---- room_win -------------------------------------------------------------------------------------

const RoomWinVariant* room_win_variant(std::string_view room) {
  // The name must match exactly. The pointer leads into the constant table, so it stays valid and
  // callers need not free it.
  for (const RoomWinVariant& v : kRoomWins)
    if (v.room == room) return &v;
  return nullptr;
}

const RoomWinVariant& leg_monster_win() { return kLegMonsterWin; }

// A bound itself belongs to the left: x = 1840 gives the left spot, 1841 and 3424 the middle one,
// 3425 the right one.
engine::Vec2 gate_spot_by_hero_x(double hero_x) {
  if (hero_x <= kSpotBoundLeft) return kSpotLeft;
  if (hero_x <= kSpotBoundRight) return kSpotMiddle;
  return kSpotRight;
}

void stop_room_music(engine::World& w, bool also_enem2) {
  engine::Audio& a = w.audio();
  // A negative index means there is no sound to stop.
  if (G().roommusic >= 0) a.stop_sound(G().roommusic);
  if (also_enem2) {
    const int enem2 = w.sound("snd_enem2");
    if (enem2 >= 0) a.stop_sound(enem2);
  }
}

void play_levelwon(engine::World& w) {
  const control* c = w.first<control>();
  const int jingle = w.sound("snd_levelwon");
  // The jingle needs control's emitter; without a control, or without the sound, the win goes on
  // in silence.
  if (c && jingle >= 0) w.audio().play_on(c->bg_emitter, jingle, false, 1);
}

void start_win_loop_next_step(engine::World& w) {
  w.each<control>([](control& c) { c.alarm[control::kStartWinLoop] = 1; });
}

obj_hubgate0* place_exit_gate(engine::World& w, double x, double y) { return w.create<obj_hubgate0>(x, y); }

// The blood place comes in by value, so `companions` may destroy the object it was read from. The
// gate is placed after they have run.
obj_hubgate0* room_win(engine::World& w, const RoomWinVariant& v, double blood_x, double blood_y,
                       const std::function<void()>& companions) {
  make_blood(w, blood_x, blood_y, v.blood);
  stop_room_music(w, v.stops_enem2);
  play_levelwon(w);
  start_win_loop_next_step(w);
  if (v.normal_look) G().dispmode = kDispNormal;
  // An empty std::function throws when called, hence the test; the default argument is empty.
  if (companions) companions();

  std::optional<engine::Vec2> spot;
  switch (v.gate) {
    case kFixed:
      spot = engine::Vec2{v.gate_x, v.gate_y};
      break;
    case kByHeroX: {
      const PLAYER* hero = w.first<PLAYER>();
      // The body's x comes before the instance's. With no hero, x is 0 and the gate goes to the
      // left spot.
      const double hx = hero ? (hero->body() ? hero->body()->x() : hero->x) : 0;
      spot = gate_spot_by_hero_x(hx);
      break;
    }
    case kAboveGoal:
      // y grows downward, so subtracting moves the gate up: blood at y = 1000 with gate_y = 32
      // puts it at 968.
      spot = engine::Vec2{blood_x, blood_y - v.gate_y};
      break;
    // `spot` stays empty, so this call makes neither gate nor puffs, whatever the row's `puffs`
    // says. The row's place is for the room's own code.
    case kLater:
      break;
  }
  if (!spot) return nullptr;
  obj_hubgate0* gate = place_exit_gate(w, spot->x, spot->y);
  if (v.puffs) make_puffs(w, spot->x, spot->y, kWinPuffs);
  return gate;
}

obj_hubgate0* room_win(engine::World& w, double blood_x, double blood_y, const std::function<void()>& companions) {
  if (const RoomWinVariant* v = room_win_variant(w.room_name())) return room_win(w, *v, blood_x, blood_y, companions);
  engine::log_warning("room_win in " + w.room_name() + ", which has no gate spot; the gate goes where the fight ended");
  // Starts from the struct's defaults: 60 blood, a fixed gate and no extras. Only the gate's place
  // has to be filled in.
  RoomWinVariant here;
  here.gate_x = blood_x;
  here.gate_y = blood_y;
  return room_win(w, here, blood_x, blood_y, companions);
}

}  // namespace game
