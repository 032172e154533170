// The camera in the playground, headless: the focus during and after the opening shot, its
// tremor while aiming, control's chase with the 3000-pixel jump, the zoom and the view's shape,
// the background layers, win_glow and the background colour, the frame-rate watch and the keys.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/boot.h"
#include "game/core/camfoc.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::G;

class CameraTest : public testing_support::GameFixture {
 protected:
  game::control& ctl() { return *world().first<game::control>(); }
  game::obj_camfoc& focus() { return *world().first<game::obj_camfoc>(); }
  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }
  double lag() { return engine::point_distance(ctl().x, ctl().y, focus().x, focus().y); }
  // Puts the focus somewhere and the camera point on the hero; the playground has no opening
  // object, so during the opening shot the focus stays where it is put.
  void put_focus(double dx, double dy) {
    ctl().x = hero().x;
    ctl().y = hero().y;
    focus().x = hero().x + dx;
    focus().y = hero().y + dy;
  }
};

// ---- the chase -------------------------------------------------------------------------------------

TEST_F(CameraTest, AFarFocusPullsTheCameraToExactly3000PixelsThenTheChaseTakesAnEighth) {
  enter("rm_playground", 1);
  step();
  put_focus(4000, -3000);  // 5000 pixels away, up and to the right
  const double fx = focus().x, fy = focus().y;
  step();
  EXPECT_NEAR(lag(), 3000, 1e-6);
  // On the line back toward where it was.
  EXPECT_NEAR(ctl().x, fx - 2400, 1e-6);
  EXPECT_NEAR(ctl().y, fy + 1800, 1e-6);
  double expected = 3000;
  for (int i = 0; i < 10; ++i) {
    step();
    expected *= 7.0 / 8;
    EXPECT_NEAR(lag(), expected, 1e-6) << "step " << i;
  }
}

TEST_F(CameraTest, AFocusJustWithin3000PixelsIsChasedByAnEighth) {
  enter("rm_playground", 1);
  step();
  put_focus(-3000, 0);
  step();
  EXPECT_NEAR(lag(), 3000 * 7.0 / 8, 1e-6);
}

// ---- zoom and view ---------------------------------------------------------------------------------

struct ScreenCase {
  double sw, sh;
};

