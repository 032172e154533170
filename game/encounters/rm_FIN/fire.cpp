/*
 * Drives the boss's fire and its legs: a cloud wrapped in flames, fireballs shot in a fan, and
 * rolling cores that carry legs. The cloud creates its flames and they are pulled to it in each
 * step; a core creates its legs, which remember it by id and spring toward it. Fires end by
 * fading: start_fading or a collision marks them, and their own step lowers the alpha until they
 * destroy themselves. Destruction then spreads, since a flame or fireball that goes takes the
 * clouds along, and the last leg takes the cores. The head is consulted for height, shot count and
 * health, and each use copes with its absence.
 */
#include "game/encounters/rm_FIN/fire.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/ball.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/encounters/rm_FIN/boss.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_9fire, engine::Instance);
ENGINE_OBJECT(obj_9firefire, engine::Instance);
ENGINE_OBJECT(obj_9firefire2, engine::Instance);
ENGINE_OBJECT(obj_9grav, engine::Instance);
ENGINE_OBJECT(obj_9legs, engine::Instance);

// The cloud: a live ball strikes it and flies on; a wall bursts it.
ENGINE_COLLISION(obj_9fire, obj_ball, &obj_9fire::ball_hit);
ENGINE_COLLISION(obj_9fire, obj_wall, &obj_9fire::wall_hit);
// Flames: they hurt the hero, fade when struck or when any of them touches the hero, and the
// boss body pushes them up.
ENGINE_COLLISION(PLAYER, obj_9firefire, &PLAYER::hurt_touch);
ENGINE_COLLISION(obj_9firefire, PLAYER, &obj_9firefire::hero_touch);
ENGINE_COLLISION(obj_9firefire, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_9firefire, obj_enem9, &obj_9firefire::body_push);
// Fireballs: as the flames, and they stick in walls and strike the boss's legs once grown.
ENGINE_COLLISION(PLAYER, obj_9firefire2, &PLAYER::hurt_touch);
ENGINE_COLLISION(obj_9firefire2, PLAYER, &obj_9firefire2::hero_touch);
ENGINE_COLLISION(obj_9firefire2, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLISION(obj_9firefire2, obj_wall, &obj_9firefire2::wall_hit);
ENGINE_COLLISION(obj_9firefire2, obj_enem9, &obj_9firefire2::body_push);
ENGINE_COLLISION(obj_9firefire2, obj_9legs, &obj_9firefire2::leg_touch);
// Cores roll on the walls; legs hurt the hero, die to live balls and pack against each other.
ENGINE_COLLIDES(obj_9grav, obj_wall);
ENGINE_COLLISION(PLAYER, obj_9legs, &PLAYER::hurt_touch);
ENGINE_COLLISION(obj_9legs, obj_ball, &Enemy::enemy_hit);
ENGINE_COLLIDES(obj_9legs, obj_9legs);
ENGINE_COLLIDES(obj_9legs, obj_wall);

namespace {

// ---- cloud ----
// A sensor: balls fly through it and nothing it touches is shoved. About 4 tonnes, so its start
// push (200 newton-seconds a pixel) sends it at the hero at some hundreds of pixels a second.
constexpr double kCloudRadiusPx = 40, kCloudDensity = 80, kCloudDamping = 0.3;
// The stretch runs from 3 at rest to 4 at 1500 px/s or more; at 750 px/s it is 3.5.
constexpr double kCloudScale = 3, kCloudMaxScale = 4, kCloudStretchPerSpeed = 1.0 / 1500;
// The first rise from 0 to 0.3 takes 60 steps, and each swing between 0.3 and 0.1 after that takes
// 40.
constexpr double kCloudPulseStep = 0.005, kCloudPulseHigh = 0.3, kCloudPulseLow = 0.1;
constexpr double kCloudStruckAlpha = 0.9;
constexpr double kCloudLaunchPull = 200, kCloudPullX = 8, kCloudPullY = 16;
constexpr double kFlameSpreadPx = 100;
constexpr double kCloudCheckFirstSteps = 80, kCloudCheckEverySteps = 10, kCloudFarAbovePx = 1000;
constexpr double kScatterX = 10000, kScatterUp = 1000;

// ---- flames ----
// Sensors too, and heavy enough (30 tonnes) that the pull to the cloud, 90000 newton-seconds a
// pixel, holds them on it without overshooting: the flames sit wrapped around the cloud.
constexpr double kFlameRadiusPx = 14, kFlameDensity = 6600;
// Fading from 0.2 by 0.003 a step, a flame stays visible for about 67 steps, a little over a
// second at 60 steps a second.
constexpr double kFlameGrow = 0.15, kFlameAlpha = 0.2, kFlameFade = 0.003;
constexpr double kFlamePull = 90000;
constexpr double kFlameLickX = 2000, kFlameLickUpMin = 500, kFlameLickUpMax = 4000;
constexpr double kBodyPushUp = 1000;

// ---- fireballs ----
// Sensors of about 550 kg: the 50000 newton-second launch sends them at about 900 px/s, and
// the per-step jitter of up to 1000 makes them wobble a little. They fly straight, unbent by
// gravity, so that a player can read their line. The burning core is smaller than the flame's
// art: a graze of its glow does not hurt.
constexpr double kFireballRadiusPx = 18, kFireballDensity = 54.5;
constexpr double kFireballLaunch = 50000, kFireballAcross = 500;
// Shot 0 leads the hero's direction by 22 degrees and each later one by 5 less: 17, 12, 7, 2, then
// -3 and on past the other side.
constexpr double kFanLeadDeg = 22, kFanStepDeg = 5;
// A struck fireball loses its 0.6 alpha in 12 steps, one fading in a wall in 60.
constexpr double kFireballGrow = 0.05, kFireballAlpha = 0.6, kFireballFade = 0.05, kStuckFade = 0.01;
constexpr double kFireballJitter = 1000;

// ---- cores and legs ----
// A core of about 270 kg: tossed up at well over 1000 px/s, its own downward push (40 a step)
// is about the room's gravity again.
constexpr double kCoreRadiusPx = 32, kCoreDensity = 8.4, kCoreFriction = 0.6, kCoreRestitution = 0.2;
// The health share is 0.6 divided by the head's myhp: about 0.06 at 10 but 0.6 at 1, so cores made
// late in the fight hunt much harder.
constexpr double kCoreSpeedBase = 0.2, kCoreSpeedRandom = 0.2, kCoreSpeedPerHp = 0.6;
constexpr double kCoreTossX = 40000, kCoreTossUp = 40000, kCoreTossUpRandom = 2000;
constexpr double kCoreDownPush = 40, kCoreHuntX = 0.15, kCoreHuntY = 0.05;
constexpr double kCoreSpeedLimit = 2000;  // px/s at room speed 60
constexpr double kRoarRiseSpeed = -400;
constexpr double kShimmerGreen = 18, kShimmerBlue = 96;
// A head that is gone paces new cores as if all ten eyes lived.
constexpr double kHeadHpMissing = 13, kHpBias = 0.001;

// The legs are rm_1's swarm members in another dress: the same size and weight.
constexpr double kLegRadiusPx = 14, kLegDensity = 1.3, kLegFriction = 0.3, kLegRestitution = 0.2;
constexpr double kLegDamping = 2, kLegGrow = 0.05, kLegSpinGain = 100;

int channel(engine::Random& rng, int lo, int hi) { return static_cast<int>(rng.irandom_range(lo, hi)); }


// Shared by cloud, flame and fireball. Friction and restitution are 0 because a sensor reports
// contacts without any physical response.
engine::BodyDef sensor_body(double radius, double density, bool bullet, bool fixed_rotation, double gravity) {
  engine::FixtureDef f = engine::FixtureDef::circle(radius, density, 0, 0);
  f.sensor = true;
  engine::BodyDef def = engine::BodyDef::of(f);
  def.bullet = bullet;
  def.fixed_rotation = fixed_rotation;
  def.gravity_scale = gravity;
  return def;
}

// Called whenever a flame or fireball is destroyed, so it has to cope with a room that has no
// cloud; each then simply finds nothing.
void destroy_clouds(engine::World& w) {
  w.each<obj_9fire>([](obj_9fire& c) { c.destroy(); });
}

// Every flame of the room starts fading.
void fade_all_flames(engine::World& w) {
  w.each<obj_9firefire>([](obj_9firefire& f) { start_fading(f); });
}

}  // namespace

// Blue stays at 0 and green at 50 or below, which keeps the flicker between dark red and a reddish
// orange.
engine::Color random_fire_red(engine::Random& rng) {
  return engine::make_color_rgb(channel(rng, 55, 255), channel(rng, 0, 50), 0);
}

// Only marks the fire; lowering the alpha and destroying it is left to its on_step. The result is
// false for a fire that was already dying, whose state is not touched.
bool start_fading(Enemy& fire) {
  if (fire.dying != Enemy::kAlive) return false;
  fire.dying = Enemy::kStruck;
  return true;
}

// A sound still playing is not started again, so fires made close together do not stack it.
void play_fire_sound(engine::World& w) {
  const PLAYER* hero = w.first<PLAYER>();
  const int id = w.sound("snd_fireb");
  if (hero && id >= 0 && !w.audio().is_playing(id)) w.audio().play_on(hero->jump_emitter, id, false, 0);
}

// ---- the cloud -------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_9fire::body_def() const {
  engine::BodyDef def = sensor_body(kCloudRadiusPx, kCloudDensity, false, false, 0);
  def.linear_damping = kCloudDamping;
  return def;
}

