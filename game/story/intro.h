#pragma once
// obj_intro: the director of the story intro in rm_intro. One placed instance runs the whole
// intro as a state machine on `stepper`: the opening (hidden hero, the spirits gather), the fall,
// the gift of the swarm and three practice targets, the control choice on phones, the travel
// lesson (pick-ups, barriers, the teleport pair, the legged foe) and the way out to the hub. It
// also draws the intro's narration, hints and its own health bar, and sets the input lock by step.
// The props that move it on live in intro_props.h, intro_foe.h and intro_chooser.h.
#include <string>

#include "engine/core/instance.h"

namespace engine {
class World;
class Renderer;
}  // namespace engine

namespace game {

class PLAYER;

// The steps of the intro (values of obj_intro::stepper).
namespace intro_step {
inline constexpr double kFlybyStart = -15;  // the first step: lock, the first prompt's alarm
inline constexpr double kFlyby = -14;       // hidden hero, the opening line fades in
inline constexpr double kName = -8;         // the hero's name and halo fade in
inline constexpr double kFall = -7;         // the first floor is gone: the hero falls
inline constexpr double kBossGone = 0;      // (the final boss's body removed; not in this room)
inline constexpr double kLanded = 1;        // the hero landed on the intro floor
inline constexpr double kLandingWait = 2;   // waiting for the "huh?" prompt
inline constexpr double kSpirit = 3;        // the spirit falls to the hero
inline constexpr double kGift = 4;          // the swarm arrives
inline constexpr double kGiftWait = 5;
inline constexpr double kTarget = 6;        // a practice target is placed
inline constexpr double kTargetWait = 7;    // waiting for it to be destroyed
inline constexpr double kControls = 8;      // the three targets are gone
inline constexpr double kControlsWait = 9;  // desktop pause, or the phone's control chooser
inline constexpr double kTravel = 10;       // free to move: pick-ups and jumps
inline constexpr double kPickedUp = 11;     // a pick-up was taken
inline constexpr double kFoe = 12;          // past the first barrier (or through the teleport)
inline constexpr double kExit = 13;         // the foe's barrier is gone: on to the light
inline constexpr double kLeaving = 20;      // past x 28000: the room ends soon
}  // namespace intro_step

class obj_intro : public engine::Instance {
 public:
  enum Alarm {
    kFirstPrompt = 1,      // the "but!" prompt appears
    kSecondPrompt = 2,     // the "huh?" prompt appears
    kNextTarget = 3,       // stepper = 6: the next practice target
    kTravelSetUp = 4,      // the hero is freed and the travel lesson begins
    kNameStep = 6,         // stepper = -8
    kNextSpiritMaker = 7,  // the next spirit maker, or the hero shows himself
    kLeave = 8,            // the intro ends
  };
  static constexpr double kFirstPromptSteps = 800;
  static constexpr double kSecondPromptSteps = 180;
  static constexpr double kGiftSteps = 120;
  static constexpr double kNextTargetSteps = 80;
  static constexpr double kDesktopControlsSteps = 180;
  static constexpr double kChooserConfirmSteps = 60;
  static constexpr double kNameSteps = 240;
  static constexpr double kSpiritMakerSteps = 40;
  static constexpr double kLeaveSteps = 180;
  static constexpr double kOpeningZoom = 40;
  // The prompts stand this far below the hero's centre.
  static constexpr double kPromptBelowPx = 96;
  // The slow exit starts past this x at step 13; past the far one the intro ends at once.
  static constexpr double kSlowExitX = 28000, kFarExitX = 29800;
  // The wash to light starts here (from step 12).
  static constexpr double kWashFromX = 15500;

  void on_create() override;
  void on_room_start() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_draw() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  double stepper = intro_step::kFlybyStart;
  double enemkilled = 0;  // practice targets destroyed, 0..3
  double fd4 = 1;         // one minus the opening line's alpha
  double fd1 = 0;         // the name caption and halo
  double fd3 = 0;         // the spirit's line
  double fd2 = 1;         // the target step's band and hints
  double flash = 0;       // the director's own overlay flash
  double playerfd = 0;    // 0: the hero is kept invisible
  double hp_bar = 0;      // frame of the intro's health bar
  double left = 0;        // 1 once the way out to the hub is taken (the room change is pending)

  // The intro's end: wonrmtut 1, the achievement, and the hub without the router's fade. Runs
  // once, however many ways out fire in one step.
  void finish();

 private:
  void first_step();
  void fades();
  void gift(PLAYER& hero);
  void place_target(PLAYER& hero);
  void controls();
  void travel_set_up();
  void next_spirit_maker();
  void draw_texts(engine::Renderer& gfx, const PLAYER& hero);
  void draw_labels(engine::Renderer& gfx);
};

// The room's director, or null (outside rm_intro, or once it is gone).
obj_intro* intro_director(engine::World& w);

// The texts of the intro, by the platform where they differ.
namespace intro_text {
inline constexpr const char* kOpening = "there is evil in this world,";
inline constexpr const char* kName = "this is yorva";
inline constexpr const char* kSpirit = "you being here is#no accident, yorva";
inline constexpr const char* kGift = "this is your gift";
inline constexpr const char* kPressHalo = "//press inside yorva's halo";
inline constexpr const char* kAimCharge = "//aim and charge...";
inline constexpr const char* kWait = "wait!";
inline constexpr const char* kRelease = "//release!";
inline constexpr const char* kLearnDesktop = "good, now let's learn to move.";
inline constexpr const char* kLearnPhone = "good, now let's learn to move. choose your choice.";
inline constexpr const char* kCollect = "collect this yellow stuff";
inline constexpr const char* kFeel = "get a feel for how to travel >>>";
inline constexpr const char* kKill = "kill this thing. you remember your gift, right?";
inline constexpr const char* kOnward = "> > > > >";
std::string closing();
}  // namespace intro_text

}  // namespace game
