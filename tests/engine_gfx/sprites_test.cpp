/*
 * Checks sprite loading and painting on two kinds of input: the game's own sprite table, loaded
 * once and shared by the SpriteTable tests, and small sprites or JSON texts made inside a test.
 * The shared-table tests look entries up by name, then compare sizes, origins and frame counts or
 * count painted pixels by their alpha. They only read the table, so they may run in any order. The
 * Sprites tests paint without a file, through paint_sprite or add. The BrokenTable tests write a
 * temporary file, load it into a fresh table and inspect the error text or the resulting entries.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/gfx/sprites.h"

namespace {

const std::string kTable = std::string(YORVA_SOURCE_DATA_DIR) + "/sprites/sprites.json";

// Pixels of one frame with more than `min_alpha`.
int covered_pixels(const engine::SpriteInfo& s, int frame, int min_alpha = 127) {
  // The cast comes first so that the product is computed in size_t, not in int.
  const size_t n = static_cast<size_t>(s.width) * s.height;
  // Frames lie one after another, four bytes a pixel: in an 8 x 8 sprite a frame takes 256 bytes,
  // so frame 2 starts at byte 512. The frame is not checked against s.frames; the caller must keep
  // it in range.
  const unsigned char* px = s.pixels.data() + n * 4 * frame;
  int count = 0;
  // Alpha is the fourth byte of a pixel. The default threshold counts alpha 128 and up; a
  // threshold of 0 counts whatever is not fully transparent.
  for (size_t i = 0; i < n; ++i)
    if (px[i * 4 + 3] > min_alpha) ++count;
  return count;
}

class SpriteTable : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the whole table is loaded and painted one time
  // instead of once per test.
  static void SetUpTestSuite() {
    table_ = new engine::Sprites();
    table_->load_table(kTable);
  }
  // Clearing the pointer keeps a repeated run of the suite from seeing the freed table before
  // SetUpTestSuite makes a new one.
  static void TearDownTestSuite() {
    delete table_;
    table_ = nullptr;
  }
  // Throws instead of asserting, because gtest's ASSERT macros cannot be used in a function that
  // returns a value. gtest reports the exception as a failure of the calling test, and info() is
  // not reached with a negative index.
  static const engine::SpriteInfo& get(const std::string& name) {
    const int i = table_->find(name);
    if (i < 0) throw std::runtime_error("no sprite " + name);
    return table_->info(i);
  }
  static engine::Sprites* table_;
};
engine::Sprites* SpriteTable::table_ = nullptr;

TEST_F(SpriteTable, EverySpriteIsPaintedInEveryFrame) {
  // An empty table would let the loop below pass without checking anything.
  ASSERT_GT(table_->count(), 0);
  for (int i = 0; i < table_->count(); ++i) {
    const engine::SpriteInfo& s = table_->info(i);
    SCOPED_TRACE(s.name);
    // Getting the same index back also proves the name unique: of two entries sharing a name, at
    // least one would find the other.
    EXPECT_EQ(table_->find(s.name), i);
    // Must stop the test on a mismatch, since covered_pixels reads the buffer by width, height and
    // frame without bounds checks.
    ASSERT_EQ(s.pixels.size(), static_cast<size_t>(s.width) * s.height * s.frames * 4);
    // A "none" sprite still has to have a buffer of the right size, but its pixels may be blank.
    if (s.shape == "none") continue;
    for (int f = 0; f < s.frames; ++f) {
      // A bar's first frame shows no slot and the rack's first frame holds nothing.
      const bool may_be_blank = f == 0 && (s.shape == "hpbar" || s.shape == "hatrack_items");
      if (!may_be_blank) {
        // Threshold 0 accepts faint sprites: one pixel with alpha 1 is enough.
        EXPECT_GT(covered_pixels(s, f, 0), 0) << "frame " << f;
      }
    }
  }
}

TEST_F(SpriteTable, HoldsEveryNameTheGameDraws) {
  const char* const names[] = {
      "sprite25", "sprite96", "whi_16_0_0", "whi_16_8_8", "whi_64_o", "nothing_16", "spr_whi_8", "spr_addicon",
      "spr_clocky", "spr_configcredits10809", "spr_crown1", "spr_diff_o1", "spr_diff_o2", "spr_diff_v1",
      "spr_diff_v2", "spr_diffs", "spr_dirarrow", "spr_draghead1", "spr_draghead2", "spr_gamecenter",
      "spr_gateFIN", "spr_gatearena", "spr_gateno", "spr_gateyes", "spr_googplay", "spr_handover2",
      "spr_handover3", "spr_handover4", "spr_hat", "spr_hat2", "spr_hatrack", "spr_hatrack3", "spr_hp_bar",
      "spr_hp_bar_2", "spr_hpback", "spr_hub", "spr_hub2", "spr_iosctrl", "spr_Joystick", "spr_JoystickKnob",
      "spr_kestlogo", "spr_keymap1", "spr_menu", "spr_menurestart", "spr_menux", "spr_mm", "spr_musictog",
      "spr_new_inconfig", "spr_playbutton", "spr_restart", "spr_rpg2", "spr_rpg_ballupgrade",
      "spr_rpg_blinkupgrade", "spr_shades", "spr_shieldicon", "spr_sndtog", "spr_sshair", "spr_wasd",
      "spr_yorvalogo", "bg_hand", "spr_wall", "spr_player", "spr_platform", "spr_test_box", "spr_test_ball",
  };
  // EXPECT carries on after a miss, so one run reports every missing name.
  for (const char* n : names) EXPECT_GE(table_->find(n), 0) << n;
}

TEST_F(SpriteTable, SizesTheGameRelies) {
  // One expected entry; a width of 0 leaves size and origin unchecked.
  struct Case {
    const char* name;
    int w, h;
    double ox, oy;
    int frames;  // 0 = any
  };
  const Case cases[] = {
      {"sprite25", 8, 8, 4, 4, 1},          // fits the ball's radius-4 body
      {"spr_platform", 16, 16, 8, 8, 1},    // top edge 8 x yscale above the origin
      {"spr_wall", 32, 32, 16, 16, 1},      // the wall's body follows its sprite and scale
      {"spr_player", 32, 32, 16, 16, 1},    // the hero's body is a circle of about 16
      {"whi_16_0_0", 16, 16, 0, 0, 1},      // origin at its corner
      {"whi_16_8_8", 16, 16, 8, 8, 1},      // origin at its centre
      {"spr_whi_8", 8, 8, 4, 4, 1},
      {"spr_test_box", 32, 32, 16, 16, 1},  // a test floor block is 32 x 32 at scale 1
      {"spr_hp_bar", 0, 0, 0, 0, 12},       // frames 0..10 for the health, 11 the backing
      {"spr_hp_bar_2", 0, 0, 0, 0, 12},
      {"spr_gateFIN", 0, 0, 0, 0, 17},      // one frame per value of totalwon
      {"spr_gatearena", 0, 0, 0, 0, 9},     // totalwon clamped to 0..8
      {"spr_menu", 0, 0, 0, 0, 12},         // closed 0 .. open 11
      {"spr_musictog", 0, 0, 0, 0, 2},
      {"spr_sndtog", 0, 0, 0, 0, 2},
      {"spr_iosctrl", 0, 0, 0, 0, 4},
      {"spr_menux", 0, 0, 0, 0, 2},
      {"spr_rpg2", 0, 0, 0, 0, 3},
      {"spr_diffs", 0, 0, 0, 0, 3},
      {"spr_hatrack3", 0, 0, 0, 0, 4},
      {"spr_hub", 0, 0, 0, 0, 2},
      {"spr_hat", 0, 0, 0, 0, 2},
      {"spr_rpg_ballupgrade", 0, 0, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::SpriteInfo& s = get(c.name);
    // For spr_hp_bar the zeros skip these four checks and just its 12 frames are compared; for
    // sprite25 the size 8 x 8 and the origin 4, 4 must match too.
    if (c.w > 0) {
      EXPECT_EQ(s.width, c.w);
      EXPECT_EQ(s.height, c.h);
      EXPECT_DOUBLE_EQ(s.origin_x, c.ox);
      EXPECT_DOUBLE_EQ(s.origin_y, c.oy);
    }
    EXPECT_EQ(s.frames, c.frames);
  }
}

TEST_F(SpriteTable, BarFramesLightOneSlotMore) {
  // The HUD bar shows up to 7 slots (health above 70 is a "+" count); its last frame is the
  // full backing. The boss bar shows 10.
  struct Case {
    const char* name;
    int slots;
  };
  for (const Case c : {Case{"spr_hp_bar", 7}, Case{"spr_hp_bar_2", 10}}) {
    SCOPED_TRACE(c.name);
    const engine::SpriteInfo& s = get(c.name);
    // Counted at the default threshold, so the empty frame may still hold pixels up to alpha 127.
    EXPECT_EQ(covered_pixels(s, 0), 0);
    // Strict growth: for spr_hp_bar, frames 1 to 7 must each cover more than the frame before.
    for (int f = 1; f <= c.slots; ++f) EXPECT_GT(covered_pixels(s, f), covered_pixels(s, f - 1)) << "frame " << f;
    // Past the last slot the count must stay put: frames 8 to 11 of a 12-frame spr_hp_bar equal
    // frame 7, and frame 11 of spr_hp_bar_2 equals frame 10. The counts are compared, not the
    // pixels themselves.
    for (int f = c.slots + 1; f < s.frames; ++f) EXPECT_EQ(covered_pixels(s, f), covered_pixels(s, c.slots)) << "frame " << f;
  }
}

TEST_F(SpriteTable, DisplaysLightOneDotPerFrame) {
  for (const char* name : {"spr_gateFIN", "spr_gatearena"}) {
    SCOPED_TRACE(name);
    const engine::SpriteInfo& s = get(name);
    // Lit dots are opaque, unlit ones half seen: count the fully opaque pixels.
    auto lit = [&](int f) {
      const size_t n = static_cast<size_t>(s.width) * s.height;
      int count = 0;
      // The comparison adds 0 or 1. The limit of 200 keeps half-transparent dots out of the count,
      // which covered_pixels with its default of 127 might let in.
      for (size_t i = 0; i < n; ++i) count += s.pixels[n * 4 * f + i * 4 + 3] > 200;
      return count;
    };
    EXPECT_EQ(lit(0), 0);
    for (int f = 1; f < s.frames; ++f) EXPECT_GT(lit(f), lit(f - 1)) << "frame " << f;
  }
}

TEST_F(SpriteTable, AnimatedFramesDiffer) {
  for (const char* name : {"spr_menu", "spr_musictog", "spr_sndtog", "spr_iosctrl", "spr_enem_spiky", "spr_handover4"}) {
    SCOPED_TRACE(name);
    const engine::SpriteInfo& s = get(name);
    const size_t bytes = static_cast<size_t>(s.width) * s.height * 4;
    const unsigned char* first = s.pixels.data();
    // Last frame against first: with 2 frames it starts one frame's bytes in. A sprite with a
    // single frame would be compared with itself and fail.
    const unsigned char* last = s.pixels.data() + bytes * (s.frames - 1);
    EXPECT_FALSE(std::equal(first, first + bytes, last));
  }
}

TEST(Sprites, PaintingIsTheSameEveryTime) {
  engine::SpriteInfo a;
  a.name = "x";
  a.width = 40;
  a.height = 30;
  a.frames = 3;
  a.shape = "blob";
  a.outline = 2;
  // The copy must be taken before painting, while pixels is still empty; otherwise b would start
  // out with a's result.
  engine::SpriteInfo b = a;
  engine::paint_sprite(a);
  engine::paint_sprite(b);
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST(Sprites, AddPaintsAndFinds) {
  engine::Sprites table;
  engine::SpriteInfo s;
  s.name = "spr_box";
  s.width = 4;
  s.height = 2;
  s.shape = "box";
  s.color = engine::make_color_rgb(10, 20, 30);
  table.add(s);
  // Stops here if the sprite was not added, because info(0) below needs an entry.
  ASSERT_EQ(table.find("spr_box"), 0);
  EXPECT_EQ(table.find("spr_nothing"), -1);
  const auto& px = table.info(0).pixels;
  // 4 x 2 pixels of 4 bytes make 32 bytes, so the loop below visits 8 pixels.
  ASSERT_EQ(px.size(), 4u * 2 * 4);
  // A box fills its whole canvas, in its colour, opaque.
  for (size_t i = 0; i < px.size(); i += 4) {
    EXPECT_EQ(px[i], 10);
    EXPECT_EQ(px[i + 1], 20);
    EXPECT_EQ(px[i + 2], 30);
    EXPECT_EQ(px[i + 3], 255);
  }
}

TEST(Sprites, ACircleIsSoftOnlyAtItsRim) {
  engine::SpriteInfo s;
  s.name = "c";
  s.width = s.height = 32;
  s.shape = "circle";
  engine::paint_sprite(s);
  // The row length 32 repeats the width set above; the two must change together.
  auto alpha = [&](int x, int y) { return s.pixels[(static_cast<size_t>(y) * 32 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(16, 16), 255);
  EXPECT_EQ(alpha(0, 0), 0);
  // Somewhere along the diagonal the rim is partly covered.
  bool partial = false;
  // Walks from the clear corner towards the opaque middle, so it has to cross the rim. A hard edge
  // would jump from 0 to 255 and leave partial false.
  for (int i = 0; i < 16; ++i) partial = partial || (alpha(i, i) > 0 && alpha(i, i) < 255);
  EXPECT_TRUE(partial);
}

class BrokenTable : public ::testing::Test {
 protected:
  // The test's name is part of the path, so different tests of this fixture do not overwrite each
  // other's file when run side by side.
  void SetUp() override {
    path_ = (std::filesystem::temp_directory_path() /
             ("yorva_gfx_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json"))
                .string();
  }
  // The result is ignored: a test that never wrote the file has nothing to remove.
  void TearDown() override { std::remove(path_.c_str()); }
  // Returns the message of the load failure, or an empty string when the text loads. The file
  // stays at path_ until TearDown, so a test can load it again.
  std::string load_error(const std::string& text) {
    {
      // The inner scope closes the stream, which flushes the text to disk before load_table opens
      // the file.
      std::ofstream out(path_);
      out << text;
    }
    engine::Sprites table;
    try {
      table.load_table(path_);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  }
  std::string path_;
};

TEST_F(BrokenTable, NamesTheFileAndTheEntry) {
  struct Case {
    const char* text;
    const char* names;  // what the message must mention besides the file
  };
  // An entry is named by its position counted from 0 when it has no name, as in "sprite 0". The
  // repeated spr_a is reported at the second occurrence, position 2.
  const Case cases[] = {
      {"[", "JSON"},
      {"{\"name\": \"a\"}", "array"},
      {"[{\"width\": 8, \"height\": 8}]", "sprite 0"},
      {"[{\"name\": \"spr_a\", \"height\": 8}]", "spr_a"},
      {"[{\"name\": \"spr_a\", \"width\": 0, \"height\": 8}]", "width"},
      {"[{\"name\": \"spr_a\", \"width\": 8, \"height\": 8, \"shape\": \"teapot\"}]", "teapot"},
      {"[{\"name\": \"spr_a\", \"width\": 8, \"height\": 8, \"color\": [300, 0, 0]}]", "color"},
      {"[{\"name\": \"spr_a\", \"width\": 8, \"height\": 8, \"color\": [1, 2]}]", "spr_a"},
      {"[{\"name\": \"spr_a\", \"width\": 8, \"height\": 8, \"colour\": [1, 2, 3]}]", "colour"},
      {"[{\"name\": \"spr_a\", \"width\": 8, \"height\": 8, \"frames\": 0}]", "frames"},
      {"[{\"name\": \"spr_a\", \"width\": 8, \"height\": 8, \"outline\": -1}]", "outline"},
      {"[{\"name\": \"spr_a\", \"width\": 8, \"height\": 8}, {\"name\": \"spr_b\", \"width\": 8, \"height\": 8},"
       " {\"name\": \"spr_a\", \"width\": 4, \"height\": 4}]",
       "sprite 2 (spr_a)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string msg = load_error(c.text);
    // If a bad text were accepted, msg would be empty and both searches would fail, so no separate
    // check for "no error" is needed.
    EXPECT_NE(msg.find(path_), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.names), std::string::npos) << msg;
  }
}

TEST_F(BrokenTable, AMissingFileIsNamed) {
  engine::Sprites table;
  try {
    table.load_table(path_ + ".absent");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path_ + ".absent"), std::string::npos);
  }
}

TEST_F(BrokenTable, AGoodEntryTakesItsDefaults) {
  // Also puts the file in place for the load below. With a size of 10 x 6 the centre is 5, 3.
  ASSERT_EQ(load_error("[{\"name\": \"spr_a\", \"width\": 10, \"height\": 6}]"), "");
  engine::Sprites table;
  table.load_table(path_);
  const engine::SpriteInfo& s = table.info(table.find("spr_a"));
  EXPECT_DOUBLE_EQ(s.origin_x, 5);  // centred unless the table says
  EXPECT_DOUBLE_EQ(s.origin_y, 3);
  EXPECT_EQ(s.frames, 1);
  EXPECT_EQ(s.shape, "box");
}

TEST_F(BrokenTable, AChangedFileIsReadAgain) {
  // The painted table is reused only while the file's text is the same.
  ASSERT_EQ(load_error("[{\"name\": \"spr_a\", \"width\": 10, \"height\": 6}]"), "");
  ASSERT_EQ(load_error("[{\"name\": \"spr_b\", \"width\": 4, \"height\": 4}]"), "");
  // Same path, new text: a table reused by path alone would still hold spr_a.
  engine::Sprites table;
  table.load_table(path_);
  EXPECT_EQ(table.find("spr_a"), -1);
  EXPECT_EQ(table.find("spr_b"), 0);
}

}  // namespace
