// The director's opening and lessons in rm_intro: the hidden, locked hero and the far zoom; the
// four spirit makers 40 steps apart and the hero's reveal; the gift of 30 balls and the three
// practice targets, each placed around the hero, the third going straight to step 8.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "game/story/enem_tut.h"
#include "game/story/intro.h"
#include "game/story/intro_props.h"
#include "tests/game_story/intro_fixture.h"

namespace {

using game::G;
namespace step = game::intro_step;

class IntroDirector : public intro_test::IntroTest {
 protected:
  // Enters the intro and taps its first prompt at once; true once the first spirit maker is out.
  bool start_spirit_makers() {
    enter_intro();
    step(1);
    director().alarm[game::obj_intro::kFirstPrompt] = 1;
    step(1);
    game::obj_intro_ready_first& p = *world().first<game::obj_intro_ready_first>();
    step(20);
    player().click_room(p.x, p.y + 60);
    return step_until([&] { return world().count<game::obj_spiritmaker>() == 1; }, 5);
  }
};

TEST_F(IntroDirector, TheOpeningHidesAndLocksTheHeroAndZoomsInFromFarOut) {
  enter_intro();
  EXPECT_EQ(ctl().zoom_factor, game::obj_intro::kOpeningZoom);
  step(1);
  EXPECT_EQ(stepper(), step::kFlyby);
  EXPECT_EQ(G().lockplayer, 2);
  EXPECT_EQ(G().dispmode, 2) << "the red look until the first tap";
  step(700);
  EXPECT_EQ(hero().image_alpha, 0);
  EXPECT_LT(ctl().zoom_factor, 1);
  EXPECT_FALSE(world().exists<game::obj_intro_ready_first>());
  step(100);
  const game::obj_intro_ready_first* p = world().first<game::obj_intro_ready_first>();
  ASSERT_NE(p, nullptr) << "800 steps in";
  EXPECT_NEAR(p->y, hero().y + game::obj_intro::kPromptBelowPx, 1);
  // The opening line has faded in to about a third by the prompt.
  EXPECT_NEAR(1 - director().fd4, 0.32, 0.01);
}

TEST_F(IntroDirector, FourSpiritMakersFortyStepsApartThenTheHeroShowsHimself) {
  ASSERT_TRUE(start_spirit_makers());
  const long first = now();
  for (int n = 2; n <= 4; ++n) {
    ASSERT_TRUE(step_until([&] { return world().count<game::obj_spiritmaker>() == n; }, 41));
    EXPECT_EQ(now() - first, 40 * (n - 1));
  }
  const auto makers = world().all<game::obj_spiritmaker>();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(makers[i]->which, i + 1);
  EXPECT_EQ(director().playerfd, 0);
  ASSERT_TRUE(step_until([&] { return director().playerfd == 1; }, 41));
  EXPECT_EQ(now() - first, 160);
  ASSERT_TRUE(step_until([&] { return stepper() == step::kName; }, 100));
  EXPECT_EQ(now() - first, 240);
  EXPECT_NEAR(hero().image_alpha, 80 * 0.005, 0.01) << "he fades in at his own rate";
}

// A maker closes in by a tenth of its distance and 10 px a step, passes the hero and speeds
// away, a tenth faster each step. Left alone that reaches 1e11 px before its fade ends, where its
// line alone blows up the drawing. It flies the same way while in or near the view, then stops
// well beyond the view's far edge, and fades and goes as before.
TEST_F(IntroDirector, TheSpiritMakersFlyPastTheHeroOutOfTheViewAndStopThereUntilTheyFade) {
  ASSERT_TRUE(start_spirit_makers());
  const long first = now();
  struct Seen {
    double along = 0, across = 0, farthest = 0;
    bool stopped = false;
  };
  std::map<int, Seen> seen;
  // The offset from the hero along a maker's way (positive beyond him) and across it.
  auto offsets = [&](const game::obj_spiritmaker& m) {
    const double dx = m.x - hero().x, dy = m.y - hero().y;
    switch (static_cast<int>(m.which)) {
      case 1: return std::pair{dx, dy};
      case 2: return std::pair{dy, dx};
      case 3: return std::pair{-dx, dy};
      default: return std::pair{-dy, dx};
    }
  };
  double view = 0;
  while (now() - first < 1000 && (world().exists<game::obj_spiritmaker>() || now() - first < 200)) {
    std::map<int, std::pair<double, double>> before;
    for (const game::obj_spiritmaker* m : world().all<game::obj_spiritmaker>()) before[m->id()] = offsets(*m);
    step(1);
    const double now_view = std::max(world().view().w, world().view().h);
    view = std::max(view, now_view);
    for (const game::obj_spiritmaker* m : world().all<game::obj_spiritmaker>()) {
      const auto [along, across] = offsets(*m);
      ASSERT_TRUE(std::isfinite(along) && std::fabs(along) < 3 * std::max(8000.0, view))
          << "maker " << m->which << " at " << along << " px, " << now() - first << " steps in";
      Seen& s = seen[m->id()];
      s.farthest = std::max(s.farthest, along);
      if (!before.count(m->id())) continue;
      const auto [was, was_across] = before[m->id()];
      EXPECT_NEAR(across, was_across, 1e-9) << "it keeps to its line";
      const double step_px = std::hypot(was, was_across) / 10 + 10;
      if (along - was < step_px - 1e-6) {
        // Only far beyond the view's edge, and then it stays.
        EXPECT_GT(along, now_view) << "maker " << m->which;
        if (s.stopped) {
          EXPECT_NEAR(along, was, 1e-9) << "maker " << m->which << " stays where it stopped";
        }
        s.stopped = true;
      } else {
        EXPECT_FALSE(s.stopped) << "maker " << m->which << " moved on after it stopped";
        EXPECT_NEAR(along - was, step_px, 1e-6) << "maker " << m->which << " at " << was << " px";
      }
    }
  }
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& [id, s] : seen) {
    EXPECT_TRUE(s.stopped);
    EXPECT_GT(s.farthest, 8000) << "it flies well out of the view on the far side";
  }
  EXPECT_FALSE(world().exists<game::obj_spiritmaker>()) << "faded and removed";
  EXPECT_LT(now() - first, 120 + 120 + 70) << "120 steps after the fourth, then 67 of fading";
}

