#pragma once
// The companions of control. The camera focus (one room) and the vignette with its flash belong
// to the core. The persistent controller, the in-game menu, the room router and the death screen
// belong to the frontend, which the core does not know: each of them registers, beside its class,
// its type and what the core asks of it, as object types register with the engine. Until one has
// registered (a build without the frontend), the core does without it.
#include <functional>

#include "engine/core/registry.h"
#include "game/core/camfoc.h"
#include "game/core/vignette.h"

namespace engine {
class World;
}

namespace game {

// The companions that control makes when they are missing, in the order it makes them.
enum class Companion { kPersistentController = 0, kMenu = 1, kRouter = 2 };
inline constexpr int kCompanionCount = 3;

// Where the room router stands, as the core needs to know it.
enum class RouterState {
  kOther,      // idle, fading in, restarting the room, or no router
  kLeaving,    // a routed room change is under way: the swarm scatters instead of following
  kArenaShop,  // the arena's shop is being opened: the hero's death is not the death screen's
};

struct CompanionHooks {
  // The type of each companion that control makes (by Companion); null while unregistered.
  std::function<engine::TypeId()> type[kCompanionCount];
  // The in-game menu opens or closes (the gamepad's start).
  std::function<void(engine::World&)> toggle_menu;
  std::function<RouterState(const engine::World&)> router_state;
  // The death screen: its type, made by control when the hero's health runs out.
  std::function<engine::TypeId()> death_screen;
};

// The one table of hooks, filled at program start by the companions' registrations.
CompanionHooks& companion_hooks();

// What the core calls; each does nothing (or answers "none") while its hook is unregistered.
// control's creation: every registered companion that has no instance yet, in Companion order.
void make_missing_companions(engine::World& w, double x, double y);
void toggle_menu(engine::World& w);
RouterState router_state(const engine::World& w);
bool death_screen_shown(const engine::World& w);
void show_death_screen(engine::World& w, double x, double y);

// A companion's registration, one line beside its class:
//   GAME_COMPANION(Companion::kMenu, obj_menuer);
namespace detail {
struct CompanionRegistrar {
  CompanionRegistrar(Companion which, std::function<engine::TypeId()> type);
};
struct CompanionHookRegistrar {
  explicit CompanionHookRegistrar(const std::function<void(CompanionHooks&)>& fill) {
    fill(companion_hooks());
  }
};
}  // namespace detail

}  // namespace game

#define GAME_COMPANION(Which, T)                                                          \
  static ::game::detail::CompanionRegistrar ENGINE_CONCAT(game_companion_registrar_, T){ \
      Which, [] { return ::engine::Registry::get().id_of<T>(); }}

// GAME_COMPANION_HOOKS([](CompanionHooks& h) { h.toggle_menu = ...; }): fills hooks at program
// start, beside the companion that answers them.
#define GAME_COMPANION_HOOKS(Fill)                                                              \
  static ::game::detail::CompanionHookRegistrar ENGINE_CONCAT(game_companion_hooks_, __LINE__){ \
      Fill}
