/*
 * Flies two fire-breathing heads through the intro's opening. The main head makes two unseen
 * anchors, which spring toward spots beside it, and each anchor scatters eyes that are pulled back
 * to it and take their colour from the head. Both heads run the same step in flyby_head, which
 * calls their own jaw() and flight() for the mouth and the motion. An open jaw releases flames
 * that fly until they touch a wall, freeze there and fade. Heads, anchors, eyes and flames all ask
 * flyby_over on each step and destroy themselves once it is true.
 */
#include "game/story/intro_flyby.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/rm_FIN/boss.h"
#include "game/encounters/rm_FIN/fire.h"
#include "game/story/intro_props.h"

namespace game {

ENGINE_OBJECT(obj_enem9head_intro, engine::Instance);
ENGINE_OBJECT(obj_9eyesleftINTRO, engine::Instance);
ENGINE_OBJECT(obj_9eyesrightINTRO, engine::Instance);
ENGINE_OBJECT(obj_9eyesleftINTRO2, engine::Instance);
ENGINE_OBJECT(obj_9eyesrightINTRO2, engine::Instance);
ENGINE_OBJECT(obj_9firefire2_intro, engine::Instance);
ENGINE_OBJECT(obj_enem9head_intro2, engine::Instance);

// The flames are the only part of the fly-by that meets anything: the walls they freeze on, and
// the boss's body where one stands. The heads and eyes pass through everything.
ENGINE_COLLISION(obj_9firefire2_intro, obj_wall, &obj_9firefire2_intro::wall_hit);
ENGINE_COLLISION(obj_9firefire2_intro, obj_enem9, &obj_9firefire2_intro::body_push);

namespace {

// The heads' bodies: the boss head's circle, far lighter than the boss's own head so that the
// push of 6400 a step carries it from 5000 px left of the hero past him in about 8 seconds
// (about 27 tonnes: 14 m/s^2). The small head is as dense, so its push of 5600 brings it on a
// little faster. Neither is damped: once past its bob the head keeps the speed it has.
constexpr double kHeadRadiusPx = 190, kHeadDensity = 23.5;
// The anchors are damped so that their spring settles instead of ringing.
constexpr double kAnchorRadiusPx = 8, kAnchorDamping = 20;
constexpr double kHeroShiftDivisor = 20;
// An eye of about 10 kg (the boss's eyes).
constexpr double kEyeRadiusPx = 16, kEyeDensity = 1.25, kEyeDamping = 1.5;
// A flame of about 550 kg: the launch of 50000 sends it at about 900 px/s, straight.
constexpr double kFlameRadiusPx = 18, kFlameDensity = 54.5;
// The small head's six eyes stand this far to each side of its centre.
constexpr double kSmallEyeOffsetsPx[] = {180, 200, 220};
constexpr double kSmallEyeTiltDeg = 30;

// Being sensors, these bodies report contacts but are not pushed by them, so any reaction, such as
// wall_hit or body_push, has to be written by hand. Gravity and damping are off here; callers that
// want damping set it on the result.
engine::BodyDef floating(double radius_px, double density) {
  engine::FixtureDef f = engine::FixtureDef::circle(radius_px, density, 0, 0);
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.gravity_scale = 0;
  def.linear_damping = 0;
  def.angular_damping = 0;
  return def;
}

// Null once the main head is gone, so callers need a fallback: the eyes use the resting colour,
// the anchors stop steering, and the small head fires from its own mouth.
obj_enem9head_intro* main_head(const engine::World& w) { return w.first<obj_enem9head_intro>(); }

}  // namespace

// The end is marked by an object's existence, not by a flag, so nothing has to tell the pieces one
// by one.
bool flyby_over(const engine::World& w) { return w.exists<obj_intro_ready_first>(); }

// ---- what both heads share --------------------------------------------------------------------------

void flyby_head::start(double first_opening_steps) {
  sprite_index = world().sprite("spr_draghead1");
  image_speed = 0;
  image_alpha = kAlpha;
  image_blend = col_flyby_head;
  mouthopen = 0;
  mouthopenamt = 0;
  flap = 1;
  // The start is kept because the head moves on: yy is the middle of the bob, and the anchors
  // measure the hero's distance from xx.
  xx = x;
  yy = y;
  eyecol = col_flyby_eye_rest;
  alarm[kMouthCycle] = first_opening_steps;
}

void flyby_head::on_step() {
  engine::World& w = world();
  if (flyby_over(w)) {
    destroy();
    return;
  }
  // Reset before jaw(), which overwrites it with a random red while the mouth opens; in the other
  // order the red would be lost.
  eyecol = col_flyby_eye_rest;
  jaw();
  const Flight f = flight();
  bob(f);
  if (engine::Body* b = body()) {
    b->apply_impulse_center(f.push_per_step, 0);
    keep_head_upright(b, f.upright_divisor);
  }
}

// One rise, then a sink: past 100 px below its start the head either turns back up or, where its
// bob does not turn back, keeps its downward speed.
void flyby_head::bob(const Flight& f) {
  engine::Body* b = body();
  if (!b) return;
  // flap 1 is the rise and -1 the sink. With a start at y 500 and a bob of 100 px, upward speed is
  // added while y is above 400, then downward speed while it is below 600. The speed is not reset
  // at a turn, so the head overshoots before it comes round.
  if (flap == 1) {
    if (b->y() > yy - kBobPx) b->set_vy(b->vy() - f.bob_gain);
    else flap = -1;
  } else if (f.bob_turns_back || flap == -1) {
    if (b->y() < yy + kBobPx) b->set_vy(b->vy() + f.bob_gain);
    else if (f.bob_turns_back) flap = 1;
  }
}

void flyby_head::dump_fields(nlohmann::json& out) const {
  out["mouthopen"] = mouthopen;
  out["mouthopenamt"] = mouthopenamt;
  out["flap"] = flap;
}

// ---- the head -------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enem9head_intro::body_def() const { return floating(kHeadRadiusPx, kHeadDensity); }

void obj_enem9head_intro::on_create() {
  engine::World& w = world();
  // Comes before the anchors are made, because their on_create reads this head's xx.
  start(kMouthFirstSteps);
  shotthisopen = 0;
  w.create<obj_9eyesleftINTRO>(x, y);
  w.create<obj_9eyesrightINTRO>(x, y);
}

// The eyes and their anchors go with the head.
void obj_enem9head_intro::on_destroy() {
  engine::World& w = world();
  w.each<obj_9eyesleftINTRO>([](engine::Instance& in) { in.destroy(); });
  w.each<obj_9eyesrightINTRO>([](engine::Instance& in) { in.destroy(); });
  w.each<obj_9eyesleftINTRO2>([](engine::Instance& in) { in.destroy(); });
  w.each<obj_9eyesrightINTRO2>([](engine::Instance& in) { in.destroy(); });
}

void obj_enem9head_intro::on_alarm(int n) {
  if (n != kMouthCycle) return;
  if (mouthopen != 0) return;
  open_jaw_unless_fire_cloud(*this, kMouthCycle, mouthopen, shotthisopen);
}

// The jaw gains a fixed amount per step up to its full opening, then closes at the same rate. Past
// the attack amount a flame leaves on each opening step, so the number of flames follows from the
// jaw's speed and the distance between the two amounts, not from shotthisopen, which is merely set
// here.
void obj_enem9head_intro::jaw() {
  engine::World& w = world();
  if (mouthopen == 1) {
    eyecol = random_fire_red(w.rng());
    mouthopenamt = std::min(kMouthFullPx, mouthopenamt + kJawStepPx);
    if (mouthopenamt > kMouthAttackPx) {
      w.create<obj_9firefire2_intro>(x, y + kReleaseBelowPx);
      shotthisopen = kFlamesPerOpening;
      play_fire_sound(w);
    }
    if (engine::approx_ge(mouthopenamt, kMouthFullPx)) mouthopen = 0;
  } else if (mouthopenamt > 0) {
    mouthopenamt -= kJawStepPx;
    // Repeated subtraction can leave a tiny remainder, so anything within epsilon counts as shut.
    // The next opening is timed from this moment, which keeps two openings from overlapping.
    if (mouthopenamt <= engine::kEpsilon) {
      mouthopenamt = 0;
      alarm[kMouthCycle] = kMouthShutSteps;
    }
  }
}

void obj_enem9head_intro::on_draw() {
  if (sprite_index < 0) return;
  draw_dragon_head(*this, x, y + mouthopenamt + kJawBelowPx);
}

void obj_enem9head_intro::dump_fields(nlohmann::json& out) const {
  flyby_head::dump_fields(out);
  out["shotthisopen"] = shotthisopen;
  out["xx"] = xx;
  out["yy"] = yy;
}

// ---- the eye anchors --------------------------------------------------------------------------------

std::optional<engine::BodyDef> flyby_anchor::body_def() const {
  engine::BodyDef def = floating(kAnchorRadiusPx, 1);
  def.fixed_rotation = true;
  def.linear_damping = kAnchorDamping;
  return def;
}

void flyby_anchor::on_create() {
  engine::World& w = world();
  visible = false;
  // The eyes lean toward the hero by a twentieth of his distance from the head's start.
  if (const obj_enem9head_intro* head = main_head(w)) {
    const PLAYER* hero = w.first<PLAYER>();
    // A hero 5000 px right of the head's start gives a lean of 250 px. It shifts the starting
    // place alone; on_step pulls the anchor to its spot without it.
    const double look = hero ? (hero->x - head->xx) / kHeroShiftDivisor : 0;
    x = head->x + side() * kStartBesidePx + look;
    y = head->y;
  }
  if (engine::Body* b = body()) {
    b->set_position(x, y);
    b->set_rotation(side() * 30);
  }
  for (int i = 0; i < kEyes; ++i) {
    // Angle and radius are both drawn evenly, so the eyes lie denser near the anchor than at the
    // rim.
    const double dir = w.rng().random(360), r = w.rng().random(kEyeSpreadPx);
    make_eye(x + engine::lengthdir_x(r, dir), y + engine::lengthdir_y(r, dir));
  }
}

void flyby_anchor::on_step() {
  engine::World& w = world();
  if (flyby_over(w)) {
    destroy();
    return;
  }
  const obj_enem9head_intro* head = main_head(w);
  engine::Body* b = body();
  if (!head || !b) return;
  const double sx = head->x + side() * kSpotBesidePx, sy = head->y;
  // A spring written straight into the velocity: the further the anchor is from its spot, the more
  // speed it gets back toward it. The body's damping takes that speed out again, so the two have
  // to be tuned together.
  b->set_velocity(b->vx() - kSpring * (x - sx), b->vy() - kSpring * (y - sy));
}

// The eye's type decides which anchor it follows, since anchor() looks it up by type; that is why
// each side has its own pair of types.
void obj_9eyesleftINTRO::make_eye(double ex, double ey) { world().create<obj_9eyesleftINTRO2>(ex, ey); }
void obj_9eyesrightINTRO::make_eye(double ex, double ey) { world().create<obj_9eyesrightINTRO2>(ex, ey); }

// ---- the eyes ---------------------------------------------------------------------------------------------

std::optional<engine::BodyDef> flyby_eye::body_def() const {
  engine::BodyDef def = floating(kEyeRadiusPx, kEyeDensity);
  def.fixed_rotation = true;
  def.linear_damping = kEyeDamping;
  return def;
}

void flyby_eye::on_create() {
  sprite_index = world().sprite("sprite96");
  image_speed = 0;
  depth = -10;
  dying = 0;
  if (engine::Body* b = body()) b->set_rotation(tilt());
  image_angle = -tilt();
}

void flyby_eye::on_step() {
  engine::World& w = world();
  if (flyby_over(w)) {
    destroy();
    return;
  }
  engine::Body* b = body();
  if (!b) return;
  // The pull equals the distance in px: an eye 30 px right of its anchor and 10 px below it gets
  // (-30, -10).
  if (const engine::Instance* a = anchor()) b->apply_impulse_center(-(x - a->x), -(y - a->y));
  // Without the jitter the damping would let all the eyes of a side come to rest on the same
  // point.
  b->apply_impulse_center(w.rng().random_range(-kJitter, kJitter), w.rng().random_range(-kJitter, kJitter));
}

void flyby_eye::on_draw() {
  if (sprite_index < 0) return;
  engine::World& w = world();
  const obj_enem9head_intro* head = main_head(w);
  engine::Renderer& gfx = w.gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, 0, x, y, kScale, kScale, image_angle, head ? head->eyecol : col_flyby_eye_rest, 1);
  gfx.set_blend(engine::BlendMode::Normal);
}

