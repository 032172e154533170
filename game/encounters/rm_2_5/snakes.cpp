#include "game/encounters/rm_2_5/snakes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"

namespace game {

ENGINE_OBJECT(obj_snake_head, engine::Instance);
ENGINE_OBJECT(obj_snake_tail, engine::Instance);
ENGINE_OBJECT(obj_snake_tail_detached, engine::Instance);
ENGINE_OBJECT(obj_252ctrl, engine::Instance);
// Heads and segments hurt the hero; loose pieces do not. Segments pass through each other and
// through the heads (their joints hold them), so the tails never knot on themselves.
ENGINE_COLLISION(obj_snake_head, obj_ball, &obj_snake_head::ball_touch);
ENGINE_COLLISION(PLAYER, obj_snake_head, &PLAYER::hurt_touch);
ENGINE_COLLIDES(obj_snake_head, obj_wall);
ENGINE_COLLIDES(obj_snake_head, obj_snake_head);
ENGINE_COLLISION(obj_snake_tail, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(PLAYER, obj_snake_tail, &PLAYER::hurt_touch);
ENGINE_COLLISION(obj_snake_tail, obj_wall, &obj_snake_tail::wall_push);
ENGINE_COLLISION(obj_snake_tail_detached, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLIDES(obj_snake_tail_detached, obj_wall);

namespace {

// The head: some 2000 kg, lightly damped, so the hunting pushes (750 newton-seconds a step on
// average) take it to about 200 px/s with its tails in tow. A boost's thrust is far stronger than
// the hunt; the speed limit turns it into a lunge of a second or so at kTopSpeed.
constexpr double kHeadDensity = 250, kHeadDamping = 0.3, kHeadAngularDamping = 10;
constexpr double kTopSpeedPxS = 900;
// A segment: some 14 kg, damped harder than the head, so a tail trails behind it and a cut-off
// piece slows to a drift.
constexpr double kSegmentDensity = 20, kSegmentDamping = 0.5, kSegmentAngularDamping = 1;
constexpr double kSegmentHalfHeightPx = 4;
constexpr double kSpriteHalfPx = 4;  // spr_whi_8
// A loose piece: one plain 8-pixel square.
constexpr double kLooseDensity = 20, kLooseDamping = 1;

// The speed effects, by the head's speed in pixels a step.
constexpr double kStretchPerSpeed = 0.5, kStretchMin = 1, kStretchMax = 3;
constexpr double kHumPerSpeed = 0.1, kHumPitchMin = 0.5, kHumPitchMax = 2, kHumGainMax = 1;
constexpr double kDustAboveSpeed = 10, kDustAlpha = 0.5;
constexpr double kBoostPitchBase = 0.9, kBoostPitchRandom = 0.1;

// The dark red of a struck or cut-off segment.
constexpr int kDarkRedLow = 128, kDarkRedHigh = 188;

constexpr const char* kHeadSprite = "spr_snake_head";
constexpr const char* kSegmentSprite = "spr_whi_8";

// The signed smallest turn from `from` to `to`, degrees, in (-180, 180].
double angle_difference(double from, double to) {
  double d = std::fmod(to - from, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// What every effect sounds at now: the hero's emitter carries the sound switch and the slow
// motion (control sets it every step); without a hero, the switch alone.
struct EffectMix {
  double gain = 0, pitch = 1;
};
EffectMix effect_mix(engine::World& w) {
  if (const PLAYER* hero = w.first<PLAYER>(); hero && hero->jump_emitter != 0)
    return {w.audio().emitter_gain(hero->jump_emitter), w.audio().emitter_pitch(hero->jump_emitter)};
  const control* c = w.first<control>();
  return {G().snd_tog == 0 ? 0.0 : 1.0, c ? c->slomo_for_sound : 1.0};
}

obj_snake_head* head_of(const engine::World& w, int id) {
  engine::Instance* in = w.find(id);
  return in && in->is<obj_snake_head>() ? static_cast<obj_snake_head*>(in) : nullptr;
}

}  // namespace

// ---- the head -----------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_snake_head::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kHeadDensity, 0.2, 0.3));
  def.gravity_scale = 0;
  def.linear_damping = kHeadDamping;
  def.angular_damping = kHeadAngularDamping;
  return def;
}

void obj_snake_head::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite(kHeadSprite);
  depth = -5;
  dying = kAlive;
  if (engine::Body* b = body()) b->set_rotation(180);
  engine::Audio& a = w.audio();
  sfx = a.create_emitter();
  sfx2 = a.create_emitter();
  // Quiet until the first step's speed effects give the hum its level.
  a.set_emitter_gain(sfx, 0);
  const int hum = w.sound("snd_snake_engine");
  if (hum >= 0) a.play_on(sfx, hum, true, 0);
  alarm[kBuildTails] = 1;
}

void obj_snake_head::build_tails() {
  engine::World& w = world();
  engine::Body* hb = body();
  if (!hb) return;
  const double hx = hb->x(), hy = hb->y();
  for (int k = 1; k <= kTails; ++k) {
    // 45, 90 and 135 degrees: up-right, straight up and up-left of the head.
    const double d = std::fmod(-135 + 45.0 * (k - 1) - 180 - 360 * (player_id - 1) + 720, 360.0);
    obj_snake_tail* before = nullptr;
    for (int n = 1; n <= kLegLength; ++n) {
      const double sx = hx + engine::lengthdir_x(kSegmentGapPx * n, d);
      const double sy = hy + engine::lengthdir_y(kSegmentGapPx * n, d);
      obj_snake_tail* seg = w.create<obj_snake_tail>(sx, sy);
      seg->head_id = id();
      seg->which_leg = k;
      seg->numb = n;
      seg->iambegin = n == 1 ? 1 : 0;
      seg->target = before ? before->id() : id();
      seg->fit_shape();
      engine::Body* sb = seg->body();
      if (!sb) continue;
      sb->set_rotation(90 - d);
      engine::JointDef j;
      if (before && before->body()) {
        j.anchor_x = before->body()->x();
        j.anchor_y = before->body()->y();
        j.limit = true;
        j.lower_deg = -obj_snake_tail::kJointLimitDeg;
        j.upper_deg = obj_snake_tail::kJointLimitDeg;
        w.physics().create_revolute_joint(*before->body(), *sb, j);
      } else {
        // The root swings freely round the head's centre (its +-45 degrees are not enforced).
        j.anchor_x = hx;
        j.anchor_y = hy;
        j.limit = false;
        j.lower_deg = -obj_snake_tail::kRootJointLimitDeg;
        j.upper_deg = obj_snake_tail::kRootJointLimitDeg;
        w.physics().create_revolute_joint(*hb, *sb, j);
      }
      seg->image_blend = engine::col_white;
      before = seg;
    }
  }
}

void obj_snake_head::on_enemy_alarm(int n) {
  switch (n) {
    case kBuildTails:
      build_tails();
      break;
    case kEndAnticlip:
      anticlip = 0;
      break;
    case kBoost:
      apply_boost();
      break;
    default:
      break;
  }
}

void obj_snake_head::apply_boost() {
  boost = std::min(boost + boost_spd, kBoostMax);
  if (anticlip != 0) return;
  engine::World& w = world();
  engine::Audio& a = w.audio();
  const EffectMix mix = effect_mix(w);
  a.set_emitter_pitch(sfx2, (kBoostPitchBase + w.rng().random(kBoostPitchRandom)) * mix.pitch);
  a.set_emitter_gain(sfx2, mix.gain);
  const int s = w.sound("snd_snake_boost");
  if (s >= 0) a.play_on(sfx2, s, false, 0);
  anticlip = 1;
  alarm[kEndAnticlip] = kAnticlipSteps;
}

bool obj_snake_head::tails_cut_at_root() const { return hp[1] + hp[2] + hp[3] <= kTails; }

void obj_snake_head::on_step() {
  engine::World& w = world();
  if (delay > 0)
    delay -= 1;
  else
    movement_step();
  if (alarm[kBoost] > 1) image_blend = col_chargetint(w.draw_rng());
  rainbow_blink();
  if (tails_cut_at_root()) {
    if (!engine::approx_ge(vuln, 1)) {
      image_blend = engine::col_red;
      vuln += kVulnPerStep * 60 / w.room_speed;
    } else {
      vuln = 1;
      image_blend = engine::col_white;
      image_alpha = w.draw_rng().random(1);
    }
  }
}

void obj_snake_head::movement_step() {
  image_blend = engine::col_white;
  move_with_controls();
  if (ai_on == 1) hunt();
  thrust_and_turn();
  speed_effects();
}

void obj_snake_head::move_with_controls() {
  // Every snake of the game is driven by the hunting rule alone; with no key and no stick there
  // is nothing to steer by.
  if (up_key < 0 && left_key < 0 && down_key < 0 && right_key < 0 && boost_key < 0) return;
}

void obj_snake_head::hunt() {
  engine::World& w = world();
  engine::Body* b = body();
  const PLAYER* hero = w.nearest<PLAYER>(x, y);
  if (!b || !hero) return;
  const double r = w.rng().random(1);
  const double dir = engine::point_direction(x, y, hero->x, hero->y);
  b->apply_impulse_center(engine::lengthdir_x(r * spd, dir), engine::lengthdir_y(r * spd, dir));
  if (engine::point_distance(x, y, hero->x, hero->y) < kBoostRangePx) order_boost();
}

void obj_snake_head::order_boost() {
  engine::World& w = world();
  // About 2.9 % a step at normal speed, 1.4 % in full slow motion; a new order restarts the lead.
  if (w.rng().random(1) > kBoostChanceBase + kBoostChancePerRs * w.room_speed / 60) alarm[kBoost] = kBoostLeadSteps;
}

void obj_snake_head::thrust_and_turn() {
  engine::Body* b = body();
  if (!b) return;
  b->apply_local_impulse(0, 0, 0, boost * kThrustPerBoost);
  if (boost > 0) boost = std::max(0.0, boost - kBoostDecay);
  // Turn so that the thrust axis, the local downward one, follows the travel. Its direction on
  // screen is 270 degrees plus the drawing angle; a clockwise (positive) angular impulse lowers
  // that angle.
  if (std::hypot(b->vx(), b->vy()) > engine::kEpsilon) {
    const double travel = engine::point_direction(0, 0, b->vx(), b->vy());
    const double thrust_axis = 270 - b->rotation();
    const double turn = std::clamp(kTurnPerDeg * angle_difference(thrust_axis, travel), -kTurnMax, kTurnMax);
    b->apply_angular_impulse(-turn);
  }
  // A boost is a lunge, not a flight across the room.
  const double v = std::hypot(b->vx(), b->vy());
  if (v > kTopSpeedPxS) b->set_velocity(b->vx() * kTopSpeedPxS / v, b->vy() * kTopSpeedPxS / v);
}

void obj_snake_head::speed_effects() {
  engine::World& w = world();
  engine::Body* b = body();
  if (!b) return;
  const double v = b->speed_per_step();
  image_yscale = std::clamp(v * kStretchPerSpeed, kStretchMin, kStretchMax);
  const EffectMix mix = effect_mix(w);
  engine::Audio& a = w.audio();
  a.set_emitter_pitch(sfx, std::clamp(v * kHumPerSpeed, kHumPitchMin, kHumPitchMax) * mix.pitch);
  a.set_emitter_gain(sfx, std::clamp(v * kHumPerSpeed, 0.0, kHumGainMax) * mix.gain);
  if (v > kDustAboveSpeed) {
    obj_wallhitatmos* dust = w.create<obj_wallhitatmos>(x, y);
    if (!dust->destroyed()) {
      dust->image_blend = engine::col_white;
      dust->image_alpha = kDustAlpha;
      if (engine::Body* db = dust->body()) db->set_velocity(0, 0);
    }
  }
}

void obj_snake_head::ball_touch(obj_ball& ball) {
  if (!live_ball(ball)) return;
  if (vulnerable()) {
    enemy_hit(ball);
    return;
  }
  apply_ball_reaction(ball, hit_rule().reaction);
  engine::World& w = world();
  w.each<obj_snake_tail>([&](obj_snake_tail& seg) {
    if (seg.head_id != id() || seg.numb != 1 || !seg.strike(seg.hit_rule().kill_steps)) return;
    hit_sound_latch(w);
    make_blood(w, seg.x, seg.y, kBloodPerStrike);
  });
}

void obj_snake_head::on_destroy() { free_emitters(); }

void obj_snake_head::free_emitters() {
  engine::Audio& a = world().audio();
  if (sfx != 0) a.free_emitter(sfx);
  if (sfx2 != 0) a.free_emitter(sfx2);
  sfx = sfx2 = 0;
}

void obj_snake_head::on_draw() {
  if (sprite_index < 0) return;
  // The sprite looks along its +x axis and the head travels along its local downward one: drawn a
  // quarter turn clockwise, with the stretch along the travel.
  world().gfx().draw_sprite(sprite_index, 0, x, y, image_yscale, image_xscale, image_angle - 90, image_blend,
                            image_alpha);
}

void obj_snake_head::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["delay"] = delay;
  out["boost"] = boost;
  out["vuln"] = vuln;
  out["hp"] = {hp[1], hp[2], hp[3]};
}

// ---- a segment ----------------------------------------------------------------------------------

namespace {
// A segment's box at its grown size; the shape does not grow in with the drawing.
engine::FixtureDef segment_shape(double numb) {
  engine::FixtureDef f =
      engine::FixtureDef::box(kSpriteHalfPx * obj_snake_tail::width_of(numb) * obj_snake_tail::kBornFull,
                              kSegmentHalfHeightPx);
  f.density = kSegmentDensity;
  f.friction = 0.2;
  f.restitution = 0.2;
  return f;
}
}  // namespace

std::optional<engine::BodyDef> obj_snake_tail::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(segment_shape(numb));
  def.gravity_scale = 0;
  def.linear_damping = kSegmentDamping;
  def.angular_damping = kSegmentAngularDamping;
  return def;
}

void obj_snake_tail::fit_shape() {
  engine::Body* b = body();
  if (!b) return;
  b->remove_fixture(0);
  b->add_fixture(segment_shape(numb));
}

void obj_snake_tail::on_create() {
  sprite_index = world().sprite(kSegmentSprite);
  depth = -4;
  dying = kAlive;
}

void obj_snake_tail::on_step() {
  engine::World& w = world();
  engine::Body* b = body();
  if (born < 1) {
    born += std::max(0.0, timer - numb) / 60;
    if (b) b->set_angular_velocity(w.rng().random_range(-kGrowInSpinDegPerS, kGrowInSpinDegPerS));
  }
  timer += 1;
  image_blend = engine::col_white;
  if (iambegin == 0 && b) {
    if (const engine::Instance* t = w.find(target); t && t->body()) {
      const double spin = -(b->rotation() - t->body()->rotation()) * kAlignGain;
      b->set_angular_velocity(std::clamp(spin, -kAlignMaxDegPerS, kAlignMaxDegPerS));
    }
  }
  if (dying == kStruck)
    image_blend = engine::make_color_rgb(static_cast<int>(w.draw_rng().random_range(kDarkRedLow, kDarkRedHigh)), 0, 0);
  // Cut off: past the lowest destroyed segment of its tail it stays, dark red, out of play.
  if (const obj_snake_head* head = head_of(w, head_id); head && head->hp[leg_index()] < numb)
    dying = kStruck;
}

void obj_snake_tail::wall_push(obj_wall&) {
  engine::Body* b = body();
  if (!b) return;
  const engine::Vec2 p = world().current_contact().point;
  b->apply_impulse_center((p.x - b->x()) * -kWallPush, (p.y - b->y()) * -kWallPush);
}

void obj_snake_tail::on_destroy() {
  // At the win the heads are gone before their segments burst: a segment without a head has no
  // tail to shorten.
  if (obj_snake_head* head = head_of(world(), head_id)) {
    double& lowest = head->hp[leg_index()];
    if (numb < lowest) lowest = numb;
  }
}

void obj_snake_tail::on_draw() {
  if (sprite_index < 0) return;
  world().gfx().draw_sprite(sprite_index, 0, x, y, width_of(numb) * born, born, image_angle, image_blend, 1);
}

void obj_snake_tail::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["head_id"] = head_id;
  out["which_leg"] = which_leg;
  out["numb"] = numb;
  out["born"] = born;
}

