/*
 * Plays a fight in two stages that turn on whether the first heart, obj_rm_5, exists. While it
 * does, the walls hold still and the second heart's shots fade unless they fly fast to the right.
 * Its destruction opens the trap walls, and at their next step the standing walls find it gone and
 * become falling crates or sink out of the room. Destroying the second heart, obj_rm_5_2, wins,
 * and its guards then remove themselves. Both kinds of shot end alike: a timer, a touch of the
 * hero or a wrong speed sets fd, and on_step fades and destroys the shot.
 */
#include "game/encounters/rm_5/hearts.h"

#include <algorithm>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/particles.h"
#include "game/core/player.h"

namespace game {

ENGINE_OBJECT(obj_rm_5, engine::Instance);
ENGINE_OBJECT(obj_rm_5_2, engine::Instance);
ENGINE_OBJECT(obj_rm_5_3, engine::Instance);
ENGINE_OBJECT(obj_5enem, engine::Instance);
ENGINE_OBJECT(obj_5enem_2, engine::Instance);
// The walls are registered under obj_parent_phys, so the pairs with that parent below stop hearts
// and shots on them without naming each wall.
ENGINE_OBJECT(obj_rm_5_wall, obj_parent_phys);
ENGINE_OBJECT(obj_rm_5_wall_3, obj_parent_phys);
ENGINE_OBJECT(obj_rm_5_wall_2, obj_parent_phys);
ENGINE_OBJECT(obj_rm_5_walltrap_2, obj_parent_phys);
ENGINE_OBJECT(obj_rm_5_walltrap_box, engine::Instance);
ENGINE_OBJECT(obj_rm_5_walltrap_safe, obj_parent_phys);

// Only the shots and the hurting trap wall harm the hero; he lands on the trap and the walls.
ENGINE_COLLISION(PLAYER, obj_5enem, &PLAYER::hurt_touch);
ENGINE_COLLISION(PLAYER, obj_5enem_2, &PLAYER::hurt_touch);
ENGINE_COLLISION(PLAYER, obj_rm_5_walltrap_2, &PLAYER::hurt_then_land);
ENGINE_COLLISION(PLAYER, obj_rm_5_wall, &PLAYER::wall_land);
ENGINE_COLLISION(PLAYER, obj_rm_5_wall_3, &PLAYER::wall_land);
ENGINE_COLLISION(PLAYER, obj_rm_5_wall_2, &PLAYER::wall_land);
// One touch has two entries: PLAYER's side above hurts the hero, the shot's side here starts its
// fade.
ENGINE_COLLISION(obj_5enem, PLAYER, &HeartShot::hero_touch);
ENGINE_COLLISION(obj_5enem_2, PLAYER, &HeartShot::hero_touch);
ENGINE_COLLISION(obj_rm_5_walltrap_2, PLAYER, &obj_rm_5_walltrap_2::hero_touch);

ENGINE_COLLISION(obj_rm_5, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_rm_5_2, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_rm_5_3, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_5enem, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_5enem_2, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_rm_5_wall, obj_ball, &DestructibleWall::ball_hit);
ENGINE_COLLISION(obj_rm_5_wall_3, obj_ball, &DestructibleWall::ball_hit);
ENGINE_COLLISION(obj_rm_5_wall_2, obj_ball, &DestructibleWall::ball_hit);
ENGINE_COLLISION(obj_rm_5_walltrap_2, obj_ball, &obj_rm_5_walltrap_2::ball_touch);

// The hearts keep inside the room; the shots stop on anything solid; the falling crates land on
// the walls (the sinking walls pass through them, down and out).
ENGINE_COLLIDES(obj_rm_5, obj_parent_phys);
ENGINE_COLLIDES(obj_rm_5_2, obj_parent_phys);
ENGINE_COLLIDES(obj_5enem, obj_parent_phys);
ENGINE_COLLIDES(obj_5enem_2, obj_parent_phys);
ENGINE_COLLIDES(obj_rm_5_wall_3, obj_wall);
ENGINE_COLLIDES(obj_rm_5_wall_3, obj_rm_5_wall_3);

namespace {

// A heart climbs or sinks toward the hero's height by rs / 14 px/s a step.
constexpr double kHeartClimbPerRoomSpeed = 1.0 / 14;
constexpr double kHeartDensity = 2, kHeartDamping = 1;
constexpr double kAnimPerStep = 0.2;
constexpr double kFirstFireBase = 7, kFirstFireRandom = 8, kFirstFireScale = 2;  // (r(8) + 7) x 2
constexpr double kShotSpreadPx = 10;
// The first heart: (r(2) + 1) x 30 steps between shots, x 100 while the player charges.
constexpr double kFireUnit = 30, kFireUnitSlow = 100;
// The second heart: (r(1) + 1.5) x m, m by platform and slow motion.
constexpr double kFire2Base = 1.5;
// At normal speed the wait is 60 to 100 steps on desktop and 75 to 125 on a phone; slowed, 195 to
// 325 and 225 to 375.
constexpr double kFire2Desktop = 40, kFire2DesktopSlow = 130, kFire2Phone = 50, kFire2PhoneSlow = 150;
constexpr double kGuardSpreadPx = 10;
constexpr double kGuardPush = 250, kGuardDensity = 4;

constexpr double kAimPerPx = 18, kLeftPush = -20000;  // the first heart's shot
constexpr double kAimPerPxX2 = 64, kAimPerPxYBase2 = 16, kAimPerPxYRandom2 = 48;  // the second's
constexpr double kLeftFlightPxS = -200, kRightFlightPxS = 200;
constexpr int kRedLow = 108, kRedHigh = 168;

// The first heart and its shots: a dark red that still reads, drawn additively, on the dark room.
constexpr engine::Color kDarkRed = engine::make_color_rgb(190, 24, 36);

constexpr int kWallBlood = 8;
constexpr double kWallFriction = 0.6;

double slomo_of(engine::World& w) {
  const control* c = w.first<control>();
  // Without a control the answer is 0, which the callers take as normal speed since they test for
  // 1.
  return c ? c->slomo : 0;
}

// Sets ok false and leaves the alpha alone for any other name or a value that is not a number; the
// walls return ok as their answer.
void set_alpha_setting(engine::Instance& in, const std::string& name, const nlohmann::json& value, bool& ok) {
  ok = name == "alpha" && value.is_number();
  if (ok) in.image_alpha = value.get<double>();
}

}  // namespace

// ---- the hearts -----------------------------------------------------------------------------------

std::optional<engine::BodyDef> Heart::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kHeartDensity, 0.2, 0.2));
  def.gravity_scale = 0;
  def.fixed_rotation = true;
  def.linear_damping = kHeartDamping;
  return def;
}

