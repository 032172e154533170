#pragma once
// The companions that control makes in every play room when they are missing: the camera focus
// (one room), and the persistent controller, the in-game menu and the room router (which outlive
// their room), plus the vignette with its flash. Each lives in its own files; this header
// gathers them for control and for code that deals with all of them.
#include "game/core/camfoc.h"
#include "game/core/vignette.h"
#include "game/frontend/ctrl_pers.h"
#include "game/frontend/menuer.h"
#include "game/frontend/router.h"
