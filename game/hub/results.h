#pragma once
// What leaving a won room through the exit gate obj_hubgate0 records: the best difficulty won,
// on very the best time, the achievements and the leaderboard time that the win has earned.
// Everything is written to the save at once, key by key, whether or not a store is reachable.
//
// The gate's entry (gate_enter, user event 0), in this order:
//   1. nothing unless cangate and born are 1 and the hero's physics position lies in zone();
//   2. the router's whichroom = exit_gate_target(room);
//   3. an obj_gateshine at the gate unless one exists (it starts the fade, or rm_FIN's ending);
//   4. record_room_result(world).
// A second jump during the fade runs all of it again: the same target, no second flash, the
// achievements posted again, and the stopped timer's time no longer beats its own record.
#include <string_view>

namespace engine {
class World;
}

namespace game {

// The full okay health: an okay win that kept it earns "ach_shoulda".
inline constexpr double kFullOkayHealth = 70;

// The hub the exit gate of `room` leads to: rm_hub2 (4) from rm_2_1 .. rm_2_5 and rm_skateboard,
// rm_hub (3) from everywhere else, rm_hub2's own gate included.
int exit_gate_target(std::string_view room);

// Records the result of the room being left (world.room_name()), from the globals roomdiff and
// hp and the level timer of the room's control:
// - "ach_shoulda" on an okay win with hp at 70, in any room but the hubs, rm_intro, rm_FIN,
//   rm_arena, rm_ballpit and rm_skateboard;
// - rm_tut, the levels and rm_FIN: the win global raised to roomdiff (never lowered), its key
//   written at once;
// - a level on very: its achievement; rm_FIN: "ach_lvlfin_okay" on okay, "ach_lvlfin_very" then
//   "ach_lvlfin_okay" on very;
// - on very in a timed room: control's timer stopped; a time above 0 that is the first or beats
//   the record becomes the record, is written at once and goes to the room's board; otherwise
//   the log gets "time doesn't meet criteria.".
// Other rooms (rm_hub2, the secret rooms) record nothing. Touches neither lastrm nor the router.
void record_room_result(engine::World& world);
// The same for a named room, with the services and control of `world`.
void record_room_result(engine::World& world, std::string_view room);

}  // namespace game
