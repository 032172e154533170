#pragma once
// What the flak bombs share with rm_8's flak: the hot glow of a bomb about to fire. The arena's
// bombs themselves are game/modes/arena/flak_bomb.h.
#include "engine/core/random.h"
#include "engine/gfx/color.h"

namespace game {

// The glow of a bomb about to fire: a random hot red-orange, new at every call.
engine::Color bomb_tint(engine::Random& rng);

}  // namespace game
