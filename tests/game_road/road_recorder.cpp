// The road recorder's fixture: the steps every road shares (the title, a hub gate, the chooser,
// a fight, the exit gate) and the writing of the road file. Each room's bot is in its own
// record_ROOM.cpp beside this file.
#include "tests/game_road/road_recorder.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "game/boot.h"
#include "game/core/ball.h"
#include "game/frontend/diffchooser.h"
#include "game/globals.h"
#include "game/core/walls.h"
#include "game/hub/exit_gate.h"
#include "tests/game_hub/hub_fixture.h"
#include "tests/support/road_files.h"

namespace road_record {

using game::G;

// The script appends its events to `out`, which may already hold others, so only the entries past
// the old size are recorded, in the order they are handed on.
void RecordingInput::poll(long step, std::vector<engine::InputEvent>& out) {
  const size_t first = out.size();
  script.poll(step, out);
  for (size_t i = first; i < out.size(); ++i) played.emplace_back(step, out[i]);
}

namespace {
// Letter codes become the letter itself, other codes their decimal number: 'W' gives "W", 32 gives
// "32".
std::string key_name(int code) {
  if (code >= 'A' && code <= 'Z') return std::string(1, static_cast<char>(code));
  return std::to_string(code);
}
}  // namespace

std::string road_line(long step, const engine::InputEvent& e) {
  using K = engine::InputEvent;
  char xy[64];
  // Whole numbers lose nothing here, because click and on_display round a point before it is
  // scripted; the replay then gets the very coordinates the bot used.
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

void RoadRecorder::boot_road(const std::string& save_keys) {
  testing_support::BootOptions o;
  o.save_ini = testing_support::road_save_text(save_keys);
  boot(o);
  // As on this machine's binary: no store service is usable.
  store().initialised = store().stats_ready = store().signed_in = false;
  // The runner takes ownership of the source, so `rec_` is a plain pointer taken before the move
  // and is good only while the runner keeps that source. It goes in before the first room starts,
  // so the recording covers the run from its beginning.
  auto rec = std::make_unique<RecordingInput>();
  rec_ = rec.get();
  runner().set_input_source(std::move(rec));
  start_raw(game::first_room());
}

// `done` is tested before each frame and once more at the end, so a condition that already holds
// costs no frame and one met by the last frame still counts. After a success it is called a second
// time, so a predicate that keeps state must stay true when asked again.
bool RoadRecorder::frames_until(const std::function<bool()>& done, long max) {
  for (long i = 0; i < max && !done(); ++i) frame();
  return done();
}

void RoadRecorder::click(double x, double y) {
  x = std::round(x);
  y = std::round(y);
  in().move(at(), 0, x, y);
  // Move and press share one step, and at() is read again after the frame, so a press on step 180
  // is released on step 181.
  in().press(at(), 0, x, y);
  frame();
  in().release(at(), 0, x, y);
  frame();
}

void RoadRecorder::tap_key(int code) {
  in().key_down(at(), code);
  frame();
  in().key_up(at(), code);
  frame();
}

// The result holds only for the view of this moment; a caller following something in a scrolling
// room has to convert again each step, as throw_at does.
engine::Vec2 RoadRecorder::on_display(double rx, double ry) {
  const engine::ViewTransform v = world().view().transform();
  return {std::round(v.to_display_x(rx)), std::round(v.to_display_y(ry))};
}

namespace {
// The title's two buttons, as fractions of the display.
constexpr double kNewX = 0.25, kLoadX = 0.75, kButtonY = 0.5;
}  // namespace

long RoadRecorder::title_load() {
  EXPECT_TRUE(frames_until([&] { return world().room_name() == "rm_start"; }, 400));
  frames(60);
  const long first = at();
  click(kLoadX * G().sw, kButtonY * G().sh);
  frames(20);
  click(kLoadX * G().sw, kButtonY * G().sh);
  EXPECT_TRUE(frames_until([&] { return world().room_name() == "rm_hub"; }, 10)) << "load at " << first;
  return first;
}

// Unlike title_load this does not check that a room change follows the second press; the caller
// has to wait for whatever comes next.
long RoadRecorder::title_new() {
  EXPECT_TRUE(frames_until([&] { return world().room_name() == "rm_start"; }, 400));
  frames(60);
  const long first = at();
  click(kNewX * G().sw, kButtonY * G().sh);
  frames(20);
  click(kNewX * G().sw, kButtonY * G().sh);
  return first;
}

// Each pass reads the hero's place and either presses the jump that enters, or corrects the held
// keys and runs one frame. True means only that the jump was pressed at a ready gate; callers
// confirm the entry by the chooser or the room change that follows.
bool RoadRecorder::roll_in_and_enter(const std::function<game::gate_zone*()>& gate_of, long max) {
  // As a player does it: hold the key toward the gate, let go once the hero's centre is over it,
  // let the gate hold him, and jump once it is ready. A full held jump when the gate is above.
  int held = 0;  // the roll key held down: 'D', 'A' or 0
  long jump_left = 0;
  // The old key goes up before the new one goes down, so 'A' and 'D' are never held together; 0
  // just lets go.
  auto hold = [&](int key) {
    if (held == key) return;
    if (held != 0) in().key_up(at(), held);
    if (key != 0) in().key_down(at(), key);
    held = key;
  };
  auto stop_jump = [&] {
    if (jump_left > 0) in().key_up(at(), 'W');
    jump_left = 0;
  };
  // A player sets off once the hero has landed (he arrives thrown up out of a gate).
  long still = 0;
  // Three slow frames in a row are asked for because a single one may be the top of his arc. The
  // result is ignored: after 600 frames the roll starts anyway, and these frames do not count
  // toward `max`.
  frames_until(
      [&] {
        still = std::fabs(hero().body()->vy()) < 1 ? still + 1 : 0;
        return still >= 3;
      },
      600);
  for (long i = 0; i < max; ++i) {
    // The gate is looked up again every frame, so no pointer outlives it; a null ends the attempt
    // at once, by way of the key releases below.
    game::gate_zone* gate = gate_of();
    if (!gate) break;
    const engine::Body& b = *hero().body();
    const double dx = gate->x - b.x(), dy = gate->y - b.y();
    const bool in_zone = gate->zone().contains(b.x(), b.y());
    const bool resting = std::fabs(b.vx()) < 1 && std::fabs(b.vy()) < 1;
    // No key may be down here: a W still held from a leap would make the key_down below no fresh
    // press.
    if (held == 0 && jump_left == 0 && resting && gate->enter_box().contains(b.x(), b.y()) && gate->cangate == 1) {
      in().key_down(at(), 'W');
      frame();
      in().key_up(at(), 'W');
      frame();
      return true;
    }
    if (held != 0) {
      // With the gate at x 500, a hero at 480 has dx 20 and holds 'D'; at 503 dx is -3 and the key
      // goes up. If he then coasts out of the zone, the branch below steers him back.
      if ((held == 'D' && dx <= 0) || (held == 'A' && dx >= 0)) hold(0);
    } else if (!in_zone) {
      hold(dx > 0 ? 'D' : 'A');
    }
    // y grows downward, so dy under -48 means a gate more than 48 above him. He leaps only within
    // 200 sideways and with something to stand on 2 px below his rim; W then stays down for 30
    // frames.
    if (jump_left > 0) {
      if (--jump_left == 0) in().key_up(at(), 'W');
    } else if (dy < -48 && std::fabs(dx) < 200 && hero().jumpy == 0 &&
               world().at_point<game::obj_parent_phys>(b.x(), b.y() + game::PLAYER::kRadiusPx + 2, true)) {
      in().key_down(at(), 'W');
      jump_left = 30;
    }
    frame();
  }
  // Giving up must leave no key down, or it would go on acting in the steps that follow.
  hold(0);
  stop_jump();
  return false;
}

bool RoadRecorder::enter_level(const char* gate_type, int difficulty) {
  // He arrives thrown up out of the gate he left; let him land first.
  frames(90);
  const int type = game::type_named(gate_type);
  auto gate = [&] { return static_cast<game::gate_zone*>(world().first(type)); };
  if (!roll_in_and_enter(gate, 3000)) {
    ADD_FAILURE() << "no way into " << gate_type << "; the hero is at " << hero().x << ", " << hero().y;
    return false;
  }
  // The hub's name is kept because the level's start is recognised below simply as the room no
  // longer being this one.
  const std::string hub = world().room_name();
  if (!frames_until(
          [&] {
            const game::obj_diffchooser* c = world().first<game::obj_diffchooser>();
            return c && c->panel.ready();
          },
          300)) {
    ADD_FAILURE() << "no chooser after " << gate_type;
    return false;
  }
  frames(20);
  // okay on the left third of the chooser's row, very on the right.
  click((difficulty == 2 ? 0.75 : 0.25) * G().sw, 0.333 * G().sh);
  // The difficulty is checked as well as the room change, so a click that took the wrong sign
  // fails the road.
  return frames_until([&] { return world().room_name() != hub; }, 10) && G().roomdiff == difficulty;
}

bool RoadRecorder::enter_second_hub_level(const char* gate_type, int difficulty, long arrival) {
  frames(90);
  return roll_in_and_enter([&] { return static_cast<game::gate_zone*>(world().first<game::obj_hub2gate>()); },
                           3000) &&
         frames_until([&] { return world().room_name() == "rm_hub2"; }, arrival) &&
         enter_level(gate_type, difficulty);
}

bool RoadRecorder::leave_by_exit_gate(const std::string& hub) {
  frames(30);
  // The gate must stand by the time the hero has settled: roll_in_and_enter gives up on a null
  // gate instead of waiting for it.
  auto exit_gate = [&] { return static_cast<game::gate_zone*>(world().first<game::obj_hubgate0>()); };
  if (!roll_in_and_enter(exit_gate, 3000)) {
    ADD_FAILURE() << "no way into the exit gate; the hero is at " << hero().x << ", " << hero().y;
    return false;
  }
  return frames_until([&] { return world().room_name() == hub; }, 300);
}

bool RoadRecorder::swarm_home() {
  const engine::Body* hb = hero().body();
  const auto balls = world().all<game::obj_ball>();
  // No balls counts as not home; otherwise the loop below would pass on an empty swarm and a throw
  // would begin with nothing to throw.
  if (balls.empty() || !hb) return false;
  for (const game::obj_ball* b : balls)
    if (!hb->touches_circle(b->x, b->y, game::obj_ball::kThrowReachPx)) return false;
  return true;
}

// The press lands on the hero, the pointer is then drawn to the target while the throw charges,
// and the release comes at the last aimed point. With 68 charging steps the whole gesture takes 70
// frames.
void RoadRecorder::throw_at(const std::function<engine::Vec2()>& aim, long charge_steps) {
  const engine::Vec2 start = on_display(hero().x, hero().y);
  in().move(at(), 0, start.x, start.y);
  in().press(at(), 0, start.x, start.y);
  frame();
  engine::Vec2 p = start;
  for (long i = 0; i < charge_steps; ++i) {
    const engine::Vec2 r = aim();
    const engine::Vec2 q = on_display(r.x, r.y);
    // A move is scripted only when the pixel changes, so a still target adds no lines to the road.
    if (q.x != p.x || q.y != p.y) in().move(at(), 0, q.x, q.y);
    p = q;
    frame();
  }
  in().release(at(), 0, p.x, p.y);
  frame();
}

// Null for an empty list; of two equally near, the earlier in the list wins.
engine::Instance* RoadRecorder::nearest_of(const std::vector<engine::Instance*>& targets) {
  engine::Instance* best = nullptr;
  double best_d = std::numeric_limits<double>::max();
  for (engine::Instance* m : targets) {
    const double d = engine::point_distance(hero().x, hero().y, m->x, m->y);
    if (d < best_d) {
      best_d = d;
      best = m;
    }
  }
  return best;
}

bool RoadRecorder::throw_at_nearest(const std::function<std::vector<engine::Instance*>()>& targets,
                                   const FightPlan& plan) {
  engine::Instance* target = nearest_of(targets());
  if (!(target && swarm_home() &&
        engine::point_distance(hero().x, hero().y, target->x, target->y) < plan.throw_range_px)) {
    // This frame keeps fight_until_won moving: without it the step count would stand still and its
    // loop could never reach its limit.
    frame();
    return false;
  }
  // The target may be gone before the charge ends, so its id is kept, not its pointer. The aim
  // falls back to the nearest remaining target, then to the hero's own place.
  const int id = target->id();
  throw_at(
      [&]() -> engine::Vec2 {
        engine::Instance* t = world().find(id);
        if (!t) t = nearest_of(targets());
        return t ? engine::Vec2{t->x, t->y} : engine::Vec2{hero().x, hero().y};
      },
      plan.charge_steps);
  frames(plan.flight_steps);
  // A swarm that is late is no failure: the next call finds it away and only steps a frame. With
  // the default plan one beat takes at most 70 + 30 + 90 = 190 frames.
  frames_until([&] { return swarm_home(); }, plan.gather_steps);
  return true;
}

bool RoadRecorder::fight_until_won(const std::function<std::vector<engine::Instance*>()>& targets,
                                   const FightPlan& plan, long max) {
  // The limit is tested between beats, so a fight can overrun `max` by the rest of one beat; the
  // first gathering counts toward it.
  const long until = at() + max;
  frames_until([&] { return swarm_home(); }, plan.gather_steps + 60);
  while (!world().exists<game::obj_hubgate0>() && G().hp > 0 && at() < until) throw_at_nearest(targets, plan);
  // Checked afresh because the loop also ends on death or on the limit, and a gate standing over a
  // dead hero is no win.
  return world().exists<game::obj_hubgate0>() && G().hp > 0;
}

void RoadRecorder::finish_road(const std::string& room, const std::string& save_keys, const std::string& expect,
                               const std::string& how, const std::vector<std::pair<std::string, long>>& marks,
                               long settle_steps) {
  const long back_at = at();
  // Past the hub's opening shot, so the last frame shows the hero at his gate.
  frames(settle_steps);
  const long end_at = at();
  const std::string path = std::string(YORVA_SOURCE_DATA_DIR) + "/input/roads/" + room + ".txt";
  std::ofstream out(path);
  ASSERT_TRUE(out) << path;
  // The frame count leaves ten frames beyond the quit: an end at step 2000 writes "frames: 2010",
  // so the run ends by its quit line.
  out << "# save: " << save_keys << "\n# frames: " << end_at + 10 << "\n# expect: " << expect << "\n#\n";
  std::istringstream lines(how);
  for (std::string l; std::getline(lines, l);) out << "# " << l << "\n";
  out << "# Written by tests/game_road/record_" << room << ".cpp: run it again when the road changes.\n";
  out << "# steps:";
  for (const auto& [name, step] : marks) out << " " << name << " " << step << ",";
  out << " back " << back_at << ", quit " << end_at << "; health left " << G().hp << "\n";
  for (const auto& [s, e] : rec_->played) out << road_line(s, e) << "\n";
  // The quit was never played while recording, so it is added by hand; every recorded event has an
  // earlier step, which keeps the lines in order.
  out << end_at << " quit\n";
}

}  // namespace road_record
