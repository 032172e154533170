#include "game/encounters/rm_FIN/boss.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/platform/log.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/encounters/enemy.h"
#include "game/encounters/rm_FIN/ending.h"
#include "game/encounters/rm_FIN/eyes.h"
#include "game/encounters/rm_FIN/fire.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"

namespace game {

ENGINE_OBJECT(obj_wallFIN, obj_wall);
ENGINE_OBJECT(obj_enem9, engine::Instance);
ENGINE_OBJECT(obj_enem9wings, engine::Instance);
ENGINE_OBJECT(obj_enem9head, engine::Instance);

// The hero lands on the final room's walls and on the boss body as on any wall; the side of the
// contact is told by the hero's own boxes (a final-room wall is an obj_wall to them).
ENGINE_COLLISION(PLAYER, obj_wallFIN, &PLAYER::wall_land);
ENGINE_COLLISION(PLAYER, obj_enem9, &PLAYER::wall_land);

namespace {

constexpr double kDispNormal = 1, kDispRed = 2;

// ---- body ----
// A heavy silhouette: the hero (4 kg) stands on it without moving it much; a little damping keeps
// its chase of the hero (10 px/s a step) from swinging across the whole room.
constexpr double kBodyRadiusPx = 110, kBodyDensity = 1, kBodyDamping = 6, kBodyAngularDamping = 0.5;
constexpr double kBodyRockFromDeg = -160, kBodyRockToDeg = -200;
constexpr double kBodyRockGain = 1;      // deg/s a step
constexpr double kBodyDriftGain = 10;    // px/s a step
constexpr double kBodyMaxVx = 2000, kBodyMaxVy = 200, kBodyMaxSpin = 20;

// ---- wings ----
// Light next to the body, so the beat rocks it without throwing it about.
constexpr double kWingHalfW = 110, kWingHalfH = 36, kWingDensity = 0.05, kWingAngularDamping = 2;
constexpr double kWingUpFromDeg = 30, kWingDownToDeg = 120;
constexpr double kWingUpGain = 550, kWingDownGain = 250, kWingDownMax = 1000;  // deg/s
constexpr double kWingAlpha = 0.5;

// ---- head ----
// The head meets nothing: it flies through walls to the hero wherever he stands (a wall circle
// wedged it against the floor's stubs), kept in its hall by this radius, which holds its jaw and
// its releases (150 px below its centre) inside the room; once beaten it leaves the hall, so it
// can sink onto the gate's spot. Its mass is chosen for the two pulls of the ending (100000 and
// 10000000 newton-seconds a pixel): the first brings it above the gate in about a second, the
// second glues it to the hero.
constexpr double kHeadRadiusPx = 190, kHeadDensity = 1470, kHeadDamping = 0.5;
constexpr double kHeadAlpha = 0.5, kHeadBlinkAlpha = 0.6;
constexpr double kJawGrow = 10;           // px a step at room speed 60
constexpr double kJawAngryShrink = 9;     // px a step at room speed 60: a net 1
constexpr double kJawClose = 10, kJawCloseAngry = 30;  // px a step
constexpr double kMouthRetryBase = 120, kMouthRetryRandom = 120;
constexpr double kMouthReopenBase = 60, kMouthReopenRandom = 60, kMouthReopenPerHp = 6;
constexpr double kAngryStepWithCores = 10, kAngryStepFireOnly = 1;
constexpr double kHoverPx = 100, kHoverGain = 1;
constexpr double kChaseNumerator = 6000;  // px/s a step = 6000 / (room speed x myhp)
constexpr double kFleeX = 25, kFleeUp = 8, kFleeDown = 25;
constexpr double kEyesLivingBonus = 3;
constexpr double kUprightDivisor = 8;
constexpr double kExitPull = 100000, kGluePull = 10000000;
constexpr double kShrinkPerStep = 0.008;  // divided by the current scale
constexpr int kGateBlood = 30;
constexpr double kJawLeanDivisor = 35, kJawBelowPx = 20;
constexpr double kMarkScale = 4, kMarkAlpha = 0.8;

double clampd(double v, double lim) { return std::clamp(v, -lim, lim); }

// Moves v by `gain` toward the sign of `to` (nothing when level).
double toward(double v, double to, double gain) {
  if (to > 0) return v + gain;
  if (to < 0) return v - gain;
  return v;
}

}  // namespace

void open_jaw_unless_fire_cloud(engine::Instance& head, int mouth_alarm, double& mouthopen, double& shotthisopen) {
  engine::World& w = head.world();
  shotthisopen = 0;
  if (w.exists<obj_9fire>()) head.alarm[mouth_alarm] = kMouthRetryBase + w.rng().random(kMouthRetryRandom);
  else mouthopen = 1;
}

void keep_head_upright(engine::Body* b, double divisor) {
  if (!b) return;
  const double rot = b->rotation();
  if (rot != 0) b->set_angular_velocity(b->angular_velocity() - rot / divisor);
}

void draw_dragon_head(const engine::Instance& head, double jaw_x, double jaw_y) {
  engine::World& w = head.world();
  engine::Renderer& gfx = w.gfx();
  if (head.sprite_index >= 0)
    gfx.draw_sprite(head.sprite_index, 0, head.x, head.y, head.image_xscale, head.image_yscale, head.image_angle,
                    head.image_blend, head.image_alpha);
  const int jaw = w.sprite("spr_draghead2");
  if (jaw >= 0)
    gfx.draw_sprite(jaw, 0, jaw_x, jaw_y, head.image_xscale, head.image_yscale, head.image_angle, head.image_blend,
                    head.image_alpha);
}

int boss_eyes_left(const engine::World& w) { return w.count<obj_9eyesleft2>() + w.count<obj_9eyesright2>(); }

// ---- body ---------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enem9::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kBodyRadiusPx * std::fabs(image_xscale), kBodyDensity, 0.5, 0);
  engine::BodyDef def = engine::BodyDef::of(f);
  def.bullet = true;
  def.gravity_scale = 0;
  def.linear_damping = kBodyDamping;
  def.angular_damping = kBodyAngularDamping;
  return def;
}

