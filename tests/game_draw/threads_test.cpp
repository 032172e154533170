// Rooms drawn with their frame shared by several threads: at their busiest (the swarm thrown,
// hits and particles out) every frame is the same to the byte as one thread draws it, and the
// game plays the same (drawing changes nothing in the game).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/player.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr long kSettle = 150;  // the room's opening is over and the swarm is out
constexpr long kCharge = 60;
constexpr long kFlight = 30;
constexpr long kLook[] = {kSettle, kSettle + kCharge / 2, kSettle + kCharge + 10, kSettle + kCharge + kFlight};

struct Played {
  std::vector<std::vector<unsigned char>> frames;  // drawn at the steps in kLook
  std::vector<double> hero;                        // the hero's place at the end
};

class DrawThreads : public testing_support::GameFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  Played play(int threads) {
    testing_support::BootOptions o;
    o.draw = true;
    o.draw_threads = threads;
    enter(GetParam(), 1, o);
    Played run;
    long at = 0;
    auto until = [&](long step_no) {
      for (; at < step_no; ++at) step();
    };
    auto look = [&] {
      std::vector<unsigned char> px;
      int w = 0, h = 0;
      EXPECT_TRUE(runner().renderer().read_pixels(px, w, h));
      run.frames.push_back(std::move(px));
    };
    until(kLook[0]);
    look();
    // A full charge of the swarm aimed up and ahead of the hero, then the throw.
    engine::World& w = world();
    const engine::ViewTransform v = w.view().transform();
    double hx = v.port_w / 2, hy = v.port_h / 2;
    if (const game::PLAYER* hero = w.first<game::PLAYER>()) hx = v.to_display_x(hero->x), hy = v.to_display_y(hero->y);
    input().move(now(), 0, hx, hy);
    input().press(now(), 0, hx, hy);
    for (long i = 1; i <= kCharge; ++i) input().move(now() + i, 0, hx + 5 * i, hy - 3 * i);
    input().release(now() + kCharge, 0, hx + 5 * kCharge, hy - 3 * kCharge);
    for (size_t k = 1; k < std::size(kLook); ++k) {
      until(kLook[k]);
      look();
    }
    if (const game::PLAYER* hero = w.first<game::PLAYER>()) run.hero = {hero->x, hero->y};
    TearDown();
    return run;
  }
};

TEST_P(DrawThreads, FramesMatchOneThreadToTheByte) {
  const Played one = play(1);
  ASSERT_EQ(one.frames.size(), std::size(kLook));
  for (int threads : {2, 3, 7}) {
    const Played many = play(threads);
    ASSERT_EQ(many.frames.size(), one.frames.size());
    for (size_t k = 0; k < one.frames.size(); ++k)
      EXPECT_TRUE(many.frames[k] == one.frames[k]) << GetParam() << ": " << threads << " threads, step " << kLook[k];
    EXPECT_EQ(many.hero, one.hero) << GetParam() << ": " << threads << " threads";
  }
}

// The heaviest rooms to draw, and a plain level.
INSTANTIATE_TEST_SUITE_P(Rooms, DrawThreads, ::testing::Values("rm_1", "rm_2_4", "rm_FIN", "rm_arena", "rm_intro"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
