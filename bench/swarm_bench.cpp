// The swarm's cost while the player aims: the playground in slow motion with the whole swarm
// gathered at the hero, one step at a time. Run: make bench (or ./build/yorva_bench).
// BM_SwarmResting is the swarm gathered at the hero at the room's own pace (a whole frame,
// drawing skipped); BM_SwarmBareBox2D steps a plain Box2D world of the same bodies, with the same
// spring, jitter and turn toward its velocity on each ball, the bodies the game keeps awake kept
// awake, and two world steps a game step, so the two figures of one run say what the game pays beyond Box2D. Both run the
// same fixed count of steps from the same moment, and each gives box2d_ms, the part of its frame
// inside Box2D's own world steps by the world's own timing: the game's frame less its box2d_ms
// is what our own passes cost, in the same frames.
#include <cmath>
#include <map>
#include <memory>
#include <random>

#include <box2d/box2d.h>

#include <benchmark/benchmark.h>

#include "bench/headless.h"
#include "engine/core/runner.h"
#include "engine/input/input.h"
#include "engine/physics/copy.h"
#include "game/boot.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"

namespace {

// The swarm appears after 60 steps; by 300 it has gathered at the hero.
constexpr long kSettleSteps = 300;
// Long enough for the room speed to reach full slow motion (90 steps).
constexpr long kRampSteps = 100;

using bench::headless_options;

// The playground with `balls` balls gathered at the hero, at rest.
std::unique_ptr<engine::Runner> resting_swarm(int balls, engine::ScriptedInput** input = nullptr) {
  auto runner = std::make_unique<engine::Runner>(headless_options(false));
  auto script = std::make_unique<engine::ScriptedInput>();
  if (input) *input = script.get();
  runner->set_input_source(std::move(script));
  game::install(*runner);
  game::prepare_direct_room(*runner, 1);
  runner->start("rm_playground");
  engine::World& w = runner->world();
  for (long i = 0; i < kSettleSteps; ++i) runner->frame();
  game::PLAYER* hero = w.first<game::PLAYER>();
  for (int extra = w.count<game::obj_ball>(); extra < balls; ++extra)
    w.create<game::obj_ball>(hero->x + w.rng().random_range(-50, 50), hero->y - w.rng().random(50));
  for (long i = 0; i < kSettleSteps; ++i) runner->frame();
  return runner;
}

// The playground with `balls` balls, aiming at full slow motion, the mouse held on the hero.
void aim_in_playground(benchmark::State& state, bool draw) {
  const int balls = static_cast<int>(state.range(0));
  engine::Runner runner(headless_options(draw));
  auto script = std::make_unique<engine::ScriptedInput>();
  engine::ScriptedInput& input = *script;
  runner.set_input_source(std::move(script));
  game::install(runner);
  game::prepare_direct_room(runner, 1);
  runner.start("rm_playground");
  engine::World& w = runner.world();
  for (long i = 0; i < kSettleSteps; ++i) runner.frame();
  game::PLAYER* hero = w.first<game::PLAYER>();
  for (int extra = w.count<game::obj_ball>(); extra < balls; ++extra)
    w.create<game::obj_ball>(hero->x + w.rng().random_range(-50, 50), hero->y - w.rng().random(50));
  for (long i = 0; i < kSettleSteps; ++i) runner.frame();

  const engine::ViewTransform v = w.view().transform();
  input.press(w.step_count(), 0, v.to_display_x(hero->x), v.to_display_y(hero->y));
  for (long i = 0; i < kRampSteps; ++i) runner.frame();
  if (w.first<game::control>()->shooting != 1) state.SkipWithError("the aim did not start");

  for (auto _ : state) {
    // The charge budget would end the aim after 200 steps.
    game::G().chargetime = game::G().chargetimelimit;
    runner.frame();
  }
  state.counters["balls"] = w.count<game::obj_ball>();
  state.counters["room_speed"] = w.room_speed;
}

void BM_SwarmAiming(benchmark::State& state) { aim_in_playground(state, false); }
// With drawing on the off-screen renderer: the aiming swarm draws four sprites a ball.
void BM_SwarmAimingDrawn(benchmark::State& state) { aim_in_playground(state, true); }

// The resting swarm's figures run a fixed count of game steps from the same moment, the same
// count for the game and the bare copy: the pile is chaotic, and its cost drifts as it settles,
// so a count left to the timer would measure different stretches of it.
constexpr long resting_steps(int balls) { return balls <= 24 ? 20000 : balls <= 180 ? 4000 : 400; }

// Box2D's count of its continuous collision's time-of-impact calls, over the library's run.
}  // namespace
extern int b2_toiCalls;
namespace {

// What of the measured frames was Box2D's own world steps (its own timing of each) and of that
// its continuous collision, a frame; its time-of-impact calls and contacts (touching or not), a
// frame.
void count_box2d(benchmark::State& state, double box2d_ms, double toi_ms, int toi_calls, double contacts) {
  state.counters["box2d_ms"] = benchmark::Counter(box2d_ms, benchmark::Counter::kAvgIterations);
  state.counters["toi_ms"] = benchmark::Counter(toi_ms, benchmark::Counter::kAvgIterations);
  state.counters["toi_calls"] = benchmark::Counter(toi_calls, benchmark::Counter::kAvgIterations);
  state.counters["contacts"] = benchmark::Counter(contacts, benchmark::Counter::kAvgIterations);
}

void BM_SwarmResting(benchmark::State& state) {
  auto runner = resting_swarm(static_cast<int>(state.range(0)));
  engine::PhysicsWorld& physics = runner->world().physics();
  const double box2d_from = physics.box2d_ms(), toi_from = physics.box2d_toi_ms();
  const int calls_from = b2_toiCalls;
  double contacts = 0;
  for (auto _ : state) {
    runner->frame();
    contacts += physics.raw()->GetContactCount();
  }
  count_box2d(state, physics.box2d_ms() - box2d_from, physics.box2d_toi_ms() - toi_from, b2_toiCalls - calls_from,
              contacts);
  state.counters["balls"] = runner->world().count<game::obj_ball>();
}

// A copy of the resting playground's bodies in a world of its own: every body with its fixtures,
// and each type's collisions as bits (a type's category against the types it meets).
struct BareSwarm {
  std::unique_ptr<b2World> world;
  std::vector<b2Body*> balls;
  // The other bodies the game's own step code keeps awake (the hero, the falling blocks' extra
  // fall): left alone here they would fall asleep, which the game's never do.
  std::vector<b2Body*> kept_awake;
  b2Body* hero = nullptr;
};

BareSwarm copy_to_bare_world(engine::World& w) {
  BareSwarm bare;
  b2World& from = *w.physics().raw();
  bare.world = std::make_unique<b2World>(from.GetGravity());
  engine::Registry& reg = engine::Registry::get();
  std::map<engine::TypeId, int> bit;
  for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
    auto* owner = reinterpret_cast<engine::Instance*>(b->GetUserData().pointer);
    if (owner && !bit.count(owner->type())) bit.emplace(owner->type(), static_cast<int>(bit.size()));
  }
  if (bit.size() > 16) return bare;  // more types than Box2D has bits: no copy
  const game::PLAYER* hero = w.first<game::PLAYER>();
  for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
    auto* owner = reinterpret_cast<engine::Instance*>(b->GetUserData().pointer);
    if (!owner || owner->destroyed() || !b->IsEnabled()) continue;
    b2BodyDef bd = engine::body_def_of(*b);
    bd.userData.pointer = 0;  // nothing of the game's in the bare world
    b2Body* copy = bare.world->CreateBody(&bd);
    b2Filter filter;
    filter.categoryBits = static_cast<uint16>(1u << bit[owner->type()]);
    filter.maskBits = 0;
    for (auto& [type, i] : bit)
      if (reg.types_collide(owner->type(), type)) filter.maskBits |= static_cast<uint16>(1u << i);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd = engine::fixture_def_of(*f);
      fd.filter = filter;
      fd.userData.pointer = 0;
      copy->CreateFixture(&fd);
    }
    if (owner->is<game::obj_ball>()) bare.balls.push_back(copy);
    if (owner == hero) bare.hero = copy;
    if (!owner->is<game::obj_ball>() && b->GetType() == b2_dynamicBody && b->IsAwake()) bare.kept_awake.push_back(copy);
  }
  return bare;
}

