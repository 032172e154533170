#pragma once
// obj_entername: asks the player for a name for the arena board, then leads on by the router's
// target: the upgrade shop (rm_arena) or the ball pit (rm_ballpit). On desktop the name is typed
// into the overlay; on phones the system's text-input dialog asks for it. The name goes to the
// global nick, which the save keeps. While it waits it holds the death screen invisible and
// inert; the in-room restart key and the in-game menu leave it alone.
#include <string>
#include <string_view>

#include "engine/core/instance.h"

namespace game {

class obj_entername : public engine::Instance {
 public:
  enum Alarm { kLeadOn = 1 };
  static constexpr double kLeadOnSteps = 5;
  // A typed name is taken with 3 to 15 characters.
  static constexpr std::size_t kMinChars = 3, kMaxChars = 15;
  // An empty phone answer becomes "guest" and a number from 0 to 999.
  static constexpr double kGuestNumbers = 999;

  void on_create() override;
  void on_step() override;
  void on_alarm(int n) override;
  void on_async(const engine::AsyncEvent& event) override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  std::string typed;     // what the player has typed since the prompt opened
  int dialog_id = -1;    // the phone's text-input dialog

 private:
  void take_name(const std::string& name);
  bool opened_this_step_ = true;  // the keys of the step that opened the prompt are not typing
};

// The hint under the typed text, by its length in characters.
const char* entername_hint(std::size_t chars);
// One key press on the typed text: a letter (upper case with shift), a digit or a space is
// added; backspace takes off the last character. Other keys change nothing.
void typed_text_key(std::string& text, int code, bool shift);
// A name as the game keeps it: the save's form (control characters, line breaks among them,
// become spaces), so the name in play is the name the save file gives back.
std::string arena_name(std::string_view name);

}  // namespace game