void obj_9fire::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_atmos");
  image_speed = 0;
  depth = -5;
  image_xscale = image_yscale = kCloudScale;
  image_alpha = 0;
  image_blend = engine::col_yellow;
  pulse = 1;
  dying = kAlive;
  // The offsets run from 0 to 100 on both axes, so the flames start to the right of and below the
  // cloud and are drawn onto it by the pull in their own on_step.
  for (int i = 0; i < kFlames; ++i) {
    const double dx = w.rng().random(kFlameSpreadPx), dy = w.rng().random(kFlameSpreadPx);
    w.create<obj_9firefire>(x + dx, y + dy);
  }
  // The launch grows with the distance: a hero 300 px away gives an impulse of 60000 along that
  // line. Without a hero the cloud starts at rest.
  if (const PLAYER* hero = w.first<PLAYER>(); hero && body())
    body()->apply_impulse_center(kCloudLaunchPull * (hero->x - x), kCloudLaunchPull * (hero->y - y));
  alarm[kHeightCheck] = kCloudCheckFirstSteps;
}

void obj_9fire::on_step() {
  engine::World& w = world();
  if (dying == kAlive) {
    image_alpha += pulse * kCloudPulseStep;
    // The comparisons allow for rounding, because the alpha is a sum of many small steps and may
    // land just beside the limit. Testing pulse as well makes each limit turn the direction only
    // once.
    if (pulse == 1 && engine::approx_ge(image_alpha, kCloudPulseHigh)) pulse = -1;
    else if (pulse == -1 && engine::approx_le(image_alpha, kCloudPulseLow)) pulse = 1;
  } else {
    image_alpha = kCloudStruckAlpha;
    image_blend = col_rainbow(w.rng());
  }
  engine::Body* b = body();
  if (!b) return;
  // The pull is twice as strong vertically: a hero 100 px to the right and 50 px below gives 800
  // on both axes.
  if (const PLAYER* hero = w.first<PLAYER>())
    b->apply_impulse_center(kCloudPullX * (hero->x - x), kCloudPullY * (hero->y - y));
  // The division below needs vx other than 0; at exactly 0 the cloud keeps its last rotation.
  // Opposite flights give the same angle, so (300, 300) and (-300, -300) both turn it to 45
  // degrees.
  const double vx = b->vx(), vy = b->vy();
  // Along the line of its flight (-90 to 90 degrees), stretched as it speeds.
  if (vx != 0) b->set_rotation(std::atan(vy / vx) * 180 / M_PI);
  // Only the horizontal speed counts, so a cloud falling straight down keeps its scale of 3.
  image_xscale = std::clamp(kCloudScale + std::fabs(vx) * kCloudStretchPerSpeed, kCloudScale, kCloudMaxScale);
}

