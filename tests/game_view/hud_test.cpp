// control's HUD: the texts and tables it draws from, and the overlay itself drawn headless into
// the off-screen surface (health bar colours, the red look, the death overlay, a screenshot).
#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/runner.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::G;

// ---- texts and tables ------------------------------------------------------------------------------

struct TimeCase {
  double ms;
  const char* shown;
};

TEST(TimerText, SecondsWithThreeDecimalsInSixPlacesBeforeThePoint) {
  const TimeCase cases[] = {
      {12345, "    12.345"},    {1, "     0.001"},         {1000.0 / 60, "     0.017"},
      {60000, "    60.000"},    {599999.5, "   600.000"},   {123456789, "123456.789"},
      {1234567890, "1234567.890"},  // a longer time widens the field rather than losing digits
  };
  for (const TimeCase& c : cases) EXPECT_EQ(game::timer_text(c.ms), c.shown) << c.ms;
}

TEST(HealthBar, FrameIsTheWholeTensUpToTen) {
  const std::array<std::array<double, 2>, 11> cases{{{110, 10},
                                                     {100, 10},
                                                     {99, 9},
                                                     {90, 9},
                                                     {70, 7},
                                                     {25, 2},
                                                     {19, 1},
                                                     {10, 1},
                                                     {9, 0},
                                                     {0, 0},
                                                     {-10, 0}}};
  for (const auto& c : cases) EXPECT_EQ(game::hp_bar_frame(c[0]), c[1]) << c[0];
}

TEST(NumberText, WholeNumbersBareOthersWithTwoDecimals) {
  EXPECT_EQ(game::number_text(4), "4");  // the plus count at 110 health
  EXPECT_EQ(game::number_text(3), "3");
  EXPECT_EQ(game::number_text(0), "0");
  EXPECT_EQ(game::number_text(1.5), "1.50");
  EXPECT_EQ(game::number_text(-2.25), "-2.25");
}

TEST(PhoneButtons, TheDpadsRightArrowSitsNearerOnAnIpad) {
  const std::vector<game::HudButton> phone = game::hud_buttons(2, false);
  const std::vector<game::HudButton> ipad = game::hud_buttons(2, true);
  ASSERT_EQ(phone.size(), 3u);
  ASSERT_EQ(ipad.size(), 3u);
  EXPECT_DOUBLE_EQ(phone[2].disc_x, 0.609375);
  EXPECT_DOUBLE_EQ(ipad[2].disc_x, 0.390625);
  EXPECT_EQ(phone[2].angle, 0);
  // The jump button is on the left for tilt, on the right for the d-pad and the joystick.
  EXPECT_FALSE(game::hud_buttons(1, false)[0].from_right);
  EXPECT_TRUE(game::hud_buttons(2, false)[0].from_right);
  EXPECT_TRUE(game::hud_buttons(3, false)[0].from_right);
  EXPECT_TRUE(game::hud_buttons(0, false).empty());
}

// ---- the overlay, drawn ------------------------------------------------------------------------------

class HudDrawTest : public testing_support::GameFixture {
 protected:
  // Enters a room drawing every frame, with the screen metrics of the off-screen surface (the
  // display set-up of the start-up chain does the same on a real screen).
  static testing_support::BootOptions drawn() {
    testing_support::BootOptions o;
    o.draw = true;
    return o;
  }
  void enter_drawn(const std::string& room, int difficulty) {
    enter(room, difficulty, drawn());
    G().sw = runner().renderer().display_width();
    G().sh = runner().renderer().display_height();
    G().scaley = G().sh / 640;
  }
  game::control& ctl() { return *world().first<game::control>(); }
  std::array<int, 3> pixel(int x, int y) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(runner().renderer().read_pixels(rgba, w, h));
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  // A point inside the health bar's first segment, in display pixels.
  std::array<int, 3> first_bar_segment() {
    const double k = G().scaley;
    return pixel(static_cast<int>(20 * k + 6 * k), static_cast<int>(20 * k + 5 * k));
  }
  int centre_x() { return static_cast<int>(G().sw / 2); }
  int centre_y() { return static_cast<int>(G().sh / 2); }
};

