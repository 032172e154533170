// The road of rm_3: the title's "load", the hub, the wolf gate, the chooser's okay, rm_3 won,
// the exit gate, back in the hub above wolf.
#include <gtest/gtest.h>

#include "game/encounters/rm_3/rivals.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_road/road_recorder.h"

namespace road_record {

namespace {

// The enemy balls of whichever rival stands vulnerable now; else the rivals themselves, which a
// live ball only opens up.
template <class Cloud, class Twin>
void cloud_if_open(engine::World& w, std::vector<engine::Instance*>& out) {
  if (!w.exists<Twin>()) return;
  for (Cloud* b : w.all<Cloud>())
    if (b->dying == 0) out.push_back(b);
}

}  // namespace

// The rivals run at the hero and hurt him: between throws he rolls away from the nearer one
// while it is close, toward the middle of the hall, so his back is never to a wall.
class Rm3Road : public RoadRecorder {
 protected:
  void dodge_or_wait(const std::vector<engine::Instance*>& rivals) {
    engine::Instance* near = nearest_of(rivals);
    int want = 0;  // -1 left, 1 right
    if (near && engine::point_distance(hero().x, hero().y, near->x, near->y) < kDodgePx) {
      want = near->x > hero().x ? -1 : 1;
      if (hero().x < kHallLeft) want = 1;
      if (hero().x > kHallRight) want = -1;
    }
    set_key('A', want < 0);
    set_key('D', want > 0);
    frame();
  }
  void set_key(int code, bool down) {
    bool& held = code == 'A' ? a_ : d_;
    if (held == down) return;
    held = down;
    if (down) in().key_down(at(), code);
    else in().key_up(at(), code);
  }
  void release() {
    set_key('A', false);
    set_key('D', false);
  }
  static constexpr double kDodgePx = 420, kHallLeft = 500, kHallRight = 3700;
  bool a_ = false, d_ = false;
};

TEST_F(Rm3Road, DISABLED_rm_3) {
  const std::string save = "iniwonrmtut=1 exist=1";
  boot_road(save);
  const long title = title_load();
  ASSERT_TRUE(enter_level("obj_hubgate4", 1));
  const long fight = at();
  FightPlan plan;
  plan.flight_steps = 20;
  auto targets = [&] {
    std::vector<engine::Instance*> out;
    cloud_if_open<game::obj_ballenem, game::obj_enemyou_vuln>(world(), out);
    cloud_if_open<game::obj_ballenem_sm, game::obj_enemyou_vuln_sm>(world(), out);
    if (!out.empty()) return out;
    for (auto* r : world().all<game::obj_enemyou>()) out.push_back(r);
    for (auto* r : world().all<game::obj_enemyou_sm>()) out.push_back(r);
    return out;
  };
  auto rivals = [&] {
    std::vector<engine::Instance*> out;
    for (auto* r : world().all<game::obj_enemyou>()) out.push_back(r);
    for (auto* r : world().all<game::obj_enemyou_sm>()) out.push_back(r);
    return out;
  };
  const long until = at() + 30000;
  frames_until([&] { return swarm_home(); }, plan.gather_steps + 60);
  while (!world().exists<game::obj_hubgate0>() && game::G().hp > 0 && at() < until) {
    engine::Instance* target = nearest_of(targets());
    if (target && swarm_home() &&
        engine::point_distance(hero().x, hero().y, target->x, target->y) < plan.throw_range_px) {
      release();
      const int id = target->id();
      throw_at(
          [&]() -> engine::Vec2 {
            engine::Instance* t = world().find(id);
            if (!t) t = nearest_of(targets());
            return t ? engine::Vec2{t->x, t->y} : engine::Vec2{hero().x, hero().y};
          },
          plan.charge_steps);
      for (long i = 0; i < plan.flight_steps; ++i) dodge_or_wait(rivals());
    } else {
      dodge_or_wait(rivals());
    }
  }
  release();
  ASSERT_TRUE(world().exists<game::obj_hubgate0>() && game::G().hp > 0)
      << world().room_name() << " health " << game::G().hp << " after " << at() - fight << " steps; clouds "
      << world().count<game::obj_ballenem>() << " + " << world().count<game::obj_ballenem_sm>();
  const long won = at();
  ASSERT_TRUE(leave_by_exit_gate("rm_hub"));
  finish_road("rm_3", save, "rm_hub iniwonrm3>=1",
              "In rm_3 the bot lets the rivals come and rolls away from the nearer one while it is\n"
              "close; each time its swarm is back it throws, fully charged, at the nearest rival\n"
              "within reach, or, while a rival stands vulnerable, at the nearest ball of its cloud.",
              {{"title", title}, {"fight", fight}, {"won", won}});
}

}  // namespace road_record
