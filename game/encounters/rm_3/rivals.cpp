/*
 * Runs a big and a small rival that chase the hero, and the clouds of enemy balls whose loss
 * decides the fight. A live ball on a rival sets an alarm that swaps it for a flickering twin of
 * its size; a second alarm swaps the twin back for a new rival. Position, velocity and rotation
 * pass across the swap, while the other state starts anew. Cloud balls are pulled to whichever of
 * the pair stands and take hits just while the twin does. The last ball of a cloud destroys its
 * pair, and wins the room if the other cloud is empty.
 */
#include "game/encounters/rm_3/rivals.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/walls.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_enemyou, engine::Instance);
ENGINE_OBJECT(obj_enemyou_sm, engine::Instance);
ENGINE_OBJECT(obj_enemyou_vuln, engine::Instance);
ENGINE_OBJECT(obj_enemyou_vuln_sm, engine::Instance);
ENGINE_OBJECT(obj_ballenem, engine::Instance);
ENGINE_OBJECT(obj_ballenem_sm, engine::Instance);

// The rivals hurt the hero; the twins pass through him, so a rival that comes back may stand on
// him (and pops off).
ENGINE_COLLISION(PLAYER, obj_enemyou, &PLAYER::hurt_touch);
ENGINE_COLLISION(PLAYER, obj_enemyou_sm, &PLAYER::hurt_touch);
// Both sizes share the handlers of the big kinds; what differs comes from traits() and the small
// kinds' overrides.
ENGINE_COLLISION(obj_enemyou, obj_ball, &obj_enemyou::ball_hit);
ENGINE_COLLISION(obj_enemyou_sm, obj_ball, &obj_enemyou::ball_hit);
ENGINE_COLLISION(obj_enemyou, obj_wall, &RivalRunner::land);
ENGINE_COLLISION(obj_enemyou, obj_phywall, &RivalRunner::land);
ENGINE_COLLISION(obj_enemyou_sm, obj_wall, &RivalRunner::land);
ENGINE_COLLISION(obj_enemyou_sm, obj_phywall, &RivalRunner::land);
ENGINE_COLLISION(obj_enemyou_vuln, obj_wall, &RivalRunner::land);
ENGINE_COLLISION(obj_enemyou_vuln, obj_phywall, &RivalRunner::land);
ENGINE_COLLISION(obj_enemyou_vuln_sm, obj_wall, &RivalRunner::land);
ENGINE_COLLISION(obj_enemyou_vuln_sm, obj_phywall, &RivalRunner::land);
// The clouds pass through each other but stay in the hall, where the hero's balls can meet them.
ENGINE_COLLISION(obj_ballenem, obj_ball, &obj_ballenem::ball_hit);
ENGINE_COLLISION(obj_ballenem_sm, obj_ball, &obj_ballenem::ball_hit);
ENGINE_COLLIDES(obj_ballenem, obj_wall);
ENGINE_COLLIDES(obj_ballenem_sm, obj_wall);