// Waits until the cloud is more than 1000 px above the head, y being smaller further up, then
// moves it and the flames to the front depth. This happens once: after it the alarm is not set
// again. Without a head the check just repeats every 10 steps.
void obj_9fire::on_enemy_alarm(int n) {
  if (n != kHeightCheck || front == 1) return;
  const obj_enem9head* head = world().first<obj_enem9head>();
  if (head && y < head->y - kCloudFarAbovePx) {
    front = 1;
    depth = static_cast<int>(kFrontDepth);
    world().each<obj_9firefire>([](obj_9firefire& f) { f.depth = static_cast<int>(kFrontDepth); });
    return;
  }
  alarm[kHeightCheck] = kCloudCheckEverySteps;
}

void obj_9fire::ball_hit(obj_ball& ball) {
  // The test for kAlive comes before enemy_hit because that call may change dying; a cloud already
  // struck must not pass a second time.
  if (!live_ball(ball) || dying != kAlive) return;
  enemy_hit(ball);
  fade_all_flames(world());
}

// Scatters every flame in the room and ends the cloud. Setting both spready and dying makes the
// flames take the fading branch of their on_step, which returns before the pull, so they drift off
// freely.
void obj_9fire::wall_hit(obj_wall&) {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  w.each<obj_9firefire>([&](obj_9firefire& f) {
    if (engine::Body* fb = f.body()) {
      // The vertical speed is cleared first, so each flame gets the same upward kick however fast
      // it was falling or rising.
      fb->set_vy(0);
      fb->apply_impulse_center(rng.random_range(-kScatterX, kScatterX), -kScatterUp);
    }
    // A scattered flame fades out: without the fade it would hang in the room for good.
    f.spready = 1;
    f.dying = kStruck;
  });
  destroy();
}

