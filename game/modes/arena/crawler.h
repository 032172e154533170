#pragma once
// The arena's crawler group: obj_arena_1_1 and obj_arena_1_2, the crawler family
// (game/encounters/arena_foes/crawler.h) with 3 legs early in a run, 16 later, kills scored.
#include "game/encounters/arena_foes/crawler.h"

namespace game {

// ---- the arena's group --------------------------------------------------------------------------

class obj_arena_1_1 : public CrawlerBody {
 public:
  // The run's vartime (seconds) from which groups are full.
  static constexpr double kFullGroupFrom = 5;

  // The arena force field pulls a body that touches it in.
  void forcefield_pull(engine::Instance& field);

 protected:
  int legs_to_make() const override;
  engine::TypeId leg_type() const override;
  double chase_x() const override { return kChaseX; }

 private:
  static constexpr double kChaseX = 0.015;
};

class obj_arena_1_2 : public CrawlerLeg {
 public:
  static constexpr double kSpringK = 8;  // newton-seconds per pixel

  HitRule hit_rule() const override { return {BallReaction::kKept, 0, kStruckSteps, HitSound::kLatched}; }
  // The arena force field strikes a leg as a live ball does.
  void forcefield_strike(engine::Instance& field);

 protected:
  engine::TypeId body_type() const override;
  double spring_k() const override { return kSpringK; }
  void after_death() override;
};

}  // namespace game
