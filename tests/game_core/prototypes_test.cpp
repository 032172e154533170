// The toolbox scripts (easing curves, pointer rectangles) and the early objects that only a
// room's data places: the ball pick-up, the gravity well's swarm and the on-screen jump.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"
#include "engine/input/input.h"
#include "game/core/rooms_table.h"
#include "game/core/ball.h"
#include "game/core/player.h"
#include "game/core/prototypes.h"
#include "game/core/utility.h"
#include "game/globals.h"
#include "tests/support/game_fixture.h"

namespace {

using game::ease_in;
using game::get_ease;

// Curves need not run from 0 to 1 or stay between them: type 6 starts at 2^-10, type 9 dips to
// about -0.0877 at the middle, and type 13 is back at 0 by the end.
TEST(Easing, EveryCurveMatchesItsFormulaAtItsEndsAndMiddle) {
  const double pi = 3.14159265358979323846;
  struct Case {
    int type;
    double t, want;
  };
  const std::vector<Case> cases = {
      {0, 0.5, 0.5},    {1, 0.5, 0.25},  {2, 0.5, 0.125},  {3, 0.5, 0.0625}, {4, 0.5, 0.03125},
      {5, 0.5, std::sin(pi / 4)},         {6, 1, 1},        {6, 0, std::pow(2.0, -10)},
      {7, 1, 59.9425 - 177.43 + 191.88 - 91.19 + 17.7975}, {8, 1, 1},      {9, 1, 1},
      {9, 0.5, 0.25 * (2.70158 * 0.5 - 1.70158)},          {10, 0.5, 0.5}, {11, 0.5, 0.5},
      {11, 1, 1},       {12, 1, 1},      {12, 0.5, 8 / 32.0 - 20 / 16.0 + 12 / 8.0 + 0.5 - 0.5},
      {13, 0.5, 1},     {13, 1, 0},      {14, 0.5, 1},     {14, 0.25, 0.5},
  };
  for (const Case& c : cases) {
    // The optional is checked before it is dereferenced on the next line, since reading an empty
    // one is undefined.
    ASSERT_TRUE(ease_in(c.type, c.t).has_value()) << c.type;
    EXPECT_NEAR(*ease_in(c.type, c.t), c.want, 1e-9) << "type " << c.type << " at " << c.t;
  }
  EXPECT_FALSE(ease_in(15, 0.5).has_value());
  // ease_in takes no negative type; only get_ease reads the sign, so -1 is a curve there and
  // nothing here.
  EXPECT_FALSE(ease_in(-1, 0.5).has_value());
  // A negative type mirrors the curve into an ease-out.
  EXPECT_NEAR(*get_ease(0.25, -1), 1 - 0.75 * 0.75, 1e-12);
  EXPECT_NEAR(*get_ease(0.25, 1), 0.0625, 1e-12);
  // Type 15 has no curve, so its mirror -15 has none either and the result is empty, not a default
  // number.
  EXPECT_FALSE(get_ease(0.5, -15).has_value());
  EXPECT_EQ(game::getdirection(7), -1);
}

class Prototypes : public testing_support::GameFixture {
 protected:
  // Runs the room long enough for the hero to have his balls out, which the swarm tests below
  // need.
  void play() {
    enter("rm_playground");
    step(130);
  }
  // Dereferences the first hero unchecked, so call it only after a room that holds one has been
  // entered.
  game::PLAYER& hero() { return *world().first<game::PLAYER>(); }
};

TEST_F(Prototypes, ThePointerRectangleIsStrict) {
  play();
  input().move(now(), 0, 100, 200);
  step(1);
  EXPECT_TRUE(game::in_rectangle(world(), 99, 199, 101, 201));
  // The pointer's x of 100 equals the left side here, and the comparison leaves equality out.
  EXPECT_FALSE(game::in_rectangle(world(), 100, 199, 101, 201)) << "on the edge is outside";
  // Only device 0 was moved, so the same rectangle that holds its pointer does not hold device
  // 1's.
  EXPECT_FALSE(game::in_rectangle_device(world(), 99, 199, 101, 201, 1));
}

TEST_F(Prototypes, TheBallPickUpGrowsTheSwarmUpTo180AndGoes) {
  play();
  const int before = world().count<game::obj_ball>();
  ASSERT_GT(before, 0);
  world().create<game::obj_pwrup1>(hero().x, hero().y);
  step(2);
  EXPECT_EQ(world().count<game::obj_pwrup1>(), 0);
  // The first pick-up adds its full number, which holds only while the starting swarm plus kTries
  // fits under kMaxBalls.
  EXPECT_EQ(world().count<game::obj_ball>(), before + game::obj_pwrup1::kTries);
  for (int i = 0; i < 3; ++i) {
    world().create<game::obj_pwrup1>(hero().x, hero().y);
    step(2);
  }
  // Equality checks both sides of the cap: the three further pick-ups must bring enough balls to
  // reach it, and none past it.
  EXPECT_EQ(world().count<game::obj_ball>(), game::obj_pwrup1::kMaxBalls);
}

TEST_F(Prototypes, TheGravityWellMakesItsSwarmWhichDiesToTheBalls) {
  play();
  world().create<game::obj_grav>(hero().x + 300, hero().y - 200);
  // Counted before any step has run, so the well must make its members while it is being created.
  EXPECT_EQ(world().count<game::object16>(), game::obj_grav::kMembers);
  game::object16* m = world().first<game::object16>();
  game::obj_ball* b = world().first<game::obj_ball>();
  ASSERT_TRUE(m && b);
  // The handler is called directly, so the result does not depend on a ball really flying into the
  // member.
  m->ball_touch(*b);
  // The touched member goes after a delay, within 11 steps; the count then shows that it alone has
  // gone.
  step(11);
  EXPECT_EQ(world().count<game::object16>(), game::obj_grav::kMembers - 1);
}

TEST_F(Prototypes, TheJumpBarJumpsOnAnyLeftPress) {
  play();
  world().create<game::obj_jumpbar>(0, 0);
  step(1);
  // The bar stands at (0, 0) and the press lands far from it, so the jump cannot depend on
  // touching the bar.
  input().press(now(), 0, 900, 500);
  step(2);
  EXPECT_EQ(hero().jumpy, 1);
  input().release(now(), 0, 900, 500);
  step(3);
  // W must not stay held once the finger is up, or the hero would go on as if the jump key were
  // down.
  EXPECT_FALSE(world().input().key_held('W'));
}

// ---- the prototypes drawn -----------------------------------------------------------------------

struct ProtoLook {
  const char* type;
  const char* sprite;
};

// GoogleTest finds this by argument-dependent lookup and prints the type's name for a failing case
// instead of the struct's raw bytes.
void PrintTo(const ProtoLook& c, std::ostream* os) { *os << c.type; }

class PrototypeDrawn : public Prototypes, public ::testing::WithParamInterface<ProtoLook> {
 protected:
  // The pixels of the frame just drawn, as 0xRRGGBB.
  std::vector<unsigned> frame() {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(runner().renderer().read_pixels(rgba, w, h));
    // Kept so that the caller can find pixel (x, y) at y * width_ + x and work out the height from
    // the pixel count.
    width_ = w;
    std::vector<unsigned> px(rgba.size() / 4);
    // Alpha is dropped, so bytes 255, 128, 0, 255 become 0xFF8000 and a change in alpha alone does
    // not count as a changed pixel.
    for (size_t i = 0; i < px.size(); ++i)
      px[i] = rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
    return px;
  }
  int width_ = 0;
};

// Placed in the playground's sky, each shows its own picture where it stands: the box around it
// changes between the frame before it came and the frame after.
TEST_P(PrototypeDrawn, ShowsItsPictureWhereItStands) {
  const ProtoLook& c = GetParam();
  testing_support::BootOptions o;
  // Drawing has to be asked for at boot, which is why this test enters the room itself instead of
  // calling play().
  o.draw = true;
  enter("rm_playground", 1, o);
  step(130);
  const engine::ViewTransform v = world().view().transform();
  const double rx = hero().x + 160, ry = hero().y - 220;
  const std::vector<unsigned> before = frame();
  engine::Instance* in = world().create(game::type_named(c.type), rx, ry);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->sprite_index, world().sprite(c.sprite));
  // Two failed lookups could compare equal in the check above, so the index must also be a real
  // one.
  ASSERT_GE(in->sprite_index, 0) << c.sprite << " is not in the sprite table";
  step(1);
  const std::vector<unsigned> after = frame();
  // The box the object can reach in a step, at the view's scale.
  const int dx = static_cast<int>(v.to_display_x(in->x)), dy = static_cast<int>(v.to_display_y(in->y));
  const int half = 20, height = static_cast<int>(after.size()) / width_;
  int changed = 0;
  // The box is 40 by 40 pixels, at most 1600, and is clipped to the frame so that an object near
  // the border never indexes outside the buffers.
  for (int y = std::max(0, dy - half); y < std::min(height, dy + half); ++y)
    for (int x = std::max(0, dx - half); x < std::min(width_, dx + half); ++x)
      changed += before[y * width_ + x] != after[y * width_ + x];
  EXPECT_GT(changed, 20) << c.type << " drawn at display (" << dx << ", " << dy << ")";
}