void flyby_eye::dump_fields(nlohmann::json& out) const { out["dying"] = dying; }

const engine::Instance* obj_9eyesleftINTRO2::anchor() const { return world().first<obj_9eyesleftINTRO>(); }
const engine::Instance* obj_9eyesrightINTRO2::anchor() const { return world().first<obj_9eyesrightINTRO>(); }

// ---- the flames ---------------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_9firefire2_intro::body_def() const {
  engine::BodyDef def = floating(kFlameRadiusPx, kFlameDensity);
  def.bullet = true;
  def.fixed_rotation = true;
  return def;
}

void obj_9firefire2_intro::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_bossfire");
  image_speed = 0.25;
  depth = -6;
  stuck = kFree;
  scl = 1;
  image_xscale = image_yscale = 0;
  image_alpha = kAlpha;
  const double turn = w.rng().random(360);
  engine::Body* b = body();
  if (!b) return;
  b->set_rotation(turn);
  image_angle = -turn;
  // The impulse is given in the body's own frame, so the random rotation must be set first: it is
  // what sends the flames out in all directions.
  b->apply_local_impulse(0, 0, w.rng().random_range(-kLaunchAcross, kLaunchAcross), kLaunch);
}

void obj_9firefire2_intro::on_alarm(int n) {
  if (n != kUnstick) return;
  stuck = kFading;
  if (engine::Body* b = body()) b->set_angular_velocity(0);
}