namespace {

// Rival bodies: damped so that their run tops out a little below the hero's (about 520 px/s).
constexpr double kRivalDensity = 0.5, kRivalFriction = 0.5, kRivalRestitution = 0.05;
constexpr double kRivalDamping = 2.2;
constexpr double kExtraGravity = 4;        // x mass, newton-seconds a step
constexpr double kRunPushDesktop = 1.9, kRunPushPhone = 1.5;  // x mass, a step
constexpr double kJumpPushBase = 60;       // (rs / 60 + this) x mass, a step while jumpy
constexpr double kJumpPushSteps = 6, kJumpRestSteps = 180;
constexpr double kJumpBelowPx = 80;        // the hero at most this far below it
constexpr double kFlickerMaxAlpha = 0.6;
constexpr int kStrikeBlood = 6;
// The struck rival gives way after 0.02 x rs steps; the twin lasts 0.275 x rs + 48.
constexpr double kToTwinPerRoomSpeed = 0.02;
// At room speed 60 the rival gives way after 1.2 steps and the twin lasts 0.275 x 60 + 48 = 64.5.
// The 48 does not scale: at 120 the twin lasts 81 steps, not 129.
constexpr double kTwinPerRoomSpeed = 0.275, kTwinBaseSteps = 48;

// An enemy ball: light, so the spring and the random pushes fling it about its rival.
constexpr double kCloudDensity = 4, kCloudDamping = 0;
constexpr double kCloudStartAlpha = 0.2, kCloudDimAlpha = 0.3;
constexpr int kCloudLastBlood = 12;

// Filled by position, with the numbers side by side, so swapping two of them still compiles.
const RivalTraits kBig{220, 220, "snd_rival_jump", "snd_vuln3", 250, 16, 8, 28, "spr_rival", "spr_ballenem"};
const RivalTraits kSmall{100, 220, "snd_rival_jump_sm", "snd_vuln2", 25, 8, 4, 16, "spr_rival_sm", "spr_ballenem_sm"};

void stop_sound_named(engine::World& w, const char* name) {
  // A negative index means there is no such sound, and nothing is stopped.
  const int s = w.sound(name);
  if (s >= 0) w.audio().stop_sound(s);
}

// The new instance takes the old one's velocity and physics rotation.
void carry_motion(const engine::Instance& from, engine::Instance& to) {
  const engine::Body* a = from.body();
  engine::Body* b = to.body();
  if (!a || !b) return;
  // Set, not added: whatever velocity the new instance had is lost, so an impulse meant to last
  // must come after this call.
  b->set_velocity(a->vx(), a->vy());
  b->set_rotation(a->rotation());
}

template <class T>
engine::Instance* first_of(const engine::World& w) {
  return w.first<T>();
}

}  // namespace

const RivalTraits& big_rival_traits() { return kBig; }
const RivalTraits& small_rival_traits() { return kSmall; }

// ---- running and jumping ------------------------------------------------------------------------

std::optional<engine::BodyDef> RivalRunner::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(
      engine::FixtureDef::circle(traits().radius_px, kRivalDensity, kRivalFriction, kRivalRestitution));
  def.linear_damping = kRivalDamping;
  return def;
}

// The order counts: the probe clears grounded before the jump test reads it, and the decision runs
// before the push, so a jump begun in this step pushes at once.
void RivalRunner::on_step() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  // 1. The look.
  if (dying == 0) image_blend = engine::col_white;
  if (!is_twin()) {
    // The 1 left by ball_hit becomes 2 here and the next test sees it, so the flicker starts in
    // this same step.
    if (dying == 1) dying = 2;
    if (dying == 2) image_alpha = rng.random(kFlickerMaxAlpha);
  }
  // A struck rival has vuln 1 too, but its dying is no longer 0, so it is not given a second
  // random alpha here.
  if (vuln == 1 && dying == 0) image_alpha = rng.random(kFlickerMaxAlpha);
  else if (is_twin()) image_alpha = 1;

  engine::Body* b = body();
  // 2. Extra gravity.
  if (b) b->apply_impulse_center(0, kExtraGravity * b->mass());
  // 3. The ground probe.
  const double r = probe_px();
  // The probe can clear grounded but not set it; that is left to land. So the thud sounds once per
  // landing, not on every step of contact.
  if (!w.touching_circle<obj_wall>(x, y, r, true, this) && !w.touching_circle<obj_phywall>(x, y, r, true, this))
    grounded = 0;
  // 4. The run.
  if (dying == 0) w.perform_user_event(*this, whichway == kLeft ? kRunLeft : kRunRight);
  // 5. The jump, while the hero is not far below.
  const PLAYER* hero = w.first<PLAYER>();
  // y grows downward: a rival at y 500 may jump with the hero at 579 but not at 580. The push also
  // sits behind grounded, so it ends as soon as the probe loses the wall, even if jumpy is still
  // 1.
  if (hero && y + kJumpBelowPx > hero->y && dying == 0 && grounded == 1) {
    w.perform_user_event(*this, kJumpDecision);
    w.perform_user_event(*this, kJumpPush);
  }
}