TEST_F(HudDrawTest, TheBarIsSteadyYellowInHealthAndFlickersRedOnTheLastBar) {
  enter_drawn("rm_playground", 1);
  step(30);
  EXPECT_EQ(ctl().hp_bar, 7);
  const auto healthy = first_bar_segment();
  EXPECT_GT(healthy[1], healthy[0] / 2);  // yellow: as much green as red
  EXPECT_GT(healthy[0], 80);
  G().hp = 10;
  step(5);
  EXPECT_EQ(ctl().hp_bar, 1);
  const auto low = first_bar_segment();
  EXPECT_GT(low[0], 80);
  EXPECT_LT(low[1], low[0] / 3);  // red: little green
}

TEST_F(HudDrawTest, AtA110HealthTheBarIsFull) {
  enter_drawn("rm_playground", 1);
  step(2);
  G().hp = 110;
  step();
  EXPECT_EQ(ctl().hp_bar, 10);
}

TEST_F(HudDrawTest, TheRedLookFadesInOverFortyFramesAndTakesTheBlueOut) {
  enter_drawn("rm_playground", 1);
  step(2);
  G().dispmode = 2;
  step(39);
  EXPECT_LT(ctl().fdr9, 1);
  step();
  EXPECT_NEAR(ctl().fdr9, 1, 1e-9);
  EXPECT_EQ(pixel(centre_x(), centre_y())[2], 0);
  G().dispmode = 1;
  step(40);
  EXPECT_NEAR(ctl().fdr9, 0, 1e-9);
}

TEST_F(HudDrawTest, AtNoHealthTheDeathOverlayLeavesOnlyAThirdOfTheRed) {
  enter_drawn("rm_playground", 1);
  step(5);
  G().dispmode = 2;
  G().hp = 0;
  // The overlay alone, over a known picture (the death screen draws its own over it in play).
  engine::Renderer& gfx = runner().renderer();
  gfx.begin_frame(engine::make_color_rgb(90, 200, 120));
  gfx.set_display_space();
  ctl().draw_hud();
  EXPECT_EQ(G().dispmode, 1);
  const auto dead = pixel(centre_x(), centre_y());
  EXPECT_NEAR(dead[0], 30, 1);
  EXPECT_EQ(dead[1], 0);
  EXPECT_EQ(dead[2], 0);
}

TEST_F(HudDrawTest, OnVeryTheTimerShowsOnlyOnceTheFirstKeyStartsIt) {
  boot(drawn());
  ASSERT_TRUE(world().rooms().exists("rm_1"));
  enter_drawn("rm_1", 2);
  ASSERT_EQ(ctl().room_timer_on, 1);
  // Yellow pixels where the time is written, top centre.
  auto yellow_in_timer = [&] {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(runner().renderer().read_pixels(rgba, w, h));
    const double k = G().scaley;
    int n = 0;
    for (int y = 0; y < static_cast<int>(G().sh * 0.04 + 40 * k); ++y)
      for (int x = static_cast<int>(G().sw / 2 - 120 * k); x < static_cast<int>(G().sw / 2 + 120 * k); ++x) {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        if (p[0] > 60 && p[1] > 60 && p[2] < p[0] / 3) ++n;
      }
    return n;
  };
  step(30);
  EXPECT_EQ(ctl().room_timer, 0);
  EXPECT_EQ(yellow_in_timer(), 0);
  input().tap_key(now(), 'X');
  step(20);
  EXPECT_GT(ctl().room_timer, 300);
  EXPECT_GT(yellow_in_timer(), 20);
}

TEST_F(HudDrawTest, TheHeadlessScreenshotOfThePlaygroundIsNotBlank) {
  enter_drawn("rm_playground", 2);
  step(120);
  const std::string path = workdir() + "/hud.png";
  ASSERT_TRUE(runner().save_screenshot(path));
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  std::set<unsigned> colours;
  int hud = 0;
  const double k = G().scaley;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      colours.insert(p[0] | (p[1] << 8) | (p[2] << 16));
      // The health bar in the top-left corner: on very its one bar is red.
      if (x < 200 * k && y < 40 * k && p[0] > 100 && p[1] < p[0] / 2 && p[2] < p[0] / 2) ++hud;
    }
  SDL_FreeSurface(s);
  EXPECT_GT(colours.size(), 20u);
  EXPECT_GT(hud, 50);
}

}  // namespace