void obj_enem9::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_boss_body");
  image_speed = 0;
  depth = 30;
  introflash = 0;
  flap = 1;
  // Set after control's own room set-up (the room data places the body later), so the fight
  // opens in the normal look and the flicker ends it in the red one.
  G().dispmode = kDispNormal;
  G().zoomop = kZoomop;
  alarm[kFlicker] = kFlickerDelaySteps;
}

void obj_enem9::on_step() {
  engine::World& w = world();
  if (const control* c = w.first<control>(); c && c->start_cine == 1) alarm[kFlicker] = 1;
  engine::Body* b = body();
  if (!b) return;
  const double rot = b->rotation();
  double spin = b->angular_velocity();
  if (flap == 1) {
    if (rot <= kBodyRockFromDeg) spin += kBodyRockGain;
    else flap = -1;
  } else if (flap == -1) {
    if (rot >= kBodyRockToDeg) spin -= kBodyRockGain;
    else flap = 1;
  }
  double vx = b->vx(), vy = b->vy();
  if (const PLAYER* hero = w.first<PLAYER>()) {
    vx = toward(vx, hero->x - x, kBodyDriftGain);
    vy = toward(vy, hero->y - y, kBodyDriftGain);
  }
  b->set_velocity(clampd(vx, kBodyMaxVx), clampd(vy, kBodyMaxVy));
  b->set_angular_velocity(clampd(spin, kBodyMaxSpin));
}

void obj_enem9::on_alarm(int n) {
  if (n != kFlicker || introflash >= kFlickerFlips) return;
  Globals& g = G();
  g.dispmode = g.dispmode == kDispNormal ? kDispRed : kDispNormal;
  introflash += 1;
  alarm[kFlicker] = 1;
}

void obj_enem9::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& gfx = world().gfx();
  // Subtractive yellow leaves only the blue of what lies behind: a dark silhouette.
  gfx.set_blend(engine::BlendMode::Subtractive);
  gfx.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, engine::col_yellow,
                  image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_enem9::dump_fields(nlohmann::json& out) const {
  out["introflash"] = introflash;
  out["flap"] = flap;
  if (body()) out["rotation"] = body()->rotation();
}

