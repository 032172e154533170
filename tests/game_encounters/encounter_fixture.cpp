#include "tests/game_encounters/encounter_fixture.h"

#include <map>

#include "engine/audio/audio.h"

namespace encounter_tests {

namespace {
// The swarm appears 60 steps after the room starts and is grown 21 steps later.
constexpr long kSwarmGrownSteps = 60 + 21;
// A release throws the balls whose circle of this radius touches the hero's body.
constexpr double kReachPx = game::obj_ball::kThrowReachPx;
// Charge steps to a full throw (0.015 a step), with a step to spare.
constexpr long kFullChargeSteps = 68;
}  // namespace

game::PLAYER& EncounterTest::hero() {
  game::PLAYER* p = world().first<game::PLAYER>();
  EXPECT_NE(p, nullptr);
  return *p;
}

game::control& EncounterTest::ctl() {
  game::control* c = world().first<game::control>();
  EXPECT_NE(c, nullptr);
  return *c;
}

void EncounterTest::enter_with_swarm(const std::string& room, const testing_support::BootOptions& o) {
  enter(room, 1, o);
  step(kSwarmGrownSteps);
  ASSERT_FALSE(balls().empty());
}

void EncounterTest::lay_ball(game::obj_ball& ball, double x, double y, bool live, bool flying) {
  engine::Body* b = ball.body();
  ASSERT_NE(b, nullptr);
  b->set_position(x, y);
  b->set_velocity(0, 0);
  ball.x = x;
  ball.y = y;
  ball.comeback = flying ? 0 : 1;
  ball.comeback_2 = live ? 0 : 1;
  ball.alarm[game::obj_ball::kEndFlight] = flying ? 35 : engine::kAlarmOff;
  ball.alarm[game::obj_ball::kEndLive] = live ? 70 : engine::kAlarmOff;
}

std::vector<double> EncounterTest::started_gains(const std::string& sound, const std::function<void()>& run) {
  engine::Audio& a = world().audio();
  const int id = world().sound(sound);
  EXPECT_GE(id, 0) << sound;
  if (id < 0) return {};
  // Voice numbers rise with every play: two marks bracket the voices that `run` started.
  const engine::VoiceId before = a.play(id, false, 0);
  a.stop_voice(before);
  run();
  const engine::VoiceId after = a.play(id, false, 0);
  a.stop_voice(after);
  std::map<engine::VoiceId, double> started;
  for (engine::VoiceId v = before + 1; v < after; ++v)
    if (a.voice_playing(v)) started[v] = a.voice_gain(v);
  // Those that stopping this one sound ends were its voices.
  a.stop_sound(id);
  std::vector<double> gains;
  for (const auto& [v, gain] : started)
    if (!a.voice_playing(v)) gains.push_back(gain);
  return gains;
}

void EncounterTest::put_hero(double x, double y) { testing_support::place_at_rest(hero(), x, y); }

void EncounterTest::wait_for_swarm(long max_steps) {
  for (long i = 0; i < max_steps; ++i) {
    const engine::Body* hb = hero().body();
    size_t near = 0;
    const auto all = balls();
    for (const game::obj_ball* b : all)
      if (hb && hb->touches_circle(b->x, b->y, kReachPx)) ++near;
    if (!all.empty() && near == all.size()) return;
    step(1);
  }
}

void EncounterTest::throw_at(const std::function<engine::Vec2()>& target) {
  auto to_display = [&](engine::Vec2 p) {
    const engine::ViewTransform v = world().view().transform();
    return engine::Vec2{v.to_display_x(p.x), v.to_display_y(p.y)};
  };
  const engine::Vec2 on_hero = to_display({hero().x, hero().y});
  input().press(now(), 0, on_hero.x, on_hero.y);
  step(1);
  for (long i = 0; i < kFullChargeSteps; ++i) {
    const engine::Vec2 p = to_display(target());
    input().move(now(), 0, p.x, p.y);
    step(1);
  }
  const engine::Vec2 p = to_display(target());
  input().release(now(), 0, p.x, p.y);
  step(1);
}

}  // namespace encounter_tests
