#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/audio/audio.h"
#include "engine/gfx/sprites.h"
#include "engine/platform/log.h"

namespace engine {

double point_direction(double x1, double y1, double x2, double y2) {
  double d = std::atan2(-(y2 - y1), x2 - x1) * 180.0 / M_PI;
  if (d < 0) d += 360.0;
  return d;
}

World::World(Services services, RoomLibrary rooms, std::uint64_t seed)
    : services_(services), rooms_(std::move(rooms)), rng_(seed), draw_rng_(seed + 1) {
  Registry::get().finalize();
}

World::~World() {
  // Bodies go before the physics world that holds them.
  for (auto& in : instances_) in->body_.reset();
  instances_.clear();
  ++changes_;
  physics_.reset();
}

int World::sprite(const std::string& name) const {
  return services_.sprites ? services_.sprites->find(name) : -1;
}

int World::sound(const std::string& name) const {
  return services_.sounds ? services_.sounds->find(name) : -1;
}

// ---- instances --------------------------------------------------------------------------------

Instance* World::make(TypeId type, double x, double y, const PlacedInstance* placed) {
  const TypeInfo& info = Registry::get().info(type);
  std::unique_ptr<Instance> owned = info.factory();
  Instance* in = owned.get();
  in->world_ = this;
  in->id_ = next_id_++;
  in->type_ = type;
  in->x = in->xstart = in->xprevious = x;
  in->y = in->ystart = in->yprevious = y;
  if (placed) apply_placed(*in, *placed);
  if (auto def = in->body_def()) {
    if (physics_) in->body_ = physics_->create_body(*in, *def, in->x, in->y, -in->image_angle);
  }
  instances_.push_back(std::move(owned));
  ++changes_;
  in->created_ = true;
  index(*in);
  in->on_create();
  return in;
}

void World::apply_placed(Instance& in, const PlacedInstance& p) {
  in.image_xscale = p.xscale;
  in.image_yscale = p.yscale;
  in.image_angle = p.angle;
  if (p.has_depth) in.depth = p.depth;
  for (auto it = p.settings.begin(); it != p.settings.end(); ++it) {
    if (!in.apply_room_setting(it.key(), it.value()))
      throw RoomError(room_.file + ": instance " + p.type + " at (" + std::to_string(p.x) + ", " +
                      std::to_string(p.y) + "): unknown or bad setting \"" + it.key() + "\"");
  }
}

// ---- the lists the frame walks ---------------------------------------------------------------

namespace {
enum Pass { kKeyPass = 0, kPointerPass = 1, kStepPass = 2, kEndStepPass = 3 };
constexpr unsigned kPassBits[4] = {kHandlesKeys, kHandlesPointer, kHandlesStep, kHandlesEndStep};

// Takes the instances of `gone` (creation order) out of `list` (creation order), moving only the
// entries after the first one gone.
template <class T, class Get>
void remove_gone(std::vector<T>& list, const std::vector<Instance*>& gone, Get get) {
  if (gone.empty() || list.empty()) return;
  auto first = std::lower_bound(list.begin(), list.end(), gone.front()->id(),
                                [&](const T& e, int id) { return get(e)->id() < id; });
  size_t g = 0, out = static_cast<size_t>(first - list.begin());
  for (size_t i = out; i < list.size(); ++i) {
    Instance* in = get(list[i]);
    while (g < gone.size() && gone[g]->id() < in->id()) ++g;
    if (g < gone.size() && gone[g] == in) continue;
    if (out != i) list[out] = std::move(list[i]);
    ++out;
  }
  list.resize(out);
}
}  // namespace

void World::index(Instance& in) {
  const TypeInfo& info = Registry::get().info(in.type_);
  if (by_type_.size() < static_cast<size_t>(Registry::get().type_count())) {
    by_type_.resize(static_cast<size_t>(Registry::get().type_count()));
    unbodied_by_type_.resize(by_type_.size());
  }
  // A type that gives its own box answers for it: the broad phase holds only its body's box.
  in.unbodied_ = !in.body_;
  if (in.body_) {
    const Rect own = in.bbox(), body = in.Instance::bbox();
    in.unbodied_ = own.left != body.left || own.top != body.top || own.right != body.right || own.bottom != body.bottom;
  }
  all_.push_back(&in);
  for (TypeId t : info.ancestry) {
    by_type_[static_cast<size_t>(t)].push_back(&in);
    if (in.unbodied_) unbodied_by_type_[static_cast<size_t>(t)].push_back(&in);
  }
  if (in.unbodied_) unbodied_.push_back(&in);
  for (int p = 0; p < 4; ++p)
    if (info.handlers & kPassBits[p]) passes_[static_cast<size_t>(p)].push_back(&in);
  // A static body with no handler of its own is synced until its place reads back from the
  // world, then left alone until it is placed again.
  const bool still = in.body_ && in.body_->raw()->GetType() == b2_staticBody && !(info.handlers & kHandlesAll);
  in.sync_left_ = still ? 2 : -1;
  moving_.push_back(&in);
  in.drawn_by_region_ = false;
  in.anim_idle_ = false;
  animated_.push_back(&in);
  in.order_depth_ = in.depth;
  insert_drawn({in.depth, in.id_, &in});
  if (std::any_of(in.alarm.v_.begin(), in.alarm.v_.end(), [](double a) { return a > 0; })) note_alarms(in);
}

void World::insert_drawn(const DrawEntry& e) {
  draw_order_.insert(std::upper_bound(draw_order_.begin(), draw_order_.end(), e, DrawEntry::before), e);
}

bool World::erase_drawn(const DrawEntry& e) {
  auto at = std::lower_bound(draw_order_.begin(), draw_order_.end(), e, DrawEntry::before);
  if (at == draw_order_.end() || at->in != e.in) return false;
  draw_order_.erase(at);
  return true;
}

void World::note_alarms(Instance& in) {
  if (in.alarm_listed_ || in.destroyed_) return;
  in.alarm_listed_ = true;
  alarm_noted_.push_back(&in);
}

void World::note_depth(Instance& in) {
  // One drawn by region is placed by its depth as it is at each frame.
  if (in.destroyed_ || in.drawn_by_region_ || in.order_depth_ == in.depth) return;
  if (!erase_drawn({in.order_depth_, in.id_, &in})) return;  // not in the order yet
  insert_drawn({in.depth, in.id_, &in});
  in.order_depth_ = in.depth;
}

void World::unindex(const std::vector<Instance*>& gone) {
  if (gone.empty()) return;
  auto same = [](Instance* in) { return in; };
  std::vector<TypeId> touched;
  for (Instance* in : gone)
    for (TypeId t : Registry::get().info(in->type_).ancestry) touched.push_back(t);
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (TypeId t : touched) {
    remove_gone(by_type_[static_cast<size_t>(t)], gone, same);
    remove_gone(unbodied_by_type_[static_cast<size_t>(t)], gone, same);
  }
  remove_gone(all_, gone, same);
  remove_gone(unbodied_, gone, same);
  for (auto& p : passes_) remove_gone(p, gone, same);
  remove_gone(alarm_list_, gone, same);
  animated_.erase(std::remove_if(animated_.begin(), animated_.end(), [](Instance* in) { return in->destroyed_; }),
                  animated_.end());
  alarm_noted_.erase(std::remove_if(alarm_noted_.begin(), alarm_noted_.end(), [](Instance* in) { return in->destroyed_; }),
                     alarm_noted_.end());
  moving_.erase(std::remove_if(moving_.begin(), moving_.end(), [](Instance* in) { return in->destroyed_; }), moving_.end());
  for (Instance* in : gone) erase_drawn({in->order_depth_, in->id_, in});
}

void World::reindex() {
  for (auto& l : by_type_) l.clear();
  for (auto& l : unbodied_by_type_) l.clear();
  all_.clear();
  unbodied_.clear();
  for (auto& p : passes_) p.clear();
  alarm_list_.clear();
  alarm_noted_.clear();
  moving_.clear();
  animated_.clear();
  cull_reach_ = 0;
  draw_order_.clear();
  doomed_.clear();
  for (auto& in : instances_) {
    in->alarm_listed_ = false;
    if (!in->destroyed_) index(*in);
  }
}

Instance* World::create(TypeId type, double x, double y) { return make(type, x, y, nullptr); }

void World::destroy(Instance& in) {
  if (in.destroyed_) return;
  in.on_destroy();
  in.destroyed_ = true;
  ++changes_;
  any_destroyed_ = true;
  doomed_.push_back(&in);
  // Out of the physics world at once: no more contacts for a body that is gone.
  if (in.body_) in.body_->raw_disable();
}

Instance* World::find(int id) const {
  // Ids grow with creation, and the list keeps creation order.
  auto it = std::lower_bound(instances_.begin(), instances_.end(), id,
                             [](const std::unique_ptr<Instance>& in, int want) { return in->id_ < want; });
  if (it == instances_.end() || (*it)->id_ != id) return nullptr;
  return (*it)->destroyed_ ? nullptr : it->get();
}

bool World::matches(const Instance& in, TypeId type, const Instance* notme) const {
  return !in.destroyed_ && &in != notme && (type == kNoType || in.is_a(type));
}

Instance* World::first(TypeId type) const {
  FirstAnswer* kept = nullptr;
  if (type >= 0) {
    if (static_cast<size_t>(type) >= first_answers_.size()) first_answers_.resize(static_cast<size_t>(type) + 1);
    kept = &first_answers_[static_cast<size_t>(type)];
    if (kept->at == changes_) return kept->in;
  }
  Instance* found = nullptr;
  for (Instance* in : of_type(type))
    if (!in->destroyed_) {
      found = in;
      break;
    }
  if (kept) *kept = FirstAnswer{changes_, found};
  return found;
}

int World::count(TypeId type) const {
  int n = 0;
  for (Instance* in : of_type(type))
    if (!in->destroyed_) ++n;
  return n;
}

const std::vector<Instance*>& World::of_type(TypeId type) const {
  static const std::vector<Instance*> none;
  if (type == kNoType) return all_;
  if (type < 0 || static_cast<size_t>(type) >= by_type_.size()) return none;
  return by_type_[static_cast<size_t>(type)];
}

Instance* World::nth_nearest(TypeId type, double px, double py, int n, const Instance* exclude) const {
  if (n < 1) return nullptr;
  // By position, which object code may set at any time: the instances of the type are measured
  // where they stand now. Equal distances keep creation order.
  std::vector<std::pair<double, Instance*>> found;
  for (Instance* in : of_type(type))
    if (matches(*in, type, exclude)) found.emplace_back(point_distance(px, py, in->x, in->y), in);
  if (static_cast<int>(found.size()) < n) return nullptr;
  if (n == 1) {
    size_t best = 0;
    for (size_t i = 1; i < found.size(); ++i)
      if (found[i].first < found[best].first) best = i;
    return found[best].second;
  }
  std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
  return found[n - 1].second;
}

namespace {
bool circle_hits_rect(double cx, double cy, double r, const Rect& b) {
  const double nx = std::clamp(cx, b.left, b.right), ny = std::clamp(cy, b.top, b.bottom);
  return (nx - cx) * (nx - cx) + (ny - cy) * (ny - cy) <= r * r;
}
// Liang-Barsky clip of a segment against a box.
bool line_hits_rect(double x1, double y1, double x2, double y2, const Rect& b) {
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - b.left, b.right - x1, y1 - b.top, b.bottom - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      const double t = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
      if (t0 > t1) return false;
    }
  }
  return true;
}
}  // namespace