// ---- wings --------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enem9wings::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::box(kWingHalfW * std::fabs(image_xscale), kWingHalfH * std::fabs(image_yscale));
  f.density = kWingDensity;
  // The wing reaches out from its root, which sits on the origin.
  f.offset = {kWingHalfW * image_xscale, 0};
  engine::BodyDef def = engine::BodyDef::of(f);
  def.bullet = true;
  def.gravity_scale = 0;
  def.angular_damping = kWingAngularDamping;
  return def;
}

bool obj_enem9wings::apply_room_setting(const std::string& name, const nlohmann::json& value) {
  if (name == "dir" && value.is_number()) {
    dir = value.get<double>() < 0 ? -1 : 1;
    return true;
  }
  return engine::Instance::apply_room_setting(name, value);
}

void obj_enem9wings::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_boss_wing");
  image_speed = 0;
  depth = 31;
  flap = 1;
  if (image_xscale < 0) dir = -1;
  obj_enem9* torso = w.first<obj_enem9>();
  if (!torso || !torso->body() || !body()) {
    engine::log_warning("a boss wing without a boss body stays loose");
    return;
  }
  engine::JointDef j;
  j.anchor_x = x;
  j.anchor_y = y - kJointAbovePx;
  j.collide_connected = false;
  joint = w.physics().create_revolute_joint(*body(), *torso->body(), j);
}

void obj_enem9wings::on_step() {
  engine::Body* b = body();
  if (!b) return;
  const double rot = b->rotation();
  double spin = b->angular_velocity();
  if (dir > 0) {
    if (flap == 1) {
      if (rot >= kWingUpFromDeg) spin -= kWingUpGain;
      else flap = -1;
    } else {
      if (rot <= kWingDownToDeg) {
        if (spin < kWingDownMax) spin += kWingDownGain;
      } else {
        flap = 1;
      }
    }
  } else {
    if (flap == 1) {
      if (rot <= -kWingUpFromDeg) spin += kWingUpGain;
      else flap = -1;
    } else {
      if (rot >= -kWingDownToDeg) spin -= kWingDownGain;
      else flap = 1;
    }
  }
  b->set_angular_velocity(spin);
}

void obj_enem9wings::on_draw() {
  if (sprite_index < 0) return;
  world().gfx().draw_sprite(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, engine::col_black,
                            kWingAlpha);
}

void obj_enem9wings::dump_fields(nlohmann::json& out) const {
  out["flap"] = flap;
  out["dir"] = dir;
  out["joint"] = joint;
  if (body()) out["rotation"] = body()->rotation();
}

// ---- head ---------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_enem9head::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::circle(kHeadRadiusPx, kHeadDensity, 0, 0);
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.gravity_scale = 0;
  def.linear_damping = kHeadDamping;
  return def;
}

void obj_enem9head::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_draghead1");
  image_speed = 0;
  depth = 0;
  mouthopen = 0;
  mouthopenamt = 0;
  alarm[kMouthCycle] = kMouthFirstSteps;
  wincinestep = 0;
  runaway = 0;
  myhp = 100;
  justhit = 0;
  shotthisopen = 0;
  flap = 1;
  dead = 0;
  dying = 0;
  xx = x;
  yy = y;
  image_alpha = kHeadAlpha;
  eyecol = col_bosseye;
  w.create<obj_9eyesleft>(x, y);
  w.create<obj_9eyesright>(x, y);
}

void obj_enem9head::on_room_start() {
  engine::World& w = world();
  // A wall of the room faces the start on each side; with none the room's edge stands in.
  hall_ = {0, 0, w.room_width(), w.room_height()};
  w.each<obj_wall>([&](obj_wall& wall) {
    const engine::Rect r = wall.bbox();
    if (r.top <= yy && yy <= r.bottom) {
      if (r.right <= xx) hall_.left = std::max(hall_.left, r.right);
      if (r.left >= xx) hall_.right = std::min(hall_.right, r.left);
    }
    if (r.left <= xx && xx <= r.right) {
      if (r.bottom <= yy) hall_.top = std::max(hall_.top, r.bottom);
      if (r.top >= yy) hall_.bottom = std::min(hall_.bottom, r.top);
    }
  });
}

