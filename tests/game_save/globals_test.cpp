// The globals: their defaults when the title menu opens, program start, and the dump.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "engine/store/store.h"
#include "game/frontend/save.h"
#include "game/globals.h"
#include "tests/game_save/temp_dir.h"

namespace {

using game::G;

// Checks how the game's globals move between program start, the opening of the title menu and the
// save file. The tests share the one object behind G(): they fill it with marker values through
// scramble(), run the game functions under test, then read single fields or compare JSON snapshots
// taken with dump(). The order matters, because a snapshot taken before scramble() holds the start
// state and one taken after it holds the markers. A value that survives can therefore be told from
// one that was reset.
class Globals : public save_test::SaveDirTest {
 protected:
  // Every global away from the value the menu would give it.
  static void scramble() {
    int i = 0;
    for (const game::SaveKey& k : game::save_keys()) {
      // A null k.real marks a text key. The counter moves only for numeric keys, so they get 7, 8,
      // 9 and so on, and two saved numbers swapped by mistake would show.
      if (k.real) G().*k.real = 7 + i++;
      else G().*k.text = "scrambled";
    }
    // These assignments run after the loop, so a field also reached through save_keys() ends with
    // the value given here.
    game::Globals& g = G();
    g.playroomstartsnd = 0;
    g.fps_slow = 1;
    g.lastrm = 12;
    g.lockplayer = 2;
    g.mvspd = 9;
    g.score_get = 44;
    g.score_get_near = 45;
    g.score_get_bb = 46;
    g.invert = -1;
    g.roomdiff = 2;
    g.steam_api = 1;
    g.steam_nick = "old persona";
    g.aalevel = 4;
    g.gamepadenable = 1;
    g.gamepad_recenter = 1;
    g.sw = 800;
    g.sh = 480;
    g.scaley = 0.75;
    g.hp = 30;
    g.chargetime = 12;
    g.zoomop = 1.5;
    g.bgcol = 0x123456;
    g.roommusic = 17;
    g.antisndclip = 1;
    g.numentries = 3;
    g.totalwon = 5;
    g.rpg_maxarena = 99;
    g.rpg_currentarena = 98;
    g.arenabasic = 1;
  }

