#include "tests/game_story/intro_fixture.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "game/boot.h"
#include "game/core/ball.h"
#include "game/globals.h"
#include "game/story/enem_tut.h"
#include "game/story/intro_chooser.h"
#include "game/story/intro_foe.h"
#include "game/story/intro_props.h"

namespace intro_test {

namespace {
namespace step = game::intro_step;
constexpr long kPromptWait = 900;
constexpr long kSecondTapWait = 600;
constexpr long kFallWait = 900;
constexpr long kSwarmWait = 400;
// A held jump lifts for 30 steps; the bot lets go one step early and presses again.
constexpr long kJumpHoldSteps = 24;
}  // namespace

void IntroTest::enter_intro(const testing_support::BootOptions& o) { enter("rm_intro", 1, o); }

game::obj_intro& IntroTest::director() {
  game::obj_intro* d = world().first<game::obj_intro>();
  EXPECT_NE(d, nullptr);
  return *d;
}

bool IntroTest::step_until(const std::function<bool()>& done, long max_steps) {
  for (long i = 0; i < max_steps; ++i) {
    if (done()) return true;
    step(1);
  }
  return done();
}

engine::Vec2 IntroTest::to_display(double x, double y) {
  const engine::ViewTransform v = world().view().transform();
  return {v.to_display_x(x), v.to_display_y(y)};
}

void IntroTest::click_display(double x, double y) {
  input().move(now(), 0, x, y);
  input().press(now(), 0, x, y);
  input().release(now() + 1, 0, x, y);
  step(2);
}

void IntroTest::click_room(double x, double y) {
  const engine::Vec2 p = to_display(x, y);
  click_display(p.x, p.y);
}

bool IntroTest::tap_through_opening() {
  auto prompt = [&] { return world().first<game::obj_intro_ready_first>(); };
  auto ready = [&] {
    const game::obj_intro_ready_first* p = prompt();
    return p && p->readyclick == 1 && p->fd > 0.25 && p->pending == 0;
  };
  if (!step_until(ready, kPromptWait)) return false;
  click_room(prompt()->x, prompt()->y + 60);
  if (!step_until([&] { return prompt() && prompt()->step == 2; }, 10)) return false;
  if (!step_until(ready, kSecondTapWait)) return false;
  click_room(prompt()->x, prompt()->y + 60);
  return step_until([&] { return stepper() == step::kFall; }, 10);
}

bool IntroTest::land_and_tap_huh() {
  if (!step_until([&] { return stepper() == step::kLandingWait; }, kFallWait)) return false;
  auto prompt = [&] { return world().first<game::obj_intro_ready>(); };
  if (!step_until([&] { return prompt() != nullptr; }, 300)) return false;
  step(10);
  click_room(prompt()->x, prompt()->y);
  return step_until([&] { return stepper() == step::kSpirit; }, 10);
}

bool IntroTest::hit_the_three_targets() {
  if (!step_until([&] { return stepper() >= step::kGiftWait; }, 600)) return false;
  for (int shot = 0; shot < 12 && stepper() < step::kControls; ++shot) {
    if (!step_until([&] { return world().exists<game::obj_enem_tut>() || stepper() >= step::kControls; }, 300))
      return false;
    if (stepper() >= step::kControls) break;
    wait_for_swarm(kSwarmWait);
    const game::obj_enem_tut* t = world().first<game::obj_enem_tut>();
    if (!t) continue;
    const double tx = t->x, ty = t->y;
    throw_at([&] { return engine::Vec2{tx, ty}; });
    step_until([&] { return !world().exists<game::obj_enem_tut>(); }, 60);
    std::printf("shot %d at %ld stepper %f killed %f balls %zu\n", shot, now(), stepper(), director().enemkilled, balls().size());
  }
  return stepper() >= step::kControls;
}

bool IntroTest::play_to_travel() {
  return tap_through_opening() && land_and_tap_huh() && hit_the_three_targets() &&
         step_until_stepper(step::kTravel, 400);
}

bool IntroTest::bot_travel_to_the_hub(long max_steps) {
  bool d_down = false, w_down = false, a_down = false;
  long w_since = 0, stuck = 0;
  double last_x = hero().x;
  auto key = [&](int code, bool& state, bool want) {
    if (want == state) return;
    if (want) {
      input().key_down(now(), code);
    } else {
      input().key_up(now(), code);
    }
    state = want;
  };
  double last_stepper = -100;
  for (long i = 0; i < max_steps; ++i) {
    if (world().room_name() != "rm_intro") return world().room_name() == "rm_hub";
    game::PLAYER& h = hero();
    if (stepper() != last_stepper || i % 300 == 0) {
      std::printf("  %ld stepper %g hero %.0f %.0f hp %g legs %d\n", now(), stepper(), h.x, h.y, game::G().hp,
                  world().count<game::obj_introenem2_legs>());
      last_stepper = stepper();
    }
    const game::obj_introENT* ent = world().first<game::obj_introENT>();
    const game::obj_introenem2* foe = world().first<game::obj_introenem2>();
    const bool in_pit = foe && h.x > 13120 && h.y > 6300;
    // On the second wall's top (the gate's stretch, under its low sky): come to rest in the gate.
    const bool gate_stretch = ent && h.x > ent->x - 600 && h.x < 11800 && h.y < 6300;
    if (gate_stretch) {
      key('W', w_down, false);
      const double dx = ent->x - h.x, vx = h.body() ? h.body()->vx() : 0;
      const bool resting = std::fabs(h.y - (ent->y - 16)) < 8;
      key('D', d_down, resting && dx > 12 && vx < 120);
      key('A', a_down, resting && dx < -12 && vx > -120);
      if (resting && std::fabs(dx) <= 24 && std::fabs(vx) < 60 && ent->cangate == 1) {
        key('D', d_down, false);
        key('A', a_down, false);
        input().tap_key(now(), 'W', 1);
        step(2);
        continue;
      }
      step(1);
      continue;
    }
    // On the pick-up plateau: roll to the nearest pick-up, then on to the barrier it opens.
    const game::obj_introhp* pickup = world().nearest<game::obj_introhp>(h.x, h.y);
    if (pickup && h.y < 5400 && h.x > 11840) {
      key('W', w_down, false);
      const double vx = h.body() ? h.body()->vx() : 0;
      key('D', d_down, pickup->x > h.x && vx < 300);
      key('A', a_down, pickup->x < h.x && vx > -300);
      step(1);
      continue;
    }
    key('A', a_down, false);
    if (in_pit) {
      key('D', d_down, false);
      key('W', w_down, false);
      // Keep away from the legs and throw at the nearest one.
      game::obj_introenem2_legs* leg = world().nearest<game::obj_introenem2_legs>(h.x, h.y);
      wait_for_swarm(120);
      if (leg && world().find(leg->id())) {
        const int id = leg->id();
        const double lx = leg->x, ly = leg->y;
        throw_at([&] {
          const engine::Instance* l = world().find(id);
          return l ? engine::Vec2{l->x, l->y} : engine::Vec2{lx, ly};
        });
      }
      step(10);
      continue;
    }
    key('D', d_down, true);
    // Stuck against a wall: chained jumps.
    stuck = h.x > last_x + 1.5 ? 0 : stuck + 1;
    last_x = h.x;
    // Jumps climb the walls before the gates; from the gates on the way is flat or down.
    if (stuck > 8 && !w_down && h.x < 11800) {
      key('W', w_down, true);
      w_since = 0;
    }
    if (w_down && ++w_since >= kJumpHoldSteps) key('W', w_down, false);
    step(1);
  }
  return world().room_name() == "rm_hub";
}

}  // namespace intro_test
