/*
 * Runs the closing cards that the beaten boss head steps through and shows. Which card is up is
 * held in one number, the head's wincinestep. ending_next_card raises it and sets the head's alarm
 * for the following card, while draw_ending_card looks the number up through ending_card and draws
 * the texts found there around the hero. What happens once as a card begins, such as the flash,
 * the gift and the handover to the router, sits in ending_next_card, so drawing changes no game
 * state.
 */
#include "game/encounters/rm_FIN/ending.h"

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "game/core/particles.h"
#include "game/core/player.h"
#include "game/core/vignette.h"
#include "game/encounters/rm_FIN/boss.h"
#include "game/frontend/router.h"
#include "game/globals.h"

namespace game {

namespace {

constexpr const char* kFont = "font_hp_ios";
constexpr double kTextAlpha = 0.8;
constexpr double kOkay = 1, kVery = 2;

const std::string kThanks =
    "with thanks to#"
    "#"
    "everyone who played the early builds#"
    "the friends who tested every level twice#"
    "the people who sent in their ideas#"
    "our families, for their patience#"
    "the makers of the tools we used#"
    "the small games that came before#"
    "and you, for playing";

const std::string kThankYou = "thank you";

}  // namespace

// Cards that share a case label show the same text in a row: 10 and 11 together keep the thanks up
// for 2 x 360 = 720 steps.
std::vector<EndingText> ending_card(int card) {
  const engine::Color yellow = engine::col_yellow, white = engine::col_white;
  switch (card) {
    case 1: return {{"yorva.", 100, 300, 24, 16, yellow}};
    case 2: return {{"well done, little one.#you have fought your way through it all.", 0, 300, 24, 8, yellow}};
    case 3: return {{"i have watched you from the start.#you and i are cut from the same cloth.", 0, 300, 24, 8, yellow}};
    case 4: return {{"take this, as a token of it.#wear it well.", 0, 300, 30, 8, yellow}};
    case 5:
      return {{"your journey is over, for now.#but evil does not rest,#and somewhere it still grows.#it must still be fought.",
               0, 350, 32, 4, yellow}};
    case 6: return {{"//the end", 0, 300, 24, 8, yellow}};
    case 7:
      return {{"yorva", 50, 260, 40, 16, white},
              {"a game made by one small team, with a great deal of love", 0, 620, 40, 2.2, white}};
    case 8:
      return {{"this game has been a big part of my life for a long time.#making it taught me more than i can say.#i hope you enjoyed playing it as much as i enjoyed making it.",
               0, 300, 32, 4, white}};
    case 9:
      return {{"if you have a moment, tell me what you thought.#what you liked, what you did not.#every word helps the next game.",
               0, 300, 32, 4, white}};
    case 10:
    case 11: return {{kThanks, 0, 450, 30, 3, white}};
    case 12: return {{"made with c++, sdl, box2d and openal", 0, 300, 24, 2.5, white}};
    case 13:
    case 14:
    case 15: return {{kThankYou, 0, 300, 24, 8, white}};
    default: return {};
  }
}

// Cards 11 and 14 repeat the text before them, so a flash there would break up what should look
// like one long card. Card 15 repeats its text too but does flash.
bool ending_card_flashes(int card) { return card >= 1 && card != 11 && card != 14; }

void ending_next_card(engine::World& w, obj_enem9head& head) {
  // wincinestep is 0 or less until the ending starts, so the first call brings up card 1.
  const int next = static_cast<int>(head.wincinestep) + 1;
  if (ending_card_flashes(next)) set_flash(w, obj_vig::kFlashFull);
  head.wincinestep = next;
  Globals& g = G();
  if (next == kEndingGiftCard) {
    // The hat for a win on okay, the crown for one on very; the hero wears it at once.
    g.extra_1 = 0;
    g.extra_2 = 0;
    // Both flags were cleared first, so at most one of them is set, and a win on another
    // difficulty leaves both at 0.
    if (g.roomdiff == kOkay) g.extra_1 = 1;
    else if (g.roomdiff == kVery) g.extra_2 = 1;
    const PLAYER* hero = w.first<PLAYER>();
    w.create<obj_chargey>(hero ? hero->x : head.x, hero ? hero->y : head.y);
  }
  // The router fades to white and goes where the exit gate pointed it, the hub.
  if (next == kEndingCards) w.each<obj_rmtrans>([](obj_rmtrans& r) { r.tend = obj_rmtrans::kGo; });
  // Sets the alarm for the next card; without this the ending would stay on the present one.
  head.alarm[obj_enem9head::kWinCinematic] = kEndingCardSteps;
}

void draw_ending_card(engine::World& w, const obj_enem9head& head) {
  if (head.wincinestep <= 0) return;
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  const std::vector<EndingText> texts = ending_card(static_cast<int>(head.wincinestep));
  if (texts.empty()) return;
  engine::Renderer& gfx = w.gfx();
  // The renderer keeps blend, alpha and colour between calls, so all three are put back after the
  // loop.
  gfx.set_blend(engine::BlendMode::Additive);
  gfx.set_alpha(kTextAlpha);
  for (const EndingText& t : texts) {
    engine::TextStyle style;
    style.font = kFont;
    style.xscale = style.yscale = t.scale;
    style.halign = engine::HAlign::Center;
    style.valign = engine::VAlign::Middle;  // each text is centred on its anchor
    style.line_sep = t.line_sep;
    gfx.set_color(t.color);
    gfx.draw_text(hero->x + t.dx, hero->y + t.dy, t.text, style);
  }
  gfx.set_alpha(1);
  gfx.set_color(engine::col_white);
  gfx.set_blend(engine::BlendMode::Normal);
}

}  // namespace game