void Heart::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_heart");
  image_speed = kAnimPerStep;
  dying = kAlive;
  alarm[kFire] = (w.rng().random(kFirstFireRandom) + kFirstFireBase) * kFirstFireScale;
}

void Heart::on_step() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  engine::Body* b = body();
  if (hero && b) {
    // At room speed 60 this adds about 4.3 px/s a step toward the hero's height. y grows downward,
    // so a heart above him gets a positive change. It overshoots and swings back, and the body's
    // damping calms the swing.
    const double climb = w.room_speed * kHeartClimbPerRoomSpeed;
    if (y < hero->y) b->set_vy(b->vy() + climb);
    else if (y > hero->y) b->set_vy(b->vy() - climb);
  }
  rainbow_blink();
}

void obj_rm_5::on_create() {
  Heart::on_create();
  image_blend = kDarkRed;
}

void obj_rm_5::on_enemy_alarm(int n) {
  if (n != kFire) return;
  engine::World& w = world();
  w.create<obj_5enem>(x, y - kShotSpreadPx / 2 + w.rng().random(kShotSpreadPx));
  play_hero_sound(w, "snd_enemshot");
  const double unit = slomo_of(w) == 1 ? kFireUnitSlow : kFireUnit;
  alarm[kFire] = (w.rng().random(2) + 1) * unit;
}

void obj_rm_5::on_draw() {
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  Instance::on_draw();
  // Blending is the renderer's state, so it is put back or whatever is drawn next would be
  // additive too.
  gfx.set_blend(engine::BlendMode::Normal);
}

// This heart's end wins nothing; it only clears the way. The walls are not told: they look for
// obj_rm_5 in their own on_step.
void obj_rm_5::on_destroy() {
  engine::World& w = world();
  make_blood(w, x, y, kWinBlood);
  open_trap_walls(w);
}

