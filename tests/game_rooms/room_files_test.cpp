// Every room file in data/rooms loads against the registry of the game's object types, and a
// room entered headless runs a few steps without fault.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/room.h"
#include "tests/support/game_fixture.h"

namespace {

std::vector<std::string> room_names() {
  engine::RoomLibrary lib;
  lib.set_dir(std::string(YORVA_SOURCE_DATA_DIR) + "/rooms");
  return lib.names();
}

TEST(RoomFiles, EveryRoomFileLoads) {
  engine::RoomLibrary lib;
  lib.set_dir(std::string(YORVA_SOURCE_DATA_DIR) + "/rooms");
  const auto names = room_names();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    try {
      engine::RoomData r = lib.load(name);
      EXPECT_EQ(r.name, name);
    } catch (const engine::RoomError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

class EveryRoomRuns : public testing_support::GameFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryRoomRuns, EntersAndStepsWithDrawing) {
  testing_support::BootOptions o;
  o.draw = true;
  enter(GetParam(), 1, o);
  step(90);
  EXPECT_FALSE(world().room_name().empty());
}

INSTANTIATE_TEST_SUITE_P(AllRooms, EveryRoomRuns, ::testing::ValuesIn(room_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
