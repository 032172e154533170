/*
 * Collects object types and collision handlers as they register, then resolves them into flat
 * tables indexed by type id. Registration keeps C++ type keys instead of ids, since a child or a
 * handler may register before the type it names. Each registration clears finalized_, and the next
 * finalize, called directly or by a query that needs the tables, rebuilds them whole.
 */
#include "engine/core/registry.h"

#include <stdexcept>

#include "engine/core/instance.h"

namespace engine {

void Registry::add_type(const std::string& name, std::type_index cpp, std::type_index parent,
                        std::function<std::unique_ptr<Instance>()> factory, unsigned handlers) {
  if (by_name_.count(name)) throw std::logic_error("object type registered twice: " + name);
  TypeInfo info;
  info.name = name;
  // The id is the type's index in types_, so it is taken before the push_back below.
  info.id = static_cast<TypeId>(types_.size());
  info.cpp_type = cpp;
  info.cpp_parent = parent;
  info.factory = std::move(factory);
  info.handlers = handlers;
  by_name_[name] = info.id;
  // emplace keeps an existing entry: a C++ type registered under two names still maps to its first
  // id.
  by_cpp_.emplace(cpp, info.id);
  types_.push_back(std::move(info));
  finalized_ = false;
}

void Registry::add_collision(std::type_index self, std::type_index other, CollisionHandler handler) {
  pending_collisions_.push_back({self, other, std::move(handler)});
  finalized_ = false;
}

void Registry::finalize() {
  if (finalized_) return;
  finalized_ = true;
  const int n = static_cast<int>(types_.size());
  for (auto& t : types_) {
    auto it = by_cpp_.find(t.cpp_parent);
    // A parent missing from by_cpp_ makes this a root type.
    t.parent = it == by_cpp_.end() ? kNoType : it->second;
  }
  for (auto& t : types_) {
    t.ancestry.clear();
    for (TypeId cur = t.id; cur != kNoType; cur = types_[cur].parent) {
      t.ancestry.push_back(cur);
      // Without a repeat a chain holds at most n ids, so a longer one has looped.
      if (t.ancestry.size() > static_cast<size_t>(n)) throw std::logic_error("parent cycle at " + t.name);
    }
  }
  bit_words_ = (static_cast<size_t>(n) + 63) / 64;
  ancestor_bits_.assign(static_cast<size_t>(n) * bit_words_, 0);
  // Ancestor 70 is bit 6 of word 1 in the row (70 >> 6 = 1, 70 & 63 = 6).
  for (auto& t : types_)
    for (TypeId a : t.ancestry)
      ancestor_bits_[static_cast<size_t>(t.id) * bit_words_ + (static_cast<size_t>(a) >> 6)] |= std::uint64_t{1} << (a & 63);
  // Direct handlers by (self, other) pair of declared types.
  std::vector<int> direct(static_cast<size_t>(n) * n, -1);
  collision_handlers_.clear();
  for (auto& pc : pending_collisions_) {
    auto s = by_cpp_.find(pc.self), o = by_cpp_.find(pc.other);
    if (s == by_cpp_.end() || o == by_cpp_.end()) continue;  // a type without ENGINE_OBJECT
    // A later handler for the same pair takes over the slot of the earlier one.
    direct[s->second * n + o->second] = static_cast<int>(collision_handlers_.size());
    // Copied, not moved: the pending list must survive for a rebuild after a late registration.
    collision_handlers_.push_back(pc.handler);
  }
  handler_index_.assign(static_cast<size_t>(n) * n, -1);
  collide_.assign(static_cast<size_t>(n) * n, 0);
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      int found = -1;
      // The most derived handler along self's ancestry, matching other or its nearest ancestor.
      for (TypeId sa : types_[a].ancestry) {
        // Self's ancestry is the outer loop, so a handler on self's own type for a distant
        // ancestor of other beats one on self's parent for other's exact type.
        for (TypeId ob : types_[b].ancestry) {
          if (direct[sa * n + ob] >= 0) {
            found = direct[sa * n + ob];
            break;
          }
        }
        if (found >= 0) break;
      }
      handler_index_[a * n + b] = found;
    }
  }
  // Made symmetric here: a handler in either direction lets the pair collide.
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      collide_[a * n + b] = handler_index_[a * n + b] >= 0 || handler_index_[b * n + a] >= 0;
}

const TypeInfo* Registry::find(const std::string& name) {
  finalize();
  // The pointer returned points into types_, so a later add_type may invalidate it.
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : &types_[it->second];
}

const TypeInfo& Registry::info(TypeId id) {
  finalize();
  return types_.at(id);
}

TypeId Registry::id_of(std::type_index cpp) {
  auto it = by_cpp_.find(cpp);
  if (it == by_cpp_.end()) throw std::logic_error(std::string("object type not registered: ") + cpp.name());
  return it->second;
}

int Registry::type_count() { return static_cast<int>(types_.size()); }

const CollisionHandler* Registry::collision_handler(TypeId self, TypeId other) {
  finalize();
  const int n = static_cast<int>(types_.size());
  // Row self, column other; both must be ids of registered types, as kNoType would index outside
  // the table.
  int i = handler_index_[self * n + other];
  return i < 0 ? nullptr : &collision_handlers_[i];
}

bool Registry::types_collide(TypeId a, TypeId b) {
  finalize();
  return collide_[a * static_cast<int>(types_.size()) + b] != 0;
}

}  // namespace engine
