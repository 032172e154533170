#include "game/core/player.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/companions.h"
#include "game/core/control.h"
#include "game/core/rooms_table.h"
#include "game/core/vignette.h"
#include "game/core/virtjoy.h"
#include "game/core/walls.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(PLAYER, engine::Instance);
// The hero rests on everything solid. The landing and hurting handlers for particular partners
// (walls, blocks, enemies) are registered with the contact table and take precedence over this.
ENGINE_COLLIDES(PLAYER, obj_parent_phys);

namespace {

// The hero's body. With the rooms' 0.1 m per pixel and gravity of 10 m/s^2 down, this circle
// (16 px, 4 kg) climbs about 80 px on a full held jump and takes a few seconds of rolling to
// reach the 1998 px/s clamp, as the impulses below intend.
constexpr double kDensity = 0.5, kFriction = 0.5, kRestitution = 0;

constexpr double kHealthOkay = 70, kBallsOkay = 24;
constexpr double kHealthVery = 10, kBallsVery = 15;
constexpr double kHurtCost = 10;
constexpr double kArenaHealthPerUnit = 10;  // rpg_hpamt counts tens of health
constexpr double kEmitterGain = 0.5;
constexpr double kSwarmDelaySteps = 60;
// The swarm appears in a box this wide and high just above the hero's centre, pixels.
constexpr double kSwarmHalfWidthPx = 50, kSwarmHeightPx = 50;

constexpr double kGrowScalePerStep = 0.02, kGrowAlphaPerStep = 0.05, kGrowAlphaPerStepIntro = 0.005;
// Speed clamps in units of mvspd: px/s horizontally; vertically also times room speed / 60.
constexpr double kMaxSpeedPerMv = 666, kMaxRisePerMv = 400;
// Extra gravity, an impulse per step: stronger in the air than on the ground.
constexpr double kExtraGravityAir = 2, kExtraGravityGround = 1;
constexpr double kGroundProbePx = 18;
constexpr double kWinLiftPxPerStep = 50;
constexpr double kLiquidProbePx = 8, kLiquidFloat = 0.85;
// Nothing solid within this many pixels: the hero has left the ground.
constexpr double kGroundReleasePx = 36;

constexpr double kJumpSteps = 30;
constexpr double kJumpLiftPerMv = 1.6;
constexpr double kRollSpinDegPerStep = 2;
constexpr double kSlowMotionBoost = 3;

// Hub arrival: put above the gate, thrown upward, pixels and px/s.
constexpr double kHubAboveGatePx = 48, kHubThrowUp = -800, kHubPushRight = 200;

constexpr int kGateEnter = 0;  // the gates' user event for a jump press
// Every jump press is offered to these gates, in this order.
constexpr std::array<const char*, 24> kGateOrder{
    "obj_hubgate_ar", "obj_hubgate_extra", "obj_hubgate_lol", "obj_hubgate_lol2",
    "obj_introENT",   "obj_introOUT",      "obj_hubgate0",    "obj_hub2gate",
    "obj_hubgate1",   "obj_hubgate2",      "obj_hubgate3",    "obj_hubgate4",
    "obj_hubgate5",   "obj_hubgate6",      "obj_hubgate7",    "obj_hubgate8",
    "obj_hubgate9",   "obj_hubgate21",     "obj_hubgate22",   "obj_hubgate23",
    "obj_hubgate24",  "obj_hubgate25",     "obj_hubgateFIN",  "obj_door1"};

// Every instance of the type named `type` (none while the type does not exist yet).
template <class F>
void each_named(engine::World& w, const char* type, F&& f) {
  const engine::TypeId t = type_named(type);
  if (t == engine::kNoType) return;
  w.each_instance([&](engine::Instance& in) {
    if (in.is_a(t)) f(in);
  });
}

bool any_named(const engine::World& w, const char* type) {
  const engine::TypeId t = type_named(type);
  return t != engine::kNoType && w.first(t) != nullptr;
}

}  // namespace