void RivalRunner::on_user_event(int n) {
  engine::World& w = world();
  // Once the hero's hp is gone the running and jumping stop, while the look, extra gravity and
  // probe in on_step go on.
  if (G().hp <= 0) return;
  engine::Body* b = body();
  const PLAYER* hero = w.first<PLAYER>();
  switch (n) {
    case kRunLeft:
    case kRunRight: {
      const double k = run_push();
      // Scaling by mass gives the same change of speed whatever the radius. A push of zero or less
      // means no run.
      if (b && k > 0) b->apply_impulse_center((n == kRunLeft ? -k : k) * b->mass(), 0);
      break;
    }
    case kJumpDecision: {
      if (!hero || canjump != 1 || jumpy != 0) break;
      // Both comparisons are strict, so a hero at exactly the same x gives no jump. A rival facing
      // left at x 300 jumps for a hero at 280, but for one at 320 it must first turn.
      const bool toward = (whichway == kLeft && hero->x < x) || (whichway == kRight && hero->x > x);
      if (!toward) break;
      play_hero_sound(w, traits().jump_sound);
      jumpy = 1;
      canjump = 0;
      alarm[kEndJumpPush] = kJumpPushSteps;
      // The rest is counted from the decision, not from the landing, so time in the air is part of
      // the 180 steps.
      alarm[kCanJump] = kJumpRestSteps;
      break;
    }
    case kJumpPush:
      // At room speed 60 this is (1 + 60) x mass upward for a step.
      if (jumpy == 1 && b) b->apply_impulse_center(0, -(w.room_speed / 60 + kJumpPushBase) * b->mass());
      break;
    default:
      break;
  }
}

void RivalRunner::on_alarm(int n) {
  engine::World& w = world();
  switch (n) {
    case kEndJumpPush:
      jumpy = 0;
      break;
    case kCanJump:
      canjump = 1;
      break;
    case kTurn: {
      if (const PLAYER* hero = w.first<PLAYER>()) {
        // At equal x neither branch runs and the old direction stays.
        if (hero->x < x) whichway = kLeft;
        else if (hero->x > x) whichway = kRight;
      }
      // Rearmed whether or not a hero was found, so his absence does not end the turning.
      alarm[kTurn] = turn_steps();
      break;
    }
    case kBecomeTwin:
      // This test is what makes the cast below valid; a twin must not reach it.
      if (is_twin()) break;
      if (engine::Instance* twin = static_cast<obj_enemyou*>(this)->make_twin()) {
        carry_motion(*this, *twin);
        // Set here because the twin's own on_create does not arm it; a twin made without this line
        // would not turn back.
        twin->alarm[kEndVulnerable] = kTwinPerRoomSpeed * w.room_speed + kTwinBaseSteps;
      }
      destroy();
      break;
    case kEndVulnerable: {
      if (!is_twin()) break;
      vuln = 0;
      auto* self = static_cast<obj_enemyou_vuln*>(this);
      // Keeps a second rival of the same size from appearing if one already stands; the twin goes
      // in either case.
      if (!self->rival_exists()) {
        if (obj_enemyou* rival = self->make_rival()) {
          carry_motion(*this, *rival);
          // The twin's velocity must not cancel the pop off the hero.
          rival->pop_off_hero();
        }
      }
      destroy();
      break;
    }
    default:
      break;
  }
}

void RivalRunner::land(engine::Instance&) {
  if (grounded != 0) return;
  play_hero_sound(world(), "snd_thud1");
  grounded = 1;
}

// Stops all audio, which includes the loop that ball_hit leaves playing.
void RivalRunner::on_room_end() { world().audio().stop_all(); }

void RivalRunner::dump_fields(nlohmann::json& out) const {
  out["dying"] = dying;
  out["vuln"] = vuln;
  out["whichway"] = whichway;
  out["canjump"] = canjump;
  out["jumpy"] = jumpy;
  out["grounded"] = grounded;
}

// ---- the rivals ---------------------------------------------------------------------------------