template <class Test>
Instance* World::first_in_region(TypeId type, const Instance* notme, double l, double t, double r, double b,
                                 Test&& test) const {
  // The first in creation order: the lowest id among those that pass, as ids grow with creation.
  Instance* best = nullptr;
  auto consider = [&](Instance* in) {
    if ((!best || in->id_ < best->id_) && matches(*in, type, notme) && test(*in)) best = in;
  };
  const bool finite = std::isfinite(l) && std::isfinite(t) && std::isfinite(r) && std::isfinite(b);
  if (!finite || !physics_) {
    // A region at no finite place: every instance of the type is tested as it stands.
    for (Instance* in : of_type(type))
      if (matches(*in, type, notme) && test(*in)) return in;
    return nullptr;
  }
  region_scratch_.clear();
  physics_->query_box(l, t, r, b, region_scratch_);
  for (Instance* in : region_scratch_)
    if (!in->unbodied_) consider(in);
  for (Instance* in : physics_->hollow()) consider(in);
  const std::vector<Instance*>* loose = &unbodied_;
  if (type != kNoType) {
    if (type < 0 || static_cast<size_t>(type) >= unbodied_by_type_.size()) return best;
    loose = &unbodied_by_type_[static_cast<size_t>(type)];
  }
  for (Instance* in : *loose) {
    if (best && in->id_ > best->id_) break;  // creation order: none later can win
    if (matches(*in, type, notme) && test(*in)) return in;
  }
  return best;
}

