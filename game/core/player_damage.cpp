// The hero's contacts: what hurts it (hurt_touch), what it lands on (wall_land), what only thuds,
// and the two foes of the story intro that never let it die. The table below holds only the
// partners that game/core owns; every enemy, hazard and room wall registers its own contact with
// the hero beside its type, naming one of the handlers of player.h:
//   ENGINE_COLLISION(PLAYER, obj_4enem, &PLAYER::hurt_touch);
// The engine runs a partner's handler every step while the contact lasts, after the step.
#include <array>

#include "engine/core/world.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/core/walls.h"
#include "game/globals.h"

namespace game {

// ---- the hero's contact partners owned by the core ------------------------------------------
// partner                                                   handler
ENGINE_COLLISION(PLAYER, obj_wall, &PLAYER::wall_land_on_wall);
ENGINE_COLLISION(PLAYER, obj_wall_trap, &PLAYER::wall_land);
ENGINE_COLLISION(PLAYER, obj_phywall, &PLAYER::thud_only);
// Anything that registers no contact (cores, controllers, turrets, the balls, pick-ups) neither
// hurts nor lands the hero.

namespace {

// A hit above this health leaves the hero alive; at or below it the hit is the last.
constexpr double kLastHitHealth = 10;
constexpr int kBloodPerHit = 6, kBloodLastHit = 30;
// The grace after a hit lasts 0.05 x room speed + 27 steps: 30 at room speed 60, 75 at 960, so
// it is longer in slow motion but far from sixteen times as long.
constexpr double kGracePerRoomSpeed = 0.05, kGraceBaseSteps = 27;
constexpr int kLandingDust = 5;

// The intro: where the legs of its foe send the hero back to, and the health it gets there.
constexpr double kIntroRestartX = 12549, kIntroRestartY = 5299;
constexpr double kIntroRestartHealth = 70;
constexpr double kIntroLeastHealth = 10;
// A partner farther than this from the hero's position no longer touches him.
constexpr double kIntroStillTouchingPx = 200;

// The four boxes around the hero's position that tell the side of a wall contact, pixels.
struct SideBox {
  double left, top, right, bottom;
  double coldir;  // 0 left, 1 up, 2 right, 3 down
};
constexpr SideBox kRightBox{0, -14, 18, 14, 2};
constexpr SideBox kLeftBox{-18, -14, 0, 14, 0};
constexpr SideBox kUpperBox{-14, -18, 14, 0, 1};
constexpr SideBox kLowerBox{-14, 0, 14, 18, 3};
// Most partners: all four are tested and the last that touches wins.
constexpr std::array<SideBox, 4> kLastMatchOrder{kRightBox, kLeftBox, kUpperBox, kLowerBox};
// obj_wall itself: a chain in which the first that touches wins.
constexpr std::array<SideBox, 4> kFirstMatchOrder{kLowerBox, kLeftBox, kUpperBox, kRightBox};

bool box_touches_wall(const PLAYER& hero, const SideBox& b) {
  return hero.world().touching_rect<obj_wall>(hero.x + b.left, hero.y + b.top, hero.x + b.right,
                                              hero.y + b.bottom, true) != nullptr;
}

// The side of contact by one of the box orders; no touching box keeps the old side.
double side_of_contact(const PLAYER& hero, const std::array<SideBox, 4>& order, bool first_wins) {
  double side = hero.coldir;
  for (const SideBox& b : order) {
    if (!box_touches_wall(hero, b)) continue;
    side = b.coldir;
    if (first_wins) break;
  }
  return side;
}

void bleed(PLAYER& hero, int n) {
  for (int i = 0; i < n; ++i) hero.world().create<obj_blood>(hero.x, hero.y);
}

void play_thud(PLAYER& hero) {
  engine::World& w = hero.world();
  play_hero_sound(w, w.rng().choose({"snd_thud1", "snd_thud2"}));
}

// The landing: one thud and a puff of dust until the hero has left the ground again.
void land(PLAYER& hero) {
  if (hero.grounded != 0) return;
  play_thud(hero);
  for (int i = 0; i < kLandingDust; ++i) hero.world().create<obj_wallhitatmos>(hero.x, hero.y);
  hero.grounded = 1;
}

// The last hit of the intro's foes: the burst, the death sound and the flash, but no death.
void intro_last_hit(PLAYER& hero) {
  bleed(hero, kBloodLastHit);
  play_hero_sound(hero.world(), "snd_death");
  set_flash(hero.world(), 1);
}

}  // namespace

void PLAYER::hurt_touch(engine::Instance&) {
  if (dying != kNormal) return;
  engine::World& w = world();
  if (G().hp > kLastHitHealth) {
    bleed(*this, kBloodPerHit);
    play_hero_sound(w, "snd_hurt");
    alarm[kEndHurtGrace] = kGracePerRoomSpeed * w.room_speed + kGraceBaseSteps;
  } else {
    // The last hit arms no grace: the hero stays hurt with no health left.
    bleed(*this, kBloodLastHit);
    play_hero_sound(w, "snd_death");
  }
  dying = kJustHit;
}

void PLAYER::wall_land(engine::Instance&) {
  coldir = side_of_contact(*this, kLastMatchOrder, false);
  land(*this);
}

void PLAYER::wall_land_on_wall(engine::Instance&) {
  coldir = side_of_contact(*this, kFirstMatchOrder, true);
  land(*this);
}

void PLAYER::hurt_then_land(engine::Instance& other) {
  hurt_touch(other);
  wall_land(other);
}

void PLAYER::thud_only(engine::Instance&) {
  if (grounded != 0) return;
  play_thud(*this);
  grounded = 1;
}

void PLAYER::hurt_when_grown(engine::Instance& drop) {
  if (engine::approx_ge(drop.image_yscale, 1)) hurt_touch(drop);
}

void PLAYER::intro_cannot_die(engine::Instance& other) {
  if (dying != kNormal) return;
  if (G().hp > kLastHitHealth) {
    hurt_touch(other);
    return;
  }
  // While the contact lasts this repeats every step: the hero stays at 10 health.
  intro_last_hit(*this);
  G().hp = kIntroLeastHealth;
}

void PLAYER::intro_sent_back(engine::Instance& other) {
  if (dying != kNormal) return;
  // Sent back already this step by another leg: the legs he left behind no longer touch him.
  if (engine::point_distance(x, y, other.x, other.y) > kIntroStillTouchingPx) return;
  if (G().hp > kLastHitHealth) {
    hurt_touch(other);
    return;
  }
  intro_last_hit(*this);
  if (engine::Body* b = body()) {
    b->set_position(kIntroRestartX, kIntroRestartY);
    b->set_velocity(0, 0);
    b->set_angular_velocity(0);
  }
  x = kIntroRestartX;
  y = kIntroRestartY;
  G().hp = kIntroRestartHealth;
}

}  // namespace game
