// What a player reads: every screen the game can reach by playing, booted at two display sizes,
// and the texts of the screen overlay checked where the renderer receives them (the draw log):
// each lies inside the screen, inside the backdrop it is drawn on, and clear of every other text.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gfx/draw_log.h"
#include "engine/gfx/sprites.h"
#include "game/core/ball.h"
#include "game/core/control.h"
#include "game/frontend/diffchooser.h"
#include "game/frontend/menuer.h"
#include "game/frontend/nexter.h"
#include "game/frontend/options.h"
#include "game/modes/arena/shop.h"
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

// Below the baseline only the descenders reach; a last line without any ends at its baseline.
constexpr double kDescentShare = 0.18;
// Texts keep this share of their line's height from the screen's left and right edges, so none
// touches one (a line's box is tight across; up and down it holds the font's leading and descent).
constexpr double kEdgeShareOfLine = 0.25;
// Text against its backdrop: at least the contrast asked of large text.
constexpr double kMinContrast = 3;
// A backdrop smaller than this share of the screen is a label's frame.
constexpr double kLabelFrameShare = 0.1;
// Share of a text's box that a picture under it may leave clear, or cover, and still be plain.
constexpr double kPlainCover = 0.1;
// A sprite's pixel counts as drawn from this opacity on.
constexpr int kInkAlpha = 64;
// The hubs' display boards: the final gate's dot board.
const char* const kBoards[] = {"spr_gateFIN"};

int line_count(const std::string& text) {
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '#' && (i == 0 || text[i - 1] != '\\'))) ++lines;
  return lines;
}
std::string last_line(const std::string& text) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '#' && (i == 0 || text[i - 1] != '\\'))) from = i + 1;
  return text.substr(from);
}

Box ink(const Entry& e) {
  Box b = e.box;
  if (e.kind != Kind::Text) return b;
  // Leading spaces draw nothing (a share of the width by their count, which a space's narrow
  // glyph only overstates).
  if (line_count(e.text) == 1 && !e.text.empty()) {
    const size_t blank = std::min(e.text.find_first_not_of(' '), e.text.size());
    b.x1 += b.width() * static_cast<double>(blank) / static_cast<double>(e.text.size());
  }
  const double line = b.height() / line_count(e.text);
  b.y1 += kLeadingShare * line;
  if (last_line(e.text).find_first_of("gjpqy,;()[]{}|_@$") == std::string::npos) b.y2 -= kDescentShare * line;
  return b;
}

// The bounds of a sprite frame's drawn pixels, as shares of its box (cached per sprite and frame).
struct Share {
  double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
  bool any = true;
};
const Share& drawn_share(const engine::SpriteInfo& s, int sprite, int frame) {
  static std::map<std::pair<int, int>, Share> cache;
  const auto key = std::make_pair(sprite, frame);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  Share out;
  const size_t frame_bytes = static_cast<size_t>(s.width) * s.height * 4;
  if (s.pixels.size() >= frame_bytes * static_cast<size_t>(frame + 1)) {
    const unsigned char* px = s.pixels.data() + frame_bytes * static_cast<size_t>(frame);
    int x1 = s.width, y1 = s.height, x2 = -1, y2 = -1;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (px[(static_cast<size_t>(y) * s.width + x) * 4 + 3] >= kInkAlpha)
          x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    out.any = x2 >= 0;
    if (out.any)
      out = {double(x1) / s.width, double(y1) / s.height, double(x2 + 1) / s.width, double(y2 + 1) / s.height, true};
  }
  return cache[key] = out;
}

// What an element covers on the display: a sprite only where its pixels are drawn.
Box covered(const engine::Sprites& sprites, const Entry& e) {
  if (e.kind != Kind::Sprite) return ink(e);
  const Share& f = drawn_share(sprites.info(e.sprite), e.sprite, e.frame);
  if (!f.any) return {};
  const Box& b = e.box;
  return {b.x1 + f.x1 * b.width(), b.y1 + f.y1 * b.height(), b.x1 + f.x2 * b.width(), b.y1 + f.y2 * b.height()};
}

