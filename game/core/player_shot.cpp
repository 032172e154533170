// The hero's side of the shot cycle (its charge, the throw sound and the cooldown) and how the
// hero is drawn: its sprite, the red look's colour copies and the hats.
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"

namespace game {

namespace {

// 67 charge steps from 0 make a full charge (0.015 x 67 = 1.005, cut to 1).
constexpr double kChargePerStep = 0.015;
constexpr double kFullCharge = 1;
// A release throws only when some ball touches a circle this big around the hero, pixels.
constexpr double kThrowReachPx = obj_ball::kThrowReachPx;
constexpr double kShotCooldownSteps = 16;

constexpr double kRedMode = 2;  // dispmode
// The red look's colour copies stray up to this many pixels on each axis, new every frame.
constexpr double kRedSplitPx = 8, kGreenSplitPx = 4, kBlueSplitPx = 8.0 / 3;

// The hats, the first worn of them drawn: offset from the hero's centre, scale, turn (degrees
// counter-clockwise). The shades go over any of them.
struct Hat {
  double Globals::*worn;
  const char* sprite;
  double dy, scale, angle;
};
constexpr Hat kHats[] = {
    {&Globals::extra_1, "spr_hat2", 3, 0.1, -30},
    {&Globals::extra_2, "spr_crown1", -16, 0.15, 0},
    {&Globals::extra_3, "spr_sshair", -16, 1, 0},
};
constexpr Hat kShades{&Globals::extra_4, "spr_shades", 0, 1, 0};

bool aim_held(const engine::World& w) {
  const control* c = w.first<control>();
  return c && c->shooting == 1;
}

const char* throw_sound(const engine::World& w, double shot_power) {
  if (!engine::approx_ge(shot_power, kFullCharge)) return "snd_throw_weak";
  // In the arena only the upgrade bought there counts.
  const Globals& g = G();
  const double upgraded = w.room_name() == "rm_arena" ? g.rpg_ballupgrade : g.ballupgrade;
  return upgraded == 1 ? "snd_throw_upgraded" : "snd_throw";
}

}  // namespace

void PLAYER::on_user_event(int n) {
  engine::World& w = world();
  const Globals& g = G();
  switch (n) {
    case control::kShotStart:
      // Also on a press that control then refuses.
      if (g.lockplayer < 2) shot_power = 0;
      break;
    case control::kShotCharge: {
      if (g.lockplayer >= 2 || g.hp <= 0 || !aim_held(w) || shotready != 1) break;
      const control* c = w.first<control>();
      if (engine::approx_eq(c->antispam, 0) && !engine::approx_ge(shot_power, kFullCharge))
        shot_power += kChargePerStep;
      if (shot_power > kFullCharge) shot_power = kFullCharge;
      break;
    }
    case control::kShotRelease:
      if (g.lockplayer >= 2 || g.hp <= 0 || !aim_held(w) || shotready != 1) break;
      if (!w.touching_circle<obj_ball>(x, y, kThrowReachPx, true)) break;
      play_hero_sound(w, throw_sound(w, shot_power));
      // shot_power stays through this step: the balls, told after the hero, read it.
      shotready = 0;
      alarm[kEndShotCooldown] = kShotCooldownSteps;
      break;
    default:
      break;
  }
}

void PLAYER::on_draw() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  // image_angle follows the body's rotation (which counts clockwise) turned counter-clockwise.
  if (sprite_index >= 0) {
    gfx.draw_sprite(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, engine::col_white,
                    image_alpha);
    if (g.dispmode == kRedMode) {
      // Looks only: drawing's own generator.
      engine::Random& rng = w.draw_rng();
      gfx.set_blend(engine::BlendMode::Additive);
      auto copy = [&](engine::Color c, double reach) {
        const double ox = rng.random_range(-reach, reach), oy = rng.random_range(-reach, reach);
        gfx.draw_sprite(sprite_index, 0, x + ox, y + oy, image_xscale, image_yscale, image_angle, c, image_alpha);
      };
      copy(engine::col_red, kRedSplitPx);
      copy(engine::col_green, kGreenSplitPx);
      copy(engine::col_blue, kBlueSplitPx);
      gfx.set_alpha(1);
      gfx.set_blend(engine::BlendMode::Normal);
    }
  }
  // Hats stay upright: they do not roll with the body.
  auto wear = [&](const Hat& hat) {
    const int spr = w.sprite(hat.sprite);
    if (spr >= 0) gfx.draw_sprite(spr, 0, x, y + hat.dy, hat.scale, hat.scale, hat.angle, engine::col_white, image_alpha);
  };
  for (const Hat& hat : kHats) {
    if (g.*hat.worn == 1) {
      wear(hat);
      break;
    }
  }
  if (g.*kShades.worn == 1) wear(kShades);
}

}  // namespace game