void obj_rm_5_2::on_create() {
  Heart::on_create();
  engine::World& w = world();
  for (int i = 0; i < kGuards; ++i) {
    const double gx = x - kGuardSpreadPx / 2 + w.rng().random(kGuardSpreadPx);
    const double gy = y - kGuardSpreadPx / 2 + w.rng().random(kGuardSpreadPx);
    w.create<obj_rm_5_3>(gx, gy);
  }
}

void obj_rm_5_2::on_enemy_alarm(int n) {
  if (n != kFire) return;
  engine::World& w = world();
  w.create<obj_5enem_2>(x, y - kShotSpreadPx / 2 + w.rng().random(kShotSpreadPx));
  play_hero_sound(w, "snd_enemshot");
  const bool slow = slomo_of(w) == 1;
  const double m = desktop_or_phone(w, slow ? kFire2DesktopSlow : kFire2Desktop, slow ? kFire2PhoneSlow : kFire2Phone);
  alarm[kFire] = (w.rng().random(1) + kFire2Base) * m;
}

void obj_rm_5_2::on_destroy() { room_win(world(), x, y); }

// ---- the guards -----------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_rm_5_3::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kGuardDensity, 0.2, 0.3));
  def.gravity_scale = 0;
  def.linear_damping = 0;
  return def;
}

void obj_rm_5_3::on_create() {
  sprite_index = world().sprite("spr_rm5_guard");
  image_speed = kAnimPerStep;
  dying = kAlive;
}

void obj_rm_5_3::on_step() {
  engine::World& w = world();
  const obj_rm_5_2* heart = w.first<obj_rm_5_2>();
  if (!heart) {
    destroy();
    return;
  }
  if (engine::Body* b = body()) {
    // Acts as a spring: a guard 30 pixels right of the heart loses 30 px/s of vx each step. With
    // no damping in body_def it swings on through the heart, and the random impulse keeps the
    // guards from moving as one.
    b->set_velocity(b->vx() - (x - heart->x), b->vy() - (y - heart->y));
    b->apply_impulse_center(w.rng().random_range(-kGuardPush, kGuardPush), w.rng().random_range(-kGuardPush, kGuardPush));
  }
  rainbow_blink();
}

// ---- the shots ------------------------------------------------------------------------------------

std::optional<engine::BodyDef> HeartShot::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, 1, 0.1, 0.3));
  def.gravity_scale = 0;
  def.linear_damping = 0;
  // Fast enough to pass through a thin wall in one step.
  def.bullet = true;
  return def;
}

void HeartShot::aim_at_hero() {
  const PLAYER* hero = world().first<PLAYER>();
  engine::Body* b = body();
  if (hero && b) b->set_rotation(-engine::point_direction(x, y, hero->x, hero->y) - 90);
}

// steer may set fd after the fade line, so such a shot begins to fade a step later. Destroying
// comes last, so nothing here works on the shot after it is gone.
void HeartShot::on_step() {
  if (fd == 1) image_alpha -= kFadePerStep;
  steer();
  rainbow_blink();
  if (engine::approx_le(image_alpha, 0)) destroy();
}

void HeartShot::on_enemy_alarm(int n) {
  if (n == kFadeOut) fd = 1;
}

void HeartShot::hero_touch(PLAYER&) { fd = 1; }

void HeartShot::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["fd"] = fd;
  if (body()) out["phy_vx"] = body()->vx();
}

void obj_5enem::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_shot");
  image_blend = kDarkRed;
  dying = kAlive;
  fd = 0;
  alarm[kFadeOut] = kFadeSteps;
  aim_at_hero();
  const PLAYER* hero = w.first<PLAYER>();
  engine::Body* b = body();
  if (hero && b) {
    // The two impulses add up to 18 dx - 20000 across and 36 dy down: a hero 400 pixels left and
    // 100 below gives -27200 and 3600. The constant part keeps the shot flying left even at a hero
    // close by.
    b->apply_impulse_center((hero->x - x) * kAimPerPx, (hero->y - y) * kAimPerPx);
    b->apply_impulse_center(kLeftPush, (hero->y - y) * kAimPerPx);
  }
}

void obj_5enem::steer() {
  const engine::Body* b = body();
  // Slower than 200 px/s leftward, after a bounce for instance, and the shot is spent. One made
  // without a hero gets no push, has vx 0 and starts to fade.
  if (b && b->vx() > kLeftFlightPxS) fd = 1;
  image_blend = engine::make_color_rgb(static_cast<int>(world().rng().random_range(kRedLow, kRedHigh)), 0, 0);
}

