#pragma once
// The ending of the game, played by the beaten head of the final boss once the hero has entered
// the exit gate: fifteen cards of closing texts, 360 steps each, drawn in the room below the
// floating hero. Card 4 gives the hat (won on okay) or the crown (won on very); the last card
// hands over to the room router, which fades to white and goes back to the hub.
#include <string>
#include <vector>

#include "engine/gfx/color.h"

namespace engine {
class World;
}

namespace game {

class obj_enem9head;

constexpr int kEndingCards = 15;
constexpr double kEndingCardSteps = 360;
constexpr int kEndingGiftCard = 4;

// One text of a card: where it stands from the hero, its line spacing, size and colour.
struct EndingText {
  std::string text;  // "#" starts a new line
  double dx = 0, dy = 0;
  double line_sep = 24;
  double scale = 8;
  engine::Color color = engine::col_yellow;
};

// The texts of card 1..15 (none for any other number).
std::vector<EndingText> ending_card(int card);
// Whether card `card` begins with a flash: every card but the two that continue the one before.
bool ending_card_flashes(int card);

// The head's alarm 11: moves the ending on to its next card.
void ending_next_card(engine::World& world, obj_enem9head& head);
// Draws the head's current card (nothing before the ending), anchored at the hero.
void draw_ending_card(engine::World& world, const obj_enem9head& head);

}  // namespace game