// A flame goes from free to stuck to fading, and not back. Fading starts only after a wall hit, so
// one that meets no wall flies on at full alpha until the fly-by ends.
void obj_9firefire2_intro::on_step() {
  engine::World& w = world();
  if (flyby_over(w) || image_alpha < -engine::kEpsilon) {
    destroy();
    return;
  }
  if (!engine::approx_ge(image_xscale, scl)) image_xscale = image_yscale = std::min(scl, image_xscale + kGrowPerStep * scl);
  image_blend = random_fire_red(w.rng());
  engine::Body* b = body();
  if (stuck == kFree) {
    if (b) b->apply_impulse_center(w.rng().random_range(-kJitter, kJitter), w.rng().random_range(-kJitter, kJitter));
  } else {
    // Repeated on each step because body_push acts on stuck flames too and would set them moving.
    if (b) b->set_velocity(0, 0);
    if (stuck == kFading) image_alpha -= kFadePerStep;
  }
}

void obj_9firefire2_intro::wall_hit(obj_wall&) {
  // Another contact would otherwise restart the stuck time, or turn a fading flame back into a
  // stuck one.
  if (stuck != kFree) return;
  stuck = kStuck;
  alarm[kUnstick] = kStuckSteps;
  if (engine::Body* b = body()) b->set_velocity(0, 0);
}

