#pragma once
// The first seconds of the program. The first room (rm_first) holds obj_firstroom and the boot
// object obj_startkestrovan. At game start the boot object reads the save, signs in to the phone
// store and sets up the display for the platform (display_setup), so that sw, sh and scaley hold
// what every overlay layout uses. 30 frames in, obj_firstroom opens the logo screen rm_logo; the
// boot object lives on into it, fades the maker's logo in, and 120 frames after its creation opens
// the title room rm_start. Nothing writes the save during the chain.
#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace game {

// Waits out the first room, then opens the logo screen.
class obj_firstroom : public engine::Instance {
 public:
  enum Alarm { kGoToLogo = 0 };
  static constexpr double kWaitSteps = 30;

  // Arms the wait.
  void on_create() override;
  // kGoToLogo: goes to rm_logo.
  void on_alarm(int n) override;
};

// The boot object: the program start work, the display set-up and the logo screen.
class obj_startkestrovan : public engine::Instance {
 public:
  enum Alarm { kGoToTitle = 0, kMacReapply = 1 };
  static constexpr double kTitleSteps = 120;      // from creation to rm_start
  static constexpr double kMacReapplySteps = 5;   // from game start
  static constexpr double kGrowthPerFrame = 0.0002;
  static constexpr double kLogoBaseScale = 0.3;
  static constexpr double kLogoAlphaPerGrowth = 50;  // fully opaque after 100 frames
  static constexpr double kLogoDropPx = 72;          // below the screen's centre

  // Lives on from the first room into rm_logo, so its title alarm keeps counting.
  obj_startkestrovan() { persistent = true; }
  // g = 0, the title alarm, the jingle, and a display reset without antialiasing.
  void on_create() override;
  // The program start work: the save read, the sign-in, the display (see startup.cpp).
  void on_game_start() override;
  // The start-up rooms show the view as large as the display.
  void on_room_start() override;
  // The logo grows a little every frame, before it is drawn.
  void on_step() override;
  // The maker's logo, centred a little below the middle of the screen.
  void on_draw() override;
  // kGoToTitle: opens rm_start and stays behind. kMacReapply: applies the display again.
  void on_alarm(int n) override;
  void dump_fields(nlohmann::json& out) const override;

  // The logo's opacity this frame.
  double logo_alpha() const;

  double g = 0;  // growth: drives the logo's fade and size
};

// The program start work: the save read, the sign-in, the common display steps, then
// display_setup. `boot` (may be null: a run that starts in a play room) takes the Mac's late
// re-apply alarm.
void program_start(engine::World& w, obj_startkestrovan* boot);

// The platform's part of the display set-up (run at game start, after the common steps).
void display_setup(engine::World& w, obj_startkestrovan* boot);

// The view of the current room as large as the display: (0, 0, sw, sh) onto sw by sh pixels.
void fit_view_to_display(engine::World& world);

}  // namespace game
