#pragma once
// obj_mm: the main menu of the title room rm_start. Every time the room opens it resets the
// running game's globals, reads the save again, starts the title music on its own emitter, makes
// sure ctrl_pers exists and posts once more the achievements that the saved progress has earned.
// It offers "new", "load", "config /credits" and a cross that ends the program, all on the
// screen overlay, each acting only on a second press (two_click_arm); on phones the bottom-right
// corner opens the store's achievement screen. Escape here is ctrl_pers's (it ends the game).
// obj_hand is a full-screen picture that a room may place over the menu.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace game {

struct Globals;

// two_click_arm: the title screens' buttons act on a second press. The first press on an idle
// choice arms it with a click; the next press on it performs it; presses elsewhere change
// nothing. Each choice shows an underline bar that grows while it is armed and shrinks back
// while it is idle. Arming one of the menu's three word choices disarms the other two (the
// callers do that; the cross stands apart).
namespace two_click_arm {
inline constexpr engine::SoundId kClickSound = 43;
inline constexpr int kClickPriority = 0;
inline constexpr double kBarStep = 0.02, kBarRate = 0.1;  // v grows by 0.02 + v/10 a frame
// One frame of a bar: full after 19 armed frames (at about 1.02); back to 0 while idle.
void follow_bar(double& bar, bool armed);
// The cross's bar only grows.
void grow_bar(double& bar, bool armed);
// The arming press's click, once, on the menu's emitter.
void click(engine::World& world, engine::EmitterId emitter);
}  // namespace two_click_arm

// The achievements that the saved progress proves, in the order they are posted.
std::vector<std::string_view> catchup_achievements(const Globals& g);
// Posts each of them through scr_post_achievement: Steam sets only those it does not hold yet,
// the phone stores take every one again.
void achievement_catchup(engine::World& world);

class obj_mm : public engine::Instance {
 public:
  // Arm states of "new": armed with the warning still to come, then armed to act.
  static constexpr double kNewIdle = 0, kNewWarn = 1, kNewAct = 2;
  static constexpr engine::SoundId kTitleMusic = 6;  // snd_mus_hub
  static constexpr engine::SoundId kChimeSound = 23;  // snd_chime
  static constexpr int kChimePriority = 1;
  static constexpr double kEmitterGain = 0.5;
  static constexpr int kBloodPerPress = 10;
  static constexpr double kPadDeadZone = 0.125;
  static constexpr double kPadPointerPx = 20;  // display pixels a frame at full stick
  static constexpr double kFadeInPerFrame = 0.01, kFadeOutPerFrame = 0.02;

  // The opening, in its order: defaults, the save's read, progress, music, ctrl_pers, catch-up.
  void on_create() override;
  // The gamepad's pointer and clicks, then the global left press.
  void on_pointer_events() override;
  // The bars follow their arm states; the menu fades behind the options panel.
  void on_step() override;
  void on_draw_overlay() override;
  // A way out of the title room other than "new" and "load" still stops the title music.
  void on_room_end() override;
  void dump_fields(nlohmann::json& out) const override;

  // The overwrite warning is up ("r u sure?").
  bool shows_warning() const { return selfdr_new2 == kNewAct && newgame == 0; }

  double newgame = 0;  // 1 when the save holds no progress
  double txtfdr = 0;   // opacity of the whole menu
  double selfdr_new2 = kNewIdle, selfdr_load2 = 0, selfdr_config2 = 0, selfdr_exit2 = 0;
  double selfdr_new = 0, selfdr_load = 0, selfdr_config = 0, selfdr_exit = 0;  // bars
  engine::EmitterId menu_emitter = 0;
  std::string save_notice;  // why the save could not be read, shown on this visit only

 private:
  void pad_clicks();
  void global_left_press();
  // "new" acting: the save reset and the story intro.
  void start_new_game();
  // "load" acting: the hub, or a new game for a save that never entered a room.
  void load_game();
  void free_emitter();
  bool options_open() const;
  void open_options();
};

// A full-screen picture over the overlay: it fades in, and a press from 10 frames on fades it out.
class obj_hand : public engine::Instance {
 public:
  enum Alarm { kTakePresses = 0 };
  static constexpr double kFadePerFrame = 0.02;
  static constexpr double kDeafSteps = 10;

  void on_create() override;
  void on_alarm(int n) override;
  void on_pointer_events() override;
  void on_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  double fdr = 0;         // opacity
  double fading = 0;      // 1 once a press sent it away
  double takepress = 0;   // 1 from 10 frames after creation
};

}  // namespace game
