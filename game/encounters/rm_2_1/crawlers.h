#pragma once
// rm_2_1's crawlers: the arena's crawler group (game/encounters/arena_foes/crawler.h) made harder to pin
// down. A body always makes 4 legs, bursts away from another body that comes within 50 pixels,
// and chases harder the fewer legs are left in the room; its legs spring after it half as
// stiffly as the arena's, and a live ball that strikes one is spent and sent home.
#include "game/encounters/arena_foes/crawler.h"

namespace game {

class obj_enem_2_1 : public CrawlerBody {
 public:
  static constexpr int kLegs = 4;
  // Another body within this many pixels of its centre bursts the two apart.
  static constexpr double kCrowdPx = 50;
  // The burst's impulse on each axis: -kBurst + random 0..2 kBurst newton-seconds.
  static constexpr double kBurst = 500000;
  // The chase on the ground: kChase / (legs alive / 16 + 0.5), px/s a step per pixel.
  static constexpr double kChase = 0.012;

 protected:
  int legs_to_make() const override { return kLegs; }
  engine::TypeId leg_type() const override;
  double chase_x() const override;
  void before_step() override;
};

class obj_enem_2_2 : public CrawlerLeg {
 public:
  static constexpr double kSpringK = 4;  // newton-seconds per pixel: half the arena's

  HitRule hit_rule() const override {
    return {BallReaction::kSpentAndSentHome, 0, kStruckSteps, HitSound::kLatched};
  }

 protected:
  engine::TypeId body_type() const override;
  double spring_k() const override { return kSpringK; }
};

}  // namespace game
