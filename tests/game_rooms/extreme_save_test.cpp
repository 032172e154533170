// A save whose every number is edited far out of range (a million balls, 1e11, 3e9, +-1e300):
// every room starts and plays 600 frames with the values clamped, and the arena with each of
// them. Under the sanitizers this is the check that no conversion of a saved number overflows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/room.h"
#include "engine/core/world.h"
#include "game/core/ball.h"
#include "game/globals.h"
#include "game/save_keys.h"
#include "tests/support/game_fixture.h"

namespace {

const char* const kExtremes[] = {"1000000", "100000000000", "3000000000", "1e300", "-1e300"};

std::string save_with_every_number(const std::string& value) {
  std::string text = "[save]\nexist=1\n";
  for (const game::SaveKey& k : game::save_keys()) {
    if (k.real != nullptr) text += std::string(k.key) + "=" + value + "\n";
  }
  return text;
}

struct Run {
  std::string room;
  std::string value;
};

std::vector<Run> runs() {
  engine::RoomLibrary lib;
  lib.set_dir(std::string(YORVA_SOURCE_DATA_DIR) + "/rooms");
  std::vector<Run> out;
  int i = 0;
  for (const std::string& room : lib.names()) {
    if (room == "rm_arena") continue;
    out.push_back({room, kExtremes[i++ % 5]});
  }
  for (const char* v : kExtremes) out.push_back({"rm_arena", v});
  return out;
}

class ExtremeSave : public testing_support::GameFixture, public ::testing::WithParamInterface<Run> {};

TEST_P(ExtremeSave, TheRoomPlaysWithEveryNumberClamped) {
  testing_support::BootOptions o;
  o.save_ini = save_with_every_number(GetParam().value);
  enter(GetParam().room, 1, o);
  const game::Globals& g = game::G();
  for (const game::SaveKey& k : game::save_keys()) {
    if (k.real == nullptr || k.key == std::string("inidispmode")) continue;  // rooms set the look
    EXPECT_GE(g.*k.real, k.lo) << k.key;
    EXPECT_LE(g.*k.real, k.hi) << k.key;
  }
  step(600);
  EXPECT_FALSE(world().room_name().empty());
  EXPECT_LE(game::G().rpg_ballamt, game::kMaxArenaBalls);
  EXPECT_LE(world().count<game::obj_ball>(), static_cast<int>(game::kMaxArenaBalls) + 24);
}

INSTANTIATE_TEST_SUITE_P(Rooms, ExtremeSave, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<Run>& info) {
                           std::string v = info.param.value;
                           for (char& c : v) {
                             if (c == '-') c = 'm';
                             if (c == '+' || c == '.') c = '_';
                           }
                           return info.param.room + "_" + v;
                         });

}  // namespace
