#pragma once
// The game's global variables: one flat set of named values shared by every object type. Each
// field is written in play by one owner (named per group); everyone else only reads it. Numbers
// are doubles, as the game keeps them (flags are 0/1, schemes and modes small whole numbers);
// texts are std::string. The initialisers are the values at program start, before the boot
// object reads the save.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/gfx/color.h"

namespace engine {
class Store;
}

namespace game {

struct Globals {
  // ---- progress and records (saved) ----------------------------------------------------------
  // Results: 0 never won, 1 won on okay, 2 won on very. Owner: the exit gate (hub); wonrmtut
  // also the story intro and the tutorial door.
  double wonrmtut = 0;
  double wonrm1 = 0, wonrm2 = 0, wonrm3 = 0, wonrm4 = 0, wonrm5 = 0, wonrm6 = 0, wonrm7 = 0,
         wonrm8 = 0;
  double wonrm21 = 0, wonrm22 = 0, wonrm23 = 0, wonrm24 = 0, wonrm25 = 0;
  double wonrmFIN = 0;
  // Best very times in milliseconds (fractions kept); 0 = no time yet. Owner: the exit gate.
  double timerm1 = 0, timerm2 = 0, timerm3 = 0, timerm4 = 0, timerm5 = 0, timerm6 = 0,
         timerm7 = 0, timerm8 = 0;
  double timerm21 = 0, timerm22 = 0, timerm23 = 0, timerm24 = 0, timerm25 = 0;
  double timermFIN = 0;
  // Best arena score in points, also the shop's budget. Owner: the arena run.
  double maxarena = 0;
  // Cumulative ball-pit score. Owner: the ball pit.
  double ballpitscore = 0;

  // ---- progress sums (never saved) -----------------------------------------------------------
  // Recomputed by control at every play room's creation and by the main menu when it opens.
  double totalwon = 0;   // wonrm1 + ... + wonrm8, 0..16
  double totalwon2 = 0;  // wonrm21 + wonrm22 + wonrm23, 0..6
  double totalwon3 = 0;  // wonrm24 + wonrm25, 0..4

  // ---- arena upgrades (saved) ------------------------------------------------------------------
  // Owner: the upgrade shop.
  double rpg_ballamt = 1;
  double rpg_hpamt = 1;  // in tens of health
  double rpg_shieldamt = 0;
  double rpg_ballupgrade = 0, rpg_blinkupgrade = 0;
  double upgradecost = 1;  // price of the next stat purchase
  // The shop's working copy of maxarena and the points left to spend (not saved). Owner: the shop.
  double rpg_maxarena = 0, rpg_currentarena = 0;
  // 1 when an arena run starts with nothing bought (not saved). Owner: the arena run; ctrl_pers
  // clears it when it is made.
  double arenabasic = 0;
  // The ball upgrade and the blink outside the arena: only the save file sets them.
  double ballupgrade = 0, blinkupgrade = 0;

  // ---- extras worn (saved) ---------------------------------------------------------------------
  // Hat, crown, hair, shades, each 0/1. Owner: the extras gate; the ending gives the first two.
  double extra_1 = 0, extra_2 = 0, extra_3 = 0, extra_4 = 0;

  // ---- settings --------------------------------------------------------------------------------
  // Saved. Owner: the in-game menu (music_tog, snd_tog); the options panel and the intro's
  // control chooser (ctrlconfig: 1 tilt, 2 on-screen buttons, 3 joystick).
  double music_tog = 1, snd_tog = 1;
  double ctrlconfig = 1;
  // Tilt direction of scheme 1, 1 or -1; not saved, back to 1 at every menu opening. Owner: options.
  double invert = 1;
  // Display look, 1 normal, 2 red look (saved). Owner: control (per room), the HUD's death look,
  // the final boss, the intro props.
  double dispmode = 1;
  // Name typed for the arena board (saved; outside input). Owner: the arena name prompt.
  std::string nick = "you";
  // Number of the next screenshot file (saved). Owner: ctrl_pers.
  double scrn_num = 0;
  // 1 = the drawing surface follows the display size (saved). Owner: the boot's display set-up.
  double use_surface = 0;
  // Kept across menu visits, never saved. Owner: the boot (aalevel), the options panel;
  // ctrl_pers clears gamepadenable at a room start that finds no pad.
  double aalevel = 0;  // antialiasing in use, 4 or 0
  double gamepadenable = 0, gamepad_recenter = 0;

  // ---- screen metrics (never saved) -----------------------------------------------------------
  // Owner: the boot's display set-up. Until it runs they hold the engine's default display.
  double sw = 1920, sh = 1080;
  double scaley = 1080.0 / 640.0;  // sh / 640
  double scrnsz = 1;               // always 1; raw pointer coordinates are divided by it
  // The view's size, copied by control's adjust_view.
  double display_w = 0, display_h = 0;

  // ---- running game (never saved) --------------------------------------------------------------
  double roomdiff = 1;    // 1 okay, 2 very. Owner: router, chooser, name prompt, shop
  double lockplayer = 0;  // 0 free, 1 aim and throw only, 2 locked. Owner: many (see each object)
  double mvspd = 3;       // the hero's movement unit; only global_defaults sets it
  double lastrm = 0;      // room number last entered from a hub. Owner: ctrl_pers, gates, shop
  double playroomstartsnd = 1;  // 0 = skip the next arrival chime once. Owner: ctrl_pers
  double fps_slow = 0;    // 1 while the measured frame rate is below 50. Owner: control
  double hp = 0;          // the hero's health. Owner: PLAYER (and who hurts or heals it)
  // The slow-motion charge budget in steps. Owner: control.
  double chargetime = 200, chargetimelimit = 200;
  double zoomop = 0.5;    // camera zoom offset. Owner: control, the final boss body
  engine::Color bgcol = 0;  // background colour, recomputed every step. Owner: control
  int roommusic = -1;     // sound index of the room's music (-1 none yet). Owner: control
  double antisndclip = 0;  // one enemy hit sound per step. Owner: the enemy hit handlers

  // ---- online (never saved) --------------------------------------------------------------------
  double steam_api = 0;  // 1 when Steam is up and its statistics ready. Owner: main menu, chooser
  std::string steam_nick = "you";  // the persona name with Steam, else "you"
  // Request ids of the last board downloads. Owner: chooser and arena (score_get, score_get_near),
  // ctrl_pers in the ball pit (score_get_bb).
  double score_get = 0, score_get_near = 0, score_get_bb = 0;
  double numentries = 0;  // entries in the last Game Center board answer. Owner: the getters
};

// The one set of globals of the running game.
Globals& G();

// Back to the values at program start (tests boot several games in one process).
void reset_program_start();

// What the main menu does first when it opens (and the headless room runner before a play
// room): the running game's defaults, then every saved global but extra_4 to its save default.
// `store` answers whether Steam is up; none means no Steam.
void global_defaults(engine::Store* store = nullptr);

// The progress sums totalwon, totalwon2 and totalwon3 from the win globals.
void compute_totals();

// Every global as name -> value, for --dump.
void dump_globals(nlohmann::json& out);

}  // namespace game