HubSpawn hub_spawn_table(std::string_view hub, int lastrm) {
  static constexpr std::array<const char*, 8> kFirstWorldGates{
      "obj_hubgate2", "obj_hubgate3", "obj_hubgate4", "obj_hubgate5",
      "obj_hubgate6", "obj_hubgate7", "obj_hubgate8", "obj_hubgate9"};
  static constexpr std::array<const char*, 5> kSecondWorldGates{
      "obj_hubgate21", "obj_hubgate22", "obj_hubgate23", "obj_hubgate24", "obj_hubgate25"};
  if (hub == "rm_hub") {
    if (lastrm >= room_no::rm_1 && lastrm <= room_no::rm_8)
      return {kFirstWorldGates[lastrm - room_no::rm_1], false};
    switch (lastrm) {
      case room_no::rm_FIN: return {"obj_hubgateFIN", false};
      case room_no::rm_arena: return {"obj_hubgate_ar", false};
      case room_no::rm_ballpit: return {"obj_hubgate_lol", false};
      case room_no::rm_hub2: return {"obj_hub2gate", false};
      default: return {"obj_hubgate1", true};  // rm_intro and anything unknown
    }
  }
  if (hub == "rm_hub2") {
    if (lastrm >= room_no::rm_2_1 && lastrm <= room_no::rm_2_5)
      return {kSecondWorldGates[lastrm - room_no::rm_2_1], false};
    if (lastrm == room_no::hub2_fin) return {"obj_hubgate2FIN", false};
    if (lastrm == room_no::rm_hub) return {"obj_hubgate0", false};
  }
  return {};
}

HeroStart hero_start_for(std::string_view room, const Globals& g) {
  const bool very = g.roomdiff == 2;
  HeroStart start{very ? kHealthVery : kHealthOkay, very ? kBallsVery : kBallsOkay};
  if (room == "rm_arena") {
    start.hp = kArenaHealthPerUnit * g.rpg_hpamt;
    start.balls = g.rpg_ballamt;
  } else if (room == "rm_ballpit" || room == "rm_skateboard") {
    start.balls = 1;
  }
  return start;
}

void play_hero_sound(engine::World& world, std::string_view sound) {
  const PLAYER* hero = world.first<PLAYER>();
  const int id = world.sound(std::string(sound));
  if (hero && id >= 0) world.audio().play_on(hero->jump_emitter, id, false, 1);
}

// ---- creation ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> PLAYER::body_def() const {
  return engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kDensity, kFriction, kRestitution));
}

void PLAYER::on_create() {
  engine::World& w = world();
  Globals& g = G();
  const std::string& room = w.room_name();
  sprite_index = w.sprite("spr_player");

  wincine = 0;
  jump_emitter = w.audio().create_emitter();
  w.audio().set_emitter_gain(jump_emitter, kEmitterGain);
  const HeroStart start = hero_start_for(room, g);
  g.hp = start.hp;
  dying = kNormal;
  jumpy = 0;
  shot_power = 0;
  grounded = 0;
  shotready = 1;
  coldir = -1;
  start_x = start_y = dif_x = dif_y = 0;
  whichdev = 0;
  image_xscale = image_yscale = 0;
  image_alpha = 0;

  ballsnumber = start.balls;

  // The story intro unlocks the hero itself.
  if (room == "rm_intro") g.lockplayer = 2;

  alarm[kSpawnSwarm] = kSwarmDelaySteps;

  if (room == "rm_hub" || room == "rm_hub2") place_in_hub();
}

void PLAYER::place_in_hub() {
  engine::World& w = world();
  set_flash(w, 1);
  if (body()) body()->set_vy(kHubThrowUp);
  w.audio().play_on(jump_emitter, w.sound("snd_warp"), false, 1);

  const HubSpawn spawn = hub_spawn_table(w.room_name(), static_cast<int>(G().lastrm));
  if (!spawn.gate) return;
  const engine::TypeId t = type_named(spawn.gate);
  const engine::Instance* gate = t == engine::kNoType ? nullptr : w.first(t);
  if (!gate) return;
  x = gate->x;
  y = gate->y - kHubAboveGatePx;
  if (body()) {
    body()->set_position(x, y);
    if (spawn.push_right) body()->set_vx(body()->vx() + kHubPushRight);
  }
}