INSTANTIATE_TEST_SUITE_P(EveryPrototype, PrototypeDrawn,
                         ::testing::Values(ProtoLook{"object28", "sprite25"}, ProtoLook{"obj_teary", "spr_teary"},
                                           ProtoLook{"object21", "spr_marker"}, ProtoLook{"obj_grav", "spr_gravwell"},
                                           ProtoLook{"object16", "spr_gravmember"},
                                           ProtoLook{"object25", "spr_gravdrifter"},
                                           ProtoLook{"obj_pwrup1", "spr_pwrup_balls"}),
                         [](const ::testing::TestParamInfo<ProtoLook>& i) { return std::string(i.param.type); });

// The debug marker goes once its animation has played: one frame a step.
TEST_F(Prototypes, TheDebugMarkerGoesAtTheEndOfItsAnimation) {
  play();
  engine::Instance* marker = world().create(game::type_named("object21"), hero().x, hero().y - 200);
  ASSERT_NE(marker, nullptr);
  // The id outlives the marker; asking the world for it tells whether the marker is gone without
  // touching a pointer that may dangle.
  const int id = marker->id();
  ASSERT_GE(marker->sprite_index, 0);
  const int frames = world().sprites().info(marker->sprite_index).frames;
  // With a single frame the step count below would be negative.
  ASSERT_GT(frames, 1) << "an animation to play";
  // With 8 frames, for instance, the marker is still there after 6 steps and gone after 8.
  step(frames - 2);
  EXPECT_NE(world().find(id), nullptr) << "still playing";
  step(2);
  EXPECT_EQ(world().find(id), nullptr) << "gone at the end of its animation";
}

}  // namespace
