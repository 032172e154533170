#include "game/core/companions.h"

#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_camfoc, engine::Instance);
ENGINE_OBJECT(ctrl_pers, engine::Instance);
ENGINE_OBJECT(obj_menuer, engine::Instance);
ENGINE_OBJECT(obj_rmtrans, engine::Instance);
ENGINE_OBJECT(obj_vig, engine::Instance);

void obj_camfoc::dump_fields(nlohmann::json& out) const { out["cango"] = cango; }

void obj_menuer::on_create() { yspread_max = G().sh / 10; }

void obj_menuer::dump_fields(nlohmann::json& out) const {
  out["menushow"] = menushow;
  out["yspread"] = yspread;
  out["yspread_max"] = yspread_max;
  out["anim"] = anim;
}

void obj_rmtrans::dump_fields(nlohmann::json& out) const {
  out["tend"] = tend;
  out["whichroom"] = whichroom;
  out["tstart"] = tstart;
  out["veil"] = image_alpha;
}

void obj_vig::on_create() {
  // Android keeps a faint vignette at rest.
  image_alpha = world().platform().kind() == engine::PlatformKind::Android ? 0.1 : 0;
}

void obj_vig::dump_fields(nlohmann::json& out) const {
  out["flash"] = flash;
  out["deaddead"] = deaddead;
  out["vignette"] = image_alpha;
}

void set_flash(engine::World& world, double flash) {
  world.each<obj_vig>([&](obj_vig& v) { v.flash = flash; });
}

}  // namespace game