void obj_9fire::on_draw() {
  if (sprite_index < 0) return;
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, 0, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_9fire::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["pulse"] = pulse;
  out["front"] = front;
}

// ---- flames ----------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_9firefire::body_def() const {
  // Flames have normal gravity, unlike the cloud and the fireballs. The strong pull hides it while
  // the cloud lives; a fading flame is no longer pulled and sinks.
  return sensor_body(kFlameRadiusPx, kFlameDensity, false, false, 1);
}

void obj_9firefire::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_fire");
  image_speed = 0.25;
  depth = -6;
  if (engine::Body* b = body()) b->set_rotation(w.rng().random_range(-180, 180));
  // Starts at nothing and grows in on_step; on_draw skips a flame whose scale is still 0.
  scl = 0;
  image_xscale = image_yscale = 0;
  image_alpha = kFlameAlpha;
  dying = kAlive;
  spready = 0;
}

void obj_9firefire::on_step() {
  engine::World& w = world();
  // Tested before anything else, so a flame whose alpha fell below 0 in the last step is gone
  // before it is moved or coloured again.
  if (image_alpha < 0) {
    destroy();
    return;
  }
  if (!engine::approx_ge(scl, kFullScale)) scl += kFlameGrow;
  image_xscale = image_yscale = scl;
  image_blend = random_fire_red(w.rng());
  // spready and dying are kept in step both ways: whichever of the two is set from outside, the
  // flame fades and ends with both set.
  if (spready == 1) dying = kStruck;
  if (dying == kStruck) {
    spready = 1;
    image_alpha -= kFlameFade;
    image_blend = col_rainbow(w.rng());
    return;
  }
  engine::Body* b = body();
  if (!b) return;
  // Once the cloud is gone, only the random lick below still moves a living flame.
  if (const obj_9fire* cloud = w.first<obj_9fire>())
    b->apply_impulse_center(kFlamePull * (cloud->x - x), kFlamePull * (cloud->y - y));
  // The second value is negated because up is negative y: each step pushes a flame up by 500 to
  // 4000 and sideways by up to 2000 either way.
  b->apply_impulse_center(w.rng().random_range(-kFlameLickX, kFlameLickX),
                          -w.rng().random_range(kFlameLickUpMin, kFlameLickUpMax));
}

