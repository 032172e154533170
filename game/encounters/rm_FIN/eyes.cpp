/*
 * Moves, draws and kills the boss's eyes, ends the fight when they run out and shows how many are
 * left. Each anchor places itself beside the head, creates its cluster and then chases its spot,
 * and each eye is pulled toward the anchor of its side. A ball reaches an eye through ball_touch,
 * which strikes the eye, tells the head and recalls the swarm. The eye's later destruction runs
 * on_destroy, and the last one calls boss_defeat. The number of living eyes is not stored for
 * this: boss_eyes_left is asked each time, both there and by the health bar.
 */
#include "game/encounters/rm_FIN/eyes.h"

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/encounters/rm_FIN/boss.h"
#include "game/encounters/rm_FIN/fire.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_9eyesleft, engine::Instance);
ENGINE_OBJECT(obj_9eyesright, engine::Instance);
ENGINE_OBJECT(obj_9eyesleft2, engine::Instance);
ENGINE_OBJECT(obj_9eyesright2, engine::Instance);
ENGINE_OBJECT(obj_9hp, engine::Instance);

// Every ball that touches an eye recalls the swarm; the eyes of a cluster jostle each other.
ENGINE_COLLISION(obj_9eyesleft2, obj_ball, &boss_eye::ball_touch);
ENGINE_COLLISION(obj_9eyesright2, obj_ball, &boss_eye::ball_touch);
// Each side is paired only with itself here, so the jostling stays within a cluster.
ENGINE_COLLIDES(obj_9eyesleft2, obj_9eyesleft2);
ENGINE_COLLIDES(obj_9eyesright2, obj_9eyesright2);

namespace {

constexpr double kDispNormal = 1;

// The anchor follows its spot by its velocity: 10 px/s a step per pixel off it.
constexpr double kAnchorSpring = 10;
// A hero 400 px to the right of the head's xx shifts both anchors 20 px to the right.
constexpr double kHeroShiftDivisor = 20;
constexpr double kEyeSpreadPx = 50;

// An eye of about 10 kg: the pull to its anchor (1 newton-second a pixel) is a soft spring and
// the random push of up to 60 a step keeps the cluster jostling.
constexpr double kEyeRadiusPx = 16, kEyeDensity = 1.25, kEyeDamping = 1.5;
constexpr double kEyeJitter = 60;
constexpr double kEyeSpinDivisor = 3;

// The bar at the bottom centre of the screen, 2 x scaley wide units.
constexpr double kBarX = 0.5, kBarY = 0.96875, kBarScalePerSh = 0.003125;
constexpr double kBackdropAlpha = 0.15, kBarAlpha = 0.5, kBarFlickerBase = 0.4, kBarFlickerRandom = 0.4;

obj_enem9head* boss_head(engine::World& w) { return w.first<obj_enem9head>(); }

}  // namespace

// ---- anchors ---------------------------------------------------------------------------------------

std::optional<engine::BodyDef> eye_anchor::body_def() const {
  // A sensor without gravity: the anchor pushes nothing aside and is moved only by the velocity
  // that on_step gives it.
  engine::FixtureDef f = engine::FixtureDef::circle(8, 1, 0, 0);
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.fixed_rotation = true;
  def.gravity_scale = 0;
  return def;
}

// With the head at x 1000, its xx at 900 and the hero at 1300, look is 400 / 20 = 20, so the left
// anchor aims for 820 and the right one for 1220. Without a head the anchor's own position comes
// back, which makes the pull in on_step zero.
engine::Vec2 eye_anchor::target() const {
  engine::World& w = world();
  const obj_enem9head* head = w.first<obj_enem9head>();
  if (!head) return {x, y};
  const PLAYER* hero = w.first<PLAYER>();
  const double look = hero ? (hero->x - head->xx) / kHeroShiftDivisor : 0;
  return {head->x + side() * kBesideHeadPx + look, head->y};
}

