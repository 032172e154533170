/*
 * Holds the callbacks that static registrars fill in and the core calls through; each is tested
 * first, because calling an empty std::function throws.
 */
#include "game/core/companions.h"

#include "engine/core/world.h"

namespace game {

// Built on first use, so registrars in other source files can fill it whatever the order of static
// initialization.
CompanionHooks& companion_hooks() {
  static CompanionHooks hooks;
  return hooks;
}

namespace detail {
// A second registration for the same companion replaces the first.
CompanionRegistrar::CompanionRegistrar(Companion which, std::function<engine::TypeId()> type) {
  companion_hooks().type[static_cast<int>(which)] = std::move(type);
}
}  // namespace detail

void make_missing_companions(engine::World& w, double x, double y) {
  for (const auto& type_of : companion_hooks().type) {
    if (!type_of) continue;
    const engine::TypeId type = type_of();
    // World::count(kNoType) counts every instance, hence the guard.
    if (type != engine::kNoType && w.count(type) == 0) w.create(type, x, y);
  }
}

void toggle_menu(engine::World& w) {
  if (companion_hooks().toggle_menu) companion_hooks().toggle_menu(w);
}

RouterState router_state(const engine::World& w) {
  return companion_hooks().router_state ? companion_hooks().router_state(w) : RouterState::kOther;
}

bool death_screen_shown(const engine::World& w) {
  const auto& type_of = companion_hooks().death_screen;
  if (!type_of) return false;
  const engine::TypeId type = type_of();
  // Without the kNoType test, any live instance would pass for a death screen.
  return type != engine::kNoType && w.count(type) > 0;
}

// Does not look for an existing one: a second call makes a second instance.
void show_death_screen(engine::World& w, double x, double y) {
  const auto& type_of = companion_hooks().death_screen;
  if (!type_of) return;
  const engine::TypeId type = type_of();
  if (type != engine::kNoType) w.create(type, x, y);
}

}  // namespace game
