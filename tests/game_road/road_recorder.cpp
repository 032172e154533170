// Writes data/input/road_rm1.txt, the scripted road that the command-line suite plays through the
// real binary: a player's keys and pointer presses only, from the program's start through the
// title's "load", the hub, the greed gate, the chooser and a won rm_1 back to the hub. A bot
// that sees the game decides each step what a player would press; every event that reaches the
// game is written down with its step, so the file replays the same run with the same seed.
//
// Run it by hand when the road changes (rooms, the fight, the menus):
//   ./build/test_game_road --gtest_also_run_disabled_tests --gtest_filter='*WriteTheScriptedRoad*'
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/boot.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/encounters/enemy.h"
#include "game/encounters/rm_1/grav_s.h"
#include "game/frontend/diffchooser.h"
#include "game/globals.h"
#include "game/hub/exit_gate.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/game_road/road_fixture.h"

namespace {

using game::G;

// A source that plays a script and writes down every event it hands the game, with its step.
class RecordingInput : public engine::InputSource {
 public:
  engine::ScriptedInput script;
  std::vector<std::pair<long, engine::InputEvent>> played;

  void poll(long step, std::vector<engine::InputEvent>& out) override {
    const size_t first = out.size();
    script.poll(step, out);
    for (size_t i = first; i < out.size(); ++i) played.emplace_back(step, out[i]);
  }
};

std::string key_name(int code) {
  if (code >= 'A' && code <= 'Z') return std::string(1, static_cast<char>(code));
  return std::to_string(code);
}

std::string line_of(long step, const engine::InputEvent& e) {
  using K = engine::InputEvent;
  char xy[64];
  std::snprintf(xy, sizeof xy, "%.0f %.0f", e.x, e.y);
  const std::string at = std::to_string(step) + " ";
  const char* button = e.code == 1 ? "right" : e.code == 2 ? "middle" : "left";
  switch (e.kind) {
    case K::KeyDown: return at + "key_down " + key_name(e.code);
    case K::KeyUp: return at + "key_up " + key_name(e.code);
    case K::PointerMove: return at + "move " + std::to_string(e.device) + " " + xy;
    case K::PointerDown: return at + "press " + std::to_string(e.device) + " " + button + " " + xy;
    case K::PointerUp: return at + "release " + std::to_string(e.device) + " " + button + " " + xy;
    case K::Quit: return at + "quit";
    default: return "";
  }
}

// How the bot fights rm_1 without leaving the spot it stands on: it waits for its swarm, then
// throws it at the nearest member once one comes within reach.
struct FightPlan {
  double throw_range_px = 520;  // throws at a member this near
  long charge_steps = 68;       // a full charge (0.015 a step) with a step to spare
  long flight_steps = 30;
  long gather_steps = 90;
};

// The save the road starts from, as the command-line suite writes it: the intro won and the
// room-start mark "exist" set; every other key takes its default.
const char* const kRoadSave = "[save]\niniwonrmtut=1\nexist=1\n";

class ScriptedRoad : public testing_support::GameFixture {
 protected:
  static constexpr long kMaxSteps = 40000;

  void boot_road() {
    testing_support::BootOptions o;
    o.save_ini = kRoadSave;
    boot(o);
    // As on this machine's binary: no store service is usable.
    store().initialised = store().stats_ready = store().signed_in = false;
    auto rec = std::make_unique<RecordingInput>();
    rec_ = rec.get();
    runner().set_input_source(std::move(rec));
    start_raw(game::first_room());
  }

  // One frame as the binary runs it: the step, then the draw handlers.
  void frame() {
    step(1);
  }
  bool frames_until(const std::function<bool()>& done, long max) {
    for (long i = 0; i < max && !done(); ++i) frame();
    return done();
  }
  engine::ScriptedInput& in() { return rec_->script; }
  long at() { return world().step_count(); }

  // A click at a point of the display, whole pixels as a mouse gives them.
  void click(double x, double y) {
    x = std::round(x);
    y = std::round(y);
    in().move(at(), 0, x, y);
    in().press(at(), 0, x, y);
    frame();
    in().release(at(), 0, x, y);
    frame();
  }
  engine::Vec2 on_display(double rx, double ry) {
    const engine::ViewTransform v = world().view().transform();
    return {std::round(v.to_display_x(rx)), std::round(v.to_display_y(ry))};
  }

  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }

  // Rolls the hero to a gate and, once it is ready, jumps in it.
  bool roll_in_and_enter(const std::function<game::gate_zone*()>& gate_of, long max) {
    hub_test::Autopilot pilot;
    for (long i = 0; i < max; ++i) {
      game::gate_zone* gate = gate_of();
      if (!gate) return false;
      const bool there = pilot.step_toward(world(), in(), gate->x, gate->y, 12);
      const engine::Body& b = *hero().body();
      if (there && gate->cangate == 1 && std::fabs(b.vx()) < 60) {
        pilot.release_all(at());
        in().key_down(at(), 'W');
        frame();
        in().key_up(at(), 'W');
        frame();
        return true;
      }
      frame();
    }
    return false;
  }

  game::object26* nearest_member() {
    game::object26* best = nullptr;
    double best_d = std::numeric_limits<double>::max();
    for (game::object26* m : world().all<game::object26>()) {
      if (m->dying != game::Enemy::kAlive) continue;
      const double d = engine::point_distance(hero().x, hero().y, m->x, m->y);
      if (d < best_d) {
        best_d = d;
        best = m;
      }
    }
    return best;
  }
  bool swarm_home() {
    const engine::Body* hb = hero().body();
    const auto balls = world().all<game::obj_ball>();
    if (balls.empty() || !hb) return false;
    for (const game::obj_ball* b : balls)
      if (!hb->touches_circle(b->x, b->y, game::obj_ball::kThrowReachPx)) return false;
    return true;
  }