void obj_enemyou::on_create() {
  engine::World& w = world();
  // Ends the loop that ball_hit started, so it lasts from the strike until a rival of this kind is
  // back.
  stop_sound_named(w, traits().loop_sound);
  sprite_index = w.sprite(traits().sprite);
  dying = 0;
  vuln = 0;
  whichway = kRight;
  canjump = 1;
  jumpy = 0;
  grounded = 0;
  alarm[kTurn] = kFirstTurnSteps;
  pop_off_hero();
}

void obj_enemyou::pop_off_hero() {
  // Back on top of the hero: it pops up and off him.
  const PLAYER* hero = world().first<PLAYER>();
  if (hero) {
    const double hw = sprite_width() / 2, hh = sprite_height() / 2;
    // Tests the hero's position, not his outline, against the sprite's box, edges included. The
    // box is measured from the sprite, so on_create must set sprite_index before calling this.
    if (hero->x >= x - hw && hero->x <= x + hw && hero->y >= y - hh && hero->y <= y + hh) {
      // Not scaled by mass, unlike the run and jump, so a lighter rival pops off faster.
      if (engine::Body* b = body()) b->apply_impulse_center(0, -kPopUpImpulse);
    }
  }
}

double obj_enemyou::run_push() const {
  engine::World& w = const_cast<obj_enemyou*>(this)->world();
  return desktop_or_phone(w, kRunPushDesktop, kRunPushPhone);
}

void obj_enemyou::ball_hit(obj_ball& ball) {
  // Further balls during the change are ignored; otherwise they would restart the alarm and put
  // off the twin.
  if (!live_ball(ball) || dying != 0) return;
  engine::World& w = world();
  alarm[kBecomeTwin] = kToTwinPerRoomSpeed * w.room_speed;
  // vuln brightens the cloud to full alpha, while dying stops the run and the jump.
  vuln = 1;
  dying = 1;
  make_blood(w, ball.x, ball.y, kStrikeBlood);
  play_hero_sound(w, "snd_hurt");
  // Stopped before it is started again, so two copies of the loop do not overlap.
  stop_sound_named(w, traits().loop_sound);
  const PLAYER* hero = w.first<PLAYER>();
  const int loop = w.sound(traits().loop_sound);
  if (hero && loop >= 0) w.audio().play_on(hero->jump_emitter, loop, true, 1);
  play_hit_sound_direct(w);
}

engine::Instance* obj_enemyou::make_twin() {
  auto* twin = world().create<obj_enemyou_vuln>(x, y);
  twin->vuln = 1;
  return twin;
}

// The type to create is fixed at compile time, so without this override a small rival would turn
// into a big twin.
engine::Instance* obj_enemyou_sm::make_twin() {
  auto* twin = world().create<obj_enemyou_vuln_sm>(x, y);
  twin->vuln = 1;
  return twin;
}

// ---- the twins ----------------------------------------------------------------------------------

void obj_enemyou_vuln::on_create() {
  sprite_index = world().sprite(traits().sprite);
  dying = 0;
  vuln = 1;
  // The direction is not carried over from the rival: the twin faces right until its first turn
  // alarm.
  whichway = kRight;
  canjump = 1;
  jumpy = 0;
  grounded = 0;
  alarm[kTurn] = kFirstTurnSteps;
}

bool obj_enemyou_vuln::rival_exists() const { return world().exists<obj_enemyou>(); }
bool obj_enemyou_vuln_sm::rival_exists() const { return world().exists<obj_enemyou_sm>(); }
obj_enemyou* obj_enemyou_vuln::make_rival() { return world().create<obj_enemyou>(x, y); }
obj_enemyou* obj_enemyou_vuln_sm::make_rival() { return world().create<obj_enemyou_sm>(x, y); }

// ---- the clouds ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_ballenem::body_def() const {
  engine::BodyDef def = engine::BodyDef::of(engine::FixtureDef::circle(kRadiusPx, kCloudDensity, 0.2, 0.3));
  def.linear_damping = kCloudDamping;
  // With no gravity and no damping, the random push, the spring and contacts are what shape a
  // cloud ball's motion.
  def.gravity_scale = 0;
  return def;
}

