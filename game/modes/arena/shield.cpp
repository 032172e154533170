/*
 * Keeps a sensor disc on the hero while he has health and turns its contacts with legs and drones
 * into kills, pushes and lost shield points. Each touch handler calls strike_partner first and
 * take_hit last, because take_hit may destroy the shield. The field `hit` is the latch between
 * them: a touch costs a point only while it is 0, yet kills and pushes happen whether it is set or
 * not.
 */
#include "game/modes/arena/shield.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/player.h"
#include "game/encounters/enemy.h"
#include "game/globals.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"

namespace game {

ENGINE_OBJECT(obj_shield, engine::Instance);
// The shield is a sensor: it feels the legs and drones, and never the hero it rides on.
ENGINE_COLLISION(obj_shield, obj_arena_2_2, &obj_shield::drone_touch);
ENGINE_COLLISION(obj_shield, obj_arena_1_2, &obj_shield::leg_touch);

namespace {
constexpr double kAlphaIdle = 0.4, kAlphaHit = 0.7, kAlphaHitFlicker = 0.3, kFadeAfterDeath = 0.05;
constexpr int kBurstPuffs = 10;
constexpr int kDiscSegments = 128;
constexpr double kRedModeRadiusPx = 32;
constexpr double kRedModeDispmode = 2;
}  // namespace

std::optional<engine::BodyDef> obj_shield::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kRadiusPx, 1, 0, 0);
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.gravity_scale = 0;
  return def;
}

void obj_shield::on_create() {
  // Hits lower only this copy, so the amount bought in the shop stays as it is.
  shield_hp = G().rpg_shieldamt;
  hit = 0;
  image_alpha = 0.3;
}

void obj_shield::on_alarm(int n) {
  if (n == kEndShieldHit) hit = 0;
}

void obj_shield::on_end_step() {
  engine::World& w = world();
  engine::Body* b = body();
  const PLAYER* hero = w.first<PLAYER>();
  const double hp = G().hp;
  if (b && hero && hero->body() && hp > 0) {
    b->set_position(hero->body()->x(), hero->body()->y());
    b->set_velocity(0, 0);
  }
  // Idle, the disc stays at 0.4; while latched it takes a new value from 0.7 up to 1 each step,
  // which makes it flicker.
  image_alpha = hit == 0 ? kAlphaIdle : kAlphaHit + w.rng().random(kAlphaHitFlicker);
  if (hp <= 0) image_alpha -= kFadeAfterDeath;
  if (b) {
    x = b->x();
    y = b->y();
  }
}

void obj_shield::on_destroy() {
  world().each<PLAYER>([](PLAYER& h) { h.alarm[PLAYER::kEndHurtGrace] = kHeroGraceSteps; });
}

void obj_shield::strike_partner(engine::Instance& partner) {
  Enemy& enemy = static_cast<Enemy&>(partner);
  // A partner already dying gets no second strike, sound or blood, but the callers still go on to
  // take_hit, so its touch can cost a point.
  if (enemy.dying != Enemy::kAlive) return;
  engine::World& w = world();
  enemy.strike(kKillSteps);
  hit_sound_latch(w);
  make_blood(w, enemy.x, enemy.y, Enemy::kBloodPerStrike);
}

void obj_shield::take_hit() {
  // With shield_hp at 2, touches at steps 0, 10 and 40 cost one point, nothing, and the last
  // point.
  if (hit != 0) return;
  shield_hp -= 1;
  hit = 1;
  alarm[kEndShieldHit] = kHitGraceSteps;
  if (shield_hp <= 0) {
    make_puffs(world(), x, y, kBurstPuffs);
    destroy();
  }
}

void obj_shield::drone_touch(obj_arena_2_2& drone) {
  strike_partner(drone);
  const PLAYER* hero = world().first<PLAYER>();
  // The push points away from the hero and grows with the distance: a drone 40 pixels to his right
  // gets 40 * 500 = 20000 along x.
  if (hero && drone.body())
    drone.body()->apply_impulse_center((drone.x - hero->x) * kDronePush, (drone.y - hero->y) * kDronePush);
  take_hit();
}

void obj_shield::leg_touch(obj_arena_1_2& leg) {
  engine::World& w = world();
  strike_partner(leg);
  const PLAYER* hero = w.first<PLAYER>();
  if (hero) {
    // Dying or not, the leg and its nearest body are thrown off.
    if (leg.body()) leg.body()->apply_impulse_center((leg.x - hero->x) * kLegPush, (leg.y - hero->y) * kLegPush);
    // The body is picked by distance from the leg alone, not by any link between the two.
    if (obj_arena_1_1* body = w.nearest<obj_arena_1_1>(leg.x, leg.y); body && body->body())
      body->body()->apply_impulse_center((body->x - hero->x) * kLegPush, (body->y - hero->y) * kLegPush);
  }
  take_hit();
}

void obj_shield::on_draw() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  engine::Random& rng = w.draw_rng();
  gfx.set_blend(engine::BlendMode::Additive);
  const auto channel = [&] { return static_cast<int>(rng.irandom(255)); };
  gfx.set_color(engine::make_color_rgb(channel(), channel(), channel()));
  gfx.set_alpha(image_alpha);
  gfx.draw_circle(x, y, kRadiusPx, false, kDiscSegments);
  if (G().dispmode == kRedModeDispmode) {
    if (const PLAYER* hero = w.first<PLAYER>()) {
      const double dx = hero->x - x, dy = hero->y - y;
      gfx.set_alpha(image_alpha / 4);
      const std::array<std::pair<engine::Color, double>, 3> copies{
          {{engine::col_red, 25}, {engine::col_green, 20}, {engine::col_blue, 15}}};
      for (const auto& [color, div] : copies) {
        gfx.set_color(color);
        gfx.draw_circle(x - dx / div, y - dy / div, kRedModeRadiusPx, false, kDiscSegments);
      }
    }
  }
  // Colour, alpha and blend belong to the renderer, so they are put back for whatever draws next.
  gfx.set_color(engine::col_white);
  gfx.set_alpha(1);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_shield::dump_fields(nlohmann::json& out) const {
  out["shield_hp"] = shield_hp;
  out["hit"] = hit;
}

}  // namespace game
