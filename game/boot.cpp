#include "game/boot.h"

#include "game/frontend/save.h"
#include "game/frontend/startup.h"
#include "game/globals.h"

namespace game {

void install(engine::Runner& runner) {
  reset_program_start();
  runner.world().dump_globals = [](nlohmann::json& out) { dump_globals(out); };
}

void prepare_direct_room(engine::Runner& runner, int difficulty) {
  // What the start-up chain would have done (the display, so the HUD's layout holds), then
  // what the title menu does when it opens.
  program_start(runner.world(), nullptr);
  global_defaults(&runner.store());
  save_read(runner.platform(), SaveRead::MenuOpening);
  compute_totals();
  if (difficulty == 1 || difficulty == 2) G().roomdiff = difficulty;
}

const char* first_room() { return "rm_first"; }

}  // namespace game