void eye_anchor::on_create() {
  engine::World& w = world();
  visible = false;
  const engine::Vec2 spot = target();
  if (engine::Body* b = body()) {
    b->set_position(spot.x, spot.y);
    b->set_rotation(side() < 0 ? -30 : 30);
  }
  // The eyes below are placed from x and y, so these must hold the spot before the loop runs.
  x = spot.x;
  y = spot.y;
  for (int i = 0; i < kEyes; ++i) {
    // Each offset is drawn from 0 to 100 and then moved back by 50, which spreads the eyes up to
    // 50 px to either side of the anchor.
    const double dx = w.rng().random(2 * kEyeSpreadPx), dy = w.rng().random(2 * kEyeSpreadPx);
    make_eye(x - kEyeSpreadPx + dx, y - kEyeSpreadPx + dy);
  }
}

void eye_anchor::on_step() {
  engine::Body* b = body();
  if (!b) return;
  const engine::Vec2 spot = target();
  // The pull is added to the present velocity and does not replace it, so the anchor gathers speed
  // and can swing past its spot. Being 3 px off adds 30 px/s in that step.
  b->set_velocity(b->vx() + kAnchorSpring * (spot.x - x), b->vy() + kAnchorSpring * (spot.y - y));
}

void obj_9eyesleft::make_eye(double ex, double ey) { world().create<obj_9eyesleft2>(ex, ey); }
void obj_9eyesright::make_eye(double ex, double ey) { world().create<obj_9eyesright2>(ex, ey); }

// ---- eyes ----------------------------------------------------------------------------------------------

std::optional<engine::BodyDef> boss_eye::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kEyeRadiusPx, kEyeDensity, 0.2, 0.3));
  def.fixed_rotation = true;
  def.gravity_scale = 0;
  // The pull and the random push add momentum in every step; the damping drains it again and keeps
  // the cluster from swinging ever wider.
  def.linear_damping = kEyeDamping;
  return def;
}

void boss_eye::on_create() {
  sprite_index = world().sprite("sprite96");
  image_speed = 0;
  depth = -10;
  dying = kAlive;
  // Body rotation counts clockwise and image_angle counter-clockwise, hence the opposite signs: a
  // tilt of 30 is drawn at -30.
  if (engine::Body* b = body()) b->set_rotation(tilt());
  image_angle = -tilt();
}

void boss_eye::on_step() {
  engine::World& w = world();
  rainbow_blink();
  engine::Body* b = body();
  if (!b) return;
  // The impulse equals the distance in pixels. An eye 40 px from its anchor is pulled with 40,
  // less than the random push can reach, so near the anchor the jostling wins and further out the
  // pull does. With no anchor only the push is left.
  if (const engine::Instance* a = anchor()) b->apply_impulse_center(a->x - x, a->y - y);
  b->apply_impulse_center(w.rng().random_range(-kEyeJitter, kEyeJitter), w.rng().random_range(-kEyeJitter, kEyeJitter));
  const double off = b->rotation() - tilt();
  if (off != 0) b->set_angular_velocity(b->angular_velocity() - b->rotation() / kEyeSpinDivisor);
}

// A live ball is sent home and brightens the flash even when strike returns false; the sound, the
// blood and the head's reaction follow only when it returns true. That keeps one eye from being
// counted twice by the head.
void boss_eye::ball_touch(obj_ball& ball) {
  engine::World& w = world();
  if (live_ball(ball)) {
    send_home(ball);
    if (obj_vig* vig = w.first<obj_vig>()) set_flash(w, vig->flash + obj_vig::kFlashBossEye);
    if (strike(kKillSteps)) {
      hit_sound_latch(w);
      make_blood(w, x, y, kBloodPerStrike);
      // The head may be gone (a room without one): the eye still dies.
      if (obj_enem9head* head = boss_head(w)) head->eye_hit();
    }
  }
  // Outside the test for a live ball on purpose of the rule that any touch, even by a harmless
  // ball, calls the swarm back.
  recall_balls(w);
}

// The eye being destroyed is still in the count at this point, which is why the test is for 1 and
// not for 0.
void boss_eye::on_destroy() {
  // The last eye ends the fight; of two destroyed in one step only the second finds itself alone.
  if (boss_eyes_left(world()) == 1) boss_defeat(world());
}

