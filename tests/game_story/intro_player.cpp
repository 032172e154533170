/*
 * Plays the story intro by polling the live world and queuing input stamped with the current step
 * count, then running frames so the game can take it in. Each stage waits on a condition with a
 * frame budget and reports whether it got there; play_to_travel chains them in order and stops at
 * the first that fails. The travel lesson has no fixed script: each pass picks an action from the
 * hero's position and from what still exists. Instances are looked up afresh, since a frame may
 * destroy them.
 */
#include "tests/game_story/intro_player.h"

#include <cmath>

#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/story/enem_tut.h"
#include "game/story/intro.h"
#include "game/story/intro_chooser.h"
#include "game/story/intro_foe.h"
#include "game/story/intro_props.h"

namespace intro_test {

namespace {
namespace step = game::intro_step;
// Frame budgets, not exact timings: a wait ends as soon as its condition holds. The second tap is
// locked for a little over 500 steps after the first, so 600 leaves slack.
constexpr long kPromptWait = 900, kSecondTapWait = 600, kFallWait = 900, kSwarmWait = 400;
// A full charge (0.015 a step) with a step to spare.
constexpr long kFullChargeFrames = 68;
// A held jump lifts for 30 frames; the bot lets go a little early and presses again.
constexpr long kJumpHoldFrames = 24;
// Where the route's stretches lie (rm_intro.json).
constexpr double kGatesWallEastX = 11800, kPlateauBottomY = 5400, kPlateauWestX = 11840;
// Room y grows downward, so h.y > kPitTopY means the hero is below that height.
constexpr double kPitWestX = 13120, kPitTopY = 6300;
}  // namespace

bool IntroPlayer::until(const std::function<bool()>& done, long max) {
  for (long i = 0; i < max; ++i) {
    if (done()) return true;
    frame_();
  }
  // Looks once more after the last frame, so success on that frame counts, and a max of 0 is a
  // plain check.
  return done();
}

double IntroPlayer::stepper() {
  const game::obj_intro* d = world_().first<game::obj_intro>();
  // With no director this matches no awaited step, so waits run out instead of reading a null
  // pointer.
  return d ? d->stepper : -100;
}

void IntroPlayer::click_display(double x, double y) {
  const double px = std::round(x), py = std::round(y);
  in_().move(now(), 0, px, py);
  in_().press(now(), 0, px, py);
  in_().release(now() + 1, 0, px, py);
  // The release is stamped one step ahead, so it takes two frames to get past both events.
  frames(2);
}

void IntroPlayer::click_room(double x, double y) {
  // Read at the moment of the click, because the camera and zoom change during the intro.
  const engine::ViewTransform v = world_().view().transform();
  click_display(v.to_display_x(x), v.to_display_y(y));
}

bool IntroPlayer::tap_through_opening() {
  engine::World& w = world_();
  auto prompt = [&] { return w.first<game::obj_intro_ready_first>(); };
  auto ready = [&] {
    const game::obj_intro_ready_first* p = prompt();
    return p && p->readyclick == 1 && p->fd > 0.25 && p->pending == 0;
  };
  if (!until(ready, kPromptWait)) return false;
  // No frame has run since ready passed, so prompt() is still there.
  click_room(prompt()->x, prompt()->y + 60);
  // The same ready test serves both taps; seeing step 2 first keeps the next wait from passing on
  // the state before the first tap.
  if (!until([&] { return prompt() && prompt()->step == 2; }, 10)) return false;
  if (!until(ready, kSecondTapWait)) return false;
  click_room(prompt()->x, prompt()->y + 60);
  return until([&] { return stepper() == step::kFall; }, 10);
}

bool IntroPlayer::land_and_tap_huh() {
  engine::World& w = world_();
  if (!until([&] { return stepper() == step::kLandingWait; }, kFallWait)) return false;
  auto prompt = [&] { return w.first<game::obj_intro_ready>(); };
  if (!until([&] { return prompt() != nullptr; }, 300)) return false;
  frames(10);
  click_room(prompt()->x, prompt()->y);
  return until([&] { return stepper() == step::kSpirit; }, 10);
}

void IntroPlayer::wait_for_swarm(long max) {
  engine::World& w = world_();
  until(
      [&] {
        const game::PLAYER* h = w.first<game::PLAYER>();
        const auto balls = w.all<game::obj_ball>();
        // An empty swarm counts as not home; otherwise the loop below would pass with nothing to
        // check.
        if (!h || !h->body() || balls.empty()) return false;
        for (const game::obj_ball* b : balls)
          if (!h->body()->touches_circle(b->x, b->y, game::obj_ball::kThrowReachPx)) return false;
        return true;
      },
      max);
}

void IntroPlayer::throw_at(const std::function<engine::Vec2()>& aim) {
  engine::World& w = world_();
  auto display = [&](engine::Vec2 p) {
    const engine::ViewTransform v = w.view().transform();
    return engine::Vec2{std::round(v.to_display_x(p.x)), std::round(v.to_display_y(p.y))};
  };
  const game::PLAYER* h = w.first<game::PLAYER>();
  if (!h) return;
  const engine::Vec2 on_hero = display({h->x, h->y});
  in_().move(now(), 0, on_hero.x, on_hero.y);
  in_().press(now(), 0, on_hero.x, on_hero.y);
  frames(1);
  // At 0.015 a step, 67 steps reach 1.005, and the 68th is the spare.
  for (long i = 0; i < kFullChargeFrames; ++i) {
    const engine::Vec2 p = display(aim());
    in_().move(now(), 0, p.x, p.y);
    frames(1);
  }
  const engine::Vec2 p = display(aim());
  in_().release(now(), 0, p.x, p.y);
  frames(1);
}

bool IntroPlayer::hit_the_three_targets() {
  engine::World& w = world_();
  if (!until([&] { return stepper() >= step::kGiftWait; }, 600)) return false;
  // Twelve shots for three targets leave room for misses; a missed target is simply thrown at
  // again.
  for (int shot = 0; shot < 12 && stepper() < step::kControls; ++shot) {
    if (!until([&] { return w.exists<game::obj_enem_tut>() || stepper() >= step::kControls; }, 300)) return false;
    if (stepper() >= step::kControls) break;
    wait_for_swarm(kSwarmWait);
    const game::obj_enem_tut* t = w.first<game::obj_enem_tut>();
    if (!t) continue;
    const engine::Vec2 at{t->x, t->y};
    // Aims at a copy of the position, since the target may be destroyed before the throw ends.
    throw_at([at] { return at; });
    until([&] { return !w.exists<game::obj_enem_tut>(); }, 60);
  }
  return stepper() >= step::kControls;
}

bool IntroPlayer::wait_for_travel() {
  return until([&] { return stepper() == step::kTravel; }, 400);
}

bool IntroPlayer::play_to_travel() {
  return tap_through_opening() && land_and_tap_huh() && hit_the_three_targets() && wait_for_travel();
}

// Sends an event only when the wanted state differs from the held one, so callers can ask for the
// same state every pass.
void IntroPlayer::key(int code, bool& state, bool want) {
  if (want == state) return;
  if (want) {
    in_().key_down(now(), code);
  } else {
    in_().key_up(now(), code);
  }
  state = want;
}

// max counts passes, not frames: one pass in the pit can take 200 (120 waiting, 70 throwing, 10
// after).
bool IntroPlayer::travel_to_the_hub(long max) {
  engine::World& w = world_();
  bool d_down = false, a_down = false, w_down = false;
  long w_held = 0, stuck = 0;
  double last_x = 0;
  auto release_all = [&] {
    key('D', d_down, false);
    key('A', a_down, false);
    key('W', w_down, false);
  };
  for (long i = 0; i < max; ++i) {
    if (w.room_name() != "rm_intro") return w.room_name() == "rm_hub";
    game::PLAYER* hp = w.first<game::PLAYER>();
    if (!hp || !hp->body()) return false;
    game::PLAYER& h = *hp;
    const double vx = h.body()->vx();
    const game::obj_introENT* ent = w.first<game::obj_introENT>();
    const game::obj_introenem2* foe = w.first<game::obj_introenem2>();
    const game::obj_introhp* pickup = w.nearest<game::obj_introhp>(h.x, h.y);

    // On the second wall's top, under its low sky: come to rest in the entry gate and jump.
    if (ent && h.x > ent->x - 600 && h.x < kGatesWallEastX && h.y < kPitTopY) {
      key('W', w_down, false);
      const double dx = ent->x - h.x;
      const bool resting = std::fabs(h.y - (ent->y - game::PLAYER::kRadiusPx)) < 8;
      // Steers to within 12 px at low speed, yet the jump accepts 24 px, so a hero drifting
      // slightly off still qualifies.
      key('D', d_down, resting && dx > 12 && vx < 120);
      key('A', a_down, resting && dx < -12 && vx > -120);
      if (resting && std::fabs(dx) <= 24 && std::fabs(vx) < 60 && ent->cangate == 1) {
        release_all();
        in_().tap_key(now(), 'W', 1);
        frames(2);
        continue;
      }
      frame_();
      continue;
    }
    // On the pick-up plateau: the nearest pick-up, then on to the barrier it opens.
    if (pickup && h.y < kPlateauBottomY && h.x > kPlateauWestX) {
      key('W', w_down, false);
      key('D', d_down, pickup->x > h.x && vx < 300);
      key('A', a_down, pickup->x < h.x && vx > -300);
      frame_();
      continue;
    }
    // In the foe's pit: stand and throw at the nearest leg each time the swarm is home.
    if (foe && h.x > kPitWestX && h.y > kPitTopY) {
      release_all();
      wait_for_swarm(120);
      if (const game::obj_introenem2_legs* leg = w.nearest<game::obj_introenem2_legs>(h.x, h.y)) {
        // Keeps the id, not the pointer: if the leg goes while charging, find gives null and the
        // aim stays on its last place.
        const int id = leg->id();
        engine::Vec2 last{leg->x, leg->y};
        throw_at([&] {
          if (const engine::Instance* l = w.find(id)) last = {l->x, l->y};
          return last;
        });
      }
      frames(10);
      continue;
    }
    // Elsewhere roll right; against a wall before the gates, chained jumps climb it.
    key('A', a_down, false);
    key('D', d_down, true);
    // Counts passes in a row with 1.5 px or less gained to the right; the ninth starts a jump.
    stuck = h.x > last_x + 1.5 ? 0 : stuck + 1;
    last_x = h.x;
    if (stuck > 8 && !w_down && h.x < kGatesWallEastX) {
      key('W', w_down, true);
      w_held = 0;
    }
    // The pressing pass already counts as 1, so W goes up 23 passes later. If the hero is still
    // blocked, the next pass presses it again, which chains the jumps.
    if (w_down && ++w_held >= kJumpHoldFrames) key('W', w_down, false);
    frame_();
  }
  return w.room_name() == "rm_hub";
}

}  // namespace intro_test
