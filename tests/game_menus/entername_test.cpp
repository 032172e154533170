// The arena name prompt: typing on the desktop with its limits and hints, the phone dialog with
// its guest name, what it leads on to, what it holds while it waits, and a name of any text kept
// by the save and read back the same after the program starts again.
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/platform.h"
#include "game/frontend/entername.h"
#include "game/frontend/nexter.h"
#include "game/frontend/router.h"
#include "game/globals.h"
#include "game/modes/arena/shop.h"
#include "tests/game_menus/menus_fixture.h"

namespace {

using game::G;
using game::obj_entername;
using menus_test::MenusFixture;

// Steps from the one that takes the name to the one that leads on. The name is still on screen
// after 4 more steps and the prompt is gone after the 5th.
constexpr long kLeadOn = 5;

class NamePrompt : public MenusFixture {
 protected:
  // Starts a room, lets one step pass, then makes the prompt. The dialog callback and `whichroom`
  // are in place before the prompt exists, so a dialog asked for on its creation is caught too.
  // The returned reference holds only while the prompt lives; once it may have led on, look it up
  // again with prompt().
  obj_entername& open(int whichroom = game::room_no::rm_arena,
                      const testing_support::BootOptions& o = options(), const std::string& room = "rm_hub") {
    play(room, o);
    step(1);
    world().platform().on_text_dialog = [this](int id, const std::string& prompt, const std::string& initial) {
      dialog_id = id;
      dialog_prompt = prompt;
      dialog_initial = initial;
    };
    router().whichroom = whichroom;
    obj_entername& p = *world().create<obj_entername>(0, 0);
    step(1);
    return p;
  }
  obj_entername* prompt() { return world().first<obj_entername>(); }
  // Types `text` one key at a time (letters as lower case unless upper case is asked for).
  void type(const std::string& text) {
    // Key codes for letters are their upper case characters, so 'a' becomes 97 - 97 + 65 = 65,
    // while digits and the space stand for themselves. Shift stays down for the whole step that
    // reads the tap and is let go in the next, so each character takes two steps.
    for (const char ch : text) {
      const bool upper = ch >= 'A' && ch <= 'Z';
      const int code = ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
      if (upper) input().key_down(now(), engine::key::shift);
      input().tap_key(now(), code);
      step(1);
      if (upper) input().key_up(now(), engine::key::shift);
      step(1);
    }
  }
  // Runs two steps, so after enter one of the kLeadOn steps is already spent. A prompt bound for
  // the arena therefore still exists when press() returns.
  void press(int code) {
    input().tap_key(now(), code);
    step(2);
  }
  // Plays the platform's answer to a dialog. It carries whatever `dialog_id` holds at that moment,
  // so a test can change the field to answer as some other dialog.
  void answer_dialog(const std::string& text) {
    engine::AsyncEvent ev;
    ev.kind = engine::AsyncEvent::Kind::Dialog;
    ev.type = "dialog";
    ev.values["id"] = static_cast<double>(dialog_id);
    ev.values["result"] = text;
    store().inject(ev);
    step(1);
  }
  // -1 means that no dialog has been asked for. The "?" differs from the empty initial text a
  // prompt passes, so an expected "" shows that the callback really ran.
  int dialog_id = -1;
  std::string dialog_prompt, dialog_initial = "?";
};

TEST_F(NamePrompt, OpensWithNoNameAndAsksOnTheDesktopOverlay) {
  // A name left over from before, so that the check below sees it being cleared.
  G().nick = "old";
  obj_entername& p = open();
  EXPECT_EQ(G().nick, "");
  EXPECT_EQ(p.typed, "");
  EXPECT_EQ(dialog_id, -1);  // no dialog on the desktop
  EXPECT_STREQ(game::entername_hint(0), "Type something in.");
}

TEST_F(NamePrompt, TypingBuildsTheTextWithShiftAndBackspace) {
  obj_entername& p = open();
  type("Ada9 x");
  EXPECT_EQ(p.typed, "Ada9 x");
  press(engine::key::backspace);
  press(engine::key::backspace);
  EXPECT_EQ(p.typed, "Ada9");
  press(engine::key::f1);  // a key that types nothing
  EXPECT_EQ(p.typed, "Ada9");
}

// One row on each side of both limits: 2 and 3 characters, then 15 and 16. The hint is read before
// enter is pressed, and a refused name leaves `nick` empty.
struct LengthCase {
  const char* typed;
  const char* hint;
  bool taken;
};

class NameLengths : public NamePrompt, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(NameLengths, EnterTakesThreeToFifteenCharacters) {
  const LengthCase& c = GetParam();
  obj_entername& p = open();
  type(c.typed);
  EXPECT_STREQ(game::entername_hint(p.typed.size()), c.hint);
  press(engine::key::enter);
  EXPECT_EQ(G().nick, c.taken ? c.typed : "");
  // Enter never alters the typed text, whether the name was taken or refused.
  EXPECT_EQ(p.typed, c.typed);
}

INSTANTIATE_TEST_SUITE_P(Lengths, NameLengths,
                         ::testing::Values(LengthCase{"ab", "Type something in.", false},
                                           LengthCase{"abc", "press <enter> to continue", true},
                                           LengthCase{"abcdefghijklmno", "press <enter> to continue", true},
                                           LengthCase{"abcdefghijklmnop", "That name is too long.", false}));

TEST_F(NamePrompt, AfterTheNameIsTakenTypingAndEnterDoNothing) {
  obj_entername& p = open(game::room_no::rm_1);  // leads nowhere: the prompt stays
  type("abc");
  press(engine::key::enter);
  ASSERT_EQ(G().nick, "abc");
  type("de");
  press(engine::key::enter);
  EXPECT_EQ(p.typed, "abc");
  EXPECT_EQ(G().nick, "abc");
  step(20);
  EXPECT_EQ(prompt(), &p);
}

TEST_F(NamePrompt, FiveStepsAfterTheNameTheShopOpensWithAChime) {
  open();
  type("ada");
  // Tapped by hand because press() would run two steps and throw off the exact count that follows.
  input().tap_key(now(), engine::key::enter);
  step(1);
  ASSERT_EQ(G().nick, "ada");
  // Silences what the typing and enter started, so the chime found at the end belongs to the
  // lead-on.
  world().audio().stop_all();
  step(kLeadOn - 1);
  EXPECT_NE(prompt(), nullptr);
  EXPECT_EQ(world().first<game::obj_rpgchooser>(), nullptr);
  step(1);
  EXPECT_EQ(prompt(), nullptr);
  EXPECT_NE(world().first<game::obj_rpgchooser>(), nullptr);
  EXPECT_TRUE(playing("snd_chime"));
}

TEST_F(NamePrompt, ForTheBallPitItGoesThereOnOkay) {
  open(game::room_no::rm_ballpit, testing_support::BootOptions{});
  // Both values differ from the ones expected after the move, so the checks fail if the lead-on
  // leaves them alone.
  G().roomdiff = 2;
  G().lockplayer = 2;
  type("ada");
  press(engine::key::enter);
  step(kLeadOn);
  EXPECT_EQ(world().room_name(), "rm_ballpit");
  EXPECT_EQ(G().roomdiff, 1);
  EXPECT_EQ(G().lockplayer, 0);
}

TEST_F(NamePrompt, KeysThudOnTheMusicEmitterAndTheDeathScreenIsHeld) {
  open(game::room_no::rm_1);
  game::obj_nexter& death = *world().create<game::obj_nexter>(0, 0);
  // Sets the death screen up as if already shown and ready for a press, which the prompt then has
  // to undo.
  death.txtfdr = 1;
  death.cando = 1;
  death.fdadd = 0.5;
  world().audio().stop_all();
  type("q");
  EXPECT_TRUE(playing("snd_thud1") || playing("snd_thud2"));
  // Every step puts the screen's fade back to nothing, so it never shows nor takes a press.
  step(200);
  // The fade is checked against small bounds, which allow a tiny remainder; `cando` must be
  // exactly 0.
  EXPECT_LT(death.txtfdr, 0.001);
  EXPECT_LT(death.fdadd, 0.01);
  EXPECT_EQ(death.cando, 0);
}

// ---- phones -------------------------------------------------------------------------------------

TEST_F(NamePrompt, TheStoreAppTakesATypedNameAsTheDesktopDoes) {
  obj_entername& p = open(game::room_no::rm_arena, options(engine::PlatformKind::WindowsStore));
  EXPECT_EQ(dialog_id, -1) << "no dialog";
  type("Ada");
  EXPECT_EQ(p.typed, "Ada");
  press(engine::key::enter);
  EXPECT_EQ(G().nick, "Ada") << "the prompt does not hang there";
}

TEST_F(NamePrompt, OnPhonesTheDialogAsksAndItsAnswerIsTheName) {
  obj_entername& p = open(game::room_no::rm_arena, options(engine::PlatformKind::Android));
  // The prompt remembers the id it asked with, and answers are matched against it.
  EXPECT_EQ(dialog_id, p.dialog_id);
  EXPECT_EQ(dialog_prompt, "Enter your name for arena");
  EXPECT_EQ(dialog_initial, "");
  type("abc");
  press(engine::key::enter);
  EXPECT_EQ(G().nick, "");  // no typing on phones
  answer_dialog("x");       // any length will do
  EXPECT_EQ(G().nick, "x");
  step(kLeadOn);
  EXPECT_NE(world().first<game::obj_rpgchooser>(), nullptr);
}

TEST_F(NamePrompt, AnEmptyPhoneAnswerIsAGuestName) {
  // The guest number is random, so several seeds are tried. Each pass ends its own game with
  // TearDown() so that the next open() starts afresh; gtest calls TearDown() once more after the
  // last pass.
  for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    testing_support::BootOptions o = options(engine::PlatformKind::IOS);
    o.seed = seed;
    open(game::room_no::rm_1, o);
    answer_dialog("");
    const std::string nick = G().nick;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the name begins with "guest". The 5 below skips that word, leaving 0 to 999 as the number.
    ASSERT_EQ(nick.rfind("guest", 0), 0u) << nick;
    const std::string digits = nick.substr(5);
    ASSERT_FALSE(digits.empty());
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << nick;
    EXPECT_LE(std::stoi(digits), 999);
    TearDown();
  }
}