// ---- a loose piece --------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_snake_tail_detached::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::box(kSpriteHalfPx, kSpriteHalfPx);
  f.density = kLooseDensity;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.gravity_scale = 0;
  def.linear_damping = kLooseDamping;
  return def;
}

void obj_snake_tail_detached::on_create() {
  sprite_index = world().sprite(kSegmentSprite);
  dying = kAlive;
}

void obj_snake_tail_detached::on_step() {
  engine::World& w = world();
  timer += 1;
  rainbow_blink();
  if (w.rng().random(1) > kLungeChanceBase + kLungeChancePerRs * w.room_speed / 60) go = 1;
  engine::Body* b = body();
  auto red_hue = [&] { return engine::make_color_hsv(w.draw_rng().random(kRedHueMax), 255, 255); };
  if (go == 0) {
    image_blend = engine::col_white;
    // It follows the first head; with every head gone it only drifts.
    if (const obj_snake_head* head = w.first<obj_snake_head>(); head && b)
      b->apply_impulse_center(-(x - head->x) * kFollow, -(y - head->y) * kFollow);
  } else if (go > kLungePushAbove + engine::kEpsilon) {
    image_blend = red_hue();
    if (const PLAYER* hero = w.first<PLAYER>(); hero && b)
      b->apply_impulse_center(-(x - hero->x) * kLunge, -(y - hero->y) * kLunge);
    go -= kGoPerStep;
  } else {
    image_blend = red_hue();
    if (go > engine::kEpsilon)
      go -= kGoPerStep;
    else
      go = 0;
  }
}

