#include "tests/game_arena/arena_fixture.h"

#include "engine/audio/audio.h"
#include "game/modes/arena/crawler.h"
#include "game/modes/arena/drones.h"
#include "game/modes/arena/flak_bomb.h"
#include "game/modes/arena/powerup.h"

namespace arena_tests {

namespace {
// The swarm appears 60 steps after the room starts and is grown 21 steps later.
constexpr long kSwarmGrownSteps = 60 + 21;
constexpr double kHeldCountdown = 1e9;

// Destroys every T with scoring out of the way: the run's counters are put back afterwards.
template <class T>
void remove_all(engine::World& w) {
  w.each<T>([](T& in) { in.destroy(); });
}
}  // namespace

game::PLAYER& ArenaTest::hero() {
  game::PLAYER* p = world().first<game::PLAYER>();
  EXPECT_NE(p, nullptr);
  return *p;
}

game::obj_arena& ArenaTest::run() {
  game::obj_arena* a = world().first<game::obj_arena>();
  EXPECT_NE(a, nullptr);
  return *a;
}

void ArenaTest::enter_arena(const testing_support::BootOptions& o) {
  enter("rm_arena", 1, o);
  step(1);
}

void ArenaTest::clear_enemies() {
  engine::World& w = world();
  game::obj_arena& r = run();
  const double points = r.totkilled, legs = r.enem1killed, drones = r.enem2killed;
  remove_all<game::obj_arena_1_2>(w);
  remove_all<game::obj_arena_1_1>(w);
  remove_all<game::obj_arena_2_2>(w);
  remove_all<game::obj_arena_2_1>(w);
  remove_all<game::obj_arena_3_0>(w);
  remove_all<game::obj_arena_3_1>(w);
  // The points the removal scored may have dropped pick-ups.
  remove_all<game::obj_pwrup2>(w);
  remove_all<game::obj_pwrup3>(w);
  remove_all<game::obj_forcefield>(w);
  r.totkilled = points;
  r.enem1killed = legs;
  r.enem2killed = drones;
}

void ArenaTest::quiet_run() {
  clear_enemies();
  game::obj_arena& r = run();
  r.totkilled = r.enem1killed = r.enem2killed = 0;
  r.alarmy = kHeldCountdown;
  step(1);
}

void ArenaTest::wait_for_balls() {
  step(kSwarmGrownSteps);
  ASSERT_FALSE(balls().empty());
}

void ArenaTest::lay_ball(game::obj_ball& ball, double x, double y, bool live) {
  engine::Body* b = ball.body();
  ASSERT_NE(b, nullptr);
  b->set_position(x, y);
  b->set_velocity(0, 0);
  ball.x = x;
  ball.y = y;
  ball.comeback = 0;
  ball.comeback_2 = live ? 0 : 1;
  ball.alarm[game::obj_ball::kEndFlight] = 35;
  ball.alarm[game::obj_ball::kEndLive] = live ? 70 : engine::kAlarmOff;
}

int ArenaTest::starts_of(const std::string& sound, const std::function<void()>& run) {
  engine::Audio& a = world().audio();
  const int id = world().sound(sound);
  EXPECT_GE(id, 0) << sound;
  if (id < 0) return 0;
  // Voice numbers rise with every play: two marks bracket the voices that `run` started.
  const engine::VoiceId before = a.play(id, false, 0);
  a.stop_voice(before);
  run();
  const engine::VoiceId after = a.play(id, false, 0);
  a.stop_voice(after);
  std::vector<engine::VoiceId> started;
  for (engine::VoiceId v = before + 1; v < after; ++v)
    if (a.voice_playing(v)) started.push_back(v);
  a.stop_sound(id);
  int n = 0;
  for (engine::VoiceId v : started)
    if (!a.voice_playing(v)) ++n;
  return n;
}

}  // namespace arena_tests