void obj_9firefire2_intro::body_push(obj_enem9&) {
  if (engine::Body* b = body()) b->apply_impulse_center(0, -kBodyPushUp);
}

void obj_9firefire2_intro::on_draw() {
  if (sprite_index < 0 || image_xscale <= 0) return;
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_9firefire2_intro::dump_fields(nlohmann::json& out) const {
  out["stuck"] = stuck;
  out["scl"] = scl;
}

// ---- the small head -------------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enem9head_intro2::body_def() const {
  // The density is the main head's, so the mass falls with the square of the scale: at half the
  // size it would be a quarter.
  return floating(kHeadRadiusPx * kScale, kHeadDensity);
}

void obj_enem9head_intro2::on_create() {
  image_xscale = image_yscale = kScale;
  start(kMouthFirstSteps);
}

// Opens whenever the mouth is not already opening, without the fire cloud test that the main head
// makes.
void obj_enem9head_intro2::on_alarm(int n) {
  if (n == kMouthCycle && mouthopen == 0) mouthopen = 1;
}

// While the main head exists, this head's flames come out of the main head's mouth, which makes
// that fire denser.
engine::Vec2 obj_enem9head_intro2::release_point() const {
  if (const obj_enem9head_intro* head = main_head(world()))
    return {head->x, head->y + obj_enem9head_intro::kReleaseBelowPx};
  return {x, y + obj_enem9head_intro::kReleaseBelowPx * kScale};
}