void obj_enem9head::on_step() {
  engine::World& w = world();
  eyecol = col_bosseye;
  if (dying == 1 || dead == 1) {
    image_blend = col_rainbow(w.rng());
    image_alpha = kHeadBlinkAlpha;
  } else {
    image_blend = col_bossblend;
    image_alpha = kHeadAlpha;
  }
  if (dead == 0) {
    stay_in_hall();  // first, so the jaw releases from inside it
    if (mouthopen == 1) jaw_opening();
    else if (mouthopen == 0 && mouthopenamt > 0) jaw_closing();
    hover();
    myhp = boss_eyes_left(w) + kEyesLivingBonus;
    chase();
  } else {
    beaten_flight();
  }
  keep_head_upright(body(), kUprightDivisor);
}

void obj_enem9head::jaw_opening() {
  engine::World& w = world();
  eyecol = random_fire_red(w.rng());
  if (w.exists<obj_9fire>()) {
    mouthopen = 0;
    return;
  }
  const double rs = w.room_speed;
  if (mouthopenamt < kMouthFullPx) mouthopenamt += kJawGrow * 60 / rs;
  if (mouthopenamt > kMouthAttackPx) {
    const double rx = x, ry = y + kReleaseBelowPx;
    const bool few_legs = w.count<obj_9legs>() < kLegsWanted;
    if (justhit == 1) {
      // attack_angry: the jaw almost stalls and the head spits cores or fire.
      mouthopenamt -= kJawAngryShrink * 60 / rs;
      if (few_legs) {
        if (w.rng().irandom(1) == 0) w.create<obj_9grav>(rx, ry);
        else w.create<obj_9firefire2>(rx, ry);
        shotthisopen += kAngryStepWithCores;
      } else {
        w.create<obj_9firefire2>(rx, ry);
        shotthisopen += kAngryStepFireOnly;
      }
      play_fire_sound(w);
      if (shotthisopen >= kAngryCount) justhit = 0;
    } else if (few_legs && shotthisopen < kAngryCount) {
      // attack_legs: a core a step until enough legs live; then only cores for this opening.
      w.create<obj_9grav>(rx, ry);
      play_fire_sound(w);
      shotthisopen = kLegsCount;
    } else if (shotthisopen < kFanCount) {
      // attack_fan: each fireball aims by the count it finds, so they leave in a fan.
      w.create<obj_9firefire2>(rx, ry);
      play_fire_sound(w);
      shotthisopen += 1;
    }
  }
  if (engine::approx_ge(mouthopenamt, kMouthFullPx)) {
    mouthopenamt = kMouthFullPx;
    mouthopen = 0;
  }
}

void obj_enem9head::jaw_closing() {
  mouthopenamt -= justhit == 1 ? kJawCloseAngry : kJawClose;
  if (mouthopenamt <= engine::kEpsilon) {
    mouthopenamt = 0;
    alarm[kMouthCycle] = kMouthReopenBase + world().rng().random(kMouthReopenRandom) + kMouthReopenPerHp * myhp;
  }
}

void obj_enem9head::hover() {
  engine::Body* b = body();
  if (!b) return;
  if (flap == 1) {
    if (y > yy - kHoverPx) b->set_vy(b->vy() - kHoverGain);
    else flap = -1;
  } else if (flap == -1) {
    if (y < yy + kHoverPx) b->set_vy(b->vy() + kHoverGain);
    else flap = 1;
  }
}

void obj_enem9head::chase() {
  engine::World& w = world();
  engine::Body* b = body();
  const PLAYER* hero = w.first<PLAYER>();
  if (!b || !hero) return;
  double vx = b->vx(), vy = b->vy();
  if (runaway == 0) {
    const double gain = kChaseNumerator / (w.room_speed * myhp);
    vx = toward(vx, hero->x - x, gain);
    vy = toward(vy, hero->y - y, gain);
  } else {
    vx = toward(vx, x - hero->x, kFleeX);
    if (y < hero->y) vy -= kFleeUp;
    else if (y > hero->y) vy += kFleeDown;
  }
  b->set_velocity(vx, vy);
}

