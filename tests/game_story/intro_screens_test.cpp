// Screenshots of the intro to look at by eye (not a check): the opening prompt, the name, the
// spirit's line, aiming at a target, the travel hint, the foe, the closing narration and the road's
// end, at the two common display sizes. Every frame is drawn, which is slow, so each picture
// starts from a state set up in few steps. Run by hand; the PNGs go to $YORVA_SHOTS (or /tmp):
//   ./build/test_game_story --gtest_also_run_disabled_tests --gtest_filter='*IntroScreens*'
#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "game/story/enem_tut.h"
#include "game/story/intro.h"
#include "game/story/intro_foe.h"
#include "game/story/intro_props.h"
#include "tests/game_story/intro_fixture.h"

namespace {

namespace step = game::intro_step;

struct Screen {
  int w, h;
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class IntroScreens : public intro_test::IntroTest, public testing::WithParamInterface<Screen> {
 protected:
  void SetUp() override {
    testing_support::BootOptions o;
    o.draw = true;
    o.display_w = GetParam().w;
    o.display_h = GetParam().h;
    enter_intro(o);
    step(1);
  }
  void shot(const std::string& what) {
    const char* dir = std::getenv("YORVA_SHOTS");
    const std::string path = std::string(dir ? dir : "/tmp") + "/intro_" + what + "_" +
                             std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png";
    EXPECT_TRUE(runner().save_screenshot(path)) << path;
  }
  // The opening as it stands 800 steps in: the zoom closed in, the line a third faded in.
  game::obj_intro_ready_first& opening_prompt() {
    director().alarm[game::obj_intro::kFirstPrompt] = 1;
    ctl().zoom_factor = 0.27;
    director().fd4 = 0.68;
    step(1);
    return *world().first<game::obj_intro_ready_first>();
  }
  // The hero on the intro floor, shown, at step s.
  void landed_at(double s) {
    world().each<game::obj_introwall_first>([](game::obj_introwall_first& f) { f.destroy(); });
    world().each<game::obj_intro_ready_first>([](game::obj_intro_ready_first& p) { p.destroy(); });
    director().alarm[game::obj_intro::kFirstPrompt] = engine::kAlarmOff;
    director().playerfd = 1;
    hero().image_alpha = 1;
    game::G().dispmode = 1;
    put_hero(6656, 6456);
    // The zoom and the camera as the fall and the landing leave them.
    ctl().zoom_factor = 160 / game::G().sh;
    ctl().x = 6656;
    ctl().y = 6336;
    director().stepper = s;
  }
};

TEST_P(IntroScreens, DISABLED_1_Opening) {
  opening_prompt();
  step(40);
  shot("1_opening");
}

TEST_P(IntroScreens, DISABLED_2_Name) {
  game::obj_intro_ready_first& p = opening_prompt();
  step(14);
  player().click_room(p.x, p.y + 60);
  step(2);
  director().alarm[game::obj_intro::kNameStep] = 1;
  step(40);
  shot("2_name");
}

TEST_P(IntroScreens, DISABLED_3_Spirit) {
  landed_at(step::kSpirit);
  director().fd3 = 0.9;
  step(30);
  shot("3_spirit");
}

TEST_P(IntroScreens, DISABLED_4_Aiming) {
  landed_at(step::kGift);
  step(2);
  director().alarm[game::obj_intro::kNextTarget] = 1;
  ASSERT_TRUE(step_until([&] { return world().exists<game::obj_enem_tut>(); }, 10));
  player().wait_for_swarm(150);
  shot("4_gift");
  const game::obj_enem_tut& t = *world().first<game::obj_enem_tut>();
  const engine::Vec2 p = to_display(hero().x, hero().y), aim = to_display(t.x, t.y);
  input().move(now(), 0, p.x, p.y);
  input().press(now(), 0, p.x, p.y);
  input().move(now() + 2, 0, aim.x, aim.y);
  step(25);
  shot("5_aiming");
}

TEST_P(IntroScreens, DISABLED_5_TravelFoeAndTheEnd) {
  skip_to_travel();
  step(40);
  shot("6_travel");
  put_hero(13600, 6534);
  director().stepper = step::kFoe;
  step(50);
  shot("7_foe");
  world().each<game::obj_introenem2_legs>([](game::obj_introenem2_legs& l) { l.destroy(); });
  step(1);
  put_hero(15700, 6754);
  step(40);
  shot("8_narration");
  put_hero(26500, 6754);
  step(40);
  shot("9_the_end");
}

INSTANTIATE_TEST_SUITE_P(Sizes, IntroScreens, testing::Values(Screen{1920, 1080}, Screen{1280, 720}),
                         [](const testing::TestParamInfo<Screen>& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
