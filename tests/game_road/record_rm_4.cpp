// The road of rm_4: the title's "load", the hub, the anxt gate, the chooser's okay, rm_4 won,
// the exit gate, back in the hub above anxt.
#include <gtest/gtest.h>

#include "game/encounters/rm_4/spawners.h"
#include "game/core/ball.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {
// The dashers drop out of a spawner: the bot keeps this far to the side of the one it attacks.
constexpr double kStandOffPx = 480;
// This many dashers this near make the bot throw at them instead.
constexpr int kCrowd = 3;
constexpr double kCrowdPx = 260;
}  // namespace

// Among the dashers the swarm is seldom all home: the bot throws once most of it is.
class Rm4Road : public RoadRecorder {
 protected:
  bool mostly_home() {
    const engine::Body* hb = hero().body();
    const auto balls = world().all<game::obj_ball>();
    if (balls.empty() || !hb) return false;
    size_t home = 0;
    for (const game::obj_ball* b : balls) home += hb->touches_circle(b->x, b->y, game::obj_ball::kThrowReachPx);
    return home * 4 >= balls.size() * 3;
  }
  // Rolls at full speed toward x (within `near`), or stops.
  void roll_to(double x, double near) {
    const int want = hero().x < x - near ? 1 : (hero().x > x + near ? -1 : 0);
    set_key('A', want < 0);
    set_key('D', want > 0);
  }
  void set_key(int code, bool down) {
    bool& held = code == 'A' ? a_ : d_;
    if (held == down) return;
    held = down;
    if (down) in().key_down(at(), code);
    else in().key_up(at(), code);
  }
  bool a_ = false, d_ = false;
};

TEST_F(Rm4Road, DISABLED_rm_4) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_level("obj_hubgate5", 1));
  const long fight = at();
  FightPlan plan;
  plan.throw_range_px = 820;
  const long until = at() + 30000;
  frames_until([&] { return swarm_home(); }, plan.gather_steps + 60);
  while (!world().exists<game::obj_hubgate0>() && game::G().hp > 0 && at() < until) {
    engine::Instance* target = nearest_of(members_of<game::obj_4_spawner>());
    if (!target) {
      frame();
      continue;
    }
    const double d = engine::point_distance(hero().x, hero().y, target->x, target->y);
    // Crowded on the way: the throw clears the dashers first.
    engine::Instance* dasher = nearest_of(members_of<game::obj_4enem>());
    int crowd = 0;
    for (engine::Instance* m : members_of<game::obj_4enem>())
      crowd += engine::point_distance(hero().x, hero().y, m->x, m->y) < kCrowdPx;
    if (d >= plan.throw_range_px && crowd >= kCrowd && dasher) target = dasher;
    if (mostly_home() && (d < plan.throw_range_px || target == dasher)) {
      roll_to(hero().x, 1e9);
      const int id = target->id();
      throw_at(
          [&]() -> engine::Vec2 {
            engine::Instance* t = world().find(id);
            return t ? engine::Vec2{t->x, t->y} : engine::Vec2{hero().x, hero().y - 300};
          },
          plan.charge_steps);
      frames(plan.flight_steps);
    } else {
      engine::Instance* spawner = nearest_of(members_of<game::obj_4_spawner>());
      const double side = hero().x < spawner->x ? -kStandOffPx : kStandOffPx;
      roll_to(spawner->x + side, 60);
      frame();
    }
  }
  roll_to(hero().x, 1e9);
  ASSERT_TRUE(world().exists<game::obj_hubgate0>() && game::G().hp > 0)
      << "health " << game::G().hp << " after " << at() - fight << " steps; spawners "
      << world().count<game::obj_4_spawner>() << ", dashers " << world().count<game::obj_4enem>();
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub"));
  finish_road("rm_4", save, "rm_hub iniwonrm4>=1",
              "In rm_4 the bot rolls to a spot beside the nearest spawner, clear of the dashers it\n"
              "drops, and throws its swarm at it, fully charged, each time the balls are back,\n"
              "once most of them are (at the nearest dasher instead while three crowd it); the\n"
              "dashers die with the last\n"
              "spawner.",
              {{"title", title}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