Instance* World::collision_point(TypeId type, double px, double py, bool precise, const Instance* notme) const {
  return first_in_region(type, notme, px, py, px, py, [&](Instance& in) {
    if (precise && in.body_) return in.body_->contains_point(px, py);
    return in.bbox().contains(px, py);
  });
}

Instance* World::collision_circle(TypeId type, double cx, double cy, double r, bool precise,
                                  const Instance* notme) const {
  const double reach = std::fabs(r);
  return first_in_region(type, notme, cx - reach, cy - reach, cx + reach, cy + reach, [&](Instance& in) {
    if (precise && in.body_) return in.body_->touches_circle(cx, cy, r);
    return circle_hits_rect(cx, cy, r, in.bbox());
  });
}

Instance* World::collision_rectangle(TypeId type, double x1, double y1, double x2, double y2, bool precise,
                                     const Instance* notme) const {
  const Rect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return first_in_region(type, notme, box.left, box.top, box.right, box.bottom, [&](Instance& in) {
    if (precise && in.body_) return in.body_->touches_rect(x1, y1, x2, y2);
    return box.overlaps(in.bbox());
  });
}

Instance* World::collision_line(TypeId type, double x1, double y1, double x2, double y2, bool precise,
                                const Instance* notme) const {
  return first_in_region(type, notme, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                         [&](Instance& in) {
                           if (precise && in.body_) return in.body_->touches_line(x1, y1, x2, y2);
                           return line_hits_rect(x1, y1, x2, y2, in.bbox());
                         });
}

