#include "tests/game_road/road_fixture.h"

#include <limits>

#include "engine/platform/ini.h"
#include "engine/platform/log.h"
#include "game/core/walls.h"
#include "game/encounters/enemy.h"
#include "game/encounters/rm_1/grav_s.h"
#include "game/frontend/diffchooser.h"
#include "game/frontend/save.h"
#include "game/globals.h"

namespace road_test {

using game::G;

namespace {

// The bot throws from this far beside its target and this far above it, and wants this much
// room around the spot, pixels (as the encounter suites' bot does).
constexpr double kStandOffPx = 420, kAbovePx = 120, kClearPx = 48;
constexpr int kMaxThrows = 40;
constexpr long kFlightSteps = 30, kGatherSteps = 60;
// The swarm appears 60 steps after the room starts and has grown in 21 steps later.
constexpr long kSwarmSteps = 60 + 30;
// A visit in progress ends while the hero is this far above the gate.
constexpr double kAwayAbovePx = 400;
// The router's routed fade takes 67 steps; the chooser is ready 37 draws after it opens.
constexpr long kFadeAndChooserSteps = 200;
constexpr long kRoomChangeSteps = 150;

// Where a player clicks the chooser's signs: on the sign, as fractions of the screen.
constexpr double kSignX = 0.25, kOkaySignY = 0.333, kVerySignY = 0.6875;

game::object26* nearest_alive_member(engine::World& w, double x, double y) {
  game::object26* best = nullptr;
  double best_d = std::numeric_limits<double>::max();
  for (game::object26* m : w.all<game::object26>()) {
    if (m->dying != game::Enemy::kAlive) continue;
    const double d = engine::point_distance(x, y, m->x, m->y);
    if (d < best_d) {
      best_d = d;
      best = m;
    }
  }
  return best;
}

}  // namespace

std::string played_save(const std::map<std::string, std::string>& keys) {
  std::map<std::string, std::string> values;
  for (const game::SaveKey& k : game::save_keys())
    values[k.key] = k.text ? std::string(k.def_text) : game::number_text(k.def_real);
  values["iniwonrmtut"] = "1";
  for (const auto& [k, v] : keys) values[k] = v;
  std::string out = "[save]\n";
  for (const game::SaveKey& k : game::save_keys()) out += std::string(k.key) + "=" + values[k.key] + "\n";
  for (const auto& [k, v] : values)
    if (!game::find_save_key(k)) out += k + "=" + v + "\n";
  return out + "exist=1\n";
}

testing_support::BootOptions RoadTest::options(const std::string& save_ini, engine::PlatformKind platform) const {
  testing_support::BootOptions o;
  o.platform = platform;
  o.save_ini = save_ini;
  return o;
}

void RoadTest::enter_as_loaded(const std::string& room, const testing_support::BootOptions& o) {
  enter(room, static_cast<int>(kOkay), o);
}

bool RoadTest::step_until(const std::function<bool()>& done, long max_steps) {
  for (long i = 0; i < max_steps && !done(); ++i) step(1);
  return done();
}

void RoadTest::stand_in(const engine::Instance& gate) {
  put_hero(gate.x, gate.y - kAwayAbovePx);
  step(1);
  put_hero(gate.x, gate.y);
}

void RoadTest::jump() {
  input().key_down(now(), 'W');
  input().key_up(now() + 1, 'W');
  step(2);
}

bool RoadTest::choose(double difficulty) {
  auto ready = [&] {
    const game::obj_diffchooser* c = world().first<game::obj_diffchooser>();
    return c && c->panel.ready();
  };
  // The chooser fades in, and so becomes ready, in its overlay draw (which the runner runs every
  // frame, headless too).
  for (long i = 0; i < kFadeAndChooserSteps && !ready(); ++i) {
    step(1);
  }
  if (!ready()) return false;
  const double px = kSignX * G().sw, py = (difficulty == kVery ? kVerySignY : kOkaySignY) * G().sh;
  input().press(now(), 0, px, py);
  input().release(now() + 1, 0, px, py);
  for (int i = 0; i < 2; ++i) {
    step(1);
  }
  return true;
}

bool RoadTest::enter_level_through(const engine::Instance& gate, const std::string& level, double difficulty) {
  stand_in(gate);
  // The level gates' dwell: 8 steps in the zone.
  step(8);
  jump();
  if (!choose(difficulty)) return false;
  return step_until_room(level, kRoomChangeSteps);
}

bool RoadTest::win_rm1_with_bot() {
  engine::World& w = world();
  step(kSwarmSteps);
  auto free_spot = [&](double x, double y) {
    return x > kClearPx && x < w.room_width() - kClearPx && y > kClearPx &&
           !w.touching_circle<game::obj_wall>(x, y, kClearPx, true);
  };
  for (int throws = 0; !exit_gate() && throws < kMaxThrows && G().hp > 0;) {
    game::object26* target = nearest_alive_member(w, hero().x, hero().y);
    if (!target) {
      step(1);  // every member left is struck: let them die
      continue;
    }
    // Step in beside the target with the swarm.
    const double hx = hero().x, hy = hero().y;
    bool placed = false;
    for (double side : {hx < target->x ? -1.0 : 1.0, hx < target->x ? 1.0 : -1.0}) {
      for (double up : {kAbovePx, 2 * kAbovePx, 4 * kAbovePx}) {
        const double sx = target->x + side * kStandOffPx, sy = target->y - up;
        if (placed || !free_spot(sx, sy)) continue;
        for (game::obj_ball* b : balls()) {
          b->body()->set_position(sx + b->x - hx, sy + b->y - hy);
          b->body()->set_velocity(0, 0);
        }
        put_hero(sx, sy);
        placed = true;
      }
    }
    const int target_id = target->id();
    throw_at([&] {
      engine::Instance* t = w.find(target_id);
      if (!t) t = nearest_alive_member(w, hero().x, hero().y);
      return t ? engine::Vec2{t->x, t->y} : engine::Vec2{hero().x, hero().y};
    });
    ++throws;
    step(kFlightSteps);
    wait_for_swarm(kGatherSteps);
  }
  return exit_gate() != nullptr && G().hp > 0;
}

void RoadTest::win_rm1_at_once() {
  constexpr double kKillSteps = 10;
  for (game::object26* m : world().all<game::object26>()) m->strike(kKillSteps);
  step(static_cast<long>(kKillSteps) + 1);
}

void RoadTest::leave_through_exit_gate() {
  game::obj_hubgate0* gate = exit_gate();
  ASSERT_NE(gate, nullptr);
  step_until([&] { return gate->born == 1; }, static_cast<long>(game::obj_hubgate0::kBornSteps) + 1);
  stand_in(*gate);
  // The step that first sees him starts the dwell; the jump comes on the step it runs out.
  step(static_cast<long>(game::obj_hubgate0::kDwellSteps));
  jump();
}

double RoadTest::saved(const std::string& key, double missing) {
  engine::IniFile ini;
  ini.load(workdir() + "/" + game::kSaveFileName);
  return ini.read_real(game::kSaveSection, key, missing);
}

size_t RoadTest::calls_to(const std::string& op, const std::string& name) {
  size_t n = 0;
  for (const engine::ScriptedStore::Call& c : store().calls) n += c.op == op && c.name == name;
  return n;
}

bool RoadTest::logged(const std::string& line) const {
  for (const std::string& l : engine::log_lines())
    if (l == line) return true;
  return false;
}

}  // namespace road_test
