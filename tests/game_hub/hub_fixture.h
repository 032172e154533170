#pragma once
// The hubs headless: the title menu's preparation, scripted progress, then a hub; helpers that put
// the hero in front of a gate, press jump on a given step, and steer him like a player.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/boot.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/core/walls.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "game/hub/displays.h"
#include "game/hub/gates.h"
#include "tests/support/game_fixture.h"

namespace hub_test {

// First-world wins that add up to `total` (0..16): very wins first, then one okay win.
inline void set_first_world_wins(game::Globals& g, int total) {
  double* wins[] = {&g.wonrm1, &g.wonrm2, &g.wonrm3, &g.wonrm4, &g.wonrm5, &g.wonrm6, &g.wonrm7, &g.wonrm8};
  for (double* w : wins) {
    *w = total >= 2 ? 2 : total;
    total -= static_cast<int>(*w);
  }
}

// The first instance of the type named `type` in the room.
inline engine::Instance& gate_named(engine::World& w, const char* type) {
  const engine::TypeId t = game::type_named(type);
  EXPECT_NE(t, engine::kNoType) << type;
  engine::Instance* in = t == engine::kNoType ? nullptr : w.first(t);
  EXPECT_NE(in, nullptr) << type << " is not in " << w.room_name();
  return *in;
}

inline game::gate_zone& zone_gate(engine::World& w, const char* type) {
  engine::Instance& in = gate_named(w, type);
  EXPECT_TRUE(in.is<game::gate_zone>()) << type;
  return static_cast<game::gate_zone&>(in);
}

class HubFixture : public testing_support::GameFixture {
 protected:
  // Enters `room` as the title menu would, with `setup` run on the globals first.
  void enter_hub(const std::string& room, const std::function<void(game::Globals&)>& setup = {},
                 const testing_support::BootOptions& options = {}) {
    boot(options);
    game::prepare_direct_room(runner(), 1);
    if (setup) setup(game::G());
    start_raw(room);
  }
  void enter_hub_with_wins(const std::string& room, int totalwon) {
    enter_hub(room, [&](game::Globals& g) { set_first_world_wins(g, totalwon); });
  }

  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }
  engine::Body& body() { return *hero().body(); }
  game::obj_rmtrans& router() { return *world().first<game::obj_rmtrans>(); }
  int shines() { return world().count<game::obj_gateshine>(); }

  // The hero at rest at a point (physics and drawn position).
  void place(double x, double y) { testing_support::place_at_rest(hero(), x, y); }
  // The hero at rest in front of a gate: his centre on its origin, on the floor of its pad. A
  // visit that began before (he arrives in a hub at a gate) ends first: one step far above it.
  void stand_at(const engine::Instance& gate) {
    place(gate.x, gate.y - kAwayAbovePx);
    step();
    place(gate.x, gate.y);
  }
  static constexpr double kAwayAbovePx = 400;
  // `room` entered two steps ago, the hero now at rest at its gate of type `type`.
  game::gate_zone& stand_at_gate(const std::string& room, const char* type) {
    enter_hub(room);
    step(2);
    game::gate_zone& gate = zone_gate(world(), type);
    stand_at(gate);
    return gate;
  }

  // A jump press on step `at` (released on the next step).
  void press_jump_at(long at) {
    input().key_down(at, 'W');
    input().key_up(at + 1, 'W');
  }
  // Steps until (and including) step `at`, pressing jump on it.
  void jump_on(long at) {
    press_jump_at(at);
    step(at - now() + 1);
  }

  template <class T>
  T& only() {
    T* in = world().first<T>();
    EXPECT_NE(in, nullptr);
    return *in;
  }
};

// Steers the hero as a player would, one step at a time: D or A to hold a cruising speed toward
// a target x (easing off near it), and a full held jump when the target is above him.
class Autopilot {
 public:
  static constexpr double kCruisePxPerS = 420, kSlowRange = 140, kSpeedSlack = 40;

  // One step toward (tx, ty); true once the hero's physics position is within `near` of it.
  bool step_toward(engine::World& w, engine::ScriptedInput& in, double tx, double ty, double near = 40) {
    in_ = &in;
    game::PLAYER& h = *w.first<game::PLAYER>();
    const engine::Body& b = *h.body();
    const long now = w.step_count();
    const double dx = tx - b.x(), dy = ty - b.y();
    if (std::fabs(dx) < near && std::fabs(dy) < near) {
      set_key(now, 'D', false);
      set_key(now, 'A', false);
      return true;
    }
    const double want = std::clamp(dx / kSlowRange, -1.0, 1.0) * kCruisePxPerS;
    set_key(now, 'D', b.vx() < want - kSpeedSlack);
    set_key(now, 'A', b.vx() > want + kSpeedSlack);
    // A full jump when the target is well above and the last jump is spent.
    if (jump_left_ > 0) {
      if (--jump_left_ == 0) in_->key_up(now, 'W');
    } else if (dy < -48 && std::fabs(dx) < 200 && h.jumpy == 0 && on_ground(w, b)) {
      in_->key_down(now, 'W');
      jump_left_ = 30;
    }
    return false;
  }

  void release_all(long now) {
    if (!in_) return;
    set_key(now, 'D', false);
    set_key(now, 'A', false);
    if (jump_left_ > 0) in_->key_up(now, 'W');
    jump_left_ = 0;
  }

 private:
  // Something solid just under the hero: a player jumps from the ground, not in mid-air.
  static bool on_ground(const engine::World& w, const engine::Body& b) {
    return w.at_point<game::obj_parent_phys>(b.x(), b.y() + game::PLAYER::kRadiusPx + 2, true) != nullptr;
  }
  void set_key(long now, int code, bool down) {
    bool& held = code == 'D' ? d_ : a_;
    if (down == held) return;
    if (down)
      in_->key_down(now, code);
    else
      in_->key_up(now, code);
    held = down;
  }
  engine::ScriptedInput* in_ = nullptr;
  bool d_ = false, a_ = false;
  int jump_left_ = 0;
};

}  // namespace hub_test
