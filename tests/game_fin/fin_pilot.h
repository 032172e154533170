#pragma once
// A scripted player of rm_FIN, with the keys only: each step it says what to throw at (once the
// swarm is home) and otherwise holds the keys a careful player would. Each time its swarm is back
// it throws the whole swarm at a leg that comes near, at the fire cloud, or else at the nearest
// living eye in reach; while the swarm gathers it stands (braking, since the hero rolls on by
// itself). Otherwise it rolls away from legs, cores and the boss body, never into fire stuck in
// the floor or into a corner, and jumps when a fireball closes in. The headless win test and the
// road's recorder both play the room with it; each throws in its own way.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/core/player.h"
#include "game/encounters/enemy.h"
#include "game/encounters/rm_FIN/boss.h"
#include "game/encounters/rm_FIN/eyes.h"
#include "game/encounters/rm_FIN/fire.h"

namespace fin_tests {

class FinPilot {
 public:
  // Reach of a throw at an eye, at a leg, and how near a threat or the body makes it roll away.
  static constexpr double kThrowRangePx = 900, kLegRangePx = 500;
  static constexpr double kBrakeAbovePxPerS = 60, kDangerPx = 220, kStuckFirePx = 160, kJumpFirePx = 420,
                          kThreatPx = 440, kCoreNearPx = 520, kBodyNearPx = 420;
  // It keeps this far from the side walls.
  static constexpr double kWallMarginPx = 900;

  FinPilot(engine::World& w, engine::ScriptedInput& in) : w_(w), in_(in) {}

  // What to throw at now, if anything.
  engine::Instance* target() {
    double d = 0;
    if (game::obj_9legs* leg = nearest_alive<game::obj_9legs>(d); leg && d < kLegRangePx) return leg;
    if (game::obj_9fire* cloud = nearest_alive<game::obj_9fire>(d); cloud && d < kThrowRangePx) return cloud;
    const game::obj_enem9head* head = w_.first<game::obj_enem9head>();
    if (!head || head->dead != 0) return nullptr;
    if (game::boss_eye* eye = nearest_eye(d); eye && d < kThrowRangePx) return eye;
    return nullptr;
  }

  // Lets go of every key before a throw.
  void stand(long now) {
    hold(now, 0);
    if (jumping_) {
      in_.key_up(now, 'W');
      jumping_ = false;
    }
  }

  // One step without a throw: rolls, brakes or jumps as the room asks.
  void steer(long now, bool have_target) {
    const game::PLAYER& h = hero();
    const int roll = roll_choice();
    const bool gather = have_target && !danger_close();
    int want = gather ? 0 : roll;
    // Standing still means braking: the hero rolls on by itself.
    if (want == 0 && h.body() && std::fabs(h.body()->vx()) > kBrakeAbovePxPerS) want = h.body()->vx() > 0 ? -1 : 1;
    hold(now, want);
    jump_if(now, fire_incoming());
  }

 private:
  game::PLAYER& hero() { return *w_.first<game::PLAYER>(); }

