// Background layers drawn through a real off-screen renderer: a layer too faint to move a pixel
// by more than one level is left out, a layer just above that shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprites.h"

namespace {

using namespace engine;

class Layers : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    dir_ = std::filesystem::temp_directory_path() / ("yorva-layers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    SpriteInfo dots;
    dots.name = "dots";
    dots.width = dots.height = 64;
    dots.origin_x = dots.origin_y = 0;
    dots.shape = "starfield";
    dots.color = make_color_rgb(170, 190, 255);
    dots.outline = 3;
    dots.param = 40;
    sprites_.add(dots);
    DisplayConfig dc;
    dc.width = 320, dc.height = 180;
    dc.vsync = false;
    gfx_ = make_renderer(RendererKind::Offscreen, dc, sprites_);
  }
  void TearDown() override {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  // The room's frame with one black dotted layer (as the game tints its layers) at `alpha`, over a bright clear colour (every
  // channel one level would show on).
  std::vector<unsigned char> frame_with_layer(double alpha) {
    return frame_with(R"({"sprite": "dots", "color": [0, 0, 0], "xscale": 1.3, "yscale": 1.3, "alpha": )" +
                      std::to_string(alpha) + "}");
  }
  // The room's frame with the one layer `layer` (its JSON).
  std::vector<unsigned char> frame_with(const std::string& layer) {
    std::ofstream(dir_ / "rm_layers.json")
        << R"({"name": "rm_layers", "width": 640, "height": 360, "background": [200, 150, 130],
              "view": {"x": 0, "y": 0, "w": 640, "h": 360}, "layers": [)"
        << layer << R"(], "instances": []})";
    RoomLibrary rooms;
    rooms.set_dir(dir_.string());
    Services s;
    s.sprites = &sprites_;
    s.gfx = gfx_.get();
    world_ = std::make_unique<World>(s, rooms, 1);
    world_->start("rm_layers");
    std::vector<unsigned char> px;
    for (int i = 0; i < 2; ++i) {  // the second frame draws from the painted level
      gfx_->begin_frame(world_->background_color);
      world_->draw();
      gfx_->end_frame();
    }
    int w = 0, h = 0;
    EXPECT_TRUE(gfx_->read_pixels(px, w, h));
    return px;
  }
  static int changed(const std::vector<unsigned char>& px) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      if (px[i] != 200 || px[i + 1] != 150 || px[i + 2] != 130) ++n;
    return n;
  }
  // Pixels whose blue is above the clear colour's (the dots' own light blue shows there).
  static int bluer(const std::vector<unsigned char>& px) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) n += px[i + 2] > 130;
    return n;
  }

  std::filesystem::path dir_;
  Sprites sprites_;
  std::unique_ptr<Renderer> gfx_;
  std::unique_ptr<World> world_;
};

TEST_F(Layers, AFaintLayerIsLeftOutAndOneJustStrongerShows) {
  EXPECT_EQ(changed(frame_with_layer(0.005)), 0) << "one level of opacity";
  EXPECT_GT(changed(frame_with_layer(0.01)), 50) << "two levels";
  EXPECT_GT(changed(frame_with_layer(0.7)), 50);
}

TEST_F(Layers, APictureIsDrawnInItsOwnColoursUnlessTheRoomTintsIt) {
  EXPECT_GT(bluer(frame_with(R"({"sprite": "dots"})")), 50) << "untinted: the painted light-blue dots";
  EXPECT_EQ(bluer(frame_with(R"({"sprite": "dots", "color": [0, 0, 0]})")), 0) << "tinted black";
  // A flat layer without a colour is black all over.
  const std::vector<unsigned char> flat = frame_with(R"({})");
  ASSERT_GE(flat.size(), 4u);
  EXPECT_EQ(flat[0] + flat[1] + flat[2], 0);
}

}  // namespace
