/*
 * Makes as many balls as the hero owns around a release point and holds them captive until he
 * touches the bars. The two types keep no pointers to each other and meet through the world: the
 * alarm creates the balls, each cage step clears their comeback flag, and a cage's destruction
 * sets it again. The balls are placed about the release point, not the cage, so the room has to
 * put that point within the bars.
 */
#include "game/encounters/rm_7/ball_cage.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/encounters/enemy.h"
#include "game/encounters/rm_7/deadly_walls.h"

namespace game {

ENGINE_OBJECT(obj_ballsgo, engine::Instance);
ENGINE_OBJECT(obj_ballcage, engine::Instance);
// The balls bounce inside the bars; the hero breaks them.
ENGINE_COLLIDES(obj_ballcage, obj_ball);
ENGINE_COLLISION(obj_ballcage, PLAYER, &obj_ballcage::hero_touch);

namespace {

constexpr const char* kCageSprite = "whi_64_o";
// The bars: the frame's outline, 3 pixels at scale 1, as thick as drawn.
constexpr double kFramePx = 64, kBarPx = 3;
constexpr int kBreakBlood = 60;

}  // namespace

// ---- the release point -----------------------------------------------------------------------------

void obj_ballsgo::on_create() { visible = false; }

void obj_ballsgo::on_alarm(int n) {
  if (n != kSpawnCagedBalls) return;
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  // The cast drops any fraction, and a count of zero or less makes no balls.
  const int n_balls = static_cast<int>(hero->ballsnumber);
  for (int i = 0; i < n_balls; ++i) {
    // Each axis is drawn separately around the point: with x = 300 a ball starts between 250 and
    // 350.
    const double bx = x - kSpreadPx / 2 + w.rng().random(kSpreadPx);
    const double by = y - kSpreadPx / 2 + w.rng().random(kSpreadPx);
    w.create<obj_ball>(bx, by);
  }
}

void obj_ballsgo::on_step() { tint_deadly_walls(world()); }

// ---- the cage -------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_ballcage::body_def() const {
  // Sized from constants because the body is made before on_create sets the sprite; fabs keeps a
  // mirrored cage's extents positive. At scale 2, hw is 64 and bar_x is 3, so the left bar is
  // centred at -61 and spans -64 to -58.
  const double hw = kFramePx * std::fabs(image_xscale) / 2, hh = kFramePx * std::fabs(image_yscale) / 2;
  const double bar_x = kBarPx * std::fabs(image_xscale) / 2, bar_y = kBarPx * std::fabs(image_yscale) / 2;
  engine::BodyDef def;
  auto bar = [&](double half_w, double half_h, double ox, double oy) {
    engine::FixtureDef f = engine::FixtureDef::box(half_w, half_h);
    f.offset = {ox, oy};
    f.density = 0;
    f.friction = 0;
    f.restitution = 0.5;
    def.fixtures.push_back(f);
  };
  bar(hw, bar_y, 0, -hh + bar_y);  // top
  bar(hw, bar_y, 0, hh - bar_y);   // bottom
  bar(bar_x, hh, -hw + bar_x, 0);  // left
  bar(bar_x, hh, hw - bar_x, 0);   // right
  return def;
}

void obj_ballcage::on_create() {
  sprite_index = world().sprite(kCageSprite);
  pulse = 1;
  image_alpha = kPulseLow;
}

void obj_ballcage::on_step() {
  // Every ball is kept flying: none homes to the hero while the cage stands.
  world().each<obj_ball>([](obj_ball& b) { b.comeback = 0; });
  if (pulse == 1) {
    image_alpha += kPulseStep;
    // The comparison is approximate because repeated steps of 0.05 don't sum exactly; 0.25 to 0.75
    // takes about 10 steps.
    if (engine::approx_ge(image_alpha, kPulseHigh)) pulse = -1;
  } else {
    image_alpha -= kPulseStep;
    if (engine::approx_le(image_alpha, kPulseLow)) pulse = 1;
  }
}

void obj_ballcage::hero_touch(PLAYER&) {
  engine::World& w = world();
  const obj_ballsgo* release = w.first<obj_ballsgo>();
  make_blood(w, release ? release->x : x, release ? release->y : y, kBreakBlood);
  w.each<obj_ballcage>([](obj_ballcage& c) { c.destroy(); });
}

void obj_ballcage::on_destroy() {
  // If another cage still stands, its next step clears the flag again.
  world().each<obj_ball>([](obj_ball& b) { b.comeback = 1; });
}

void obj_ballcage::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_ballcage::dump_fields(nlohmann::json& out) const { out["pulse"] = pulse; }

}  // namespace game