  template <class T>
  T* nearest_alive(double& dist) {
    T* best = nullptr;
    dist = std::numeric_limits<double>::max();
    for (T* o : w_.all<T>()) {
      if (o->dying != game::Enemy::kAlive) continue;
      const double d = engine::point_distance(hero().x, hero().y, o->x, o->y);
      if (d < dist) {
        dist = d;
        best = o;
      }
    }
    return best;
  }
  game::boss_eye* nearest_eye(double& dist) {
    game::boss_eye* best = nullptr;
    dist = std::numeric_limits<double>::max();
    auto consider = [&](game::boss_eye* e) {
      if (e->dying != game::Enemy::kAlive) return;
      const double d = engine::point_distance(hero().x, hero().y, e->x, e->y);
      if (d < dist) {
        dist = d;
        best = e;
      }
    };
    for (auto* e : w_.all<game::obj_9eyesleft2>()) consider(e);
    for (auto* e : w_.all<game::obj_9eyesright2>()) consider(e);
    return best;
  }
  // -1 roll left, +1 roll right, 0 stay.
  int roll_choice() {
    const double hx = hero().x, hy = hero().y;
    double nearest = kThreatPx;
    const engine::Instance* threat = nullptr;
    auto consider = [&](engine::Instance& o) {
      const double d = engine::point_distance(hx, hy, o.x, o.y);
      if (d < nearest) {
        nearest = d;
        threat = &o;
      }
    };
    for (game::obj_9legs* l : w_.all<game::obj_9legs>())
      if (l->dying == game::Enemy::kAlive) consider(*l);
    // Fireballs stuck in the floor burn too, but only close by.
    for (game::obj_9firefire2* f : w_.all<game::obj_9firefire2>())
      if (f->dying == game::Enemy::kAlive && f->stuck != 0 && engine::point_distance(hx, hy, f->x, f->y) < kStuckFirePx)
        consider(*f);
    for (game::obj_9firefire* f : w_.all<game::obj_9firefire>())
      if (f->dying == game::Enemy::kAlive) consider(*f);
    // A core brings its legs along: keep away from it too.
    for (game::obj_9grav* c : w_.all<game::obj_9grav>())
      if (engine::point_distance(hx, hy, c->x, c->y) < kCoreNearPx && !threat) threat = c;
    int side = 0;
    if (threat) side = threat->x > hx ? -1 : 1;
    else if (const game::obj_enem9* b = w_.first<game::obj_enem9>();
             b && std::fabs(b->x - hx) < kBodyNearPx && b->y > hy - 2 * kBodyNearPx)
      side = b->x > hx ? -1 : 1;
    // Never into fire stuck in the floor just ahead: better to stand.
    if (side != 0)
      for (game::obj_9firefire2* f : w_.all<game::obj_9firefire2>())
        if (f->stuck != 0 && (f->x - hx) * side > 0 && std::fabs(f->x - hx) < kStuckFirePx + 60 &&
            std::fabs(f->y - hy) < 80)
          side = 0;
    // Never into a corner: turn back toward the middle.
    if (side < 0 && hx < kWallMarginPx) side = 1;
    if (side > 0 && hx > w_.room_width() - kWallMarginPx) side = -1;
    if (side == 0 && hx < kWallMarginPx / 2) side = 1;
    if (side == 0 && hx > w_.room_width() - kWallMarginPx / 2) side = -1;
    return side;
  }
  // A flying fireball that closes in.
  bool fire_incoming() {
    const double hx = hero().x, hy = hero().y;
    for (game::obj_9firefire2* f : w_.all<game::obj_9firefire2>()) {
      if (f->dying != game::Enemy::kAlive || f->stuck != 0 || !f->body()) continue;
      const double dx = hx - f->x, dy = hy - f->y, d = std::hypot(dx, dy);
      const double closing = (f->body()->vx() * dx + f->body()->vy() * dy) / std::max(d, 1.0);
      if (d < kJumpFirePx && closing > 0) return true;
    }
    return false;
  }
  bool danger_close() {
    const double hx = hero().x, hy = hero().y;
    for (game::obj_9legs* l : w_.all<game::obj_9legs>())
      if (l->dying == game::Enemy::kAlive && engine::point_distance(hx, hy, l->x, l->y) < kDangerPx) return true;
    for (game::obj_9grav* c : w_.all<game::obj_9grav>())
      if (engine::point_distance(hx, hy, c->x, c->y) < kDangerPx + 100) return true;
    return false;
  }
  void jump_if(long now, bool want) {
    if (want && !jumping_ && hero().grounded == 1) {
      in_.key_down(now, 'W');
      jumping_ = true;
      jump_steps_ = 0;
    } else if (jumping_ && ++jump_steps_ > 20) {
      in_.key_up(now, 'W');
      jumping_ = false;
    }
  }
  void hold(long now, int side) {
    if (side == held_) return;
    if (held_ != 0) in_.key_up(now, held_ < 0 ? 'A' : 'D');
    if (side != 0) in_.key_down(now, side < 0 ? 'A' : 'D');
    held_ = side;
  }

  engine::World& w_;
  engine::ScriptedInput& in_;
  bool jumping_ = false;
  long jump_steps_ = 0;
  int held_ = 0;
};

}  // namespace fin_tests