// The first flame to burn out takes the cloud with it, so a cloud whose flames were told to fade
// lasts no longer than they do.
void obj_9firefire::on_destroy() { destroy_clouds(world()); }

// One touch fades all flames in the room, not just the one touched. The harm to the hero is a
// separate collision entry, PLAYER::hurt_touch.
void obj_9firefire::hero_touch(PLAYER&) {
  engine::World& w = world();
  fade_all_flames(w);
  make_blood(w, x, y, 1);
}

void obj_9firefire::body_push(obj_enem9&) {
  if (engine::Body* b = body()) b->apply_impulse_center(0, -kBodyPushUp);
}

void obj_9firefire::on_draw() {
  if (sprite_index < 0 || scl <= 0) return;
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_9firefire::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["spready"] = spready;
  out["scl"] = scl;
}

// ---- fireballs ---------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_9firefire2::body_def() const {
  // With no gravity and a fixed rotation, the fireball keeps the heading that on_create gives it.
  return sensor_body(kFireballRadiusPx, kFireballDensity, true, true, 0);
}

void obj_9firefire2::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_bossfire");
  if (sprite_index < 0) sprite_index = w.sprite("spr_fire");
  image_speed = 0.25;
  depth = -6;
  dying = kAlive;
  spready = 0;
  stuck = kFlying;
  scl = 0;
  image_xscale = image_yscale = 0;
  image_alpha = kFireballAlpha;
  const obj_enem9head* head = w.first<obj_enem9head>();
  // The head's shot count is read once, here, and sets both the sound and the place in the fan.
  // Only a fireball that finds it at 0 plays the sound, so a fan is heard as one shot.
  const double count = head ? head->shotthisopen : 0;
  if (count == 0) play_fire_sound(w);
  const PLAYER* hero = w.first<PLAYER>();
  // Directions are in degrees counter-clockwise, so 270 is straight down, the choice when there is
  // no hero. From there shot 0 flies at 292, shot 4 at 272 and shot 5 at 267.
  const double to_hero = hero ? engine::point_direction(x, y, hero->x, hero->y) : 270;
  const double dir = to_hero + kFanLeadDeg - kFanStepDeg * count;  // counter-clockwise
  engine::Body* b = body();
  if (!b) return;
  // The body counts clockwise, hence the minus. It must be turned before the launch below, whose
  // impulse is given along the body's own axes: forward on x, a small random part across.
  b->set_rotation(-dir);
  image_angle = dir;
  b->apply_local_impulse(0, 0, kFireballLaunch, w.rng().random_range(-kFireballAcross, kFireballAcross));
}

