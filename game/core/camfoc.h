#pragma once
// obj_camfoc: the point the camera wants to look at. control makes it at the hero when a room
// starts and it lives for that room. During the opening shot it sits on the room's main object;
// afterwards it eases after the hero, and it trembles while a weak shot is being aimed. control
// chases it with the camera point (control_camera.cpp); enemies and displays read its position.
#include <optional>
#include <string_view>

#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace game {

class obj_camfoc : public engine::Instance {
 public:
  enum Alarm {
    kAllowFollow = 0,  // cango = 1: the focus may follow the hero
  };
  static constexpr double kFollowDelaySteps = 40;
  // Every approach moves the focus by this part of the remaining distance a step.
  static constexpr double kEase = 0.06;

  void on_create() override;
  void on_alarm(int n) override;
  void on_step() override;
  void dump_fields(nlohmann::json& out) const override;

  double cango = 0;  // 1 = may follow the hero (after the opening shot; the intro sets it too)

 private:
  void opening_shot();
  void follow();
  void aim_tremor();
  void ease_to(double tx, double ty);
};

// The first live instance of the type named `type`; null while there is none or no such type
// is registered yet (the rooms' main objects arrive with their rooms).
engine::Instance* first_named(const engine::World& w, std::string_view type);

// A field of an object whose class this code does not see, as the object shows it in its dump
// (the intro director's `stepper`, the boss head's `dead`, the shield's `shield_hp`); nullopt
// when the object shows no such number.
std::optional<double> shown_field(const engine::Instance& in, const char* field);
// The same for the first instance of the type named `type`.
std::optional<double> shown_field(const engine::World& w, std::string_view type, const char* field);

// The story intro director's `stepper`, which steers the camera and the background in rm_intro;
// nullopt while the room holds no director.
std::optional<double> intro_stepper(const engine::World& w);

}  // namespace game
