// Screenshots of the intro to look at by eye (not a check): the opening prompt, the first lesson
// (aiming at a target), the travel lesson's hint, the foe and the road's end, at the two common
// display sizes. Run by hand; the PNGs go to $YORVA_SHOTS (default /tmp):
//   ./build/test_game_story --gtest_also_run_disabled_tests --gtest_filter='IntroScreens.*'
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "game/core/player.h"
#include "game/globals.h"
#include "game/story/enem_tut.h"
#include "game/story/intro.h"
#include "game/story/intro_foe.h"
#include "tests/game_story/intro_fixture.h"

namespace {

namespace step = game::intro_step;

struct Screen {
  int w, h;
};

class IntroScreens : public intro_test::IntroTest, public testing::WithParamInterface<Screen> {
 protected:
  void shot(const std::string& what) {
    const char* dir = std::getenv("YORVA_SHOTS");
    const std::string path = std::string(dir ? dir : "/tmp") + "/intro_" + what + "_" +
                             std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png";
    EXPECT_TRUE(runner().save_screenshot(path)) << path;
  }
  testing_support::BootOptions drawn() const {
    testing_support::BootOptions o;
    o.draw = true;
    o.display_w = GetParam().w;
    o.display_h = GetParam().h;
    return o;
  }
};

TEST_P(IntroScreens, DISABLED_OpeningAndTheFirstLesson) {
  enter_intro(drawn());
  step(830);
  shot("1_opening");
  ASSERT_TRUE(player().tap_through_opening());
  step(200);
  shot("2_name");
  ASSERT_TRUE(player().land_and_tap_huh());
  step(80);
  shot("3_spirit");
  ASSERT_TRUE(step_until([&] { return world().exists<game::obj_enem_tut>(); }, 400));
  player().wait_for_swarm(400);
  shot("4_gift");
  const game::obj_enem_tut& t = *world().first<game::obj_enem_tut>();
  const engine::Vec2 p = to_display(hero().x, hero().y), aim = to_display(t.x, t.y);
  input().move(now(), 0, p.x, p.y);
  input().press(now(), 0, p.x, p.y);
  input().move(now() + 1, 0, aim.x, aim.y);
  step(30);
  shot("5_aiming");
  input().release(now(), 0, aim.x, aim.y);
  step(2);
}

TEST_P(IntroScreens, DISABLED_TravelFoeAndTheEnd) {
  enter_intro(drawn());
  skip_to_travel();
  step(60);
  shot("6_travel");
  put_hero(13700, 6684);
  director().stepper = step::kFoe;
  step(90);
  shot("7_foe");
  world().each<game::obj_introenem2_legs>([](game::obj_introenem2_legs& l) { l.destroy(); });
  step(1);
  put_hero(15600, 6754);
  step(90);
  shot("8_narration");
  put_hero(26000, 6754);
  step(90);
  shot("9_the_end");
}

INSTANTIATE_TEST_SUITE_P(Sizes, IntroScreens, testing::Values(Screen{1920, 1080}, Screen{1280, 720}),
                         [](const testing::TestParamInfo<Screen>& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
