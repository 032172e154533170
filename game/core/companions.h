#pragma once
// The objects that every play room needs beside the hero and control: the camera focus, the
// persistent controller, the in-game menu, the room router and the vignette. Here they hold
// their fields and lifetimes; their behaviour lives with their own subsystems' work.
#include "engine/core/instance.h"
#include "game/core/camfoc.h"  // the camera focus lives in its own files now
// The vignette and set_flash have their own file; code that found them here still does.
#include "game/core/vignette.h"
// The persistent controller, the in-game menu and the room router live with the other
// front-end objects.
#include "game/frontend/ctrl_pers.h"
#include "game/frontend/menuer.h"
#include "game/frontend/router.h"

namespace game {

}  // namespace game
