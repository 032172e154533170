// The intro drawn, at the two common display sizes: the opening prompt, the name with the spirit
// makers' lines, the makers long past the hero, the spirit, aiming at a target, the travel hint,
// the foe, the closing narration and the road's end. Each picture is checked where its subject
// stands (a few pixels of the colour it must have), and saved to look at by eye: the PNGs go to
// $YORVA_SHOTS (or /tmp). Every frame is drawn, which is slow, so each picture starts from a
// state set up in few steps.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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

struct Rgb {
  int r, g, b;
};
bool yellow(Rgb c) { return c.r > 200 && c.g > 200 && c.b < 120; }
// The opening's plates in the red look.
bool pale_yellow(Rgb c) { return c.r > 200 && c.g > 170; }
bool white(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }
// The foe's red eye and the practice star's pink.
bool red(Rgb c) { return c.r > 180 && c.g < 120; }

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
    ASSERT_TRUE(runner().renderer().read_pixels(px_, w_, h_));
    ASSERT_EQ(w_, GetParam().w);
    ASSERT_EQ(h_, GetParam().h);
  }
  Rgb at(int x, int y) const {
    const unsigned char* c = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    return {c[0], c[1], c[2]};
  }
  // The pixels of the last shot within `r` display px of a room point that pass `is`.
  int near(double room_x, double room_y, int r, const std::function<bool(Rgb)>& is) {
    const engine::Vec2 d = to_display(room_x, room_y);
    int n = 0;
    for (int y = std::max(0, int(d.y) - r); y <= std::min(h_ - 1, int(d.y) + r); ++y)
      for (int x = std::max(0, int(d.x) - r); x <= std::min(w_ - 1, int(d.x) + r); ++x) n += is(at(x, y));
    return n;
  }
  // The share of the shot's pixels on a display row (or column) that pass `is`.
  double row_share(int y, const std::function<bool(Rgb)>& is) const {
    int n = 0;
    for (int x = 0; x < w_; ++x) n += is(at(x, y));
    return double(n) / w_;
  }
  double column_share(int x, const std::function<bool(Rgb)>& is) const {
    int n = 0;
    for (int y = 0; y < h_; ++y) n += is(at(x, y));
    return double(n) / h_;
  }
  // A maker's line passes within a few pixels of a display row or column: the best of them.
  double best_row(double room_y, const std::function<bool(Rgb)>& is) {
    const int y = int(std::lround(to_display(0, room_y).y));
    double best = 0;
    for (int dy = -3; dy <= 3; ++dy)
      if (y + dy >= 0 && y + dy < h_) best = std::max(best, row_share(y + dy, is));
    return best;
  }
  double best_column(double room_x, const std::function<bool(Rgb)>& is) {
    const int x = int(std::lround(to_display(room_x, 0).x));
    double best = 0;
    for (int dx = -3; dx <= 3; ++dx)
      if (x + dx >= 0 && x + dx < w_) best = std::max(best, column_share(x + dx, is));
    return best;
  }
  std::vector<unsigned char> px_;
  int w_ = 0, h_ = 0;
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

TEST_P(IntroScreens, Opening) {
  const game::obj_intro_ready_first& p = opening_prompt();
  step(40);
  shot("1_opening");
  EXPECT_GT(near(p.x, p.y - 10, 40, pale_yellow), 1000) << "the plate behind \"but!\"";
}

TEST_P(IntroScreens, NameAndTheSpiritMakersLines) {
  game::obj_intro_ready_first& p = opening_prompt();
  step(14);
  player().click_room(p.x, p.y + 60);
  step(2);
  director().alarm[game::obj_intro::kNameStep] = 1;
  step(40);
  shot("2_name");
  const game::obj_spiritmaker* first = world().first<game::obj_spiritmaker>();
  ASSERT_NE(first, nullptr);
  // The first maker came from the left and is at the hero now: its line runs from the left
  // edge to it.
  EXPECT_GT(best_row(first->ystart, yellow), 0.3) << "the first maker's line";
  EXPECT_GT(near(first->x - 20, first->ystart, 4, yellow), 5) << "the first maker's line, up to it";
}