  // A full throw at a member: press on the hero, follow the member while charging, release.
  void throw_at(int target_id, const FightPlan& plan) {
    auto aim = [&] {
      engine::Instance* t = world().find(target_id);
      if (!t) t = nearest_member();
      return t ? on_display(t->x, t->y) : on_display(hero().x, hero().y);
    };
    const engine::Vec2 start = on_display(hero().x, hero().y);
    in().move(at(), 0, start.x, start.y);
    in().press(at(), 0, start.x, start.y);
    frame();
    engine::Vec2 p = start;
    for (long i = 0; i < plan.charge_steps; ++i) {
      const engine::Vec2 q = aim();
      if (q.x != p.x || q.y != p.y) in().move(at(), 0, q.x, q.y);
      p = q;
      frame();
    }
    in().release(at(), 0, p.x, p.y);
    frame();
  }

  // Fights until the exit gate stands; false if the hero died or time ran out.
  bool fight(const FightPlan& plan, long max) {
    const long until = at() + max;
    frames_until([&] { return swarm_home(); }, plan.gather_steps + 60);
    while (!world().exists<game::obj_hubgate0>() && G().hp > 0 && at() < until) {
      game::object26* target = nearest_member();
      if (target && swarm_home() &&
          engine::point_distance(hero().x, hero().y, target->x, target->y) < plan.throw_range_px) {
        throw_at(target->id(), plan);
        for (long i = 0; i < plan.flight_steps; ++i) frame();
        frames_until([&] { return swarm_home(); }, plan.gather_steps);
      } else {
        frame();
      }
    }
    return world().exists<game::obj_hubgate0>() && G().hp > 0;
  }

  RecordingInput* rec_ = nullptr;
};

TEST_F(ScriptedRoad, DISABLED_WriteTheScriptedRoad) {
  boot_road();
  // The first room, the logo, then the title.
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_start"; }, 400));
  for (int i = 0; i < 60; ++i) frame();
  // "load": the first press arms it, the second acts.
  const long load_at = at();
  click(0.75 * G().sw, 0.5 * G().sh);
  for (int i = 0; i < 20; ++i) frame();
  click(0.75 * G().sw, 0.5 * G().sh);
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_hub"; }, 10)) << "load at " << load_at;

  // The hub: he arrives at the intro gate; roll down to greed and jump in it.
  for (int i = 0; i < 90; ++i) frame();
  auto greed = [&] { return static_cast<game::gate_zone*>(world().first<game::obj_hubgate2>()); };
  ASSERT_TRUE(roll_in_and_enter(greed, 1200)) << "the hero is at " << hero().x << ", " << hero().y;

  // The fade, then the chooser: okay once it takes presses.
  ASSERT_TRUE(frames_until(
      [&] {
        const game::obj_diffchooser* c = world().first<game::obj_diffchooser>();
        return c && c->panel.ready();
      },
      300));
  for (int i = 0; i < 20; ++i) frame();
  click(0.25 * G().sw, 0.333 * G().sh);
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_1"; }, 10));
  ASSERT_EQ(G().roomdiff, 1);

  const long fight_start = at();
  const FightPlan plan;
  ASSERT_TRUE(fight(plan, 20000)) << "health " << G().hp << " after " << at() - fight_start << " steps, "
                                   << world().count<game::object26>() << " members left";
  const long won_at = at();
  const double health = G().hp;
  for (int i = 0; i < 30; ++i) frame();
  auto exit_gate = [&] { return static_cast<game::gate_zone*>(world().first<game::obj_hubgate0>()); };
  ASSERT_TRUE(roll_in_and_enter(exit_gate, 3000)) << "the hero is at " << hero().x << ", " << hero().y;
  ASSERT_EQ(G().wonrm1, 1);
  ASSERT_TRUE(frames_until([&] { return world().room_name() == "rm_hub"; }, 300));
  const long back_at = at();
  // Past the hub's opening shot, so the last frame shows the hero at greed with its new mark.
  for (int i = 0; i < 260; ++i) frame();
  const long end_at = at();

  std::vector<std::string> lines;
  for (const auto& [s, e] : rec_->played) lines.push_back(line_of(s, e));
  const std::string path = std::string(YORVA_SOURCE_DATA_DIR) + "/input/road_rm1.txt";
  std::ofstream out(path);
  ASSERT_TRUE(out) << path;
  out << "# The road of one level, as a player plays it with the keyboard and the mouse, for\n"
         "#   yorva --headless --input data/input/road_rm1.txt --screenshot end.png --dump\n"
         "# with the default seed and the save \"[save] iniwonrmtut=1 exist=1\": the title's\n"
         "# \"load\", the hub (the hero arrives at the intro gate and rolls down to greed), the\n"
         "# chooser's okay, rm_1 won, the exit gate, and back in the hub above greed.\n"
         "#\n"
         "# Found by experiment: tests/game_road/road_recorder.cpp plays the road in-process with\n"
         "# the same seed and a bot that sees the game and decides, step by step, what to press.\n"
         "# In rm_1 it never moves: it lets the core bring the swarm to it and throws its whole\n"
         "# swarm, fully charged, at the nearest member within "
      << plan.throw_range_px
      << " px each time the balls are\n"
         "# back. Every event it sent is written below with its step; run the recorder again when\n"
         "# the road changes.\n"
         "#\n"
      << "# steps: title " << load_at << ", fight " << fight_start << " to " << won_at << ", hub " << back_at << ", quit " << end_at
      << "; health left " << health << "\n";
  for (const std::string& l : lines) out << l << "\n";
  out << end_at << " quit\n";
}

}  // namespace