TEST_F(IntroDirector, TheGiftAndThreeTargetsAroundTheHeroThenStraightToStep8) {
  enter_intro();
  ASSERT_TRUE(player().tap_through_opening());
  ASSERT_TRUE(player().land_and_tap_huh());
  ASSERT_TRUE(step_until([&] { return stepper() == step::kGiftWait; }, 400));
  EXPECT_EQ(G().lockplayer, 1) << "aim and throw only";
  EXPECT_EQ(balls().size(), 30u);
  for (const game::obj_ball* b : balls()) EXPECT_EQ(b->comeback_2, 1) << "the gift starts harmless";
  const double hx = hero().x, hy = hero().y;
  const engine::Vec2 places[] = {{hx + 350, hy - 200}, {hx - 350, hy - 200}, {hx, hy - 350}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(step_until([&] { return world().exists<game::obj_enem_tut>(); }, 200)) << "target " << i;
    game::obj_enem_tut& t = *world().first<game::obj_enem_tut>();
    EXPECT_NEAR(t.x, places[i].x, 2);
    EXPECT_NEAR(t.y, places[i].y, 2);
    EXPECT_TRUE(world().exists<game::obj_tuthand>());
    ASSERT_TRUE(t.strike(10));
    ASSERT_TRUE(step_until([&] { return !world().exists<game::obj_enem_tut>(); }, 12));
    EXPECT_EQ(director().enemkilled, i + 1);
    if (i == 0) {
      EXPECT_EQ(G().roommusic, world().sound("snd_mus_tut")) << "the first target switches the music";
    }
  }
  EXPECT_EQ(stepper(), step::kControlsWait) << "the third target's removal goes straight to step 8";
  EXPECT_EQ(G().hp, 70);
  step(100);
  EXPECT_FALSE(world().exists<game::obj_enem_tut>()) << "no fourth target";
}

TEST_F(IntroDirector, TheTravelSetUpFreesTheHeroAndBurstsTheIntroFloor) {
  enter_intro();
  skip_to_travel();
  EXPECT_EQ(stepper(), step::kTravel);
  EXPECT_EQ(G().lockplayer, 0);
  EXPECT_FALSE(world().exists<game::obj_introwall>());
  for (const game::obj_introwall2* f : world().all<game::obj_introwall2>()) EXPECT_EQ(f->go, 1);
  EXPECT_EQ(world().count<game::obj_handover2>(), 1);
  world().create<game::obj_handover2>(0, 0);
  step(1);
  EXPECT_EQ(world().count<game::obj_handover2>(), 1) << "a second hint removes itself";
  step(60);
  const game::obj_handover2& hint = *world().first<game::obj_handover2>();
  EXPECT_NEAR(hint.x, (5 * 6656 + hero().x) / 6, 3);
  EXPECT_NEAR(hint.y, (5 * 6294 + hero().y) / 6, 3);
}

}  // namespace
