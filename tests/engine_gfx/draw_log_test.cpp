// The draw log's record of sprites: where a sprite lands on the display, in the room through the
// view as on the overlay, turned or not, and which frame was drawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gfx/draw_log.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"

namespace {

using engine::draw_log::Box;
using engine::draw_log::Entry;
using engine::draw_log::Kind;

class DrawLog : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SpriteInfo s;
    s.name = "bar";
    s.width = 40;
    s.height = 10;
    s.origin_x = 0;
    s.origin_y = 5;
    s.frames = 3;
    s.shape = "box";
    sprites_.add(s);
    engine::draw_log::enable(true);
    engine::DisplayConfig dc;
    gfx_ = engine::make_renderer(engine::RendererKind::Null, dc, sprites_);
  }
  void TearDown() override {
    engine::draw_log::enable(false);
    engine::draw_log::clear();
  }
  // The one entry of a frame that draws `draw`.
  template <class F>
  Entry drawn(F draw) {
    gfx_->begin_frame(engine::col_black);
    draw(*gfx_);
    gfx_->end_frame();
    EXPECT_EQ(engine::draw_log::last_frame().size(), 1u);
    return engine::draw_log::last_frame().empty() ? Entry{} : engine::draw_log::last_frame().front();
  }
  static void expect_box(const Box& got, const Box& want) {
    EXPECT_NEAR(got.x1, want.x1, 1e-6);
    EXPECT_NEAR(got.y1, want.y1, 1e-6);
    EXPECT_NEAR(got.x2, want.x2, 1e-6);
    EXPECT_NEAR(got.y2, want.y2, 1e-6);
  }

  engine::Sprites sprites_;
  std::unique_ptr<engine::Renderer> gfx_;
};

TEST_F(DrawLog, ASpriteInTheRoomIsRecordedWhereTheViewPutsIt) {
  engine::ViewTransform view;
  view.view_x = 100, view.view_y = 50, view.view_w = 640, view.view_h = 360;  // doubled onto 1280 x 720
  const Entry e = drawn([&](engine::Renderer& g) {
    g.set_view(view);
    g.draw_sprite(0, 4.5, 200, 100, 1, 1, 0);
  });
  EXPECT_EQ(e.kind, Kind::Sprite);
  EXPECT_FALSE(e.overlay);
  EXPECT_EQ(e.frame, 1) << "frame 4.5 of three is the second";
  expect_box(e.box, {200, 90, 280, 110});
}

TEST_F(DrawLog, ATurnedOrFlippedSpriteCoversItsTurnedBox) {
  const Entry up = drawn([](engine::Renderer& g) {
    g.set_display_space();
    g.draw_sprite(0, 0, 100, 100, 1, 1, 90);  // counter-clockwise: the bar points up
  });
  EXPECT_TRUE(up.overlay);
  expect_box(up.box, {95, 60, 105, 100});
  const Entry flipped = drawn([](engine::Renderer& g) {
    g.set_display_space();
    g.draw_sprite(0, 0, 100, 100, -2, 1, 0);
  });
  expect_box(flipped.box, {20, 95, 100, 105});
}

}  // namespace