void obj_9firefire2::on_step() {
  engine::World& w = world();
  // The margin keeps rounding from deciding the last step: 0.6 less twelve times 0.05 may come out
  // just under 0, and the fireball goes only when it is clearly below.
  if (image_alpha < -engine::kEpsilon) {
    destroy();
    return;
  }
  // Full size takes 20 steps, and until then leg_touch ignores the fireball.
  if (!engine::approx_ge(scl, 1)) scl += kFireballGrow;
  image_xscale = image_yscale = scl;
  image_blend = random_fire_red(w.rng());
  engine::Body* b = body();
  // A struck fireball loses its jitter but keeps its velocity, so it flies on while it fades.
  if (dying == kStruck) {
    spready = 1;
    image_alpha -= kFireballFade;
    image_blend = col_rainbow(w.rng());
  } else if (stuck == kFlying && b) {
    b->apply_impulse_center(w.rng().random_range(-kFireballJitter, kFireballJitter),
                            w.rng().random_range(-kFireballJitter, kFireballJitter));
  }
  // Being stuck is handled apart from being struck, and both can hold at once: the alpha then
  // falls by 0.06 a step. The velocity is cleared in every step so that a push from the boss body
  // cannot move it out of the wall.
  if (stuck != kFlying) {
    if (b) b->set_velocity(0, 0);
    if (stuck == kFadingStuck) image_alpha -= kStuckFade;
  }
}

// Despite its name the alarm does not release the fireball: it stays where it is and starts to
// fade.
void obj_9firefire2::on_enemy_alarm(int n) {
  if (n != kUnstick) return;
  if (engine::Body* b = body()) {
    b->set_angular_velocity(0);
    b->set_velocity(0, 0);
  }
  stuck = kFadingStuck;
}

// This also applies to fireballs: one that burns out removes any cloud in the room at that moment.
void obj_9firefire2::on_destroy() { destroy_clouds(world()); }

void obj_9firefire2::hero_touch(PLAYER&) { start_fading(*this); }

void obj_9firefire2::wall_hit(obj_wall&) {
  // Only the first contact counts. If later ones set the alarm again, a fireball resting in a wall
  // could put off its fade without end.
  if (stuck != kFlying) return;
  stuck = kStuck;
  alarm[kUnstick] = kStuckSteps;
}

void obj_9firefire2::body_push(obj_enem9&) {
  if (engine::Body* b = body()) b->apply_impulse_center(0, -kBodyPushUp);
}

void obj_9firefire2::leg_touch(obj_9legs& leg) {
  // Fireballs still growing pass through the legs, which gives one made among them about 20 steps
  // to get clear.
  if (!engine::approx_ge(scl, 1)) return;
  engine::World& w = world();
  if (leg.strike(obj_9legs::kKillSteps)) {
    hit_sound_latch(w);
    make_blood(w, leg.x, leg.y, kBloodPerStrike);
  }
  // The fireball is spent on a full-size contact even if the leg was already dying and strike
  // returned false.
  start_fading(*this);
}

void obj_9firefire2::on_draw() {
  if (sprite_index < 0 || scl <= 0) return;
  engine::Renderer& gfx = world().gfx();
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.draw_sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend, image_alpha);
  gfx.set_blend(engine::BlendMode::Normal);
}

void obj_9firefire2::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["spready"] = spready;
  out["stuck"] = stuck;
  out["scl"] = scl;
}

// ---- leg cores ---------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_9grav::body_def() const {
  // Not a sensor: the core is solid and rolls, with enough friction to grip the walls.
  return engine::BodyDef::of(engine::FixtureDef::circle(kCoreRadiusPx, kCoreDensity, kCoreFriction, kCoreRestitution));
}

void obj_9grav::on_create() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  sprite_index = w.sprite("spr_enem_core");
  depth = 5;
  roared = 0;
  const obj_enem9head* head = w.first<obj_enem9head>();
  const double hp = head ? head->myhp : kHeadHpMissing;
  // kHpBias keeps the division defined at a myhp of 0. With a myhp of 1 the factor lies between
  // about 0.8 and 1.0, with 10 between about 0.26 and 0.46.
  speedfactor = kCoreSpeedBase + rng.random(kCoreSpeedRandom) + kCoreSpeedPerHp / (hp + kHpBias);
  // A leg looks for its nearest core in its own on_create, so the legs are made here, around the
  // core, while it is closest to them.
  spawn_legs<obj_9legs>(w, x, y, kLegs, kLegSpreadPx);
  // The toss is up to 40000 either way sideways and 38000 to 40000 upward, so the height varies
  // little and the direction a lot.
  if (engine::Body* b = body())
    b->apply_impulse_center(rng.random_range(-kCoreTossX, kCoreTossX), -kCoreTossUp + rng.random(kCoreTossUpRandom));
}