void obj_enem9head_intro2::jaw() {
  engine::World& w = world();
  if (mouthopen == 1) {
    eyecol = random_fire_red(w.rng());
    mouthopenamt = std::min(kMouthFullPx, mouthopenamt + kJawStepPx);
    // An equality test plays the sound once per opening, where the main head plays it with each
    // flame. It needs kSoundAtPx to be an amount the jaw lands on as it steps, or there is no
    // sound.
    if (engine::approx_eq(mouthopenamt, kSoundAtPx)) play_fire_sound(w);
    if (mouthopenamt > kMouthAttackPx) {
      const engine::Vec2 at = release_point();
      w.create<obj_9firefire2_intro>(at.x, at.y);
    }
    if (engine::approx_ge(mouthopenamt, kMouthFullPx)) mouthopen = 0;
  } else if (mouthopenamt > 0) {
    mouthopenamt = std::max(0.0, mouthopenamt - kJawStepPx);
    // The same holds for kRearmAtPx on the way down: if the jaw stepped over it, the mouth would
    // not open again. The delay is random, between the base and the base plus kMouthRetryRandom,
    // and starts here, not when the jaw is shut.
    if (engine::approx_eq(mouthopenamt, kRearmAtPx))
      alarm[kMouthCycle] = kMouthRetryBase + w.rng().random(kMouthRetryRandom);
  }
}

void obj_enem9head_intro2::on_draw() {
  draw_dragon_head(*this, x, y + (mouthopenamt + kJawBelowPx) * kScale);
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const int eye = w.sprite("sprite96");
  if (eye < 0) return;
  gfx.set_blend(engine::BlendMode::Additive);
  // This head has no eye objects and draws its six itself, in mirrored pairs. At x 1000 they stand
  // at 780, 800 and 820 and at 1180, 1200 and 1220; neither these offsets nor the eyes' size
  // follow kScale.
  for (double off : kSmallEyeOffsetsPx) {
    gfx.draw_sprite(eye, 0, x - off, y, 1, 1, kSmallEyeTiltDeg, eyecol, kEyeAlpha);
    gfx.draw_sprite(eye, 0, x + off, y, 1, 1, -kSmallEyeTiltDeg, eyecol, kEyeAlpha);
  }
  gfx.set_blend(engine::BlendMode::Normal);
}

}  // namespace game
