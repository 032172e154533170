#include "game/core/particles.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_blood, engine::Instance);
ENGINE_OBJECT(obj_blood_enem, engine::Instance);
ENGINE_OBJECT(obj_purpflac, engine::Instance);
ENGINE_OBJECT(obj_atmos, engine::Instance);
ENGINE_OBJECT(obj_wallhitatmos, engine::Instance);
ENGINE_OBJECT(obj_balltrail, engine::Instance);
ENGINE_OBJECT(obj_chargey, engine::Instance);

namespace {

using Tint = DriftLook::Tint;

// Hue ranges, 0..255: every hue, and the purple band of the charge tint.
constexpr double kHueFull = 255;
constexpr double kChargeTintLow = 150, kChargeTintHigh = 214;

// A particle is gone once its opacity is spent (compared with the game's tolerance).
bool faded(const engine::Instance& in) { return engine::approx_le(in.image_alpha, 0); }

// Hues are looks only: they come from drawing's own generator and never move the game's.
engine::Color rainbow(engine::World& w) { return engine::make_color_hsv(w.draw_rng().random(kHueFull), 255, 255); }

}  // namespace

// ---- drifting particles -------------------------------------------------------------------------

void DriftParticle::on_create() {
  const DriftLook l = look();
  engine::Random& rng = world().rng();
  sprite_index = world().sprite(sprite_name());
  image_xscale = image_yscale = l.scale;
  image_alpha = l.alpha;
  xx = rng.random_range(-l.spread, l.spread);
  yy = rng.random_range(-l.spread, l.spread);
  tint();
}

void DriftParticle::tint() {
  engine::World& w = world();
  switch (look().tint) {
    case Tint::kOwn:
      break;
    case Tint::kRainbow:
      image_blend = rainbow(w);
      break;
    case Tint::kChargeTint:
      image_blend = engine::make_color_hsv(w.draw_rng().random_range(kChargeTintLow, kChargeTintHigh), 255, 255);
      break;
  }
}

void DriftParticle::on_step() {
  if (faded(*this)) {
    destroy();
    return;
  }
  const DriftLook l = look();
  engine::Random& rng = world().rng();
  image_xscale += l.scale_per_step;
  image_yscale += l.scale_per_step;
  image_alpha += l.alpha_per_step;
  tint();
  xx += rng.choose({l.wobble, -l.wobble});
  yy += rng.choose({l.wobble, -l.wobble});
  x += xx;
  y += yy;
}

void DriftParticle::dump_fields(nlohmann::json& out) const {
  out["xx"] = xx;
  out["yy"] = yy;
  out["scale"] = image_xscale;
  out["alpha"] = image_alpha;
}

DriftLook obj_blood::look() const { return {0.3, 0.003, 1, -0.01, 3, 0.3, Tint::kRainbow}; }

DriftLook obj_blood_enem::look() const {
  // Android fades it 2.5 times faster: the phones make many of them.
  const bool android = world().platform().kind() == engine::PlatformKind::Android;
  return {0.3, -0.003, 1, android ? -0.025 : -0.01, 3, 0.3, Tint::kRainbow};
}

void obj_blood_enem::on_create() {
  // The hub makes dozens at once; a slow machine skips them there.
  if (world().room_name() == "rm_hub" && G().fps_slow == 1) {
    destroy();
    return;
  }
  DriftParticle::on_create();
}

DriftLook obj_purpflac::look() const { return {0.5, -0.002, 1, -0.025, 3, 0.3, Tint::kChargeTint}; }

DriftLook obj_atmos::look() const { return {0.15, -0.0003, 0.5, -0.001, 6, 0.5, Tint::kOwn}; }

// ---- wall-landing dust --------------------------------------------------------------------------

namespace {
constexpr double kDustScale = 0.15, kDustScalePerStep = -0.0003;
constexpr double kDustAlpha = 0.5, kDustAlphaPerStep = -0.006;
// Spread around the direction away from the wall, degrees; the push at creation per unit of
// room speed (so slow motion, which slows the world, does not slow the puff), newton-seconds;
// and the most of the random force of each step, newtons.
constexpr double kDustSpreadDeg = 80, kDustPushPerRoomSpeed = 0.15, kDustWander = 250;
constexpr double kDegPerWallSide = 90;
// Below this real frame rate the landing makes no dust.
constexpr double kDustMinFpsReal = 60;
// The puff's body: a 1 kg speck that floats, slows by itself and touches nothing.
constexpr double kDustRadiusPx = 4, kDustDensity = 2, kDustDamping = 3;
}  // namespace

std::optional<engine::BodyDef> obj_wallhitatmos::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kDustRadiusPx, kDustDensity, 0, 0);
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.linear_damping = kDustDamping;
  def.gravity_scale = 0;
  return def;
}

