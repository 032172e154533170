/*
 * Collects the boss's eyes afresh from the world on each call, and sets up moments of the fight by
 * destroying fire, shifting the swarm or striking eyes and stepping until they go.
 */
#include "tests/game_fin/fin_fixture.h"

#include "engine/core/world.h"

namespace fin_tests {

std::vector<game::boss_eye*> FinTest::eyes() {
  std::vector<game::boss_eye*> out;
  for (auto* e : world().all<game::obj_9eyesleft2>()) out.push_back(e);
  for (auto* e : world().all<game::obj_9eyesright2>()) out.push_back(e);
  return out;
}

std::vector<game::boss_eye*> FinTest::living_eyes() {
  std::vector<game::boss_eye*> out;
  for (game::boss_eye* e : eyes())
    if (e->dying == game::Enemy::kAlive) out.push_back(e);
  return out;
}

void FinTest::enter_fin(bool draw) {
  testing_support::BootOptions o;
  o.draw = draw;
  enter_with_swarm("rm_FIN", o);
}

void FinTest::clear_fire() {
  world().each<game::obj_9firefire>([](game::obj_9firefire& f) { f.destroy(); });
  world().each<game::obj_9fire>([](game::obj_9fire& c) { c.destroy(); });
}

void FinTest::move_hero_with_swarm(double x, double y) {
  const double hx = hero().x, hy = hero().y;
  for (game::obj_ball* b : balls()) {
    // The body is placed before b->x changes below, so both agree: hero at 100, ball at 130 and x
    // = 500 put each at 530.
    b->body()->set_position(x + b->x - hx, y + b->y - hy);
    b->body()->set_velocity(0, 0);
    b->x += x - hx;
    b->y += y - hy;
  }
  put_hero(x, y);
}

void FinTest::kill_eyes_but(int keep) {
  std::vector<game::boss_eye*> alive = living_eyes();
  // Spares the first eyes in left-then-right order; if no more than keep are alive, none is struck
  // but the steps still run.
  for (size_t i = static_cast<size_t>(keep); i < alive.size(); ++i) alive[i]->strike(20);  // a struck eye lives 20 steps
  step(static_cast<long>(game::boss_eye::kKillSteps));
}

}  // namespace fin_tests
