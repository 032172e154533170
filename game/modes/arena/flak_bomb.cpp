#include "game/modes/arena/flak_bomb.h"

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/encounters/rm_8/flak.h"
#include "game/globals.h"
#include "game/modes/arena/arena.h"

namespace game {

ENGINE_OBJECT(obj_arena_3_0, engine::Instance);
ENGINE_OBJECT(obj_arena_3_1, engine::Instance);
ENGINE_COLLISION(obj_arena_3_1, obj_ball, &obj_arena_3_1::ball_hit);
ENGINE_COLLISION(obj_arena_3_1, PLAYER, &obj_arena_3_1::hero_touch);
ENGINE_COLLISION(PLAYER, obj_arena_3_1, &PLAYER::hurt_touch);

namespace {

// The marker grows in over its second and pulses, so the player sees where the bomb comes.
constexpr double kMarkGrowPerStep = 1.0 / obj_arena_3_0::kBombDelaySteps;
constexpr double kMarkSpinDegPerStep = 6;
constexpr double kMarkAlpha = 0.8;

// The bomb: light and held still every step; gravity off so that it hovers exactly.
constexpr double kBombDensity = 0.5, kBombFriction = 0.3, kBombRestitution = 0.4;
constexpr double kSpriteFramesPerStep = 0.2;
constexpr double kDegreesPerGo = 2;
// The shards leave from a box above the bomb's centre, pixels.
constexpr double kShardSpreadX = 32, kShardLeftX = 16, kShardSpreadY = 64, kShardUpY = 64;
// The wait between volleys: (30 + random 0..30) x (room speed / 30 - 1) steps.
constexpr double kVolleyGapBase = 30, kVolleyGapRandom = 30, kVolleyGapRoomSpeedDiv = 30;

}  // namespace

// ---- the marker -------------------------------------------------------------------------------

void obj_arena_3_0::on_create() {
  sprite_index = world().sprite("spr_arena_mark");
  image_xscale = image_yscale = 0;
  image_alpha = kMarkAlpha;
  image_speed = 0;
  alarm[kMakeBomb] = kBombDelaySteps;
}

void obj_arena_3_0::on_step() {
  if (!engine::approx_ge(image_xscale, 1)) {
    image_xscale += kMarkGrowPerStep;
    image_yscale += kMarkGrowPerStep;
  }
  image_angle += kMarkSpinDegPerStep;
}

void obj_arena_3_0::on_alarm(int n) {
  if (n != kMakeBomb) return;
  world().create<obj_arena_3_1>(x, y);
  destroy();
}

// ---- the bomb -----------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_arena_3_1::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kBombDensity, kBombFriction, kBombRestitution));
  def.gravity_scale = 0;
  return def;
}

void obj_arena_3_1::on_create() {
  sprite_index = world().sprite("spr_arena_bomb");
  image_speed = kSpriteFramesPerStep;
  go = kGoStart;
  numb = 0;
  dying = kAlive;
  born_step_ = world().step_count();
}

void obj_arena_3_1::on_step() {
  engine::World& w = world();
  // The clock starts with the first step after the bomb appears, so that its first volley comes
  // 338 steps after it (318 to go 160, then 20).
  if (w.step_count() == born_step_) return;
  if (image_alpha <= 0) {
    destroy();
    return;
  }
  engine::Body* b = body();
  if (b) b->set_velocity(0, 0);
  go += kGoPerStep;
  if (b) b->set_rotation(kDegreesPerGo * go);
  if (engine::approx_eq(go, kArmAt)) alarm[kVolley] = kFirstVolleyDelay;

  if (dying == kStruck) {
    rainbow_blink();
  } else if (engine::approx_ge(go, kHotAt)) {
    image_blend = bomb_tint(w.rng());
  } else if (engine::approx_ge(go, kArmAt)) {
    image_blend = col_chargetint(w.rng());
  }
}

void obj_arena_3_1::on_enemy_alarm(int n) {
  if (n == kVolley) fire_volley();
}

void obj_arena_3_1::fire_volley() {
  engine::World& w = world();
  for (int i = 0; i < kShardsPerVolley; ++i) {
    const double sx = x - kShardLeftX + w.rng().random(kShardSpreadX);
    const double sy = y - kShardUpY + w.rng().random(kShardSpreadY);
    w.create<obj_cannonflac>(sx, sy);
  }
  // The burst goes through the one-hit-sound latch, so a sky of bombs does not deafen.
  Globals& g = G();
  if (g.antisndclip == 0) play_hero_sound(w, "snd_burst");
  g.antisndclip = 1;
  w.each<control>([](control& c) { c.alarm[control::kResetHitSound] = 1; });

  numb += 1;
  if (numb >= kVolleys) {
    destroy();
    return;
  }
  const double gap = kVolleyGapBase + w.rng().random(kVolleyGapRandom);
  alarm[kVolley] = gap * (w.room_speed / kVolleyGapRoomSpeedDiv - 1);
}

void obj_arena_3_1::ball_hit(obj_ball& ball) {
  const bool was_alive = dying == kAlive;
  enemy_hit(ball);
  if (was_alive && dying == kStruck) arena_score_bomb(world());
}

void obj_arena_3_1::hero_touch(PLAYER&) {
  if (!strike(kStruckSteps)) return;
  engine::World& w = world();
  play_hit_sound_direct(w);
  make_blood(w, x, y, kBloodPerStrike);
}

void obj_arena_3_1::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["go"] = go;
  out["numb"] = numb;
  out["volley"] = alarm[kVolley];
}

}  // namespace game
