#include "game/hub/extras.h"

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/globals.h"
#include "game/hub/displays.h"

namespace game {

ENGINE_OBJECT(obj_hubgate_extra, gate_zone);
ENGINE_OBJECT(obj_hatrack, engine::Instance);

namespace {

// The results that unlock each extra: the final room won (1 okay, 2 very); rm_2_1 to rm_2_3 all
// on very for the hair; rm_2_4 and rm_2_5 both on very for the shades.
constexpr double kHatFinal = 1, kCrownFinal = 2;
constexpr double kHairWins = 6, kShadesWins = 4;

// The gate's boxes: a zone a little wider and taller than the door, the usual enter box.
constexpr GateBox kExtrasZone{50, 140, 16};
constexpr GateBox kExtrasEnter{48, 128, 16};
constexpr double kDwellSteps = 8;

using Item = double Globals::*;

// Puts on one head item and takes off the other two (none: all three off).
void wear_only(Globals& g, Item item) {
  g.extra_1 = g.extra_2 = g.extra_3 = 0;
  if (item) g.*item = 1;
}

bool worn(const Globals& g, Item item) { return g.*item == 1; }

// The head item's step, by how far the final room has been won.
ExtrasSound step_head(Globals& g, const ExtrasUnlocked& u) {
  const bool hat = worn(g, &Globals::extra_1), crown = worn(g, &Globals::extra_2), hair = worn(g, &Globals::extra_3);
  if (g.wonrmFIN == kHatFinal) {
    // hat -> hair (when unlocked) -> nothing
    if (!hat && !hair) {
      wear_only(g, &Globals::extra_1);
      return ExtrasSound::On;
    }
    if (hat) {
      g.extra_1 = 0;
      if (!u.hair) return ExtrasSound::None;
      wear_only(g, &Globals::extra_3);
      return ExtrasSound::On;
    }
    wear_only(g, nullptr);
    return ExtrasSound::Off;
  }
  if (g.wonrmFIN == kCrownFinal) {
    // hat -> crown -> hair (when unlocked) -> nothing; a mix of items is left for the rack.
    const int on = int(hat) + int(crown) + int(hair);
    if (on == 0) {
      wear_only(g, &Globals::extra_1);
      return ExtrasSound::On;
    }
    if (on > 1) return ExtrasSound::None;
    if (hat) {
      wear_only(g, &Globals::extra_2);
      return ExtrasSound::On;
    }
    if (crown && u.hair) {
      wear_only(g, &Globals::extra_3);
      return ExtrasSound::On;
    }
    wear_only(g, nullptr);
    return ExtrasSound::None;
  }
  // The final room not won: only the hair, on and off.
  if (!u.hair) return ExtrasSound::None;
  if (!hair) {
    wear_only(g, &Globals::extra_3);
    return ExtrasSound::On;
  }
  g.extra_3 = 0;
  return ExtrasSound::Off;
}

}  // namespace

ExtrasUnlocked extras_unlocked(const Globals& g) {
  // Summed here from the wins rather than read from totalwon2 and totalwon3, so that the answer
  // holds before control has counted them at the room's start.
  ExtrasUnlocked u;
  u.hat = g.wonrmFIN >= kHatFinal;
  u.crown = g.wonrmFIN >= kCrownFinal;
  u.hair = g.wonrm21 + g.wonrm22 + g.wonrm23 >= kHairWins;
  u.shades = g.wonrm24 + g.wonrm25 >= kShadesWins;
  return u;
}

ExtrasSound hat_cycle(Globals& g) {
  const ExtrasUnlocked u = extras_unlocked(g);
  if (g.extra_4 == 1 || !u.shades) {
    // The shades come off with the next step of the head item.
    g.extra_4 = 0;
    return step_head(g, u);
  }
  g.extra_4 = 1;
  return ExtrasSound::On;
}

// ---- obj_hubgate_extra ----------------------------------------------------------------------------

const GateRules& obj_hubgate_extra::rules() const {
  static const GateRules kRules{"", -1, -1, kDwellSteps, kExtrasZone, kExtrasEnter, false};
  return kRules;
}

bool obj_hubgate_extra::open() const { return extras_unlocked(G()).any(); }

void obj_hubgate_extra::on_create() {
  gate_zone::on_create();
  // A door that has nothing to give yet stands faded.
  image_alpha = open() ? 1 : kLockedAlpha;
}

void obj_hubgate_extra::on_user_event(int n) {
  if (n != kGateEnter) return;
  if (cangate != 1 || !hero_in(enter_box())) return;
  engine::World& w = world();
  if (open()) {
    const PLAYER* hero = w.first<PLAYER>();
    if (hero) w.create<obj_chargey>(hero->x, hero->y);
  }
  switch (hat_cycle(G())) {
    case ExtrasSound::On:
      play_hero_sound(w, "snd_toggleon");
      break;
    case ExtrasSound::Off:
      play_hero_sound(w, "snd_toggleoff");
      break;
    case ExtrasSound::None:
      break;
  }
}

void obj_hubgate_extra::zone_step(bool inside) {
  step_scoreboard_hint(world(), &obj_scoreboard::fdrextra, inside && open(), !inside);
}

// ---- obj_hatrack ------------------------------------------------------------------------------------

namespace {

// What hangs on the rack: the unlocked items that the hero is not wearing.
int rack_frame(const Globals& g) {
  const bool hat = g.extra_1 == 1, crown = g.extra_2 == 1;
  if (g.wonrmFIN == kHatFinal) return hat ? obj_hatrack::kBare : obj_hatrack::kHat;
  if (g.wonrmFIN == kCrownFinal) {
    if (hat) return obj_hatrack::kCrown;
    if (crown) return obj_hatrack::kHat;
    return obj_hatrack::kHatAndCrown;
  }
  return obj_hatrack::kBare;
}

}  // namespace

void obj_hatrack::on_create() {
  engine::World& w = world();
  sprite_index = w.sprite("spr_hatrack3");
  image_speed = 0;
  // A save may wear more than one head item; keep one, the crown before the hat before the hair.
  Globals& g = G();
  if (g.extra_2 == 1)
    wear_only(g, &Globals::extra_2);
  else if (g.extra_1 == 1)
    wear_only(g, &Globals::extra_1);
  else if (g.extra_3 == 1)
    wear_only(g, &Globals::extra_3);
  on_step();
}

void obj_hatrack::on_step() {
  const Globals& g = G();
  image_index = rack_frame(g);
  hair_alpha = extras_unlocked(g).hair && g.extra_3 != 1 ? 1 : 0;
}

void obj_hatrack::on_draw() {
  engine::World& w = world();
  engine::Renderer& gfx = w.gfx();
  const Globals& g = G();
  if (const int stand = w.sprite("spr_hatrack"); stand >= 0)
    gfx.draw_sprite(stand, 0, x, y, 1, 1, 0, engine::col_white, kStandAlpha);
  if (const int hair = w.sprite("spr_sshair"); hair >= 0 && hair_alpha > 0)
    gfx.draw_sprite(hair, 0, x + kHairDx, y + kHairDy, kItemScale, kItemScale, kHairAngle, engine::col_white, hair_alpha);
  if (const int shades = w.sprite("spr_shades"); shades >= 0 && extras_unlocked(g).shades && g.extra_4 != 1)
    gfx.draw_sprite(shades, 0, x, y + kShadesDy, kItemScale, kItemScale, kShadesAngle, engine::col_white, 1);
  if (sprite_index >= 0)
    gfx.draw_sprite(sprite_index, image_index, x, y, 1, 1, 0, engine::col_white, 1);
}

void obj_hatrack::dump_fields(nlohmann::json& out) const {
  out["frame"] = image_index;
  out["hair_alpha"] = hair_alpha;
}

}  // namespace game
