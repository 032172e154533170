// What a player reads: every screen the game can reach by playing, booted at two display sizes,
// and the texts of the screen overlay checked where the renderer receives them (the draw log):
// each lies inside the screen, inside the backdrop it is drawn on, and clear of every other text.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/draw_log.h"
#include "game/frontend/diffchooser.h"
#include "game/frontend/menuer.h"
#include "game/frontend/nexter.h"
#include "tests/game_hub/hub_fixture.h"

namespace {

using engine::draw_log::Box;
using engine::draw_log::Entry;
using engine::draw_log::Kind;
using game::G;

// A text and its black shadow are one text drawn twice, a few pixels apart.
constexpr double kShadowPerSh = 0.01;
// Rounding of glyph boxes, display pixels.
constexpr double kSlackPx = 1;
// A line's box runs from the font's ascent to its descent; the top of it above the capitals is
// the font's leading, which may overlap the line above.
constexpr double kLeadingShare = 0.15;

Box ink(const Entry& e) {
  Box b = e.box;
  b.y1 += kLeadingShare * b.height();
  return b;
}

struct Display {
  int w, h;
};
void PrintTo(const Display& d, std::ostream* os) { *os << d.w << "x" << d.h; }

std::string describe(const Entry& e) {
  std::ostringstream s;
  s << '"' << e.text << "\" at (" << std::lround(e.box.x1) << ", " << std::lround(e.box.y1) << ") - ("
    << std::lround(e.box.x2) << ", " << std::lround(e.box.y2) << ")";
  return s.str();
}

bool shows(const Entry& e) { return e.alpha > 0.001; }

bool is_hint(const std::string& text) {
  return text == "jump in a gate to get started" || text == "beat all levels on okay" ||
         text == "beat all levels on very";
}

// The backdrop a text is drawn on: the smallest opaque-blended rectangle or sprite of the overlay,
// drawn before it and larger than it, under the text's centre. None: the screen itself.
const Entry* backdrop_of(const std::vector<Entry>& frame, size_t text_at) {
  const Entry& t = frame[text_at];
  const double cx = (t.box.x1 + t.box.x2) / 2, cy = (t.box.y1 + t.box.y2) / 2;
  const Entry* best = nullptr;
  for (size_t i = 0; i < text_at; ++i) {
    const Entry& e = frame[i];
    if (!e.overlay || e.kind == Kind::Text || !shows(e) || e.blend != engine::BlendMode::Normal) continue;
    if (e.box.area() <= t.box.area() || !e.box.contains_point(cx, cy)) continue;
    if (!best || e.box.area() < best->box.area()) best = &e;
  }
  return best;
}

// Every rule on one drawn frame; the failures name the scene and the texts.
void check_frame(const std::string& scene, double sw, double sh) {
  const std::vector<Entry>& frame = engine::draw_log::last_frame();
  const Box screen{0, 0, sw, sh};
  std::vector<size_t> texts;
  for (size_t i = 0; i < frame.size(); ++i)
    if (frame[i].overlay && frame[i].kind == Kind::Text && shows(frame[i])) texts.push_back(i);
  for (size_t i : texts) {
    const Entry& t = frame[i];
    EXPECT_TRUE(screen.contains(ink(t), kSlackPx)) << scene << ": off the screen: " << describe(t);
    if (const Entry* panel = backdrop_of(frame, i)) {
      EXPECT_TRUE(panel->box.contains(ink(t), kSlackPx))
          << scene << ": out of its backdrop (" << std::lround(panel->box.x1) << ", " << std::lround(panel->box.y1)
          << ") - (" << std::lround(panel->box.x2) << ", " << std::lround(panel->box.y2) << "): " << describe(t);
    }
  }
  // The hubs' hints are written in the room, on the hero; they still keep inside the screen and
  // clear of the heads-up display drawn over it (the swarm's bar, the menu button), even while
  // the hero is above the view.
  for (const Entry& t : frame) {
    if (!t.overlay && t.kind == Kind::Text && shows(t) && is_hint(t.text)) {
      EXPECT_TRUE(screen.contains(ink(t), kSlackPx)) << scene << ": hint off the screen: " << describe(t);
      for (const Entry& hud : frame) {
        const bool top_row = hud.box.y2 <= sh / 10;
        if (!hud.overlay || hud.kind == Kind::Text || !shows(hud) || !top_row) continue;
        EXPECT_FALSE(ink(t).overlaps(hud.box, kSlackPx))
            << scene << ": hint under the heads-up display (" << std::lround(hud.box.x1) << ", " << std::lround(hud.box.y1)
            << ") - (" << std::lround(hud.box.x2) << ", " << std::lround(hud.box.y2) << "): " << describe(t);
      }
    }
  }
  const double shadow = kShadowPerSh * sh;
  for (size_t a = 0; a < texts.size(); ++a) {
    for (size_t b = a + 1; b < texts.size(); ++b) {
      const Entry &p = frame[texts[a]], &q = frame[texts[b]];
      if (p.text == q.text && std::fabs(p.box.x1 - q.box.x1) <= shadow && std::fabs(p.box.y1 - q.box.y1) <= shadow)
        continue;
      EXPECT_FALSE(ink(p).overlaps(ink(q), kSlackPx)) << scene << ": " << describe(p) << " overlaps " << describe(q);
    }
  }
}

// Every room a player plays in (a room file that places the hero and control), but the hubs and the test rooms:
// the rooms built later are checked as they come.
std::vector<std::string> play_rooms() {
  std::vector<std::string> rooms;
  for (const auto& f : std::filesystem::directory_iterator(std::string(YORVA_SOURCE_DATA_DIR) + "/rooms")) {
    const std::string name = f.path().stem().string();
    if (f.path().extension() != ".json" || name == "rm_hub" || name == "rm_hub2" ||
        name.find("test") != std::string::npos)
      continue;
    std::ifstream in(f.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A play room places the hero and its controller (the end-of-demo room shows a hero but no play).
    if (text.find("\"type\": \"PLAYER\"") != std::string::npos && text.find("\"type\": \"control\"") != std::string::npos)
      rooms.push_back(name);
  }
  std::sort(rooms.begin(), rooms.end());
  return rooms;
}

class Layout : public hub_test::HubFixture, public ::testing::WithParamInterface<Display> {
 protected:
  void SetUp() override {
    engine::draw_log::enable(true);
    engine::draw_log::clear();
  }
  void TearDown() override {
    HubFixture::TearDown();
    engine::draw_log::enable(false);
  }

  testing_support::BootOptions display() const {
    testing_support::BootOptions o;
    o.display_w = GetParam().w;
    o.display_h = GetParam().h;
    return o;
  }
  // On very the room's record is set, so its line shows under the level timer.
  void enter_room(const std::string& room, int difficulty = 1) {
    enter_hub(room,
              [&](game::Globals& g) {
                g.roomdiff = difficulty;
                if (double* record = game::room_record(g, room); record && difficulty == 2) *record = 123456;
                if (difficulty == 2) g.maxarena = 4321;
              },
              display());
  }

  // Steps `frames` frames, checking every `every`-th of them.
  void watch(const std::string& scene, long frames, long every = 10) {
    for (long i = 1; i <= frames; ++i) {
      step(1);
      if (i % every == 0 || i == frames) check_frame(scene + " +" + std::to_string(i), G().sw, G().sh);
      if (HasFailure()) return;
    }
  }
  // A click of device 0 at a display point: press, then release on the next step.
  void click(double x, double y) {
    input().move(now(), 0, x, y);
    input().press(now(), 0, x, y);
    input().release(now() + 1, 0, x, y);
    step(2);
  }
  void open_menu() {
    const double k = G().scaley;
    click(G().sw - 24 * k, 22 * k);
  }
};

// Play rooms: the opening shot, play, the in-game menu and the death screen.
TEST_P(Layout, PlayRoomsTheirMenuAndTheirDeathScreen) {
  const std::vector<std::string> rooms = play_rooms();
  ASSERT_GE(rooms.size(), 2u);
  for (const std::string& room : rooms) {
    for (int difficulty : {1, 2}) {
      SCOPED_TRACE(room);
      const std::string scene = room + (difficulty == 2 ? " very" : " okay");
      enter_room(room, difficulty);
      input().key_down(now(), 'S');  // any key starts the timer on very
      input().key_up(now() + 1, 'S');
      watch(scene, 120);
      open_menu();
      ASSERT_NE(world().first<game::obj_menuer>(), nullptr);
      EXPECT_EQ(world().first<game::obj_menuer>()->menushow, 1) << scene;
      watch(scene + " menu", 60);
      open_menu();
      G().hp = 0;  // as the swarm's last hit leaves it
      watch(scene + " death screen", 200, 20);
      EXPECT_NE(world().first<game::obj_nexter>(), nullptr) << scene;
      TearDown();
      SetUp();
    }
  }
}

// The hubs and their hints, the in-game menu over a hub's gate labels.
TEST_P(Layout, HubsTheirHintsAndTheMenu) {
  for (const char* room : {"rm_hub", "rm_hub2"}) {
    SCOPED_TRACE(room);
    enter_room(room);
    watch(room, 200, 20);
    open_menu();
    watch(std::string(room) + " menu", 60);
    TearDown();
    SetUp();
  }
}

// The difficulty chooser, reached through the greed gate: fading in, open, with its list swapped.
TEST_P(Layout, TheDifficultyChooser) {
  enter_room("rm_hub");
  step(2);
  stand_at(hub_test::gate_named(world(), "obj_hubgate2"));
  step(8);
  jump_on(now());
  long waited = 0;
  while (!world().first<game::obj_diffchooser>() && waited++ < 400) step(1);
  ASSERT_NE(world().first<game::obj_diffchooser>(), nullptr);
  watch("chooser", 460, 20);  // the list swaps at 200 frames and again at 440
}

// The title room and the start-up rooms before it.
TEST_P(Layout, TheTitleAndTheStartUp) {
  boot(display());
  start_raw(game::first_room());
  watch("start-up", 400, 20);
  EXPECT_EQ(world().room_name(), "rm_start");
  watch("title", 120, 20);
}

INSTANTIATE_TEST_SUITE_P(Displays, Layout, ::testing::Values(Display{1920, 1080}, Display{1280, 720}),
                         [](const ::testing::TestParamInfo<Display>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
