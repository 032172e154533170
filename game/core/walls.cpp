#include "game/core/walls.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/world.h"
#include "engine/gfx/sprites.h"
#include "game/core/player.h"

namespace game {

ENGINE_OBJECT(obj_parent_phys, engine::Instance);
ENGINE_OBJECT(obj_wall, obj_parent_phys);
ENGINE_OBJECT(obj_wall_trap, obj_parent_phys);
ENGINE_OBJECT(obj_pelmoplatform1, engine::Instance);
ENGINE_OBJECT(obj_pelmoplatform2, obj_parent_phys);
ENGINE_OBJECT(obj_phywall, obj_parent_phys);

// A falling block rests on anything solid but only a wall makes it thud.
ENGINE_COLLISION(obj_phywall, obj_wall, &obj_phywall::wall_hit);
ENGINE_COLLIDES(obj_phywall, obj_parent_phys);

namespace {

// Walls and blocks are 32 x 32 pixels at scale 1; the platform is built on a 16-pixel base.
constexpr double kWallBasePx = 32;
constexpr double kPlatformBasePx = 16;
constexpr double kPlatformHalfPx = kPlatformBasePx / 2;
constexpr double kWallFriction = 0.5;
// A block this wide or narrower lands without a sound.
constexpr double kSilentBlockWidthPx = 24;
// A block counts as still grounded while a wall is within this many pixels of its sides.
constexpr double kBlockClearancePx = 16;
// The block falls faster than the room's gravity: pixels per second added each step.
constexpr double kBlockExtraFallPxPerStep = 10;

int find_sprite(const engine::World& world, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const int s = world.sprite(n);
    if (s >= 0) return s;
  }
  return -1;
}

// The box of a sprite at the instance's scale, around the sprite's origin; a square of
// `base` pixels centred on the origin when the sprite is missing.
engine::FixtureDef sprite_box(const engine::Instance& in, int sprite, double base) {
  double w = base, h = base, ox = base / 2, oy = base / 2;
  if (sprite >= 0) {
    const engine::SpriteInfo& s = in.world().sprites().info(sprite);
    w = s.width;
    h = s.height;
    ox = s.origin_x;
    oy = s.origin_y;
  }
  engine::FixtureDef f = engine::FixtureDef::box(std::fabs(w * in.image_xscale) / 2,
                                                 std::fabs(h * in.image_yscale) / 2);
  f.offset = {(w / 2 - ox) * in.image_xscale, (h / 2 - oy) * in.image_yscale};
  return f;
}

engine::BodyDef static_wall_body(const engine::Instance& in, int sprite) {
  engine::FixtureDef f = sprite_box(in, sprite, kWallBasePx);
  f.density = 0;
  f.friction = kWallFriction;
  f.restitution = 0;
  engine::BodyDef def;
  def.fixtures.push_back(f);
  return def;
}

int wall_sprite(const engine::World& w) { return find_sprite(w, {"spr_wall"}); }
int trap_sprite(const engine::World& w) { return find_sprite(w, {"spr_wall_trap", "spr_wall"}); }
int block_sprite(const engine::World& w) { return find_sprite(w, {"spr_phywall", "spr_wall"}); }
int platform_sprite(const engine::World& w) {
  return find_sprite(w, {"spr_pelmoplatform", "spr_platform", "spr_wall"});
}

// The platform's art is drawn on its 16-pixel base whatever the sprite's own size.
void draw_on_platform_base(const engine::Instance& in) {
  if (in.sprite_index < 0) return;
  const engine::SpriteInfo& s = in.world().sprites().info(in.sprite_index);
  in.world().gfx().draw_sprite(in.sprite_index, in.image_index, in.x, in.y,
                               in.image_xscale * kPlatformBasePx / s.width,
                               in.image_yscale * kPlatformBasePx / s.height, in.image_angle,
                               in.image_blend, in.image_alpha);
}

}  // namespace

// ---- obj_wall, obj_wall_trap ------------------------------------------------------------------

std::optional<engine::BodyDef> obj_wall::body_def() const {
  return static_wall_body(*this, wall_sprite(world()));
}

void obj_wall::on_create() { sprite_index = wall_sprite(world()); }

std::optional<engine::BodyDef> obj_wall_trap::body_def() const {
  return static_wall_body(*this, trap_sprite(world()));
}

void obj_wall_trap::on_create() { sprite_index = trap_sprite(world()); }

