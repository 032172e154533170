// A scripted player wins rm_FIN on okay from the room's start, with the keys and the pointer
// only. Each time its swarm is back it throws the whole swarm, through the real shot cycle, at a
// leg that comes near, at the fire cloud, or else at the nearest living eye in reach; while the
// swarm gathers it stands (braking, since the hero rolls on by itself). Otherwise it rolls away
// from legs, cores and the boss body, never into fire stuck in the floor or into a corner, and
// jumps when a fireball closes in. It goes on until the beaten head has placed the exit gate.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_fin/fin_fixture.h"

namespace {

using game::G;

// Reach of a throw at an eye, at a leg, and how near a threat or the body makes it roll away.
constexpr double kThrowRangePx = 900, kLegRangePx = 500;
constexpr double kBrakeAbovePxPerS = 60, kDangerPx = 220, kStuckFirePx = 160, kJumpFirePx = 300, kThreatPx = 380, kCoreNearPx = 520, kBodyNearPx = 420;
// It keeps this far from the side walls.
constexpr double kWallMarginPx = 900;
constexpr long kMaxSteps = 30000;

class FinBot : public fin_tests::FinTest {
 protected:
  template <class T>
  T* nearest_alive(double& dist) {
    T* best = nullptr;
    dist = std::numeric_limits<double>::max();
    for (T* o : world().all<T>()) {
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
    for (game::boss_eye* e : living_eyes()) {
      const double d = engine::point_distance(hero().x, hero().y, e->x, e->y);
      if (d < dist) {
        dist = d;
        best = e;
      }
    }
    return best;
  }
  bool swarm_home() {
    const engine::Body* hb = hero().body();
    const auto all = balls();
    if (all.empty() || !hb) return false;
    for (const game::obj_ball* b : all)
      if (!hb->touches_circle(b->x, b->y, game::obj_ball::kThrowReachPx)) return false;
    return true;
  }
  // What to throw at now, if anything.
  engine::Instance* target() {
    double d = 0;
    if (game::obj_9legs* leg = nearest_alive<game::obj_9legs>(d); leg && d < kLegRangePx) return leg;
    if (game::obj_9fire* cloud = nearest_alive<game::obj_9fire>(d); cloud && d < kThrowRangePx) return cloud;
    if (!head() || head()->dead != 0) return nullptr;
    if (game::boss_eye* eye = nearest_eye(d); eye && d < kThrowRangePx) return eye;
    return nullptr;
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
    for (game::obj_9legs* l : world().all<game::obj_9legs>())
      if (l->dying == game::Enemy::kAlive) consider(*l);
    // Fireballs stuck in the floor burn too, but only close by.
    for (game::obj_9firefire2* f : world().all<game::obj_9firefire2>())
      if (f->dying == game::Enemy::kAlive && f->stuck != 0 && engine::point_distance(hx, hy, f->x, f->y) < kStuckFirePx)
        consider(*f);
    for (game::obj_9firefire* f : world().all<game::obj_9firefire>())
      if (f->dying == game::Enemy::kAlive) consider(*f);
    // A core brings its legs along: keep away from it too.
    for (game::obj_9grav* c : world().all<game::obj_9grav>())
      if (engine::point_distance(hx, hy, c->x, c->y) < kCoreNearPx && !threat) threat = c;
    int side = 0;
    if (threat) side = threat->x > hx ? -1 : 1;
    else if (const game::obj_enem9* b = torso(); b && std::fabs(b->x - hx) < kBodyNearPx && b->y > hy - 2 * kBodyNearPx)
      side = b->x > hx ? -1 : 1;
    // Never into fire stuck in the floor just ahead: better to stand.
    if (side != 0)
      for (game::obj_9firefire2* f : world().all<game::obj_9firefire2>())
        if (f->stuck != 0 && (f->x - hx) * side > 0 && std::fabs(f->x - hx) < kStuckFirePx + 60 &&
            std::fabs(f->y - hy) < 80)
          side = 0;
    // Never into a corner: turn back toward the middle.
    if (side < 0 && hx < kWallMarginPx) side = 1;
    if (side > 0 && hx > world().room_width() - kWallMarginPx) side = -1;
    if (side == 0 && hx < kWallMarginPx / 2) side = 1;
    if (side == 0 && hx > world().room_width() - kWallMarginPx / 2) side = -1;
    return side;
  }
  // A flying fireball that closes in: jump.
  bool fire_incoming() {
    const double hx = hero().x, hy = hero().y;
    for (game::obj_9firefire2* f : world().all<game::obj_9firefire2>()) {
      if (f->dying != game::Enemy::kAlive || f->stuck != 0 || !f->body()) continue;
      const double dx = hx - f->x, dy = hy - f->y, d = std::hypot(dx, dy);
      const double closing = (f->body()->vx() * dx + f->body()->vy() * dy) / std::max(d, 1.0);
      if (d < kJumpFirePx && closing > 0) return true;
    }
    return false;
  }
  void jump_if(bool want) {
    if (want && !jumping_ && hero().grounded == 1) {
      input().key_down(now(), 'W');
      jumping_ = true;
      jump_steps_ = 0;
    } else if (jumping_ && ++jump_steps_ > 20) {
      input().key_up(now(), 'W');
      jumping_ = false;
    }
  }
  bool jumping_ = false;
  long jump_steps_ = 0;
  bool danger_close() {
    const double hx = hero().x, hy = hero().y;
    for (game::obj_9legs* l : world().all<game::obj_9legs>())
      if (l->dying == game::Enemy::kAlive && engine::point_distance(hx, hy, l->x, l->y) < kDangerPx) return true;
    for (game::obj_9grav* c : world().all<game::obj_9grav>())
      if (engine::point_distance(hx, hy, c->x, c->y) < kDangerPx + 100) return true;
    return false;
  }
  void hold(int side) {
    if (side == held_) return;
    if (held_ != 0) input().key_up(now(), held_ < 0 ? 'A' : 'D');
    if (side != 0) input().key_down(now(), side < 0 ? 'A' : 'D');
    held_ = side;
  }
  int held_ = 0;
};

TEST_F(FinBot, WinsOnOkayFromTheStart) {
  enter("rm_FIN", 1);
  ASSERT_EQ(G().roomdiff, 1);
  int throws = 0;
  while (!world().exists<game::obj_hubgate0>() && G().hp > 0 && now() < kMaxSteps) {
    engine::Instance* t = target();
    if (t && swarm_home()) {
      hold(0);
      if (jumping_) {
        input().key_up(now(), 'W');
        jumping_ = false;
      }
      const int id = t->id();
      throw_at([&] {
        engine::Instance* in = world().find(id);
        return in ? engine::Vec2{in->x, in->y} : engine::Vec2{hero().x, hero().y};
      });
      ++throws;
      continue;
    }
    // Something to throw at: stand and let the swarm gather, unless danger is right here.
    const int roll = roll_choice();
    const bool gather = t && !danger_close();
    int want = gather ? 0 : roll;
    // Standing still means braking: the hero rolls on by itself.
    if (want == 0 && hero().body() && std::fabs(hero().body()->vx()) > kBrakeAbovePxPerS)
      want = hero().body()->vx() > 0 ? -1 : 1;
    hold(want);
    jump_if(fire_incoming());
    step(1);
  }
  hold(0);
  EXPECT_GT(G().hp, 0) << "the hero survives";
  EXPECT_EQ(world().count<game::obj_hubgate0>(), 1)
      << throws << " throws, " << eyes_left() << " eyes left, " << now() << " steps";
  RecordProperty("throws", throws);
}

}  // namespace
