#include "game/core/companions.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/globals.h"

namespace game {

}  // namespace game