void World::perform_user_event(Instance& target, int n) {
  if (!target.destroyed_) target.on_user_event(n);
}

bool World::potential_step(Instance& who, double tx, double ty, double step, TypeId obstacle) {
  const double dist = point_distance(who.x, who.y, tx, ty);
  auto move_to = [&](double nx, double ny) {
    who.xprevious = who.x;
    who.yprevious = who.y;
    who.x = nx;
    who.y = ny;
    if (who.body_) who.body_->set_position(nx, ny);
  };
  if (dist <= step) {
    move_to(tx, ty);
    return true;
  }
  const Rect here = who.bbox();
  auto free_at = [&](double nx, double ny) {
    const Rect r{here.left + nx - who.x, here.top + ny - who.y, here.right + nx - who.x, here.bottom + ny - who.y};
    return !first_in_region(obstacle, &who, r.left, r.top, r.right, r.bottom, [&](Instance& in) {
      if (obstacle == kNoType && (!in.body_ || in.body_->is_sensor())) return false;
      return r.overlaps(in.bbox());
    });
  };
  // Head for the goal; when blocked, turn away from it 10 degrees at a time, looking three steps
  // ahead, first all the way round on the side that worked last, then on the other: so an
  // instance follows a wall round instead of rocking on the spot in front of it.
  constexpr double kAhead = 3, kRotStep = 10, kMaxRot = 180;
  const double goal = point_direction(who.x, who.y, tx, ty);
  int& last_side = potential_side_[who.id()];
  if (last_side == 0) last_side = 1;
  const int sides[2] = {last_side, -last_side};
  for (int side : sides) {
    for (double turn = 0; turn <= kMaxRot; turn += kRotStep) {
      const double d = goal + side * turn;
      if (free_at(who.x + lengthdir_x(step, d), who.y + lengthdir_y(step, d)) &&
          free_at(who.x + lengthdir_x(step * kAhead, d), who.y + lengthdir_y(step * kAhead, d))) {
        if (turn > 0) last_side = side;
        move_to(who.x + lengthdir_x(step, d), who.y + lengthdir_y(step, d));
        return false;
      }
    }
  }
  return false;  // boxed in: stay on the spot
}

// ---- rooms --------------------------------------------------------------------------------------

void World::start(const std::string& room) { enter_room(room, true); }

bool World::goto_room(const std::string& room) {
  if (!rooms_.exists(room)) {
    log_line("room \"" + room + "\" has no data file yet; staying in " + room_.name);
    return false;
  }
  pending_room_ = room;
  pending_restart_ = false;
  return true;
}