void obj_5enem_2::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_enem_shot");
  dying = kAlive;
  fd = 0;
  alarm[kFadeOut] = kFadeSteps;
  aim_at_hero();
  const PLAYER* hero = w.first<PLAYER>();
  engine::Body* b = body();
  if (hero && b) {
    // The y factor is drawn from 16 to 64 against a fixed 64 for x, so shots mostly fly flatter
    // than the straight line to the hero: at 300 across and 100 down, 19200 by 1600 to 6400.
    const double ky = kAimPerPxYBase2 + w.rng().random(kAimPerPxYRandom2);
    b->apply_impulse_center((hero->x - x) * kAimPerPxX2, (hero->y - y) * ky);
  }
}

void obj_5enem_2::steer() {
  engine::World& w = world();
  if (engine::Body* b = body()) {
    // Clamped first, so the test below reads the corrected speed. Once the first heart is gone the
    // test is off and a shot may fly either way until its timer or a touch ends it.
    b->set_vx(std::clamp(b->vx(), kMinVx, kMaxVx));
    if (w.exists<obj_rm_5>() && b->vx() < kRightFlightPxS) fd = 1;
  }
  image_blend = col_chargetint(w.rng());
}

// ---- destructible walls ---------------------------------------------------------------------------

engine::FixtureDef DestructibleWall::box(double density) const {
  // Half sides, so scale 1 is a 32 pixel square. The scales are read at the call; set them before
  // asking for a box.
  engine::FixtureDef f = engine::FixtureDef::box(16 * image_xscale, 16 * image_yscale);
  f.density = density;
  f.friction = kWallFriction;
  f.restitution = 0;
  return f;
}

void DestructibleWall::on_create() {
  sprite_index = world().sprite("spr_rm5_wall");
  dying = 0;
}

void DestructibleWall::on_step() {
  if (dying == 1) image_blend = col_rainbow(world().rng());
}

void DestructibleWall::ball_hit(obj_ball& ball) {
  // A wall already struck ignores further balls, so its two alarms are not restarted. Both belong
  // to the wall: one still pending when it is destroyed goes with it.
  if (!live_ball(ball) || dying != 0) return;
  engine::World& w = world();
  dying = 1;
  alarm[kKill] = kKillSteps;
  alarm[kRecall] = kRecallSteps;
  hit_sound_latch(w);
  make_blood(w, x, y, kWallBlood);
}

void DestructibleWall::on_alarm(int n) {
  if (n == kKill) destroy();
  else if (n == kRecall) recall_balls(world());
}

void DestructibleWall::dump_fields(nlohmann::json& out) const { out["dying"] = dying; }

std::optional<engine::BodyDef> obj_rm_5_wall::body_def() const { return engine::BodyDef::of(box(0)); }

void obj_rm_5_wall::on_step() {
  DestructibleWall::on_step();
  engine::World& w = world();
  if (w.exists<obj_rm_5>()) return;
  // The crate falls unstruck: a strike just before does not carry over, nor does its recall.
  const engine::Body* b = body();
  obj_rm_5_wall_3* fall = w.create<obj_rm_5_wall_3>(b ? b->x() : x, b ? b->y() : y);
  fall->image_angle = image_angle;
  // create built the crate's body before these scales were known, so resize has to follow.
  fall->resize(image_xscale, image_yscale);
  if (engine::Body* fb = fall->body()) {
    fb->set_rotation(b ? b->rotation() : -image_angle);
    if (b) fb->set_velocity(b->vx(), b->vy());
  }
  destroy();
}

std::optional<engine::BodyDef> obj_rm_5_wall_3::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(box(kDensity));
  def.linear_damping = 0.1;
  return def;
}

// The scales go in first because box reads them. The new fixture is added before the old one, at
// index 0, is taken away, so the body is never without a shape.
void obj_rm_5_wall_3::resize(double xscale, double yscale) {
  image_xscale = xscale;
  image_yscale = yscale;
  engine::Body* b = body();
  if (!b) return;
  b->add_fixture(box(kDensity));
  b->remove_fixture(0);
}

void obj_rm_5_wall_3::on_step() {
  DestructibleWall::on_step();
  if (engine::Body* b = body()) b->apply_impulse_center(0, kPushDown);
}

