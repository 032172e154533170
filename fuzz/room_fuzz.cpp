// The room-file loader on any bytes: a file loads or is refused with a RoomError, never another
// fault, and the physics world of a room that loads steps without one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/room.h"
#include "engine/physics/physics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::RoomData room;
  try {
    room = engine::parse_room_text(text, "fuzz.json");
  } catch (const engine::RoomError&) {
    return 0;
  }
  engine::PhysicsWorld world(room.physics_settings);
  world.step(1.0 / room.speed);
  return 0;
}
