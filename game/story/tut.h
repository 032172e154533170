#pragma once
// The tutorial room rm_tut and the end-of-demo screen. In rm_tut the hints (obj_tut) float over
// the hero, a practice target (obj_enem_tut) waits to be struck, a hidden secret (obj_secret_tut)
// lends the hero a hat for the visit, and the door (obj_door1) opens once the target is gone and
// leads to the hub, recording the tutorial as won. Touching the closed door shows a ring on the
// target (obj_chargey_tut) and the hint to hold the aim. The end-of-demo screen (obj_end) thanks
// the player, asks for a rating and goes back to the title on a click.
#include <optional>
#include <string>

#include "engine/core/instance.h"
#include "game/hub/gates.h"

namespace engine {
class World;
}

namespace game {

class PLAYER;
class obj_ball;
class obj_enem_tut;

// The key that opens the store's community page, on the hints and the end screen.
inline constexpr int kCommunityKey = 'I';
// The per-build web page opened by that key (data/settings/web_pages.json).
inline constexpr const char* kCommunityPage = "community";

// The hints of the tutorial room, by platform: the four lines over the hero, top line first, and
// the line over a target a spent ball touched.
struct TutHints {
  const char* lines[4];
  const char* hold;
};
const TutHints& tut_hints(engine::World& w);
namespace tut_text {
inline constexpr const char* kDoor = "- get here to begin";
inline constexpr const char* kTarget = "- defeat me!";
inline constexpr const char* kSecret = "- you found a secret! have a hat!";
}  // namespace tut_text

// The practice target of the room, or null once it is gone.
obj_enem_tut* practice_target(const engine::World& w);

class obj_tut : public engine::Instance {
 public:
  // The hint lines stand this far above the hero's centre, top line first.
  static constexpr double kLinesAbovePx[4] = {134, 108, 84, 60};
  static constexpr double kDoorTextAbovePx = 142;
  static constexpr double kTargetTextAbovePx = 36, kHoldTextAbovePx = 54;
  static constexpr double kShadowPx = 2;

  void on_create() override;
  void on_key_events() override;
  void on_draw() override;
};

class obj_door1 : public engine::Instance {
 public:
  enum UserEvent {
    kGateEnter = 0,  // gate_enter: the hero's jump offers itself to every gate
  };
  static constexpr int kBurstParticles = 40;
  static constexpr double kOpenHue = 40;  // orange-yellow, of 255

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_user_event(int n) override;
  void dump_fields(nlohmann::json& out) const override;
  // Every step of the hero's touch: the burst of the open door, or a ring on the target.
  void hero_touch(PLAYER& hero);

  // The zone of gate_zone: 48 px to each side, 128 above and 16 below the door's physics position.
  engine::Rect zone() const;
  bool hero_in_zone() const;
  bool open() const;
};

class obj_chargey_tut : public engine::Instance {
 public:
  static constexpr double kStartScale = 0.125, kGrowPerStep = 0.04, kFadePerStep = 0.025;

  void on_create() override;
  void on_step() override;
  void on_draw() override;
};

class obj_secret_tut : public engine::Instance {
 public:
  // Where the "found" line is written, in the room.
  static constexpr double kTextX = 1900, kTextY = 960;
  static constexpr int kHatFrame = 1;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;
  void ball_touch(obj_ball& ball);

  double secret_found = 0;
};

class obj_end : public engine::Instance {
 public:
  enum Alarm {
    kNextRing = 0,  // another full-charge ring on the hero, 15 steps apart
  };
  static constexpr double kRingSteps = 15;
  static constexpr double kTitleAbovePx = 150, kLineGapPx = 24, kTitleScale = 0.6;
  static constexpr const char* kTitle = "end of demo";
  static constexpr const char* kLines[3] = {"feedback makes this game better!",
                                            "press 'i' to go to the steam workshop page and leave a comment/rate?",
                                            "or just click to play again?"};

  void on_create() override;
  void on_alarm(int n) override;
  void on_key_events() override;
  void on_pointer_events() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double winchargeys = 2;  // rings still to make
};

// Opens the store's community page for the game, when this build has its address.
void open_community_page(engine::World& w);

}  // namespace game