  // Goes through game::dump_globals, so a test sees a global only under the name that function
  // gives it.
  static nlohmann::json dump() {
    nlohmann::json out;
    game::dump_globals(out);
    return out;
  }
};

TEST_F(Globals, DefaultsSetWhatTheMenuResetsAndKeepTheRest) {
  scramble();
  // Taken after scramble(), so it holds the markers: hp must still be 30 afterwards, while mvspd
  // must go from 9 to 3.
  const nlohmann::json before = dump();
  engine::ScriptedStore store;
  store.persona = "Ria";
  game::global_defaults(&store);
  const nlohmann::json after = dump();

  struct Set {
    const char* global;
    nlohmann::json value;
  };
  // The integers here match globals stored as doubles, because nlohmann::json compares numbers by
  // value across its number types.
  const Set set[] = {
      {"steam_api", 1}, {"steam_nick", "Ria"},
      {"playroomstartsnd", 1}, {"fps_slow", 0}, {"lastrm", 0}, {"lockplayer", 0}, {"mvspd", 3},
      {"score_get", 0},
      {"music_tog", 1}, {"snd_tog", 1}, {"ctrlconfig", 1}, {"invert", 1}, {"dispmode", 1},
      {"roomdiff", 1},
      // Every saved global but extra_4 to its save default.
      {"wonrmtut", 0}, {"wonrm1", 0}, {"wonrm8", 0}, {"wonrm21", 0}, {"wonrm25", 0},
      {"wonrmFIN", 0}, {"timerm1", 0}, {"timerm8", 0}, {"timerm21", 0}, {"timerm25", 0},
      {"timermFIN", 0}, {"maxarena", 0}, {"nick", "you"}, {"rpg_ballamt", 1}, {"rpg_hpamt", 1},
      {"rpg_shieldamt", 0}, {"rpg_ballupgrade", 0}, {"ballupgrade", 0}, {"rpg_blinkupgrade", 0},
      {"blinkupgrade", 0}, {"upgradecost", 1}, {"ballpitscore", 0}, {"extra_1", 0},
      {"extra_2", 0}, {"extra_3", 0}, {"scrn_num", 0}, {"use_surface", 0},
  };
  for (const Set& s : set) {
    // Must stop the test on a missing name: operator[] on a const json has no defined result for
    // an absent key.
    ASSERT_TRUE(after.contains(s.global)) << s.global;
    EXPECT_EQ(after[s.global], s.value) << s.global;
  }
  // Kept across menu visits, or owned by play and set again there.
  const char* kept[] = {"extra_4",   "aalevel",  "gamepadenable", "gamepad_recenter", "sw",
                        "sh",        "scaley",   "hp",            "chargetime",       "zoomop",
                        "bgcol",     "roommusic", "antisndclip",  "score_get_near",   "score_get_bb",
                        "numentries", "totalwon", "rpg_maxarena", "rpg_currentarena", "arenabasic"};
  for (const char* name : kept) EXPECT_EQ(after[name], before[name]) << name;
}

TEST_F(Globals, SteamIsTestedAnewAtEachMenuOpening) {
  struct Case {
    bool initialised, ready, have_store;
    double steam_api;
    const char* nick;
  };
  // Steam counts as present only when a store is passed and it is both initialised and ready; each
  // of the other rows falls back to 0 and "you".
  const Case cases[] = {
      {true, true, true, 1, "Ria"},
      {true, false, true, 0, "you"},
      {false, true, true, 0, "you"},
      {false, false, false, 0, "you"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.initialised << c.ready << c.have_store);
    // Repeated for each row, so steam_api starts at 1 and steam_nick at "old persona"; a row
    // expecting 0 and "you" fails if the old answer lingers.
    scramble();
    engine::ScriptedStore store;
    store.persona = "Ria";
    store.initialised = c.initialised;
    store.stats_ready = c.ready;
    game::global_defaults(c.have_store ? &store : nullptr);
    EXPECT_EQ(G().steam_api, c.steam_api);
    EXPECT_EQ(G().steam_nick, c.nick);
  }
}

TEST_F(Globals, MenuOpeningTakesTheFileButKeepsShadesAndSumsTheProgress) {
  // The expected totals follow from these wins: 2 + 1 = 3 for wonrm1 and wonrm8, 2 + 1 = 3 for
  // wonrm22 and wonrm23, and 2 + 2 = 4 for wonrm24 and wonrm25.
  G().wonrm1 = 2;
  G().wonrm8 = 1;
  G().wonrm22 = 2;
  G().wonrm23 = 1;
  G().wonrm24 = 2;
  G().wonrm25 = 2;
  G().extra_4 = 1;
  G().use_surface = 1;
  G().nick = "Ria";
  game::scr_save_ini(path());

  // In memory the shades came off after the save; the menu's read leaves that alone.
  scramble();
  G().extra_4 = 0;
  // Defaults come before the read, since run afterwards they would wipe what the file supplied,
  // such as use_surface going back to 0. The totals come last because they are summed from the
  // loaded wins.
  game::global_defaults(nullptr);
  game::save_read(path(), game::SaveRead::MenuOpening);
  game::compute_totals();
  EXPECT_EQ(G().extra_4, 0);
  EXPECT_EQ(G().use_surface, 1);
  EXPECT_EQ(G().nick, "Ria");
  EXPECT_EQ(G().totalwon, 3);
  EXPECT_EQ(G().totalwon2, 3);
  EXPECT_EQ(G().totalwon3, 4);
  // scramble() left 9 here, so the 3 comes from the defaults and outlasts the read.
  EXPECT_EQ(G().mvspd, 3);

  // "load" and "new" do read the shades.
  game::save_read(path(), game::SaveRead::Load);
  EXPECT_EQ(G().extra_4, 1);
  game::save_reset(path());
  EXPECT_EQ(G().extra_4, 0);
}

TEST_F(Globals, ResetProgramStartUndoesAPreviousGame) {
  // Relies on the fixture handing over the globals in their program-start state, as this snapshot
  // is what the reset must reproduce.
  const nlohmann::json fresh = dump();
  scramble();
  game::global_defaults(nullptr);
  G().wonrm3 = 2;
  G().nick = "other";
  // Without this guard the final comparison would also pass if nothing had been changed and the
  // reset did nothing.
  ASSERT_NE(dump(), fresh);
  game::reset_program_start();
  EXPECT_EQ(dump(), fresh);
}

TEST_F(Globals, DumpNamesEveryGlobal) {
  const nlohmann::json d = dump();
  const char* names[] = {
      "wonrmtut", "wonrm1", "wonrm2", "wonrm3", "wonrm4", "wonrm5", "wonrm6", "wonrm7", "wonrm8",
      "wonrm21", "wonrm22", "wonrm23", "wonrm24", "wonrm25", "wonrmFIN", "timerm1", "timerm2",
      "timerm3", "timerm4", "timerm5", "timerm6", "timerm7", "timerm8", "timerm21", "timerm22",
      "timerm23", "timerm24", "timerm25", "timermFIN", "maxarena", "ballpitscore", "totalwon",
      "totalwon2", "totalwon3", "rpg_ballamt", "rpg_hpamt", "rpg_shieldamt", "rpg_ballupgrade",
      "rpg_blinkupgrade", "upgradecost", "rpg_maxarena", "rpg_currentarena", "arenabasic",
      "ballupgrade", "blinkupgrade", "extra_1", "extra_2", "extra_3", "extra_4", "music_tog",
      "snd_tog", "ctrlconfig", "invert", "dispmode", "nick", "scrn_num", "use_surface", "aalevel",
      "gamepadenable", "gamepad_recenter", "sw", "sh", "scaley", "scrnsz", "display_w",
      "display_h", "roomdiff", "lockplayer", "mvspd", "lastrm", "playroomstartsnd", "fps_slow",
      "hp", "chargetime", "chargetimelimit", "zoomop", "bgcol", "roommusic", "antisndclip",
      "steam_api", "steam_nick", "score_get", "score_get_near", "score_get_bb", "numentries",
  };
  for (const char* n : names) EXPECT_TRUE(d.contains(n)) << n;
  // Together with the loop this makes the match work both ways. The array length counts repeats
  // while a JSON object holds a name once, so each name must be listed exactly once, and a newly
  // dumped global must be added above.
  EXPECT_EQ(d.size(), std::size(names)) << "a global in the dump that this list lacks";
}

}  // namespace