void BM_SwarmBareBox2D(benchmark::State& state) {
  auto runner = resting_swarm(static_cast<int>(state.range(0)));
  BareSwarm bare = copy_to_bare_world(runner->world());
  if (!bare.hero) {
    state.SkipWithError("no copy of the playground's bodies");
    for (auto _ : state) {
    }
    return;
  }
  // The ball's own numbers: velocity change per metre to the hero per step, jitter newtons.
  constexpr float kSpring = 2, kJitter = 500;
  constexpr float kWorldStep = 1.0f / 120;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0, 1);
  double box2d_ms = 0, toi_ms = 0, contacts = 0;
  const int calls_from = b2_toiCalls;
  for (auto _ : state) {
    for (b2Body* b : bare.kept_awake) b->SetAwake(true);
    const b2Vec2 h = bare.hero->GetPosition();
    for (b2Body* b : bare.balls) {
      const float r = unit(rng);
      const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
      b->SetLinearVelocity(b2Vec2(v.x - kSpring * (p.x - h.x), v.y - kSpring * (p.y - h.y)));
      b->ApplyForceToCenter(b2Vec2((r - 0.5f) * kJitter, (r - 0.5f) * kJitter), true);
      // A resting ball turns to face its velocity each step, as the game's do: a placing of the
      // body (its broad-phase box is synchronised, new pairs looked for in the next step).
      const b2Vec2 nv = b->GetLinearVelocity();
      if (nv.x != 0 || nv.y != 0) b->SetTransform(b->GetPosition(), std::atan2(nv.y, nv.x));
    }
    for (int i = 0; i < 2; ++i) {
      bare.world->Step(kWorldStep, 8, 3);
      box2d_ms += bare.world->GetProfile().step;
      toi_ms += bare.world->GetProfile().solveTOI;
    }
    contacts += bare.world->GetContactCount();
  }
  count_box2d(state, box2d_ms, toi_ms, b2_toiCalls - calls_from, contacts);
  state.counters["balls"] = static_cast<double>(bare.balls.size());
}

// The resting swarm beside bare Box2D: the okay swarm, many times any room's, and a thousand.
// Each runs its fixed count of steps (resting_steps).
BENCHMARK(BM_SwarmResting)->Arg(24)->Iterations(resting_steps(24))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwarmBareBox2D)->Arg(24)->Iterations(resting_steps(24))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwarmResting)->Arg(180)->Iterations(resting_steps(180))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwarmBareBox2D)->Arg(180)->Iterations(resting_steps(180))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwarmResting)->Arg(1000)->Iterations(resting_steps(1000))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwarmBareBox2D)->Arg(1000)->Iterations(resting_steps(1000))->Unit(benchmark::kMillisecond);

// 24 is the okay swarm; 180 many times any room's.
BENCHMARK(BM_SwarmAiming)->Arg(24)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwarmAimingDrawn)->Arg(24)->Arg(180)->Unit(benchmark::kMillisecond);

}  // namespace