void World::restart_room() {
  pending_room_.clear();
  pending_restart_ = true;
}

void World::end_game() { pending_end_ = true; }

void World::enter_room(const std::string& name, bool first) {
  RoomData data = rooms_.load(name);  // throws RoomError naming the file and the fault
  room_ = std::move(data);
  room_speed = room_.speed;
  physics_ = std::make_unique<PhysicsWorld>(room_.physics_settings);
  physics_->room_speed = room_speed;
  view_.x = room_.view.x;
  view_.y = room_.view.y;
  view_.w = room_.view.w;
  view_.h = room_.view.h;
  if (services_.gfx) {
    view_.port_w = services_.gfx->display_width();
    view_.port_h = services_.gfx->display_height();
  }
  backgrounds_ = room_.layers;
  background_color = room_.background;
  // The persistent instances, without their bodies: leave_room has just indexed them so.
  if (first) reindex();
  for (const PlacedInstance& p : room_.instances) {
    const TypeInfo* info = Registry::get().find(p.type);
    make(info->id, p.x, p.y, &p);
  }
  if (first) {
    for (size_t i = 0; i < instances_.size(); ++i)
      if (!instances_[i]->destroyed_) instances_[i]->on_game_start();
  }
  // Room start reaches every instance that exists, persistent ones included, and instances that
  // a room-start handler makes get their own (the loop runs to the growing end).
  for (size_t i = 0; i < instances_.size(); ++i)
    if (!instances_[i]->destroyed_) instances_[i]->on_room_start();
}

void World::leave_room() {
  for (size_t i = 0; i < instances_.size(); ++i)
    if (!instances_[i]->destroyed_) instances_[i]->on_room_end();
  std::vector<std::unique_ptr<Instance>> kept;
  for (auto& in : instances_) {
    if (in->persistent && !in->destroyed_) {
      if (in->body_) {
        log_line("persistent " + in->type_name() + " loses its body at the room change");
        in->body_.reset();
      }
      kept.push_back(std::move(in));
    } else {
      in->body_.reset();
    }
  }
  instances_ = std::move(kept);
  ++changes_;
  reindex();
  physics_.reset();
}

void World::do_pending_room_change() {
  if (pending_end_) {
    pending_end_ = false;
    if (!ended_) {
      for (size_t i = 0; i < instances_.size(); ++i)
        if (!instances_[i]->destroyed_) instances_[i]->on_room_end();
      for (size_t i = 0; i < instances_.size(); ++i)
        if (!instances_[i]->destroyed_) instances_[i]->on_game_end();
      ended_ = true;
    }
    return;
  }
  if (!pending_restart_ && pending_room_.empty()) return;
  const std::string target = pending_restart_ ? room_.name : pending_room_;
  pending_restart_ = false;
  pending_room_.clear();
  // Check the file before leaving, so a broken room keeps the player where they are.
  try {
    (void)rooms_.load(target);
  } catch (const RoomError& e) {
    log_line(std::string("cannot enter room: ") + e.what());
    return;
  }
  leave_room();
  enter_room(target, false);
}

// ---- the frame ----------------------------------------------------------------------------------

// A still instance (a static body with no handler of its own, settled where the world holds it)
// leaves the frame's image advance when the advance would leave its image as it is, and leaves
// the draw order for the view's region query when its type's drawing allows that.
void World::settle(Instance& in) {
  const Sprites* table = services_.sprites;
  const bool has_sprite = in.sprite_index >= 0 && table && in.sprite_index < table->count();
  const SpriteInfo* s = has_sprite ? &table->info(in.sprite_index) : nullptr;
  if (in.sprite_index < 0 || in.image_speed == 0 ||
      (s && s->frames == 1 && in.image_index == 0 && in.image_speed == std::floor(in.image_speed)))
    in.anim_idle_ = true;
  const unsigned handlers = Registry::get().info(in.type_).handlers;
  if (in.unbodied_ || (handlers & kHandlesOverlay) || !((handlers & kDrawsDefault) || in.draws_only())) return;
  // A body with no fixtures has no box in the broad phase, so the view's region never finds it.
  if (!in.body_ || in.body_->fixture_count() == 0) return;
  const Rect body = in.bbox();
  Rect cull = body;
  if (s) {
    // The sprite turned any way about its origin, at the instance's scale.
    const double sx = std::fabs(in.image_xscale), sy = std::fabs(in.image_yscale);
    const double dx = std::max(s->origin_x, s->width - s->origin_x) * sx;
    const double dy = std::max(s->origin_y, s->height - s->origin_y) * sy;
    const double reach = std::hypot(dx, dy);
    cull = {std::min(cull.left, in.x - reach), std::min(cull.top, in.y - reach), std::max(cull.right, in.x + reach),
            std::max(cull.bottom, in.y + reach)};
  }
  if (!std::isfinite(cull.left) || !std::isfinite(cull.top) || !std::isfinite(cull.right) || !std::isfinite(cull.bottom))
    return;
  in.cull_box_ = cull;
  cull_reach_ = std::max({cull_reach_, body.left - cull.left, cull.right - body.right, body.top - cull.top,
                          cull.bottom - body.bottom});
  // Out of the draw order at the end of the sync, all that settled at once.
  in.drawn_by_region_ = true;
  settled_draw_ = true;
}

