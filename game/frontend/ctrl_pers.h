#pragma once
// ctrl_pers: the one controller that lives for the whole game. It runs what every room needs at
// its start (input lock, arrival chime, double taps, the gamepad switch) and its end (lastrm and
// the save), saves again at game end, handles Escape everywhere, and answers Steam's
// screenshot requests. Made by the main menu or by control, whichever comes first.
#include <string>
#include <string_view>

#include "engine/core/instance.h"

namespace engine {
class Platform;
}

namespace game {

class ctrl_pers : public engine::Instance {
 public:
  ctrl_pers() { persistent = true; }
  void on_create() override;
  void on_key_events() override;
  void on_step() override;
  void on_room_start() override;
  void on_room_end() override;
  void on_game_end() override;

 private:
  void take_screenshot();
};

// Where Escape leads from a room. Every route is immediate, without the router's fade.
struct EscapeRoute {
  enum Kind { EndGame, Restart, Go } kind = Go;
  std::string_view room;  // for Go
};
// chooser_open / shop_open: whether a difficulty chooser / upgrade shop is up in the room.
EscapeRoute escape_route(std::string_view room, bool chooser_open, bool shop_open);

// lastrm after leaving `room`: the room's number for the rooms that record it, else unchanged.
double lastrm_after_leaving(std::string_view room, double lastrm);

// Whether a double tap counts as a right-button press in `room`: only in the arena, and only with
// the blink upgrade bought.
bool double_tap_right_in(std::string_view room, double rpg_blinkupgrade);

// "Yorva_<n>.png".
std::string screenshot_file_name(long n);
// The first screenshot number from `scrn_num` on whose file does not exist yet in the working
// directory: a reset counter (a new game) must not overwrite older screenshots.
long next_free_screenshot(const engine::Platform& platform, double scrn_num);

}  // namespace game
