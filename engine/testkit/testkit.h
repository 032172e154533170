#pragma once
// Object types of the engine's own test room "rm_engine_test" (floors, a slope, a falling box,
// bouncing balls and a few drawings). Not part of the game: the engine's tests, the first
// benchmark and the screenshot check use them.
#include <string>
#include <vector>

#include "engine/core/instance.h"

namespace engine::testkit {

// A static box: 32 x 32 pixels at scale 1, scaled by the room, turned by the room's angle.
class test_floor : public Instance {
 public:
  void on_create() override;
  std::optional<BodyDef> body_def() const override;
  void on_draw() override;
};

// A falling box that counts the steps on which it touches a floor.
class test_box : public Instance {
 public:
  void on_create() override;
  std::optional<BodyDef> body_def() const override;
  void on_floor(test_floor& floor);
  void dump_fields(nlohmann::json& out) const override;
  long floor_steps = 0;       // steps with a floor contact
  long last_floor_step = -1;  // the last such step
};

// A small bouncing circle (radius 4 px, restitution 0.9); the benchmark fills a room with them.
class test_ball : public Instance {
 public:
  void on_create() override;
  std::optional<BodyDef> body_def() const override;
};

// Records the order of its events into a shared log, for the event-order tests.
class test_probe : public Instance {
 public:
  static std::vector<std::string>& log();
  void on_create() override { log().push_back(tag + ":create"); }
  void on_destroy() override { log().push_back(tag + ":destroy"); }
  void on_alarm(int n) override;
  void on_key_events() override { log().push_back(tag + ":key"); }
  void on_pointer_events() override { log().push_back(tag + ":pointer"); }
  void on_step() override;
  void on_end_step() override { log().push_back(tag + ":end_step"); }
  void on_user_event(int n) override { log().push_back(tag + ":user" + std::to_string(n)); }
  void on_room_start() override { log().push_back(tag + ":room_start"); }
  void on_room_end() override { log().push_back(tag + ":room_end"); }
  void on_game_start() override { log().push_back(tag + ":game_start"); }
  void on_game_end() override { log().push_back(tag + ":game_end"); }
  bool apply_room_setting(const std::string& name, const nlohmann::json& value) override;
  void dump_fields(nlohmann::json& out) const override;
  std::string tag = "probe";
  int counter = 0;
  // Set by tests: destroy this probe during its step.
  bool destroy_in_step = false;
};

// Draws the things the screenshot check looks for: text in the game's font, an additive disc
// and a subtractive disc.
class test_decor : public Instance {
 public:
  void on_draw() override;
  void on_draw_overlay() override;
};

}  // namespace engine::testkit
