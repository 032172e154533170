// The blink upgrade: a right click on desktop, a double tap on phones (the persistent controller
// turns double taps on only in the arena with the upgrade), puts the hero where it pressed.
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/core/vignette.h"
#include "game/globals.h"

namespace game {

namespace {
constexpr int kTouchPoints = 3;
constexpr double kHopPxPerS = -200;
constexpr int kPuffs = 10, kBlood = 20;
// On phones a tap in the strip of on-screen buttons blinks only between these fractions of the width.
constexpr double kButtonStripTop = 0.78125, kStripBlinkFrom = 0.5, kStripBlinkTo = 0.8;
constexpr const char* kArrivalRing = "obj_chargey_arena";
}  // namespace

void PLAYER::scr_powerup_blink() {
  engine::World& w = world();
  const Globals& g = G();
  const bool arena = w.room_name() == "rm_arena";
  if (!(arena ? g.rpg_blinkupgrade == 1 : g.blinkupgrade == 1)) return;
  const engine::Input& in = w.input();
  const engine::Platform& platform = w.platform();
  for (int d = 0; d < kTouchPoints; ++d) {
    if (!in.pointer_pressed(d, engine::MouseButton::Right)) continue;
    const double rx = in.pointer_raw_x(d), ry = in.pointer_raw_y(d);
    const bool above_buttons = platform.is_phone() && ry <= kButtonStripTop * g.sh;
    const bool mid_strip = rx >= kStripBlinkFrom * g.sw && rx <= kStripBlinkTo * g.sw;
    // The store app clicks with a mouse, as the desktop does: anywhere.
    if (!(above_buttons || mid_strip || platform.is_desktop_store_family())) continue;
    engine::Body* b = body();
    if (!b) return;
    const double tx = in.pointer_x(d), ty = in.pointer_y(d);
    b->set_position(tx, ty);
    if (const engine::TypeId ring = type_named(kArrivalRing); ring != engine::kNoType) w.create(ring, tx, ty);
    b->set_velocity(0, kHopPxPerS);
    w.each<obj_vig>([](obj_vig& v) { v.flash = 1; });
    play_hero_sound(w, "snd_burst");
    for (int i = 0; i < kPuffs; ++i) w.create<obj_atmos>(x, y);
    for (int i = 0; i < kBlood; ++i) w.create<obj_blood_enem>(x, y);
  }
}

}  // namespace game