void World::unsettle(Instance& in) {
  if (in.anim_idle_) {
    in.anim_idle_ = false;
    animated_.push_back(&in);
  }
  if (in.drawn_by_region_) {
    in.drawn_by_region_ = false;
    in.order_depth_ = in.depth;
    insert_drawn({in.depth, in.id_, &in});
  }
}

void World::sync_bodies() {
  if (physics_) {
    for (Instance* in : physics_->placed_statics())
      if (!in->destroyed_ && in->sync_left_ == 0) {
        unsettle(*in);
        in->sync_left_ = 2;
        moving_.push_back(in);
      } else if (in->sync_left_ > 0) {
        in->sync_left_ = 2;
      }
    physics_->placed_statics().clear();
  }
  size_t keep = 0;
  for (size_t i = 0; i < moving_.size(); ++i) {
    Instance* in = moving_[i];
    if (in->destroyed_) continue;
    in->xprevious = in->x;
    in->yprevious = in->y;
    if (in->body_) {
      in->x = in->body_->x();
      in->y = in->body_->y();
      in->image_angle = -in->body_->rotation();
      // A settled static body reads back the same place every step: it leaves the list.
      if (in->sync_left_ > 0 && --in->sync_left_ == 0) {
        settle(*in);
        continue;
      }
    } else {
      if (in->friction != 0) {
        const double s = in->speed();
        if (s <= in->friction) {
          in->hspeed = in->vspeed = 0;
        } else {
          const double k = (s - in->friction) / s;
          in->hspeed *= k;
          in->vspeed *= k;
        }
      }
      if (in->gravity != 0) in->motion_add(in->gravity_direction, in->gravity);
      in->x += in->hspeed;
      in->y += in->vspeed;
    }
    moving_[keep++] = in;
  }
  moving_.resize(keep);
  if (settled_draw_) {
    settled_draw_ = false;
    draw_order_.erase(std::remove_if(draw_order_.begin(), draw_order_.end(),
                                     [](const DrawEntry& e) { return e.in->drawn_by_region_; }),
                      draw_order_.end());
  }
}

void World::run_collisions() {
  if (!physics_) return;
  // Copied: handlers may change the world. The physics world gives them sorted by the pair's ids.
  std::vector<Contact> contacts = physics_->contacts();
  Registry& reg = Registry::get();
  for (const Contact& c : contacts) {
    if (!c.a->destroyed_) {
      if (const CollisionHandler* h = reg.collision_handler(c.a->type_, c.b->type_)) {
        current_contact_ = c;
        (*h)(*c.a, *c.b);
      }
    }
    if (!c.b->destroyed_) {
      if (const CollisionHandler* h = reg.collision_handler(c.b->type_, c.a->type_)) {
        current_contact_ = {c.b, c.a, c.point, {-c.normal.x, -c.normal.y}};
        (*h)(*c.b, *c.a);
      }
    }
  }
}

void World::sweep_destroyed() {
  if (!any_destroyed_) return;
  any_destroyed_ = false;
  std::sort(doomed_.begin(), doomed_.end(), [](Instance* p, Instance* q) { return p->id_ < q->id_; });
  unindex(doomed_);
  for (Instance* in : doomed_) in->body_.reset();
  remove_gone(instances_, doomed_, [](const std::unique_ptr<Instance>& in) { return in.get(); });
  doomed_.clear();
  ++changes_;
}