void obj_wallhitatmos::on_create() {
  engine::World& w = world();
  if (w.platform().fps_real() < kDustMinFpsReal) {
    destroy();
    return;
  }
  sprite_index = w.sprite("spr_dust");
  image_xscale = image_yscale = kDustScale;
  image_alpha = kDustAlpha;
  const PLAYER* hero = w.first<PLAYER>();
  const double coldir = hero ? hero->coldir : -1;
  if (engine::Body* b = body()) {
    b->set_rotation(coldir * kDegPerWallSide + w.rng().random_range(-kDustSpreadDeg, kDustSpreadDeg));
    b->set_fixed_rotation(true);
    b->apply_local_impulse(0, 0, kDustPushPerRoomSpeed * w.room_speed, 0);
  }
}

void obj_wallhitatmos::on_step() {
  if (faded(*this)) {
    destroy();
    return;
  }
  image_xscale += kDustScalePerStep;
  image_yscale += kDustScalePerStep;
  image_alpha += kDustAlphaPerStep;
  if (engine::Body* b = body()) {
    engine::Random& rng = world().rng();
    const double fx = rng.random_range(-kDustWander, kDustWander);
    const double fy = rng.random_range(-kDustWander, kDustWander);
    b->apply_force_center(fx, fy);
  }
}

void obj_wallhitatmos::dump_fields(nlohmann::json& out) const {
  out["scale"] = image_xscale;
  out["alpha"] = image_alpha;
}

// ---- the upgraded ball's trail ------------------------------------------------------------------

namespace {
constexpr double kTrailAlphaBright = 1, kTrailAlphaDim = 0.5, kTrailAlphaPerStep = -0.01;
}  // namespace

void obj_balltrail::on_create() {
  engine::World& w = world();
  const control* ctl = w.first<control>();
  const obj_ball* nearest = w.nearest<obj_ball>(x, y);
  const bool bright = (ctl && ctl->shooting == 1) || (nearest && nearest->comeback == 0);
  image_alpha = bright ? kTrailAlphaBright : kTrailAlphaDim;
  image_blend = rainbow(w);
  const double h = kCellPx / 2;
  if (obj_balltrail* old = w.touching_rect<obj_balltrail>(x - h, y - h, x + h, y + h, false, this)) old->destroy();
  // Onto the grid, then half a cell down.
  x = std::round(x / kCellPx) * kCellPx;
  y = std::round(y / kCellPx) * kCellPx + h;
}

void obj_balltrail::on_step() {
  if (faded(*this)) {
    destroy();
    return;
  }
  image_alpha += kTrailAlphaPerStep;
  image_blend = rainbow(world());
}

engine::Rect obj_balltrail::bbox() const {
  const double h = kCellPx / 2;
  return {x - h, y - h, x + h, y + h};
}

void obj_balltrail::on_draw() {
  engine::Renderer& gfx = world().gfx();
  const engine::Rect r = bbox();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_rect_color(r.left, r.top, r.right, r.bottom, image_blend, image_alpha, false);
}

void obj_balltrail::dump_fields(nlohmann::json& out) const { out["alpha"] = image_alpha; }

// ---- the full-charge ring -----------------------------------------------------------------------

namespace {
constexpr double kRingScale = 0.125, kRingScalePerStep = 0.04;
constexpr double kRingAlphaPerStep = -0.025;  // invisible after 40 steps
}  // namespace

void start_charge_ring(engine::Instance& ring, double scale) {
  engine::World& w = ring.world();
  ring.sprite_index = w.sprite("spr_chargey");
  ring.image_xscale = ring.image_yscale = scale;
  ring.image_alpha = 1;
  // The chime sounds even for a ring that the hero's death removes at once.
  play_hero_sound(w, "snd_chime");
  if (G().hp <= 0) ring.destroy();
}

void obj_chargey::on_create() {
  dienow = 0;
  start_charge_ring(*this, kRingScale);
}

void obj_chargey::on_step() {
  if (faded(*this) && dienow == 1) {
    destroy();
    return;
  }
  if (const PLAYER* hero = world().first<PLAYER>()) {
    x = hero->x;
    y = hero->y;
  }
  // Faded out it waits, unseen, for the release, which never comes after the rings of the
  // ending, the hat gate or a death: it holds its last size rather than growing for good.
  if (image_alpha <= 0) return;
  image_xscale += kRingScalePerStep;
  image_yscale += kRingScalePerStep;
  image_alpha += kRingAlphaPerStep;
}

void obj_chargey::on_draw() {
  if (sprite_index < 0 || image_alpha <= 0) return;
  world().gfx().set_blend(engine::BlendMode::Additive);
  world().gfx().draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                            image_alpha);
}

void obj_chargey::dump_fields(nlohmann::json& out) const {
  out["dienow"] = dienow;
  out["scale"] = image_xscale;
  out["alpha"] = image_alpha;
}

}  // namespace game
