#pragma once
// How the game plugs into the engine runner.
#include "engine/core/runner.h"

namespace game {

// Installs the game's hooks on a freshly made World (the globals in --dump, the per-step
// random draw, ...) and resets the globals to their values at program start.
void install(engine::Runner& runner);
// What passing the start-up chain and the title menu does before a play room: the program start
// work (save read, display set-up), the globals' defaults, then the save's read; then roomdiff =
// difficulty (1 okay, 2 very) when difficulty is 1 or 2.
void prepare_direct_room(engine::Runner& runner, int difficulty);
// The game's first room when no --room is given.
const char* first_room();

}  // namespace game