TEST_P(IntroScreens, TheSpiritMakersLongPastTheHeroStillCrossTheView) {
  game::obj_intro_ready_first& p = opening_prompt();
  step(14);
  player().click_room(p.x, p.y + 60);
  // The fourth maker is 120 steps old, the first 240: all four have flown past the hero, to
  // where they stop, and are about to fade.
  ASSERT_TRUE(step_until([&] { return world().count<game::obj_spiritmaker>() == 4; }, 200));
  step(115);
  ASSERT_EQ(world().count<game::obj_spiritmaker>(), 4);
  for (const game::obj_spiritmaker* m : world().all<game::obj_spiritmaker>())
    ASSERT_LT(std::max(std::fabs(m->x - hero().x), std::fabs(m->y - hero().y)), 1e5) << "maker " << m->which;
  shot("2b_makers_gone_by");
  for (const game::obj_spiritmaker* m : world().all<game::obj_spiritmaker>()) {
    // Each line runs from its start on one side past the hero to the far side, across the view.
    const bool across = m->which == 1 || m->which == 3;
    EXPECT_GT(across ? best_row(m->ystart, yellow) : best_column(m->xstart, yellow), 0.9) << "maker " << m->which;
  }
}

TEST_P(IntroScreens, Spirit) {
  landed_at(step::kSpirit);
  director().fd3 = 0.9;
  step(30);
  shot("3_spirit");
  EXPECT_GT(near(hero().x, hero().y, 8, white), 10) << "the hero, shown on the floor";
}

TEST_P(IntroScreens, Aiming) {
  landed_at(step::kGift);
  step(2);
  director().alarm[game::obj_intro::kNextTarget] = 1;
  ASSERT_TRUE(step_until([&] { return world().exists<game::obj_enem_tut>(); }, 10));
  player().wait_for_swarm(150);
  shot("4_gift");
  const game::obj_enem_tut& t = *world().first<game::obj_enem_tut>();
  EXPECT_GT(near(t.x, t.y, 20, red), 20) << "the practice star";
  EXPECT_GT(near(hero().x, hero().y, 8, white), 10) << "the hero";
  const engine::Vec2 p = to_display(hero().x, hero().y), aim = to_display(t.x, t.y);
  input().move(now(), 0, p.x, p.y);
  input().press(now(), 0, p.x, p.y);
  input().move(now() + 2, 0, aim.x, aim.y);
  step(25);
  shot("5_aiming");
  EXPECT_GT(near(t.x, t.y, 20, red), 20) << "the star, while aiming";
}

TEST_P(IntroScreens, TravelFoeAndTheEnd) {
  skip_to_travel();
  step(40);
  shot("6_travel");
  EXPECT_GT(near(hero().x, hero().y, 8, white), 10) << "the hero";
  put_hero(13600, 6534);
  director().stepper = step::kFoe;
  step(50);
  shot("7_foe");
  const game::obj_introenem2* foe = world().first<game::obj_introenem2>();
  ASSERT_NE(foe, nullptr);
  EXPECT_GT(near(foe->x, foe->y, 40, red), 20) << "the foe";
  world().each<game::obj_introenem2_legs>([](game::obj_introenem2_legs& l) { l.destroy(); });
  step(1);
  put_hero(15700, 6754);
  step(40);
  shot("8_narration");
  EXPECT_GT(near(hero().x, hero().y, 8, white), 10) << "the hero";
  put_hero(26500, 6754);
  step(40);
  shot("9_the_end");
  // The light: the middle of the screen is white.
  EXPECT_GT(row_share(h_ / 4, white), 0.9);
  EXPECT_GT(row_share(h_ * 3 / 4, white), 0.9);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IntroScreens, testing::Values(Screen{1920, 1080}, Screen{1280, 720}),
                         [](const testing::TestParamInfo<Screen>& i) {
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