void PLAYER::spawn_swarm() {
  engine::World& w = world();
  const std::string& room = w.room_name();
  if (room == "rm_7") {
    // The cage of rm_7 releases the swarm itself.
    each_named(w, "obj_ballsgo", [](engine::Instance& in) { in.alarm[0] = 1; });
    return;
  }
  if (room == "rm_intro") return;  // the intro hands the balls out
  for (int i = 0; i < static_cast<int>(ballsnumber); ++i) {
    const double bx = w.rng().random_range(x - kSwarmHalfWidthPx, x + kSwarmHalfWidthPx);
    const double by = w.rng().random_range(y - kSwarmHeightPx, y);
    w.create<obj_ball>(bx, by);
  }
}

void PLAYER::on_alarm(int n) {
  switch (n) {
    case kEndJump:
      jumpy = 0;
      break;
    case kEndShotCooldown:
      shot_power = 0;
      shotready = 1;
      break;
    case kEndHurtGrace:
      dying = kNormal;
      break;
    case kSpawnSwarm:
      spawn_swarm();
      break;
    default:
      break;
  }
}

// ---- the step ---------------------------------------------------------------------------------

void PLAYER::on_step() {
  engine::World& w = world();
  Globals& g = G();
  const bool intro = w.room_name() == "rm_intro";

  if (!engine::approx_ge(image_xscale, 1)) {
    image_xscale += kGrowScalePerStep;
    image_yscale += kGrowScalePerStep;
  }
  if (!engine::approx_ge(image_alpha, 1)) image_alpha += intro ? kGrowAlphaPerStepIntro : kGrowAlphaPerStep;

  if (any_named(w, "obj_shield")) dying = kShielded;

  if (dying == kJustHit) {
    g.hp -= kHurtCost;
    dying = kHurt;
  }

  if (g.hp <= 0) g.lockplayer = 2;

  engine::Body* b = body();
  if (!b) return;

  // The horizontal limit stays in real pixels per second; the vertical one follows the room
  // speed, so slow motion does not cap a fall or a rise early.
  const double hmax = kMaxSpeedPerMv * g.mvspd;
  const double vscale = w.room_speed / 60;
  const double vx = std::clamp(b->vx(), -hmax, hmax);
  const double vy = std::clamp(b->vy(), -kMaxRisePerMv * g.mvspd * vscale, kMaxSpeedPerMv * g.mvspd * vscale);
  if (vx != b->vx() || vy != b->vy()) b->set_velocity(vx, vy);

  const bool in_air = !w.at_point<obj_parent_phys>(x, y + kGroundProbePx, true);
  b->apply_impulse_center(0, in_air ? kExtraGravityAir : kExtraGravityGround);

  if (wincine == 1) b->set_vy(b->vy() - kWinLiftPxPerStep);

  if (w.room_name() == "rm_6") {
    const engine::TypeId liquid = type_named("obj_blockwall");
    if (liquid != engine::kNoType && w.collision_circle(liquid, x, y, kLiquidProbePx, true, nullptr))
      b->apply_impulse_center(0, -kLiquidFloat);
  }

  if (grounded == 1 && !w.touching_circle<obj_parent_phys>(x, y, kGroundReleasePx, true)) grounded = 0;

  if (w.platform().is_phone()) run_touch_schemes(*this);

  scr_powerup_blink();
}

// ---- keys -------------------------------------------------------------------------------------

