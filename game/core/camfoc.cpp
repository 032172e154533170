#include "game/core/camfoc.h"

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "game/core/control.h"
#include "game/core/player.h"
#include "game/core/rooms_table.h"
#include "game/globals.h"

namespace game {

ENGINE_OBJECT(obj_camfoc, engine::Instance);

namespace {

// Where the focus sits during a room's opening shot.
enum class Opening {
  kHero,          // on the hero, offset by (dx, dy)
  kOnObject,      // on the room's main object, offset by (dx, dy)
  kEaseToObject,  // easing toward the object by kEase a step
  kHeroXAtY,      // the hero's x, at the height dy
  kHubScoreboard, // rm_hub: above the scoreboard, unless the hero comes back from elsewhere
  kIntro,         // rm_intro: by the director's stepper
};

struct OpeningFocus {
  std::string_view room;
  Opening rule;
  const char* object = nullptr;
  double dx = 0, dy = 0;
};

// A room without a row, or whose object is not there, keeps the focus where it was made: the
// hero's starting point.
constexpr std::array<OpeningFocus, 18> kOpeningFocus{{
    {"rm_arena", Opening::kHero},
    {"rm_tut", Opening::kEaseToObject, "obj_door1"},
    {"rm_hub", Opening::kHubScoreboard, "obj_scoreboard", 0, -160},
    {"rm_hub2", Opening::kOnObject, "obj_hubgate0", -600, 0},
    {"rm_1", Opening::kOnObject, "obj_grav_s"},
    {"rm_2", Opening::kOnObject, "obj_grav_j"},
    {"rm_3", Opening::kOnObject, "obj_enemyou"},
    {"rm_4", Opening::kOnObject, "obj_4_spawner"},
    {"rm_5", Opening::kOnObject, "obj_rm_5"},
    {"rm_6", Opening::kOnObject, "obj_rm6enem"},
    {"rm_7", Opening::kOnObject, "obj_ballsgo"},
    {"rm_8", Opening::kOnObject, "obj_enem8"},
    {"rm_2_2", Opening::kOnObject, "obj_enem22"},
    {"rm_2_3", Opening::kHeroXAtY, nullptr, 0, 2600},
    {"rm_2_4", Opening::kOnObject, "obj_24_monster"},
    {"rm_2_5", Opening::kHero, nullptr, 0, -1200},
    {"rm_FIN", Opening::kOnObject, "obj_enem9head"},
    {"rm_intro", Opening::kIntro},
}};

const OpeningFocus* opening_focus_of(std::string_view room) {
  for (const OpeningFocus& f : kOpeningFocus)
    if (f.room == room) return &f;
  return nullptr;
}

// Back in rm_hub from the arena, the intro, the ball pit, the hub itself or the second hub, the
// opening shot stays on the hero.
bool hub_opening_on_hero(double lastrm) {
  const int r = static_cast<int>(lastrm);
  return r == room_no::rm_arena || r == room_no::rm_intro || r == room_no::rm_ballpit ||
         r == room_no::rm_hub || r == room_no::rm_hub2;
}

// The intro looks a little above the hero while its story plays out (steps 1 to 7).
constexpr double kIntroAbovePx = 120;
constexpr double kIntroLastHighStep = 7;

constexpr double kTremorPx = 1;

}  // namespace

engine::Instance* first_named(const engine::World& w, std::string_view type) {
  const engine::TypeId t = type_named(type);
  return t == engine::kNoType ? nullptr : w.first(t);
}

std::optional<double> shown_field(const engine::Instance& in, const char* field) {
  nlohmann::json j = nlohmann::json::object();
  in.dump_fields(j);
  const auto it = j.find(field);
  if (it == j.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::optional<double> shown_field(const engine::World& w, std::string_view type, const char* field) {
  const engine::Instance* in = first_named(w, type);
  return in ? shown_field(*in, field) : std::nullopt;
}

std::optional<double> intro_stepper(const engine::World& w) { return shown_field(w, "obj_intro", "stepper"); }

void obj_camfoc::on_create() { alarm[kAllowFollow] = kFollowDelaySteps; }

void obj_camfoc::on_alarm(int n) {
  if (n == kAllowFollow) cango = 1;
}

void obj_camfoc::on_step() {
  const control* c = world().first<control>();
  if (c && c->start_cine == 2) {
    opening_shot();
  } else if (c && c->start_cine == 1 && cango == 1) {
    follow();
  }
  aim_tremor();
}

void obj_camfoc::ease_to(double tx, double ty) {
  x += (tx - x) * kEase;
  y += (ty - y) * kEase;
}

void obj_camfoc::opening_shot() {
  engine::World& w = world();
  const OpeningFocus* f = opening_focus_of(w.room_name());
  const PLAYER* hero = w.first<PLAYER>();
  if (!f) return;
  switch (f->rule) {
    case Opening::kHero:
      if (!hero) return;
      x = hero->x + f->dx;
      y = hero->y + f->dy;
      return;
    case Opening::kHeroXAtY:
      if (!hero) return;
      x = hero->x;
      y = f->dy;
      return;
    case Opening::kHubScoreboard:
      if (hub_opening_on_hero(G().lastrm)) {
        if (!hero) return;
        x = hero->x;
        y = hero->y;
        return;
      }
      [[fallthrough]];
    case Opening::kOnObject:
      if (const engine::Instance* o = first_named(w, f->object)) {
        x = o->x + f->dx;
        y = o->y + f->dy;
      }
      return;
    case Opening::kEaseToObject:
      if (const engine::Instance* o = first_named(w, f->object)) ease_to(o->x, o->y);
      return;
    case Opening::kIntro: {
      const std::optional<double> s = intro_stepper(w);
      if (!hero || !s) return;
      if (*s == -10 || *s == 0 || *s >= 8) {
        x = hero->x;
        y = hero->y;
      } else if (*s >= 1 && *s <= kIntroLastHighStep) {
        x = hero->x;
        y = hero->y - kIntroAbovePx;
      }
      return;
    }
  }
}

void obj_camfoc::follow() {
  engine::World& w = world();
  const PLAYER* hero = w.first<PLAYER>();
  if (!hero) return;
  const std::string& room = w.room_name();
  if (room == "rm_intro") {
    const std::optional<double> s = intro_stepper(w);
    ease_to(hero->x, s && *s <= kIntroLastHighStep ? hero->y - kIntroAbovePx : hero->y);
    return;
  }
  if (room == "rm_FIN" && hero->wincine == 0) {
    // Hero and boss both in the picture until the win cinematic.
    if (const engine::Instance* head = first_named(w, "obj_enem9head")) {
      x = (hero->x + head->x) / 2;
      y = (hero->y + head->y) / 2;
      return;
    }
  }
  ease_to(hero->x, hero->y);
}

// A weak shot being aimed shakes the view a little; a full charge steadies it.
void obj_camfoc::aim_tremor() {
  engine::World& w = world();
  const control* c = w.first<control>();
  const PLAYER* hero = w.first<PLAYER>();
  if (!c || !hero || c->shooting != 1 || hero->shot_power >= 1 || G().hp <= 0) return;
  x += w.rng().random_range(-kTremorPx, kTremorPx);
  y += w.rng().random_range(-kTremorPx, kTremorPx);
}

void obj_camfoc::dump_fields(nlohmann::json& out) const { out["cango"] = cango; }

}  // namespace game