void boss_eye::on_draw() {
  if (sprite_index < 0) return;
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  if (dying == kAlive) {
    const obj_enem9head* head = w.first<obj_enem9head>();
    const engine::Color col = head ? head->eyecol : col_bosseye;
    gfx.draw_sprite(sprite_index, 0, x, y, 1, 1, image_angle, col, 1);
  } else {
    // Drawn twice with additive blending, the sprite gives twice the light, so a dying eye stands
    // out from the living ones.
    gfx.draw_sprite(sprite_index, 0, x, y, 1, 1, image_angle, image_blend, 1);
    gfx.draw_sprite(sprite_index, 0, x, y, 1, 1, image_angle, image_blend, 1);
  }
  gfx.set_blend(engine::BlendMode::Normal);
}

engine::Instance* obj_9eyesleft2::anchor() const { return world().first<obj_9eyesleft>(); }
engine::Instance* obj_9eyesright2::anchor() const { return world().first<obj_9eyesright>(); }

// ---- the defeat ------------------------------------------------------------------------------------------

void boss_defeat(engine::World& w) {
  // Without an entry for the room nothing below happens: the head is not marked dead and the legs,
  // cores and fire stay.
  const RoomWinVariant* fin = room_win_variant("rm_FIN");
  if (!fin) return;
  room_win(w, *fin, 0, 0, [&w] {
    if (obj_enem9head* head = boss_head(w)) head->dead = 1;
    // Destroying the last leg already takes the cores with it through obj_9legs::on_destroy; the
    // next line catches cores that had no legs left.
    w.each<obj_9legs>([](obj_9legs& l) { l.destroy(); });
    w.each<obj_9grav>([](obj_9grav& c) { c.destroy(); });
    // Fires are faded and not destroyed, so they burn out in their own step code. Those already
    // dying are left as they are by start_fading.
    w.each<obj_9firefire2>([](obj_9firefire2& f) { start_fading(f); });
    w.each<obj_9firefire>([](obj_9firefire& f) { start_fading(f); });
  });
}

// ---- health bar --------------------------------------------------------------------------------------------

void obj_9hp::on_create() {
  sprite_index = world().sprite("spr_hp_bar_2");
  image_speed = 0;
  hp_bar = boss_eyes_left(world());
}

void obj_9hp::on_draw_overlay() {
  engine::World& w = world();
  if (w.room_name() == "rm_intro" || sprite_index < 0) return;
  Globals& g = G();
  engine::Renderer& gfx = w.gfx();
  // Counted anew for each drawn frame, since the value also picks the sprite frame and must match
  // the eyes that are left.
  hp_bar = boss_eyes_left(w);
  const bool beaten = hp_bar == 0;
  // This overlay also changes game state: as long as no eye is left, each draw sets the display
  // mode back to normal.
  if (beaten) g.dispmode = kDispNormal;
  gfx.set_blend(beaten ? engine::BlendMode::Subtractive : engine::BlendMode::Normal);
  // On a screen of 1920 x 1080 this gives a centre of 960, 1046.25 and a scale of 3.375. The scale
  // follows the height alone, so the bar keeps its proportions on wide screens.
  const double bx = kBarX * g.sw, by = kBarY * g.sh, s = kBarScalePerSh * g.sh;
  gfx.draw_sprite(sprite_index, kBackdropFrame, bx, by, s, s, 0, engine::col_black, kBackdropAlpha);
  gfx.draw_sprite(sprite_index, kBackdropFrame, bx, by, s, s, 0, engine::col_white, kBackdropAlpha);
  const obj_enem9head* head = w.first<obj_enem9head>();
  // The last eye keeps the bar red for good, a recent hit only while justhit is 1. The red bar
  // flickers with an alpha between 0.4 and 0.8, drawn from draw_rng and not from the generator the
  // step code uses.
  const bool alarmed = hp_bar == 1 || (head && head->justhit == 1);
  if (alarmed)
    gfx.draw_sprite(sprite_index, hp_bar, bx, by, s, s, 0, engine::col_red,
                    kBarFlickerBase + w.draw_rng().random(kBarFlickerRandom));
  else
    gfx.draw_sprite(sprite_index, hp_bar, bx, by, s, s, 0, engine::col_black, kBarAlpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_9hp::dump_fields(nlohmann::json& out) const { out["hp_bar"] = hp_bar; }

}  // namespace game