void World::run_alarms() {
  // Alarms: a count above 0 falls by one a step and fires when it reaches 0 or below, so a
  // fractional count fires on the step that takes it to or past 0 (2.5 fires on the third step).
  // Only instances that may have one running are visited, in creation order; one whose alarm a
  // handler sets during the pass is visited in it when it comes later in that order.
  auto by_id = [](Instance* p, Instance* q) { return p->id_ < q->id_; };
  // The pass walks the list taken out; alarm_list_ refills in the walk's old storage, so
  // neither gives up its capacity from step to step.
  std::vector<Instance*>& list = alarm_walk_;
  list.clear();
  list.swap(alarm_list_);
  auto take_noted = [&](int after_id) {
    if (alarm_noted_.empty()) return;
    std::sort(alarm_noted_.begin(), alarm_noted_.end(), by_id);
    for (Instance* in : alarm_noted_) {
      if (in->id_ > after_id) list.insert(std::upper_bound(list.begin(), list.end(), in, by_id), in);
      else alarm_list_.push_back(in);
    }
    alarm_noted_.clear();
  };
  take_noted(-1);
  const int last_id = next_id_ - 1;  // instances made during the pass wait for the next one
  for (size_t i = 0; i < list.size(); ++i) {
    Instance* in = list[i];
    if (in->destroyed_) {
      in->alarm_listed_ = false;
      continue;
    }
    if (in->id_ > last_id) {
      alarm_list_.push_back(in);
      continue;
    }
    auto& alarm = in->alarm.v_;
    for (int a = 0; a < kAlarmCount && !in->destroyed_; ++a) {
      if (alarm[a] > 0) {
        alarm[a] -= 1;
        if (alarm[a] <= 1e-9) {
          alarm[a] = kAlarmOff;
          in->on_alarm(a);
        }
      }
    }
    if (!in->destroyed_ && std::any_of(alarm.begin(), alarm.end(), [](double v) { return v > 0; })) alarm_list_.push_back(in);
    else in->alarm_listed_ = false;
    take_noted(in->id_);
  }
  std::sort(alarm_list_.begin(), alarm_list_.end(), by_id);
  alarm_list_.erase(std::unique(alarm_list_.begin(), alarm_list_.end()), alarm_list_.end());
}

void World::run_pass(int pass) {
  // New instances are not visited in the pass that makes them; the list only grows in it.
  const std::vector<Instance*>& list = passes_[static_cast<size_t>(pass)];
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Instance* in = list[i];
    if (in->destroyed_) continue;
    switch (pass) {
      case kKeyPass: in->on_key_events(); break;
      case kPointerPass: in->on_pointer_events(); break;
      case kStepPass: in->on_step(); break;
      default: in->on_end_step(); break;
    }
  }
}

void World::step() {
  if (ended_) return;
  if (on_begin_step) on_begin_step();
  if (physics_) physics_->room_speed = room_speed;
  run_alarms();
  run_pass(kKeyPass);
  run_pass(kPointerPass);
  run_pass(kStepPass);
  if (physics_ && room_.physics) physics_->step(1.0 / room_speed);
  sync_bodies();
  run_collisions();
  run_pass(kEndStepPass);
  size_t keep = 0;
  for (size_t i = 0; i < animated_.size(); ++i) {
    Instance* in = animated_[i];
    if (in->anim_idle_) continue;
    animated_[keep++] = in;
    if (!in->destroyed_ && in->sprite_index >= 0 && in->image_speed != 0) {
      in->image_index += in->image_speed;
      if (services_.sprites && in->sprite_index < services_.sprites->count()) {
        const int frames = services_.sprites->info(in->sprite_index).frames;
        if (frames > 0 && in->image_index >= frames) in->image_index = std::fmod(in->image_index, frames);
      }
    }
  }
  animated_.resize(keep);
  if (services_.audio) services_.audio->step();
  sweep_destroyed();
  do_pending_room_change();
  ++step_;
}