void PLAYER::on_key_events() {
  const engine::Input& in = world().input();
  namespace key = engine::key;
  // Presses run before the held keys, so the frame of a jump press already lifts.
  if (in.key_pressed('W')) key_w_pressed();
  if (in.key_pressed(key::up)) key_w_pressed();
  if (in.key_held('W')) key_w_held();
  if (in.key_held(key::up)) key_w_held();
  if (in.key_held('A')) key_a_held();
  if (in.key_held(key::left)) key_a_held();
  if (in.key_held('S')) key_s_held();
  if (in.key_held(key::down)) key_s_held();
  if (in.key_held('D')) key_d_held();
  if (in.key_held(key::right)) key_d_held();
  if (in.key_released('W')) key_w_released();
  if (in.key_released(key::up)) key_w_released();
}

double PLAYER::impulse_boost() const {
  const control* c = world().first<control>();
  return c && c->slomo == 1 ? kSlowMotionBoost : 1;
}

void PLAYER::roll_push(double impulse, double spin) {
  engine::Body* b = body();
  if (!b) return;
  b->apply_impulse_center(impulse, 0);
  b->set_angular_velocity(b->angular_velocity() + spin);
  if (impulse != 0) roll_pushed_at_ = world().step_count();
}

bool PLAYER::rolling_under_control() const { return roll_pushed_at_ >= world().step_count() - 1; }

bool PLAYER::can_move() const { return G().lockplayer == 0 && G().hp > 0 && body(); }

void PLAYER::key_d_held() {
  if (!can_move()) return;
  roll_push(G().mvspd * impulse_boost(), kRollSpinDegPerStep);
}

void PLAYER::key_a_held() {
  if (!can_move()) return;
  roll_push(-G().mvspd * impulse_boost(), -kRollSpinDegPerStep);
}

void PLAYER::key_s_held() {
  if (!can_move()) return;
  body()->apply_impulse_center(0, G().mvspd * impulse_boost());
}

void PLAYER::key_w_held() {
  if (!can_move() || jumpy != 1) return;
  body()->apply_impulse_center(0, -kJumpLiftPerMv * G().mvspd * impulse_boost());
}

void PLAYER::key_w_pressed() {
  if (G().lockplayer != 0) return;
  // No ground test: a new jump may start in mid-air whenever the last one has ended.
  if (G().hp > 0 && jumpy == 0) {
    play_hero_sound(world(), world().rng().choose({"snd_jump1", "snd_jump2"}));
    jumpy = 1;
    alarm[kEndJump] = kJumpSteps;
  }
  offer_gate_entry();
}

void PLAYER::key_w_released() {
  if (jumpy == 1) alarm[kEndJump] = 1;
}

void PLAYER::offer_gate_entry() {
  engine::World& w = world();
  w.each<control>([](control& c) { c.alarm[control::kEndOpeningShot] = 1; });
  for (const char* gate : kGateOrder)
    each_named(w, gate, [&](engine::Instance& in) { w.perform_user_event(in, kGateEnter); });
}

// ---- room end ---------------------------------------------------------------------------------

void PLAYER::on_room_end() {
  world().audio().stop_all();
  if (jump_emitter != 0) world().audio().free_emitter(jump_emitter);
  jump_emitter = 0;
}

void PLAYER::on_destroy() {
  if (jump_emitter != 0) world().audio().free_emitter(jump_emitter);
  jump_emitter = 0;
}

void PLAYER::dump_fields(nlohmann::json& out) const {
  out["wincine"] = wincine;
  out["dying"] = dying;
  out["jumpy"] = jumpy;
  out["shot_power"] = shot_power;
  out["shotready"] = shotready;
  out["grounded"] = grounded;
  out["coldir"] = coldir;
  out["ballsnumber"] = ballsnumber;
  out["whichdev"] = whichdev;
  out["start_x"] = start_x;
  out["start_y"] = start_y;
  out["dif_x"] = dif_x;
  out["dif_y"] = dif_y;
  out["jump_emitter"] = jump_emitter;
  if (body()) {
    out["phy_x"] = body()->x();
    out["phy_y"] = body()->y();
    out["phy_vx"] = body()->vx();
    out["phy_vy"] = body()->vy();
  }
}

}  // namespace game