void obj_snake_tail_detached::on_draw() {
  if (sprite_index < 0) return;
  world().gfx().draw_sprite(sprite_index, 0, x, y, 1, 1, image_angle, image_blend, 1);
}

void obj_snake_tail_detached::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["go"] = go;
  out["timer"] = timer;
}

// ---- the room controller ---------------------------------------------------------------------------

void obj_252ctrl::on_create() { alarm[kMakeSnakes] = 1; }

void obj_252ctrl::on_alarm(int n) {
  if (n != kMakeSnakes) return;
  engine::World& w = world();
  w.each<obj_snake_head>([](obj_snake_head& h) { h.destroy(); });
  w.each<obj_snake_tail>([](obj_snake_tail& s) { s.destroy(); });
  for (const HeadStart& s : kHeads) {
    obj_snake_head* h = w.create<obj_snake_head>(x + s.dx, y + s.dy);
    if (engine::Body* b = h->body()) b->set_rotation(0);
    h->delay = s.delay;
  }
}

void obj_252ctrl::on_step() {
  engine::World& w = world();
  if (w.exists<obj_snake_head>()) return;
  w.each<obj_snake_tail_detached>([&w](obj_snake_tail_detached& p) {
    make_blood(w, p.x, p.y, kBloodPerPiece);
    p.destroy();
  });
  w.each<obj_snake_tail>([&w](obj_snake_tail& s) {
    make_blood(w, s.x, s.y, kBloodPerPiece);
    s.destroy();
  });
  if (!w.exists<obj_hubgate0>()) room_win(w, x, y);
}

}  // namespace game
