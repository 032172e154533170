#pragma once
// obj_nexter: the death screen. control makes it above the hero in the step the health runs out.
// It locks the input, chimes three times, slowly fades in retry and hub (in the arena also the
// upgrade shop) and acts on the first release once it is ready. In the arena it also shows a new
// best score.
#include <string>
#include <string_view>

#include "engine/core/instance.h"
#include "engine/gfx/color.h"

namespace engine {
class World;
enum class PlatformKind;
}  // namespace engine

namespace game {

// What the death screen and the in-game menu need of the arena's run controller, which
// implements it.
class ArenaRunLink {
 public:
  virtual ~ArenaRunLink() = default;
  // 1 when this run raised the best arena score.
  virtual bool new_highscore() const = 0;
  // The run's scoring has ended (gameover).
  virtual bool run_over() const = 0;
  // Ends the run's scoring now (arena_end_run) and marks it over.
  virtual void end_run() = 0;
};
// The room's arena run controller, or null outside the arena.
ArenaRunLink* find_arena_run(engine::World& world);

class obj_nexter : public engine::Instance {
 public:
  enum Alarm { kNextChime = 1 };
  static constexpr double kChimeGapSteps = 15;
  static constexpr double kReadyAlpha = 0.75;
  // Over the room's other overlays (the HUD, the vignette); the in-game menu is shut meanwhile.
  static constexpr int kDepth = -900;

  obj_nexter() { depth = kDepth; }

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void on_end_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  double txtfdr = 0;  // opacity of the choice icons
  double fdadd = 0;   // growth of the fade's step
  engine::Color clr = engine::col_white;  // white while fading in, yellow once ready
  double cando = 0;   // 1 = releases are acted on
  double ding = 0;    // 1 once the ready chime has played
  double winchargeys = 2;  // chimes still to come after the first
};

// What a release at a point of the overlay chooses (x, y already scaled to sw by sh).
enum class DeathChoice { kNone, kHub, kRetry, kUpgrades };
DeathChoice death_choice(std::string_view room, double x, double y, double sw, double sh);

// The name on the arena's new-record banner: the Steam name on desktop, "you" on phones and
// whenever there is no usable name.
std::string death_banner_name(engine::PlatformKind platform, const std::string& steam_nick);

}  // namespace game