// Walls are drawn a display pixel wider on every side, so that two blocks laid edge to edge
// leave no seam where the renderer rounds their edges apart.
void obj_wall::on_draw() {
  if (sprite_index < 0) return;
  engine::World& w = world();
  const engine::SpriteInfo& s = w.sprites().info(sprite_index);
  const engine::ViewTransform v = w.view().transform();
  const double room_px = v.port_w > 0 ? v.view_w / v.port_w : 1;  // room pixels per display pixel
  const double grow_x = 2 * room_px / s.width, grow_y = 2 * room_px / s.height;
  const double xs = image_xscale + (image_xscale < 0 ? -grow_x : grow_x);
  const double ys = image_yscale + (image_yscale < 0 ? -grow_y : grow_y);
  w.gfx().draw_sprite(sprite_index, image_index, x, y, xs, ys, image_angle, image_blend, image_alpha);
}

void obj_wall_trap::on_draw() {
  world().gfx().set_blend(engine::BlendMode::Additive);
  Instance::on_draw();
}

// ---- the one-way platform ------------------------------------------------------------------------

void obj_pelmoplatform1::on_create() { sprite_index = platform_sprite(world()); }

double obj_pelmoplatform1::top() const { return y - kPlatformHalfPx * image_yscale; }

void obj_pelmoplatform1::on_step() {
  const PLAYER* hero = world().first<PLAYER>();
  if (!hero) return;
  // The hero's bottom sits about 14 pixels below its centre.
  constexpr double kHeroFootPx = 14;
  if (createy == 0) {
    if (hero->y + kHeroFootPx < top()) {
      createy = 1;
      inst = world().create<obj_pelmoplatform2>(x, y)->id();
    }
  } else if (hero->y > top()) {
    createy = 0;
    if (engine::Instance* half = world().find(inst)) half->destroy();
    inst = 0;
  }
}

void obj_pelmoplatform1::on_draw() { draw_on_platform_base(*this); }

void obj_pelmoplatform1::dump_fields(nlohmann::json& out) const {
  out["createy"] = createy;
  out["inst"] = inst;
}

std::optional<engine::BodyDef> obj_pelmoplatform2::body_def() const {
  // The box is bound at creation, once the marker's scale is known.
  engine::BodyDef def;
  def.linear_damping = 1;
  def.awake = true;
  return def;
}

void obj_pelmoplatform2::on_create() {
  const obj_pelmoplatform1* marker = world().nearest<obj_pelmoplatform1>(x, y);
  if (marker) {
    maker = marker->id();
    image_xscale = marker->image_xscale;
    image_yscale = marker->image_yscale;
  }
  sprite_index = platform_sprite(world());
  fixy = engine::FixtureDef::box(kPlatformHalfPx * std::fabs(image_xscale),
                                 kPlatformHalfPx * std::fabs(image_yscale));
  fixy.density = 0;
  fixy.friction = kWallFriction;
  fixy.restitution = 0;
  if (body()) my_fix = body()->add_fixture(fixy);
}

void obj_pelmoplatform2::on_draw() { draw_on_platform_base(*this); }

void obj_pelmoplatform2::dump_fields(nlohmann::json& out) const {
  out["maker"] = maker;
  out["my_fix"] = my_fix;
}

// ---- obj_phywall ---------------------------------------------------------------------------------

std::optional<engine::BodyDef> obj_phywall::body_def() const {
  engine::FixtureDef f = sprite_box(*this, block_sprite(world()), kWallBasePx);
  f.density = 0.5;
  f.friction = kWallFriction;
  f.restitution = 0;
  engine::BodyDef def;
  def.fixtures.push_back(f);
  return def;
}

void obj_phywall::on_create() { sprite_index = block_sprite(world()); }

void obj_phywall::on_step() {
  if (body()) body()->set_vy(body()->vy() + kBlockExtraFallPxPerStep);
  const double half_w = (sprite_index >= 0 ? sprite_width() : kWallBasePx * std::fabs(image_xscale)) / 2;
  if (!world().touching_circle<obj_wall>(x, y, half_w + kBlockClearancePx, true)) grounded = 0;
}

void obj_phywall::wall_hit(obj_wall&) {
  const double width = sprite_index >= 0 ? sprite_width() : kWallBasePx * std::fabs(image_xscale);
  if (grounded != 0 || width <= kSilentBlockWidthPx) return;
  play_hero_sound(world(), "snd_thud2");
  grounded = 1;
}

void obj_phywall::dump_fields(nlohmann::json& out) const { out["grounded"] = grounded; }

}  // namespace game