class ViewShape : public CameraTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ViewShape, TheViewKeepsTheScreensShapeAtEveryZoom) {
  enter("rm_playground", 1);
  G().sw = GetParam().sw;
  G().sh = GetParam().sh;
  step();
  for (double offset : {0.0, 150.0, 800.0, 2500.0, 9000.0}) {
    put_focus(offset, offset / 3);
    const double dis = std::hypot(offset, offset / 3);
    step();
    const engine::View& v = world().view();
    const double z = ctl().zoom_factor;
    EXPECT_NEAR(z, dis / 200 + 0.5, 1e-9) << offset;
    EXPECT_NEAR(v.w, (z + 1) * 640 * 16 / 9, 1e-9) << offset;
    EXPECT_NEAR(v.w / v.h, GetParam().sw / GetParam().sh, 1e-12) << offset;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ViewShape,
                         ::testing::Values(ScreenCase{1920, 1080}, ScreenCase{2560, 1600},
                                           ScreenCase{1280, 1024}, ScreenCase{2436, 1125}));

TEST_F(CameraTest, TheViewIsCentredOnTheCameraPointAtTheLastStepsSize) {
  enter("rm_playground", 1);
  step(3);
  const engine::View before = world().view();
  put_focus(1000, 0);
  step();
  const engine::View& v = world().view();
  EXPECT_NEAR(v.x + before.w / 2, ctl().x, 1e-9);
  EXPECT_NEAR(v.y + before.h / 2, ctl().y, 1e-9);
  EXPECT_GT(v.w, before.w);  // the lag widened it for the next step
}

// ---- the focus ---------------------------------------------------------------------------------------

TEST_F(CameraTest, ARoomWithoutAnOpeningObjectKeepsTheFocusOnTheHerosStartingPoint) {
  enter("rm_playground", 1);
  const double sx = focus().x, sy = focus().y;
  // Moved without a key: any key would end the opening shot.
  for (int i = 0; i < 150; ++i) {
    hero().body()->set_vx(400);
    step();
  }
  EXPECT_GT(hero().x, sx + 50);
  EXPECT_EQ(ctl().start_cine, 2);
  EXPECT_EQ(focus().x, sx);
  EXPECT_EQ(focus().y, sy);
}

struct OpeningCase {
  const char* room;
  const char* object;  // the room's main object the opening shot looks at
  double dx, dy;
};

class OpeningShot : public CameraTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningShot, TheFocusSitsOnTheRoomsMainObject) {
  const OpeningCase c = GetParam();
  boot();
  ASSERT_TRUE(world().rooms().exists(c.room)) << c.room << " has no room file";
  enter(c.room, 1);
  const engine::TypeId t = game::type_named(c.object);
  ASSERT_NE(t, engine::kNoType);
  for (int i = 0; i < 30; ++i) {
    const engine::Instance* o = world().first(t);
    ASSERT_NE(o, nullptr);
    // Where the object stood when the focus stepped: the physics world moves it afterwards.
    const double ox = o->x, oy = o->y;
    step();
    EXPECT_DOUBLE_EQ(focus().x, ox + c.dx) << i;
    EXPECT_DOUBLE_EQ(focus().y, oy + c.dy) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, OpeningShot,
                         ::testing::Values(OpeningCase{"rm_1", "obj_grav_s", 0, 0},
                                           OpeningCase{"rm_2", "obj_grav_j", 0, 0},
                                           OpeningCase{"rm_3", "obj_enemyou", 0, 0},
                                           OpeningCase{"rm_hub2", "obj_hubgate0", -600, 0}));

struct HubReturnCase {
  double lastrm;
  bool on_hero;
};

class HubOpening : public CameraTest, public ::testing::WithParamInterface<HubReturnCase> {};

// Back from a level the hub's opening looks above the scoreboard; back from the arena, the
// intro, the ball pit or either hub it stays on the hero.
TEST_P(HubOpening, LooksAtTheScoreboardOrStaysOnTheHero) {
  boot();
  game::prepare_direct_room(runner(), 1);
  G().lastrm = GetParam().lastrm;
  runner().start("rm_hub");
  for (int i = 0; i < 30; ++i) {
    const double before_x = focus().x, before_y = focus().y, hx = hero().x, hy = hero().y;
    step();
    if (GetParam().on_hero) {
      EXPECT_EQ(focus().x, hx) << i;  // where the hero stood when the focus stepped
      EXPECT_EQ(focus().y, hy) << i;
    } else if (const engine::Instance* board = game::first_named(world(), "obj_scoreboard")) {
      EXPECT_EQ(focus().x, board->x) << i;
      EXPECT_EQ(focus().y, board->y - 160) << i;
    } else {
      EXPECT_EQ(focus().x, before_x) << i;  // no scoreboard yet: unchanged
      EXPECT_EQ(focus().y, before_y) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Returns, HubOpening,
                         ::testing::Values(HubReturnCase{16, true}, HubReturnCase{2, true}, HubReturnCase{5, true},
                                           HubReturnCase{3, true}, HubReturnCase{4, true}, HubReturnCase{9, false},
                                           HubReturnCase{15, false}));

TEST_F(CameraTest, AfterTheOpeningShotTheFocusEasesAfterTheHero) {
  enter("rm_playground", 1);
  step(39);
  EXPECT_EQ(focus().cango, 0);
  step();
  EXPECT_EQ(focus().cango, 1);
  // A key ends the opening shot; then each step covers 0.06 of the way to the hero.
  input().tap_key(now(), 'X');
  step();
  ASSERT_EQ(ctl().start_cine, 1);
  focus().x = hero().x - 500;
  focus().y = hero().y - 200;
  for (int i = 0; i < 5; ++i) {
    // The focus steps before the physics world moves the hero.
    const double before_x = focus().x, before_y = focus().y, hx = hero().x, hy = hero().y;
    step();
    EXPECT_NEAR(focus().x - before_x, 0.06 * (hx - before_x), 1e-9);
    EXPECT_NEAR(focus().y - before_y, 0.06 * (hy - before_y), 1e-9);
  }
}

TEST_F(CameraTest, AWeakAimShakesTheFocusByUpToAPixelAndAFullChargeSteadiesIt) {
  enter("rm_playground", 1);
  step(2);
  ctl().shooting = 1;
  hero().shot_power = 0.5;
  double moved = 0;
  for (int i = 0; i < 20; ++i) {
    const double bx = focus().x, by = focus().y;
    ctl().shooting = 1;
    step();
    EXPECT_LE(std::fabs(focus().x - bx), 1) << i;
    EXPECT_LE(std::fabs(focus().y - by), 1) << i;
    moved += std::fabs(focus().x - bx) + std::fabs(focus().y - by);
  }
  EXPECT_GT(moved, 1);
  hero().shot_power = 1;
  const double bx = focus().x, by = focus().y;
  ctl().shooting = 1;
  step();
  EXPECT_EQ(focus().x, bx);
  EXPECT_EQ(focus().y, by);
}

// ---- background ----------------------------------------------------------------------------------------

TEST_F(CameraTest, BackgroundLayersScrollByATenthAndATwentiethOfTheFocus) {
  enter("rm_playground", 1);
  step();
  focus().x = 1234;
  focus().y = 567;
  step();
  const auto& layers = world().backgrounds();
  EXPECT_DOUBLE_EQ(layers[game::kBgLayerNear].x, -123.4);
  EXPECT_DOUBLE_EQ(layers[game::kBgLayerNear].y, -56.7);
  EXPECT_DOUBLE_EQ(layers[game::kBgLayerFar].x, -61.7);
  EXPECT_DOUBLE_EQ(layers[game::kBgLayerFar].y, -28.35);
}

TEST_F(CameraTest, TheBackgroundIsNavyUntilTheExitGateStandsThenGlowsIn34Steps) {
  enter("rm_playground", 1);
  step(10);
  EXPECT_EQ(ctl().var_bg_win, 0);
  EXPECT_EQ(G().bgcol, engine::make_color_rgb(0, 6, 32));
  EXPECT_EQ(world().background_color, G().bgcol);
  const engine::TypeId gate = game::type_named("obj_hubgate0");
  ASSERT_NE(gate, engine::kNoType);
  world().create(gate, 1400, 844);
  step(33);
  EXPECT_LT(ctl().var_bg_win, 235);
  step();
  const double v = ctl().var_bg_win;
  EXPECT_GE(v, 235);
  EXPECT_NEAR(v, 245, 1);
  step(10);
  EXPECT_EQ(ctl().var_bg_win, v);  // it stops
  EXPECT_EQ(G().bgcol, engine::make_color_rgb(0, static_cast<int>(6 + v / 4), static_cast<int>(32 + v / 2)));
  EXPECT_EQ(world().background_color, G().bgcol);
}

TEST_F(CameraTest, RedModePaintsTheBackgroundRedByItsStrength) {
  enter("rm_playground", 1);
  step();
  G().dispmode = 2;
  ctl().fdr9 = 0.5;
  step();
  EXPECT_EQ(G().bgcol, engine::make_color_rgb(60, 0, 0));
  EXPECT_EQ(world().background_color, G().bgcol);
}

// ---- fps_watch -------------------------------------------------------------------------------------------

TEST_F(CameraTest, TheFrameRateIsSampledEvery5StepsWhenFastAndEvery60WhenSlow) {
  enter("rm_playground", 1);
  world().platform().set_fps(45, 45);
  step();
  EXPECT_EQ(G().fps_slow, 1);
  EXPECT_EQ(ctl().fpsalarm, 0);
  world().platform().set_fps(60, 60);
  step(59);
  EXPECT_EQ(G().fps_slow, 1);  // not sampled again yet
  step();
  EXPECT_EQ(G().fps_slow, 0);
  world().platform().set_fps(49, 49);
  step(4);
  EXPECT_EQ(G().fps_slow, 0);
  step();
  EXPECT_EQ(G().fps_slow, 1);  // just below 50 counts as slow
}

// ---- keys --------------------------------------------------------------------------------------------------

struct AnyKeyCase {
  int difficulty;
  int key;
  double timer_after;
};

class AnyKey : public CameraTest, public ::testing::WithParamInterface<AnyKeyCase> {};

TEST_P(AnyKey, EndsTheOpeningShotAndStartsTheTimerOnVery) {
  enter("rm_playground", GetParam().difficulty);
  step(5);
  ASSERT_EQ(ctl().start_cine, 2);
  input().tap_key(now(), GetParam().key);
  step();
  EXPECT_EQ(ctl().start_cine, 1);
  EXPECT_EQ(ctl().room_timer, GetParam().timer_after);
}

INSTANTIATE_TEST_SUITE_P(Keys, AnyKey,
                         ::testing::Values(AnyKeyCase{1, 'X', 0}, AnyKeyCase{2, 'X', 1},
                                           AnyKeyCase{2, engine::key::space, 1}, AnyKeyCase{1, 'D', 0}));

TEST_F(CameraTest, RRestartsTheRoomAtOnce) {
  enter("rm_playground", 1);
  step(20);
  const int old_control = ctl().id();
  input().tap_key(now(), 'R');
  step();
  EXPECT_NE(ctl().id(), old_control);
  EXPECT_EQ(ctl().start_cine, 2);  // a fresh control
  EXPECT_EQ(world().room_name(), "rm_playground");
}

}  // namespace