// It has mass, unlike obj_rm_5_wall, so it can sink later; with gravity off, on_step decides
// whether it stays or moves.
std::optional<engine::BodyDef> obj_rm_5_wall_2::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(box(kDensity));
  def.gravity_scale = 0;
  def.fixed_rotation = true;
  def.linear_damping = 0;
  return def;
}

void obj_rm_5_wall_2::on_step() {
  DestructibleWall::on_step();
  engine::World& w = world();
  engine::Body* b = body();
  if (!b) return;
  if (w.exists<obj_rm_5>()) {
    // It holds its place while the first heart lives, however it is pushed.
    b->set_velocity(0, 0);
    b->set_position(xstart, ystart);
    return;
  }
  b->apply_impulse_center(0, kPushDown);
  // Sunk out of the room: gone.
  if (y - 16 * image_yscale > w.room_height()) destroy();
}

// ---- trap walls -----------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_rm_5_walltrap_2::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::box(16 * image_xscale, 16 * image_yscale);
  f.density = 0;
  f.friction = kWallFriction;
  f.restitution = 0;
  return engine::BodyDef::of(f);
}

bool obj_rm_5_walltrap_2::apply_room_setting(const std::string& name, const nlohmann::json& value) {
  bool ok = false;
  set_alpha_setting(*this, name, value, ok);
  return ok;
}

void obj_rm_5_walltrap_2::on_create() { sprite_index = world().sprite("spr_wall_trap"); }

void obj_rm_5_walltrap_2::on_step() {
  // A room may set an alpha below kDimAlpha; the condition leaves it, where max alone would lift
  // it to kDimAlpha.
  if (image_alpha > kDimAlpha) image_alpha = std::max(kDimAlpha, image_alpha - kFadePerStep);
}

void obj_rm_5_walltrap_2::on_draw() {
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  Instance::on_draw();
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_rm_5_walltrap_2::ball_touch(obj_ball& ball) {
  if (!live_ball(ball)) return;
  image_alpha = 1;
  engine::World& w = world();
  // At the cap the wall still lights up but adds no puffs, so repeated touches cannot pile them
  // up.
  if (w.count<obj_atmos>() < kMaxPuffs) make_puffs(w, ball.x, ball.y, kPuffs);
}

void obj_rm_5_walltrap_2::hero_touch(PLAYER& hero) {
  image_alpha = 1;
  engine::World& w = world();
  if (w.count<obj_atmos>() < kMaxPuffs) make_puffs(w, hero.x, hero.y, kPuffs);
}

bool obj_rm_5_walltrap_box::apply_room_setting(const std::string& name, const nlohmann::json& value) {
  bool ok = false;
  set_alpha_setting(*this, name, value, ok);
  return ok;
}

void obj_rm_5_walltrap_box::on_create() { sprite_index = world().sprite("spr_wall_trap"); }

// Shares the trap wall's constants so both dim together, but nothing here lights it again.
void obj_rm_5_walltrap_box::on_step() {
  if (image_alpha > obj_rm_5_walltrap_2::kDimAlpha)
    image_alpha = std::max(obj_rm_5_walltrap_2::kDimAlpha, image_alpha - obj_rm_5_walltrap_2::kFadePerStep);
}

void obj_rm_5_walltrap_box::on_draw() {
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  Instance::on_draw();
  gfx.set_blend(engine::BlendMode::Normal);
}

// As solid as the hurting trap wall, with density 0 to keep it fixed, but no collision entry here
// makes it hurt the hero.
std::optional<engine::BodyDef> obj_rm_5_walltrap_safe::body_def() const {
  engine::FixtureDef f = engine::FixtureDef::box(16 * image_xscale, 16 * image_yscale);
  f.density = 0;
  f.friction = kWallFriction;
  f.restitution = 0;
  return engine::BodyDef::of(f);
}

void obj_rm_5_walltrap_safe::on_create() { sprite_index = world().sprite("spr_wall"); }

void open_trap_walls(engine::World& w) {
  w.each<obj_wall_trap>([](obj_wall_trap& t) { t.destroy(); });
  w.each<obj_rm_5_walltrap_2>([](obj_rm_5_walltrap_2& t) { t.destroy(); });
  w.each<obj_rm_5_walltrap_safe>([](obj_rm_5_walltrap_safe& t) { t.destroy(); });
}

}  // namespace game
