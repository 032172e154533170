#pragma once
// The objects that every play room needs beside the hero and control: the camera focus, the
// persistent controller, the in-game menu, the room router and the vignette. Here they hold
// their fields and lifetimes; their behaviour lives with their own subsystems' work.
#include "engine/core/instance.h"

namespace game {

// The point the camera wants to look at; lives for one room (control makes it at the hero).
class obj_camfoc : public engine::Instance {
 public:
  double cango = 0;  // 1 = may follow the hero (after the opening shot)
  void dump_fields(nlohmann::json& out) const override;
};

// The one controller that lives for the whole game: room start and end hooks, Escape, saving.
class ctrl_pers : public engine::Instance {
 public:
  ctrl_pers() { persistent = true; }
};

// The drop-down in-game menu; outlives its room once made.
class obj_menuer : public engine::Instance {
 public:
  obj_menuer() { persistent = true; }
  void on_create() override;
  void dump_fields(nlohmann::json& out) const override;

  double menushow = 0;     // 1 while open
  double yspread = 0;      // slide offset, overlay pixels per button slot
  double yspread_max = 0;  // the full slide: sh / 10
  double anim = 0;         // frame of the menu icon, 0 closed .. 11 open
};

// The room router and its white veil (image_alpha is the veil's opacity); outlives its room.
class obj_rmtrans : public engine::Instance {
 public:
  // Modes of `tend`, which gates, menus and the death screen write to start a fade.
  enum Mode { kIdle = 0, kRestart = 1, kGo = 2, kArenaShop = 3 };
  obj_rmtrans() {
    persistent = true;
    image_alpha = 1;
  }
  void dump_fields(nlohmann::json& out) const override;

  double tend = kIdle;
  double whichroom = 0;  // target room number (rooms_table.h)
  double tstart = 0;     // 1 while the room-start fade-out runs
};

// Full-screen glows over the room; `flash` is the yellow flash that many objects set.
// image_alpha is the vignette's strength.
class obj_vig : public engine::Instance {
 public:
  void on_create() override;
  void dump_fields(nlohmann::json& out) const override;

  double flash = 0;
  double deaddead = 0;  // 1 once the death screen has been up
};

// Writes `flash` through the type: every vignette of the room gets it.
void set_flash(engine::World& world, double flash);

}  // namespace game