void obj_enem9head::stay_in_hall() {
  engine::Body* b = body();
  if (!b) return;
  const double x1 = hall_.left + kHeadRadiusPx, x2 = hall_.right - kHeadRadiusPx;
  const double y1 = hall_.top + kHeadRadiusPx, y2 = hall_.bottom - kHeadRadiusPx;
  if (x1 > x2 || y1 > y2) return;  // a hall narrower than the head holds nothing
  const double px = std::clamp(b->x(), x1, x2), py = std::clamp(b->y(), y1, y2);
  if (px == b->x() && py == b->y()) return;
  // At a bound the head keeps only the speed that takes it back in.
  double vx = b->vx(), vy = b->vy();
  if (px != b->x()) vx = px == x1 ? std::max(vx, 0.0) : std::min(vx, 0.0);
  if (py != b->y()) vy = py == y1 ? std::max(vy, 0.0) : std::min(vy, 0.0);
  b->set_position(px, py);
  b->set_velocity(vx, vy);
  x = px;
  y = py;
}

void obj_enem9head::beaten_flight() {
  engine::World& w = world();
  engine::Body* b = body();
  const PLAYER* hero = w.first<PLAYER>();
  if (b) {
    if (!hero || hero->wincine == 0) {
      b->apply_impulse_center(kExitPull * (kExitSpotX - x), kExitPull * (kExitSpotY - y));
    } else {
      w.each<control>([](control& c) {
        c.antispam = 1;
        c.slomo = 0;
      });
      b->apply_impulse_center(kGluePull * (hero->x - x), kGluePull * (hero->y - y));
    }
  }
  if (image_xscale > 0) {
    image_xscale -= kShrinkPerStep / image_xscale;
    image_yscale -= kShrinkPerStep / image_yscale;
  }
  if (image_xscale < 0) {
    make_blood(w, x, y, kGateBlood);
    set_flash(w, obj_vig::kFlashFull);
    place_exit_gate(w, kGateX, kGateY);
    make_puffs(w, kGateX, kGateY, kWinPuffs);
    image_xscale = 0;
    image_yscale = 0;
  }
}

void obj_enem9head::eye_hit() {
  if (justhit != 0) return;
  dying = 1;
  alarm[kEndHeadBlink] = 20;
  justhit = 1;
  runaway = 1;
  alarm[kEndRunaway] = 120;
}

void obj_enem9head::on_alarm(int n) {
  switch (n) {
    case kMouthCycle:
      if (mouthopen == 0) {
        open_jaw_unless_fire_cloud(*this, kMouthCycle, mouthopen, shotthisopen);
      } else if (mouthopen == 1) {
        mouthopen = 0;
      }
      break;
    case kEndRunaway:
      runaway = 0;
      break;
    case kEndHeadBlink:
      dying = 0;
      break;
    case kWinCinematic:
      win_cinematic();
      break;
    default:
      break;
  }
}

void obj_enem9head::win_cinematic() { ending_next_card(world(), *this); }

void obj_enem9head::on_draw() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const PLAYER* hero = w.first<PLAYER>();
  if (image_xscale > 0 && sprite_index >= 0) {
    const double lean = hero ? (hero->x - xx) / kJawLeanDivisor : 0;
    draw_dragon_head(*this, x + lean, y + kJawBelowPx + mouthopenamt);
  }
  if (dead == 1) {
    gfx.set_blend(engine::BlendMode::Additive);
    gfx.set_color(engine::col_yellow);
    gfx.set_alpha(kMarkAlpha);
    engine::TextStyle style;
    style.xscale = style.yscale = kMarkScale;
    style.halign = engine::HAlign::Center;
    style.valign = engine::VAlign::Middle;
    gfx.draw_text(kMarkX, kMarkY, "!", style);
    gfx.set_alpha(1);
    gfx.set_color(engine::col_white);
    gfx.set_blend(engine::BlendMode::Normal);
  }
  draw_ending_card(w, *this);
}

void obj_enem9head::dump_fields(nlohmann::json& out) const {
  out["mouthopen"] = mouthopen;
  out["mouthopenamt"] = mouthopenamt;
  out["shotthisopen"] = shotthisopen;
  out["justhit"] = justhit;
  out["runaway"] = runaway;
  out["dying"] = dying;
  out["myhp"] = myhp;
  out["dead"] = dead;
  out["wincinestep"] = wincinestep;
  out["flap"] = flap;
  out["mouth_cycle"] = alarm[kMouthCycle];
}

}  // namespace game