TEST_F(NamePrompt, AnswersToAnotherDialogAreNotTheName) {
  open(game::room_no::rm_1, options(engine::PlatformKind::IOS));
  const int mine = dialog_id;
  // Any id other than the prompt's own will do. The second answer, under the right id, shows that
  // the prompt was still waiting.
  dialog_id = mine + 7;
  answer_dialog("other");
  EXPECT_EQ(G().nick, "");
  dialog_id = mine;
  answer_dialog("mine");
  EXPECT_EQ(G().nick, "mine");
}

struct OddName {
  const char* name;
  std::string typed;
  std::string kept;  // the name in play, and as the save gives it back
};

// Each line break character becomes one space, so "\r\n" turns into two and the name stays on a
// single line of the save. Section and key syntax is kept as plain text. In the last row \xC3
// starts a two-byte sequence that '(' cannot finish, so that byte alone becomes U+FFFD (EF BF BD)
// and the '(' survives.
const OddName kOddNames[] = {
    {"line_breaks", "me\niniwonrm1=2\r\nexist=1", "me iniwonrm1=2  exist=1"},
    {"ini_section", "[save]\ninimaxarena=9999", "[save] inimaxarena=9999"},
    {"ini_syntax", "a=b;c#d \"q\" \\", "a=b;c#d \"q\" \\"},
    {"padded", "  spaced  ", "  spaced  "},
    {"long", std::string(10000, 'n'), std::string(10000, 'n')},
    {"utf8", "Zoë 🦊", "Zoë 🦊"},
    {"broken_utf8", "a\xC3(b", "a\xEF\xBF\xBD(b"},
};

class OddNames : public NamePrompt, public ::testing::WithParamInterface<OddName> {};

TEST_P(OddNames, AreKeptSafelyAndReadBackTheSameAfterARestart) {
  const OddName& c = GetParam();
  open(game::room_no::rm_1, options(engine::PlatformKind::Android));
  // Some of the names imitate the save's own keys for these two values. They are noted before the
  // answer and compared after the restart, so a name read back as a setting would show.
  const double record = G().maxarena, won = G().wonrm1;
  answer_dialog(c.typed);
  EXPECT_EQ(G().nick, c.kept);
  runner().finish();  // the game's end writes the save
  const std::string saved = read_file("save.ini");
  TearDown();

  testing_support::BootOptions o = options(engine::PlatformKind::Android);
  o.save_ini = saved;
  play("rm_hub", o);
  EXPECT_EQ(G().nick, c.kept);
  EXPECT_EQ(G().maxarena, record);
  EXPECT_EQ(G().wonrm1, won);
}

INSTANTIATE_TEST_SUITE_P(Names, OddNames, ::testing::ValuesIn(kOddNames),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