// Relative luminance and the contrast of two colours (1 to 21).
double luminance(engine::Color c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(engine::color_red(c)) + 0.7152 * lin(engine::color_green(c)) + 0.0722 * lin(engine::color_blue(c));
}
double contrast(engine::Color a, engine::Color b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour a backdrop shows under a text: a rectangle's own, a sprite's drawn pixels under the
// text (weighted by their opacity) in its tint; `cover` is the share of the text's box they
// cover. False where none of its pixels lie under it.
bool colour_under(const engine::Sprites& sprites, const Entry& backdrop, const Box& text, engine::Color& out,
                  double& cover, double& opacity) {
  cover = 1;
  opacity = backdrop.alpha;
  if (backdrop.kind != Kind::Sprite) {
    out = backdrop.color;
    return true;
  }
  const engine::SpriteInfo& s = sprites.info(backdrop.sprite);
  const size_t frame_bytes = static_cast<size_t>(s.width) * s.height * 4;
  if (s.pixels.size() < frame_bytes * static_cast<size_t>(backdrop.frame + 1)) return false;
  const unsigned char* px = s.pixels.data() + frame_bytes * static_cast<size_t>(backdrop.frame);
  const Box& b = backdrop.box;
  auto col = [&](double dx) { return std::clamp(static_cast<int>((dx - b.x1) / b.width() * s.width), 0, s.width - 1); };
  auto row = [&](double dy) { return std::clamp(static_cast<int>((dy - b.y1) / b.height() * s.height), 0, s.height - 1); };
  double r = 0, g = 0, bl = 0, weight = 0, count = 0, solid = 0;
  for (int y = row(text.y1); y <= row(text.y2); ++y)
    for (int x = col(text.x1); x <= col(text.x2); ++x) {
      const unsigned char* p = px + (static_cast<size_t>(y) * s.width + x) * 4;
      const double a = p[3] / 255.0;
      r += p[0] * a, g += p[1] * a, bl += p[2] * a, weight += a, count += 1;
      solid += p[3] >= kInkAlpha ? 1 : 0;
    }
  cover = count > 0 ? solid / count : 0;
  if (weight <= 0) return false;
  opacity = backdrop.alpha * weight / std::max(1.0, solid);
  const engine::Color tint = backdrop.color;
  out = engine::make_color_rgb(static_cast<int>(r / weight * engine::color_red(tint) / 255),
                               static_cast<int>(g / weight * engine::color_green(tint) / 255),
                               static_cast<int>(bl / weight * engine::color_blue(tint) / 255));
  return true;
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

// The backdrop a text (or another backdrop) is drawn on: the smallest opaque-blended rectangle or
// sprite of the overlay, drawn before it and larger than it, under its centre. None: the screen.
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

std::string describe_box(const Box& b) {
  std::ostringstream s;
  s << "(" << std::lround(b.x1) << ", " << std::lround(b.y1) << ") - (" << std::lround(b.x2) << ", " << std::lround(b.y2)
    << ")";
  return s.str();
}
std::string describe_element(const engine::Sprites& sprites, const Entry& e) {
  return (e.kind == Kind::Sprite ? sprites.info(e.sprite).name : std::string("a rectangle")) + " at " +
         describe_box(covered(sprites, e));
}

// Every rule on one drawn frame; the failures name the scene and the texts.
void check_frame(const engine::Sprites& sprites, const std::string& scene, double sw, double sh) {
  const std::vector<Entry>& frame = engine::draw_log::last_frame();
  const Box screen{0, 0, sw, sh};
  std::vector<size_t> texts;
  for (size_t i = 0; i < frame.size(); ++i)
    if (frame[i].overlay && frame[i].kind == Kind::Text && shows(frame[i])) texts.push_back(i);
  std::vector<Box> boards;
  for (const Entry& e : frame)
    if (!e.overlay && e.kind == Kind::Sprite && shows(e))
      for (const char* name : kBoards)
        if (sprites.info(e.sprite).name == name) boards.push_back(covered(sprites, e));
  for (size_t i : texts) {
    const Entry& t = frame[i];
    const Box line = ink(t);
    const double edge = kEdgeShareOfLine * t.box.height() / line_count(t.text);
    EXPECT_TRUE((Box{edge, 0, sw - edge, sh}.contains(line, kSlackPx)))
        << scene << ": off the screen or on its edge: " << describe(t);
    // A text's black shadow is drawn just before it, a few pixels off: it is read as the text's.
    const double shadow = kShadowPerSh * sh;
    const bool is_shadow = std::any_of(texts.begin(), texts.end(), [&](size_t j) {
      return j > i && frame[j].text == t.text && std::fabs(frame[j].box.x1 - t.box.x1) <= shadow &&
             std::fabs(frame[j].box.y1 - t.box.y1) <= shadow;
    });
    const Entry* panel = backdrop_of(frame, i);
    if (panel) {
      EXPECT_TRUE(panel->box.contains(line, kSlackPx))
          << scene << ": out of its backdrop " << describe_box(panel->box) << ": " << describe(t);
      engine::Color under;
      double cover = 0, opacity = 1;
      if (!is_shadow && t.alpha >= 0.5 && panel->alpha >= 0.5 &&
          colour_under(sprites, *panel, line, under, cover, opacity)) {
        // A see-through backdrop shows the one below it (the white veil behind a panel).
        engine::Color below;
        double below_cover = 0, below_opacity = 0;
        const Entry* next = backdrop_of(frame, static_cast<size_t>(panel - frame.data()));
        if (opacity < 1 && next && colour_under(sprites, *next, line, below, below_cover, below_opacity))
          under = engine::merge_color(below, under, std::min(1.0, opacity));
        EXPECT_GE(contrast(t.color, under), kMinContrast)
            << scene << ": hard to read on its backdrop " << describe_element(sprites, *panel) << ": " << describe(t);
        // On a picture a text stands on a plain part of it, not across the shapes drawn there.
        EXPECT_TRUE(cover <= kPlainCover || cover >= 1 - kPlainCover)
            << scene << ": across the shapes of its backdrop " << describe_element(sprites, *panel) << " ("
            << std::lround(100 * cover) << "% covered): " << describe(t);
      }
    } else {
      for (const Box& board : boards)
        EXPECT_FALSE(line.overlaps(board, kSlackPx)) << scene << ": across a board " << describe_box(board) << ": "
                                                     << describe(t);
    }
    // A label's frame or plate (a backdrop much smaller than the screen; a panel may have signs
    // on its rim) is crossed by nothing else: what the overlay draws either holds it whole, lies
    // whole inside it, or keeps clear of it.
    if (panel && panel->box.area() < kLabelFrameShare * sw * sh) {
      const Box frame_box = covered(sprites, *panel);
      for (const Entry& e : frame) {
        if (&e == panel || !e.overlay || e.kind == Kind::Text || !shows(e)) continue;
        const Box other = covered(sprites, e);
        if (other.area() <= 0 || !other.overlaps(frame_box, kSlackPx) || other.contains(frame_box, kSlackPx) ||
            frame_box.contains(other, kSlackPx))
          continue;
        ADD_FAILURE() << scene << ": " << describe_element(sprites, e) << " crosses the backdrop of " << describe(t)
                      << ", " << describe_element(sprites, *panel);
      }
    }
    // Whatever else the overlay draws either holds the text whole (its backdrop, a veil over
    // the screen) or keeps clear of it.
    for (const Entry& e : frame) {
      if (!e.overlay || e.kind == Kind::Text || !shows(e)) continue;
      const Box other = covered(sprites, e);
      if (other.area() <= 0 || !other.overlaps(line, kSlackPx) || other.contains(line, kSlackPx)) continue;
      ADD_FAILURE() << scene << ": " << describe(t) << " crosses " << describe_element(sprites, e);
    }
  }
  // A sign with letters on it is drawn whole.
  for (const Entry& e : frame) {
    if (!e.overlay || e.kind != Kind::Sprite || !shows(e) || sprites.info(e.sprite).text.empty()) continue;
    EXPECT_TRUE(screen.contains(covered(sprites, e), kSlackPx))
        << scene << ": a sign cut by the screen's edge: " << describe_element(sprites, e);
  }
  // The hubs' hints are written in the room, on the hero; they still keep inside the screen,
  // clear of the heads-up display drawn over it (the swarm's bar, the menu button), even while
  // the hero is above the view, and clear of the boards.
  for (const Entry& t : frame) {
    if (!t.overlay && t.kind == Kind::Text && shows(t) && is_hint(t.text)) {
      EXPECT_TRUE(screen.contains(ink(t), kSlackPx)) << scene << ": hint off the screen: " << describe(t);
      for (const Box& board : boards)
        EXPECT_FALSE(ink(t).overlaps(board, kSlackPx))
            << scene << ": hint across a board " << describe_box(board) << ": " << describe(t);
      for (const Entry& hud : frame) {
        const bool top_row = hud.box.y2 <= sh / 10;
        if (!hud.overlay || hud.kind == Kind::Text || !shows(hud) || !top_row) continue;
        EXPECT_FALSE(ink(t).overlaps(hud.box, kSlackPx))
            << scene << ": hint under the heads-up display " << describe_box(hud.box) << ": " << describe(t);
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
    o.draw = shots_dir() != nullptr;
    return o;
  }
  // YORVA_LOOK_SHOTS=DIR saves the last checked frame of every scene there, to look at.
  static const char* shots_dir() {
    const char* dir = std::getenv("YORVA_LOOK_SHOTS");
    return dir && *dir ? dir : nullptr;
  }
  void save_shot(const std::string& scene) {
    if (!shots_dir()) return;
    std::string name = scene;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    runner().save_screenshot(std::string(shots_dir()) + "/" + name + "_" + std::to_string(GetParam().w) + "x" +
                             std::to_string(GetParam().h) + ".png");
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
      if (i % every == 0 || i == frames) check_frame(world().sprites(), scene + " +" + std::to_string(i), G().sw, G().sh);
      if (HasFailure()) break;
    }
    save_shot(scene);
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

// Every gate of both hubs with each hint raised over it, and the start hint with the hero beside
// and under the board: the hints keep clear of the final gate's board wherever the hero stands.
TEST_P(Layout, TheHubHintsAtEveryGate) {
  for (const char* room : {"rm_hub", "rm_hub2"}) {
    for (int wins : {0, 10}) {  // nothing won (the start hint, both locks), and the final gate locked
      SCOPED_TRACE(std::string(room) + " wins " + std::to_string(wins));
      enter_hub(room, [&](game::Globals& g) { hub_test::set_first_world_wins(g, wins); }, display());
      step(2);
      std::vector<const engine::Instance*> gates;
      world().each_instance([&](engine::Instance& in) {
        if (in.is<game::gate_zone>()) gates.push_back(&in);
      });
      ASSERT_FALSE(gates.empty());
      for (const engine::Instance* gate : gates) {
        const std::string scene = std::string(room) + " wins " + std::to_string(wins) + " at " +
                                  gate->type_name();
        stand_at(*gate);
        world().each<game::obj_scoreboard>([](game::obj_scoreboard& s) { s.fdrhelp = 1; });
        watch(scene, 60, 3);
        if (HasFailure()) return;
      }
      // The start hint alone, the hero dropped in beside and under the board, between the gates.
      const engine::TypeId final_gate = game::type_named("obj_hubgateFIN");
      const engine::Instance* gate = final_gate == engine::kNoType ? nullptr : world().first(final_gate);
      const game::obj_scoreboard* board = world().first<game::obj_scoreboard>();
      if (gate && board) {
        const double board_x = board->x, floor_y = gate->y;
        for (double dx : {-600.0, -300.0, -150.0, 0.0, 150.0, 300.0, 600.0}) {
          const std::string scene = std::string(room) + " wins " + std::to_string(wins) + " under the board " +
                                    std::to_string(static_cast<int>(dx));
          place(board_x + dx, floor_y);
          world().each<game::obj_scoreboard>([](game::obj_scoreboard& s) {
            s.fdrhelp = 1;
            s.fdrarena = s.fdrfin = s.fdrextra = 0;
          });
          step(1);
          check_frame(world().sprites(), scene, G().sw, G().sh);
        }
      }
      if (HasFailure()) return;
      TearDown();
      SetUp();
    }
  }
}

// A thrown swarm on a dark sky, drawn: every live ball stands out from the sky by the contrast
// asked of text, at both display sizes (a ball is a few pixels wide on the small one).
TEST_P(Layout, ThrownBallsShowOnTheDarkSky) {
  testing_support::BootOptions o = display();
  o.draw = true;
  enter_hub("rm_1", {}, o);
  step(150);  // the swarm comes to the hero
  // A full throw up into the sky, as control's release performs it.
  const engine::ViewTransform view = world().view().transform();
  input().move(now(), 0, view.to_display_x(hero().x + 400), view.to_display_y(hero().y - 500));
  step(1);
  hero().shot_power = 1;
  world().first<game::control>()->shooting = 1;
  world().first<game::control>()->whichdev = 0;
  world().perform_user_event_all<game::obj_ball>(game::obj_ball::kShotRelease);
  step(6);
  save_shot("thrown balls");
  std::vector<unsigned char> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(world().gfx().read_pixels(rgba, w, h));
  const engine::Color sky = G().bgcol;
  const engine::ViewTransform now_view = world().view().transform();
  int live = 0, faint = 0;
  world().each<game::obj_ball>([&](game::obj_ball& b) {
    if (b.comeback != 0 || b.comeback_2 != 0) return;
    const int bx = static_cast<int>(now_view.to_display_x(b.x)), by = static_cast<int>(now_view.to_display_y(b.y));
    if (bx < 2 || by < 2 || bx >= w - 2 || by >= h - 2) return;
    double best = 1;
    for (int y = by - 2; y <= by + 2; ++y)
      for (int x = bx - 2; x <= bx + 2; ++x) {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        best = std::max(best, contrast(engine::make_color_rgb(p[0], p[1], p[2]), sky));
      }
    ++live;
    if (best < kMinContrast) ++faint;
  });
  ASSERT_GE(live, 5) << "the throw left too few live balls on the screen";
  EXPECT_EQ(faint, 0) << "of " << live << " live balls";
}

// Frames a panel takes to fade in over the one it hides.
constexpr long kCrossFadeFrames = 60;

// The title's options panel with its credits, then the key-binding panel over it.
TEST_P(Layout, TheOptionsAndTheKeyBindingPanels) {
  boot(display());
  start_raw(game::first_room());
  long waited = 0;
  while (world().room_name() != "rm_start" && waited++ < 600) step(1);
  ASSERT_EQ(world().room_name(), "rm_start");
  step(60);
  const double sw = G().sw, sh = G().sh;
  click(0.5 * sw, 0.9 * sh);  // "config /credits" acts on the second press
  step(5);
  click(0.5 * sw, 0.9 * sh);
  ASSERT_NE(world().first<game::obj_mm_options>(), nullptr);
  step(kCrossFadeFrames);  // the title menu fades out behind the panel
  watch("options", 90, 15);
  click(0.25 * sw, 0.125 * sh);  // "// key binding"
  ASSERT_NE(world().first<game::obj_mm_keymapper>(), nullptr);
  step(kCrossFadeFrames);  // and the options panel behind the key-binding panel
  watch("key binding", 90, 15);
}

// The upgrade shop, opened from the hub's arena gate.
TEST_P(Layout, TheShop) {
  enter_room("rm_hub");
  step(5);
  G().maxarena = 4321;
  G().rpg_ballamt = 10;  // two digits on each stat's sign
  G().rpg_hpamt = 12;
  G().rpg_shieldamt = 10;
  world().first<game::obj_rmtrans>()->whichroom = game::room_no::rm_arena;
  world().first<game::obj_rmtrans>()->tend = game::obj_rmtrans::kGo;
  long waited = 0;
  while (!world().first<game::obj_rpgchooser>() && waited++ < 400) step(1);
  ASSERT_NE(world().first<game::obj_rpgchooser>(), nullptr);
  watch("shop", 90, 15);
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
