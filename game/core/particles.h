#pragma once
// The short-lived effects that every part of the game makes: colour bursts of hits, dust puffs,
// purple flak, the upgraded arena ball's trail squares and the full-charge ring. Each is created
// with a position only, runs its own fade and removes itself; none has any effect on play.
#include <optional>

#include "engine/core/instance.h"

namespace game {

// How a drifting particle looks and fades: scale and opacity at creation and their change per
// step, the drift (a start velocity in [-spread, spread) and a random push of +-wobble a step,
// pixels per step), and how it is coloured.
struct DriftLook {
  enum class Tint { kOwn, kRainbow, kChargeTint };
  double scale = 1, scale_per_step = 0;
  double alpha = 1, alpha_per_step = 0;
  double spread = 0, wobble = 0;
  Tint tint = Tint::kOwn;
};

// The common drift and fade of obj_blood, obj_blood_enem, obj_purpflac and obj_atmos.
class DriftParticle : public engine::Instance {
 public:
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  double xx = 0, yy = 0;  // own velocity, pixels per step

 protected:
  virtual DriftLook look() const = 0;
  virtual const char* sprite_name() const = 0;
  void tint();
};

// The hero's hurt burst.
class obj_blood : public DriftParticle {
 protected:
  DriftLook look() const override;
  const char* sprite_name() const override { return "spr_blood"; }
};

// The burst of enemy hits, room wins, gates, pick-ups and menus.
class obj_blood_enem : public DriftParticle {
 public:
  void on_create() override;

 protected:
  DriftLook look() const override;
  const char* sprite_name() const override { return "spr_blood"; }
};

// Purple flak.
class obj_purpflac : public DriftParticle {
 protected:
  DriftLook look() const override;
  const char* sprite_name() const override { return "spr_purpflac"; }
};

// A slow puff of dust (aim starts, blinks, shield hits, gates ...).
class obj_atmos : public DriftParticle {
 protected:
  DriftLook look() const override;
  const char* sprite_name() const override { return "spr_atmos"; }
};

// Dust of a wall landing: a small physics body pushed away from the wall the hero landed on.
class obj_wallhitatmos : public engine::Instance {
 public:
  std::optional<engine::BodyDef> body_def() const override;
  void on_create() override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;
};

// One square of the upgraded arena ball's trail; one per 16-pixel cell.
class obj_balltrail : public engine::Instance {
 public:
  static constexpr double kCellPx = 16;

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  engine::Rect bbox() const override;
  void dump_fields(nlohmann::json& out) const override;
};

// The expanding ring of a full charge (also of the death screen, the end-of-demo screen, the hat
// gate and the boss's ending). It sits on the hero and stays, faded, until a release marks it.
class obj_chargey : public engine::Instance {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void dump_fields(nlohmann::json& out) const override;

  double dienow = 0;  // 1 = remove once faded (control's shot_release sets it)
};

// How a full-charge ring starts: its sprite at `scale`, opaque, and the chime; a ring made while
// the hero is dead goes at once.
void start_charge_ring(engine::Instance& ring, double scale);

}  // namespace game
