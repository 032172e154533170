#include "game/story/enem_tut.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "game/story/intro.h"

namespace game {

ENGINE_OBJECT(obj_enem_tut, Enemy);

ENGINE_COLLISION(obj_enem_tut, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(PLAYER, obj_enem_tut, &PLAYER::hurt_touch);

namespace {
constexpr int kTargetsInTheIntro = 3;
}  // namespace

// The target hangs where it is made, spinning ever faster; the balls bounce off it.
std::optional<engine::BodyDef> obj_enem_tut::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, 1, 0.5, 0.2));
  def.kinematic = true;
  return def;
}

void obj_enem_tut::on_create() {
  sprite_index = world().sprite("spr_enem_star");
  image_speed = 0;
  hitbutnot = 0;
}

// Struck by a live ball it flickers and goes 10 steps later; the ball flies on.
HitRule obj_enem_tut::hit_rule() const { return {BallReaction::kKept, 0, 10, HitSound::kDirect}; }

void obj_enem_tut::harmless_ball(obj_ball&) { hitbutnot = 1; }

void obj_enem_tut::on_step() {
  if (engine::Body* b = body()) b->set_angular_velocity(b->angular_velocity() + kSpinGainPerStep);
  rainbow_blink();
}

void obj_enem_tut::on_destroy() {
  engine::World& w = world();
  // Outside the intro (the tutorial room) there is no director to move on.
  obj_intro* d = intro_director(w);
  if (!d) return;
  if (d->enemkilled == 0) {
    Globals& g = G();
    stop_room_music(w, false);
    g.roommusic = w.sound("snd_mus_tut");
    if (const control* c = w.first<control>(); c && g.roommusic >= 0) w.audio().play_on(c->bg_emitter, g.roommusic, true, 0);
  }
  d->enemkilled += 1;
  if (d->enemkilled < kTargetsInTheIntro) {
    d->alarm[obj_intro::kNextTarget] = obj_intro::kNextTargetSteps;
  } else {
    d->stepper = intro_step::kControls;
  }
}

void obj_enem_tut::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["hitbutnot"] = hitbutnot;
}

}  // namespace game
