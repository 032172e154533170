#pragma once
// obj_menuer: the drop-down in-game menu of every play room. An icon in the top-right corner
// opens a column of buttons (restart, hub, title menu, music, sfx) that slide down under it.
// control makes it when missing; it outlives its room and removes itself when the title room
// starts. Each button is an object of its own, made when the menu opens and gone soon after it
// closes.
#include <string_view>

#include "engine/core/instance.h"

namespace engine {
class World;
}

namespace game {

class obj_menuer : public engine::Instance {
 public:
  enum Alarm { kAutoClose = 0 };
  // toggle_menu as a user event, for callers that only know the type (control's pad start).
  enum UserEvent { kToggleMenu = 0 };
  static constexpr double kAutoCloseSteps = 300;
  static constexpr double kSlidePerStep = 4;  // overlay pixels
  static constexpr double kIconFrames = 12;   // spr_menu: 0 closed .. 11 open

  // The menu and its buttons draw over the room's other overlays (the HUD, the vignette).
  static constexpr int kDepth = -1000;

  obj_menuer() {
    persistent = true;
    depth = kDepth;
  }
  void on_create() override;
  void on_alarm(int n) override;
  void on_pointer_events() override;
  void on_step() override;
  void on_end_step() override;
  void on_draw_overlay() override;
  void on_room_start() override;
  void on_user_event(int n) override;
  void dump_fields(nlohmann::json& out) const override;

  // Opens the menu (making its buttons) or closes it, with its sound.
  void toggle_menu();
  // Renews the auto-close count (the music and sfx toggles keep the menu up).
  void renew_auto_close() { alarm[kAutoClose] = kAutoCloseSteps; }

  double menushow = 0;     // 1 while open
  double yspread = 0;      // slide offset, overlay pixels per button slot
  double yspread_max = 0;  // the full slide: sh / 10
  double anim = 0;         // frame of the menu icon, 0 closed .. 11 open

 private:
  bool box_hit(double raw_x, double raw_y) const;
};

// The common slide, fade, drawing and hit test of the menu's buttons.
class obj_menubutton : public engine::Instance {
 public:
  static constexpr double kFadeIn = 0.04, kFadeOut = 0.1;

  obj_menubutton() {
    persistent = true;
    depth = obj_menuer::kDepth;
  }
  void on_create() override;
  void on_step() override;
  void on_end_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  double mnum = 1;    // slot, counted down from the icon
  double fdr = 0.01;  // opacity
  int icon = -1;      // sprite, drawn in the overlay only

  // Whether a release at this raw display point hits slot `slot` (sw, sh: the screen size).
  static bool hits_slot(double slot, double raw_x, double raw_y, double sw, double sh);

 protected:
  virtual const char* label() const = 0;
  virtual const char* sprite_name() const = 0;
  virtual double icon_frame() const { return 0; }
  virtual void act() = 0;
};

class obj_menurestart : public obj_menubutton {
 protected:
  const char* label() const override { return "restart"; }
  const char* sprite_name() const override { return "spr_menurestart"; }
  void act() override;
};

class obj_menuhub : public obj_menubutton {
 protected:
  const char* label() const override { return "hub"; }
  const char* sprite_name() const override { return "spr_hub"; }
  void act() override;
};

class obj_mmbutton : public obj_menubutton {
 protected:
  const char* label() const override { return "menu"; }
  const char* sprite_name() const override { return "spr_mm"; }
  void act() override;
};

class obj_musictog : public obj_menubutton {
 protected:
  const char* label() const override { return "music"; }
  const char* sprite_name() const override { return "spr_musictog"; }
  double icon_frame() const override;
  void act() override;
};

class obj_sndtog : public obj_menubutton {
 protected:
  const char* label() const override { return "sfx"; }
  const char* sprite_name() const override { return "spr_sndtog"; }
  double icon_frame() const override;
  void act() override;
};

// The phone's control-scheme switch in the menu's sixth slot. Only rooms that place one have it;
// the menu never makes it, so it stays (faded out) while the menu is shut.
class obj_menucontrol : public engine::Instance {
 public:
  static constexpr double kSlot = 6;
  static constexpr double kFadeIn = 0.04, kFadeOut = 0.04;

  void on_create() override;
  void on_pointer_events() override;
  void on_step() override;
  void on_end_step() override;
  void on_draw_overlay() override;
  void dump_fields(nlohmann::json& out) const override;

  double mnum = kSlot;
  double fdr = 0.01;
  double pressed_on = 0;  // 1 after a press on its box while the menu was open
  int icon = -1;          // sprite, drawn in the overlay only

 private:
  bool box_hit(double raw_x, double raw_y) const;
};

// The menu's buttons with their slots, for a room: slot 0 means the button is not offered.
struct MenuSlots {
  double restart = 1, hub = 2, mm = 3, music = 4, sfx = 5;
};
MenuSlots menu_slots(std::string_view room, double wonrmtut);

}  // namespace game