void World::draw() {
  if (!services_.gfx) return;
  Renderer& g = *services_.gfx;
  view_.port_w = g.display_width();
  view_.port_h = g.display_height();
  g.set_view(view_.transform());
  g.set_blend(BlendMode::Normal);
  // A layer whose opacity rounds to one level of 255 or none moves no pixel by more than one
  // level: it is not drawn (the story intro holds its layers at the hidden hero's 0.005).
  constexpr double kFaintestDrawnLayer = 1.5 / 255;
  for (const BackgroundLayer& b : backgrounds_) {
    if (!b.visible || b.alpha < kFaintestDrawnLayer) continue;
    const double ox = view_.x * (1 - b.parallax) + b.x, oy = view_.y * (1 - b.parallax) + b.y;
    const int spr = b.sprite.empty() ? -1 : sprite(b.sprite);
    if (spr < 0) {
      g.draw_rect_color(view_.x, view_.y, view_.x + view_.w, view_.y + view_.h, b.color, b.alpha, false);
      continue;
    }
    const SpriteInfo& s = services_.sprites->info(spr);
    const double tw = s.width * b.xscale, th = s.height * b.yscale;
    if (!b.tiled || tw < 1 || th < 1) {
      g.draw_sprite(spr, 0, ox + s.origin_x * b.xscale, oy + s.origin_y * b.yscale, b.xscale, b.yscale, 0, b.color, b.alpha);
      continue;
    }
    const double sx = ox + std::floor((view_.x - ox) / tw) * tw, sy = oy + std::floor((view_.y - oy) / th) * th;
    g.draw_sprite_tiled(spr, 0, sx, sy, tw, th, view_.x + view_.w, view_.y + view_.h, b.xscale, b.yscale, b.color, b.alpha);
  }
  // A lower depth draws on top; equal depths draw in creation order (the order is kept so as
  // depths change). What is visible now is drawn, and its overlay after.
  // Still instances are found by the view's region (their handlers only draw), then merged in.
  std::vector<DrawEntry> region;
  if (physics_) {
    const double margin = 2 * view_.w / std::max(1.0, view_.port_w) + cull_reach_;
    region_scratch_.clear();
    physics_->query_box(view_.x - margin, view_.y - margin, view_.x + view_.w + margin, view_.y + view_.h + margin,
                        region_scratch_, false);
    const double grow = 2 * view_.w / std::max(1.0, view_.port_w);
    const Rect shown{view_.x - grow, view_.y - grow, view_.x + view_.w + grow, view_.y + view_.h + grow};
    for (Instance* in : region_scratch_)
      if (in->drawn_by_region_ && !in->destroyed_ && in->visible && shown.overlaps(in->cull_box_))
        region.push_back({in->depth, in->id_, in});
    std::sort(region.begin(), region.end(), DrawEntry::before);
    // A body of several fixtures was found once a fixture: its entries lie side by side.
    region.erase(std::unique(region.begin(), region.end(), [](const DrawEntry& p, const DrawEntry& q) { return p.in == q.in; }),
                 region.end());
  }
  std::vector<Instance*> order;
  order.reserve(draw_order_.size() + region.size());
  size_t r = 0;
  for (const DrawEntry& e : draw_order_) {
    while (r < region.size() && DrawEntry::before(region[r], e)) order.push_back(region[r++].in);
    if (!e.in->destroyed_ && e.in->visible) order.push_back(e.in);
  }
  while (r < region.size()) order.push_back(region[r++].in);
  for (Instance* in : order) {
    if (in->destroyed_) continue;
    in->on_draw();
    g.set_blend(BlendMode::Normal);
    g.set_alpha(1);
    g.set_color(col_white);
  }
  g.set_display_space();
  for (Instance* in : order) {
    if (in->destroyed_) continue;
    in->on_draw_overlay();
    g.set_blend(BlendMode::Normal);
    g.set_alpha(1);
    g.set_color(col_white);
  }
}

nlohmann::json World::dump() const {
  nlohmann::json out;
  out["room"] = room_.name;
  out["step"] = step_;
  out["room_speed"] = room_speed;
  nlohmann::json globals = nlohmann::json::object();
  if (dump_globals) dump_globals(globals);
  out["globals"] = globals;
  nlohmann::json list = nlohmann::json::array();
  for (auto& in : instances_) {
    if (in->destroyed_) continue;
    nlohmann::json e;
    e["type"] = in->type_name();
    e["id"] = in->id_;
    e["x"] = in->x;
    e["y"] = in->y;
    nlohmann::json fields = nlohmann::json::object();
    in->dump_fields(fields);
    e["fields"] = fields;
    list.push_back(std::move(e));
  }
  out["instances"] = list;
  return out;
}

}  // namespace engine
