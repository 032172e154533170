/*
 * Owns the one Globals object that the game shares and reaches through G(), and holds the
 * functions that act on it as a whole: back to its initial values, defaults for a new start, win
 * totals and a JSON dump. They work directly on that object, so their effect shows at once to
 * everyone holding a reference from G(). The totals are derived values: they follow the win fields
 * only when compute_totals runs again.
 */
#include "game/globals.h"

#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/store/store.h"
#include "game/save_keys.h"

namespace game {

namespace {

Globals g_globals;

// Pairs a dump name with a pointer to a double member, so one loop can read them all. A new double
// in Globals appears in the dump only once it has a row in the table below; fields of other types
// are written by hand in dump_globals.
struct RealField {
  const char* name;
  double Globals::*field;
};

// Every numeric global, for the dump; the order follows the struct.
constexpr RealField kRealFields[] = {
    {"wonrmtut", &Globals::wonrmtut},
    {"wonrm1", &Globals::wonrm1},
    {"wonrm2", &Globals::wonrm2},
    {"wonrm3", &Globals::wonrm3},
    {"wonrm4", &Globals::wonrm4},
    {"wonrm5", &Globals::wonrm5},
    {"wonrm6", &Globals::wonrm6},
    {"wonrm7", &Globals::wonrm7},
    {"wonrm8", &Globals::wonrm8},
    {"wonrm21", &Globals::wonrm21},
    {"wonrm22", &Globals::wonrm22},
    {"wonrm23", &Globals::wonrm23},
    {"wonrm24", &Globals::wonrm24},
    {"wonrm25", &Globals::wonrm25},
    {"wonrmFIN", &Globals::wonrmFIN},
    {"timerm1", &Globals::timerm1},
    {"timerm2", &Globals::timerm2},
    {"timerm3", &Globals::timerm3},
    {"timerm4", &Globals::timerm4},
    {"timerm5", &Globals::timerm5},
    {"timerm6", &Globals::timerm6},
    {"timerm7", &Globals::timerm7},
    {"timerm8", &Globals::timerm8},
    {"timerm21", &Globals::timerm21},
    {"timerm22", &Globals::timerm22},
    {"timerm23", &Globals::timerm23},
    {"timerm24", &Globals::timerm24},
    {"timerm25", &Globals::timerm25},
    {"timermFIN", &Globals::timermFIN},
    {"maxarena", &Globals::maxarena},
    {"ballpitscore", &Globals::ballpitscore},
    {"totalwon", &Globals::totalwon},
    {"totalwon2", &Globals::totalwon2},
    {"totalwon3", &Globals::totalwon3},
    {"rpg_ballamt", &Globals::rpg_ballamt},
    {"rpg_hpamt", &Globals::rpg_hpamt},
    {"rpg_shieldamt", &Globals::rpg_shieldamt},
    {"rpg_ballupgrade", &Globals::rpg_ballupgrade},
    {"rpg_blinkupgrade", &Globals::rpg_blinkupgrade},
    {"upgradecost", &Globals::upgradecost},
    {"rpg_maxarena", &Globals::rpg_maxarena},
    {"rpg_currentarena", &Globals::rpg_currentarena},
    {"arenabasic", &Globals::arenabasic},
    {"ballupgrade", &Globals::ballupgrade},
    {"blinkupgrade", &Globals::blinkupgrade},
    {"extra_1", &Globals::extra_1},
    {"extra_2", &Globals::extra_2},
    {"extra_3", &Globals::extra_3},
    {"extra_4", &Globals::extra_4},
    {"music_tog", &Globals::music_tog},
    {"snd_tog", &Globals::snd_tog},
    {"ctrlconfig", &Globals::ctrlconfig},
    {"invert", &Globals::invert},
    {"dispmode", &Globals::dispmode},
    {"scrn_num", &Globals::scrn_num},
    {"use_surface", &Globals::use_surface},
    {"aalevel", &Globals::aalevel},
    {"gamepadenable", &Globals::gamepadenable},
    {"gamepad_recenter", &Globals::gamepad_recenter},
    {"sw", &Globals::sw},
    {"sh", &Globals::sh},
    {"scaley", &Globals::scaley},
    {"scrnsz", &Globals::scrnsz},
    {"display_w", &Globals::display_w},
    {"display_h", &Globals::display_h},
    {"roomdiff", &Globals::roomdiff},
    {"lockplayer", &Globals::lockplayer},
    {"mvspd", &Globals::mvspd},
    {"lastrm", &Globals::lastrm},
    {"playroomstartsnd", &Globals::playroomstartsnd},
    {"fps_slow", &Globals::fps_slow},
    {"hp", &Globals::hp},
    {"chargetime", &Globals::chargetime},
    {"chargetimelimit", &Globals::chargetimelimit},
    {"zoomop", &Globals::zoomop},
    {"antisndclip", &Globals::antisndclip},
    {"steam_api", &Globals::steam_api},
    {"score_get", &Globals::score_get},
    {"score_get_near", &Globals::score_get_near},
    {"score_get_bb", &Globals::score_get_bb},
    {"numentries", &Globals::numentries},
};

}  // namespace

Globals& G() { return g_globals; }

// Assigns over the object rather than replacing it, so references taken earlier from G() stay
// valid and see the initial values.
void reset_program_start() { g_globals = Globals{}; }

// `store` may be null, which counts as Steam not being usable: steam_api becomes 0 and the nick
// "you".
void global_defaults(engine::Store* store) {
  Globals& g = g_globals;
  const bool steam = store != nullptr && store->steam_usable();
  g.steam_api = steam ? 1 : 0;
  g.steam_nick = steam ? store->steam_persona_name() : "you";

  g.playroomstartsnd = 1;
  g.fps_slow = 0;
  g.lastrm = 0;
  g.lockplayer = 0;
  g.mvspd = 3;
  g.score_get = 0;

  g.music_tog = 1;
  g.snd_tog = 1;
  g.ctrlconfig = 1;
  g.invert = 1;
  g.dispmode = 1;
  g.roomdiff = 1;

  // extra_4 keeps its value in memory: the menu's save read skips its key as well.
  for (const SaveKey& key : save_keys()) {
    // The loop runs after the assignments above, so for a field that also has a save key the
    // table's default is the one that stays. strcmp compares the text; == would compare the
    // addresses of the two strings.
    if (std::strcmp(key.key, "iniextra4") != 0) set_save_default(g, key);
  }
}

// Sums the win fields as they stand, so it has to run after they are loaded or changed. With
// wonrm24 and wonrm25 both 1, totalwon3 is 2 and totalwon2 is unaffected; wonrmtut and wonrmFIN
// enter no total.
void compute_totals() {
  Globals& g = g_globals;
  g.totalwon = g.wonrm1 + g.wonrm2 + g.wonrm3 + g.wonrm4 + g.wonrm5 + g.wonrm6 + g.wonrm7 + g.wonrm8;
  g.totalwon2 = g.wonrm21 + g.wonrm22 + g.wonrm23;
  g.totalwon3 = g.wonrm24 + g.wonrm25;
}

void dump_globals(nlohmann::json& out) {
  // Indexing a JSON array or text by name would throw, so anything but an object is replaced by an
  // empty one. An object passed in keeps its other entries, and those with the same names are
  // overwritten.
  if (!out.is_object()) out = nlohmann::json::object();
  const Globals& g = g_globals;
  for (const RealField& f : kRealFields) out[f.name] = g.*f.field;
  out["nick"] = g.nick;
  out["steam_nick"] = g.steam_nick;
  out["bgcol"] = g.bgcol;
  out["roommusic"] = g.roommusic;
}

}  // namespace game
