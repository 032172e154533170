#pragma once
// The arena's pick-ups, left behind by enemies that score a point: the health pick-up
// obj_pwrup2 gives back health, the field pick-up obj_pwrup3 raises the force field
// obj_forcefield at the hero, in which arena legs and drones die and toward which crawler bodies
// are pulled. scr_make_powerup (arena.h) is the drop ladder; it thins out as the run's score grows.
#include <optional>

#include "engine/core/instance.h"
#include "engine/physics/body.h"

namespace game {

class PLAYER;

// What a scored point drops; pure, so the ladder can be tested by its rolls.
enum class PowerupDrop { kNone, kHealth, kField };
// The ladder for a run at `points`, with `field_out` true while a field pick-up or a force field
// stands; roll(n) draws a whole number from 0 to n - 1.
template <class Roll>
PowerupDrop powerup_ladder(double points, bool field_out, Roll&& roll) {
  auto drop = [&] {
    if (field_out) return PowerupDrop::kHealth;
    return roll(3) < 2 ? PowerupDrop::kHealth : PowerupDrop::kField;
  };
  if (points < 10) return drop();
  if (points < 30 && roll(2) == 1) return drop();
  if (points < 60 && roll(3) == 1) return PowerupDrop::kHealth;
  if (points < 100 && roll(4) == 1) return PowerupDrop::kHealth;
  return PowerupDrop::kNone;
}

// The pulse of a pick-up's or a field's opacity between `low` and 1 (pick-ups) or `high`.
void pulse_alpha(double& alpha, double& pulse, double step, double low, double high);

// The two pick-ups share their life: they grow in, drift, pulse, turn red near the end and fade.
class obj_pwrup_base : public engine::Instance {
 public:
  static constexpr double kLife = 600, kRedFrom = 60;
  static constexpr double kGrowPerStep = 0.05, kPulseStep = 0.05, kPulseLow = 0.75, kFadePerStep = 0.025;
  static constexpr double kSinkImpulse = 3, kJitterForce = 500;
  static constexpr double kRadiusPx = 14;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  double dietime = kLife;
  double pulse = 1;

 protected:
  // What the hero's touch gives (before the pick-up is removed).
  virtual void give(PLAYER& hero) { (void)hero; }
  void take(PLAYER& hero);
};

class obj_pwrup2 : public obj_pwrup_base {
 public:
  static constexpr double kHealthGain = 10, kHealthCap = 70;
  void on_create() override;
  void hero_touch(PLAYER& hero) { take(hero); }

 protected:
  void give(PLAYER& hero) override;
};

class obj_pwrup3 : public obj_pwrup_base {
 public:
  void on_create() override;
  void hero_touch(PLAYER& hero) { take(hero); }

 protected:
  void give(PLAYER& hero) override;
};

class obj_forcefield : public engine::Instance {
 public:
  static constexpr double kLife = 600, kRedFrom = 60;
  static constexpr double kPulseStep = 0.025, kPulseLow = 0.25, kPulseHigh = 0.75;
  static constexpr double kTurnPerStepAt60 = 20;
  static constexpr double kRadiusPx = 160;

  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double dietime = kLife;
  double pulse = 1;
};

// The joke sign: "lol hax" many times over, where the room data places one.
class obj_lolhax : public engine::Instance {
 public:
  void on_draw() override;
};

}  // namespace game