void obj_9grav::on_step() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  image_blend = engine::make_color_rgb(0, channel(rng, 0, static_cast<int>(kShimmerGreen)),
                                       channel(rng, 0, static_cast<int>(kShimmerBlue)));
  engine::Body* b = body();
  if (!b) return;
  b->apply_impulse_center(0, kCoreDownPush);
  // Sideways hunting is three times as strong as vertical. With a factor of 0.5 and the hero 200
  // px to the right, the push is 0.15 x 0.5 x 200 = 15 a step.
  if (const PLAYER* hero = w.first<PLAYER>())
    b->apply_impulse_center(kCoreHuntX * speedfactor * (hero->x - x), kCoreHuntY * speedfactor * (hero->y - y));
  const double limit = at_room_speed(kCoreSpeedLimit, w.room_speed);
  // Clamped after the pushes, and on each axis alone, so a diagonal flight can still be about 1.4
  // times as fast as the limit.
  b->set_velocity(std::clamp(b->vx(), -limit, limit), std::clamp(b->vy(), -limit, limit));
  const int roar = w.sound("snd_roar");
  // Each core roars once, when it first rises faster than 400 px/s. If another roar is still
  // playing, roared stays 0 and the core tries again in the next step.
  if (roared == 0 && b->vy() < kRoarRiseSpeed && roar >= 0 && !w.audio().is_playing(roar)) {
    play_hero_sound(w, "snd_roar");
    roared = 1;
  }
}

void obj_9grav::dump_fields(nlohmann::json& out) const {
  out["roared"] = roared;
  out["speedfactor"] = speedfactor;
}

// ---- legs --------------------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_9legs::body_def() const {
  engine::BodyDef def =
      engine::BodyDef::of(engine::FixtureDef::circle(kLegRadiusPx, kLegDensity, kLegFriction, kLegRestitution));
  def.linear_damping = kLegDamping;
  // on_step adds spin without end; the angular damping is what gives it a top speed.
  def.angular_damping = kLegDamping;
  return def;
}

void obj_9legs::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_bossleg");
  if (sprite_index < 0) sprite_index = w.sprite("spr_enem_spiky");
  depth = 4;
  image_xscale = image_yscale = 0;
  dying = kAlive;
  const obj_9grav* core = w.nearest<obj_9grav>(x, y);
  // The core is kept by id and not by pointer, because it can be destroyed before its legs.
  // on_step looks the id up anew each time, and 0 stands for no core.
  varfoll = core ? core->id() : 0;
}

void obj_9legs::on_step() {
  engine::World& w = world();
  if (!engine::approx_ge(image_xscale, 1)) {
    image_xscale += kLegGrow;
    image_yscale += kLegGrow;
  }
  // The core may be gone: its legs then only spin and fall.
  if (const engine::Instance* core = varfoll ? w.find(varfoll) : nullptr) leg_spring(*this, *core, kSpringK);
  // Runs with or without a core, so a leg left behind keeps spinning.
  if (engine::Body* b = body()) b->set_angular_velocity(b->angular_velocity() + kLegSpinGain);
  rainbow_blink();
}

// The last leg destroys all cores in the room, not just the one it followed. While any leg is
// left, even one of another core, a core without legs keeps hunting.
void obj_9legs::on_destroy() {
  engine::World& w = world();
  if (last_of_kind<obj_9legs>(w)) w.each<obj_9grav>([](obj_9grav& c) { c.destroy(); });
}

void obj_9legs::dump_fields(nlohmann::json& out) const {
  Enemy::dump_fields(out);
  out["varfoll"] = varfoll;
}

}  // namespace game