void obj_ballenem::on_create() {
  sprite_index = world().sprite(traits().cloud_sprite);
  image_alpha = kCloudStartAlpha;
  dying = kAlive;
  comeback = 1;
  comeback_2 = 1;
}

void obj_ballenem::on_step() {
  engine::World& w = world();
  engine::Random& rng = w.rng();
  engine::Body* b = body();
  // 1. The random push.
  const double push = traits().cloud_push;
  if (b) b->apply_impulse_center(rng.random_range(-push, push), rng.random_range(-push, push));
  // 2. The spring to whichever of the pair stands.
  image_blend = engine::col_white;
  if (const auto* r = static_cast<const RivalRunner*>(rival())) {
    // Each step takes the offset in pixels off the velocity: a ball at x 130 with vx 10 and its
    // rival at x 100 gets vx -20.
    if (b) b->set_velocity(b->vx() - (x - r->x), b->vy() - (y - r->y));
    image_alpha = r->vuln == 1 ? 1 : kCloudDimAlpha;
  }
  // Not an else: should both stand, both pull, and the twin's full alpha wins.
  if (const engine::Instance* t = twin()) {
    if (b) b->set_velocity(b->vx() - (x - t->x), b->vy() - (y - t->y));
    image_alpha = 1;
  }
  // 3. Struck.
  if (dying == kStruck) {
    // Comes last so that a struck ball stays bright even after the rival is back and has dimmed it
    // above.
    image_alpha = 1;
    rainbow_blink();
  }
}

void obj_ballenem::ball_hit(obj_ball& ball) {
  if (!twin()) return;
  enemy_hit(ball);
}

void obj_ballenem::on_destroy() {
  engine::World& w = world();
  // The ball being destroyed still counts itself, so 1 means it is the last. Of five balls, the
  // first four return here.
  if (own_cloud() != 1) return;
  make_blood(w, x, y, kCloudLastBlood);
  stop_sound_named(w, traits().loop_sound);
  if (engine::Instance* r = rival()) r->destroy();
  if (engine::Instance* t = twin()) t->destroy();
  // A cloud that was never made also counts 0, so with one rival in the room its cloud alone
  // decides the win.
  if (other_cloud() == 0) {
    room_win(w, x, y);
  } else {
    // The first cloud emptied: the jingle alone, over the music.
    play_levelwon(w);
  }
}

engine::Instance* obj_ballenem::rival() const { return first_of<obj_enemyou>(world()); }
engine::Instance* obj_ballenem::twin() const { return first_of<obj_enemyou_vuln>(world()); }
int obj_ballenem::own_cloud() const { return world().count<obj_ballenem>(); }
int obj_ballenem::other_cloud() const { return world().count<obj_ballenem_sm>(); }
engine::Instance* obj_ballenem_sm::rival() const { return first_of<obj_enemyou_sm>(world()); }
engine::Instance* obj_ballenem_sm::twin() const { return first_of<obj_enemyou_vuln_sm>(world()); }
// Own and other are swapped against the big cloud, which lets on_destroy serve both sizes
// unchanged.
int obj_ballenem_sm::own_cloud() const { return world().count<obj_ballenem_sm>(); }
int obj_ballenem_sm::other_cloud() const { return world().count<obj_ballenem>(); }

// ---- control's set-up ---------------------------------------------------------------------------

void make_rival_clouds(engine::World& w) {
  const bool phone = w.platform().is_phone();
  auto make = [&](engine::Instance* rival, const RivalTraits& t, auto make_one) {
    // The rivals must exist before this runs, since a missing one gets no cloud.
    if (!rival) return;
    const int n = phone ? t.cloud_phone : t.cloud_desktop;
    // All balls start on the rival's centre and are parted by their random pushes.
    for (int i = 0; i < n; ++i) make_one(rival->x, rival->y);
  };
  make(w.first<obj_enemyou>(), kBig, [&](double x, double y) { w.create<obj_ballenem>(x, y); });
  make(w.first<obj_enemyou_sm>(), kSmall, [&](double x, double y) { w.create<obj_ballenem_sm>(x, y); });
}

GAME_ROOM_SETUP(rm_3, make_rival_clouds);

}  // namespace game
