#pragma once
// The title's options panel (obj_mm_options) and its key-binding panel (obj_mm_keymapper), both
// on the screen overlay over the main menu. The options switch the gamepad, its pointer
// re-centring and antialiasing, and on phones the touch scheme (the only one saved); the
// key-binding panel remaps the hero's A, W, D and S through the input's key mapping until the
// program ends.
#include <string>

#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace game {

// Reads the per-build web page addresses (data/settings/web_pages.json) into the platform: only
// these can ever be opened.
void load_web_pages(engine::World& w);

// The label a key-binding box shows for a key code (the platform's virtual key numbers).
std::string scr_keycodetostring(int code);

// Fade in, fade out and the pulse shared by both panels.
struct PanelFade {
  static constexpr double kFadePerFrame = 0.02, kPulsePerFrame = 0.02;
  static constexpr int kArmFrames = 10;  // presses before this only make particles

  double fdr = 0;  // opacity
  double inorout = 1;  // 1 showing, 0 closing
  double canfadeout = 0;
  double pulse = 0, pulsedir = 1;

  // One frame; false once the panel has faded out and should go.
  bool step();
};

class obj_mm_options : public engine::Instance {
 public:
  enum Alarm { kTakePresses = 0 };
  static constexpr double kTextFadeOut = 0.02, kTextFadeIn = 0.01;

  void on_create() override;
  void on_alarm(int n) override;
  void on_pointer_events() override;
  void on_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  void global_left_press();
  // One step of the scheme cycles on (ctrlconfig, invert); the second zone's is the short one.
  static void scheme_cycle(double& ctrlconfig, double& invert);
  static void scheme_cycle_short(double& ctrlconfig, double& invert);
  static const char* scheme_label(double ctrlconfig, double invert);

  PanelFade fade;
  double txtfdr = 1;  // dims while the key-binding panel is open
};

class obj_mm_keymapper : public engine::Instance {
 public:
  enum Alarm { kTakePresses = 0 };
  enum Box { kLeft = 0, kRight, kUp, kDown, kBoxes };
  static constexpr int kDefaultKeys[kBoxes] = {'A', 'D', 'W', 'S'};

  void on_create() override;
  void on_alarm(int n) override;
  void on_key_events() override;
  void on_pointer_events() override;
  void on_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  void global_left_press();
  // The chosen keys onto A, W, D and S (save), or each onto itself (reset).
  void apply_keys(bool defaults);

  PanelFade fade;
  int sel[kBoxes] = {0, 0, 0, 0};       // sel_left, sel_right, sel_up, sel_down
  int new_key[kBoxes] = {'A', 'D', 'W', 'S'};
  double can_save = 0;           // 0 nothing typed, 1 "SAVE KEYS" usable, 2 saved
  double reset_to_default = 0;
  double selfdr_config2 = 0, selfdr_config = 0;  // "SAVE KEYS": arm state, bar
  double selfdr_config3 = 0, selfdr_config4 = 0;  // "RESET TO DEFAULT": arm state, bar
};

}  // namespace game
