#pragma once
// The object-type registry: every object type of the game registers itself with one line beside
// its definition (ENGINE_OBJECT), naming its parent type. Collision handlers are registered by
// pair of types (ENGINE_COLLISION); a handler on a parent type serves its children.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Instance;
using TypeId = int;
inline constexpr TypeId kNoType = -1;

using CollisionHandler = std::function<void(Instance& self, Instance& other)>;

// Which per-step handlers a type answers (overrides, itself or through a parent type): the
// World's step passes visit only the instances whose type answers them.
enum HandlerBits : unsigned {
  kHandlesAlarm = 1u << 0,
  kHandlesKeys = 1u << 1,
  kHandlesPointer = 1u << 2,
  kHandlesStep = 1u << 3,
  kHandlesEndStep = 1u << 4,
  kHandlesAll = 0x1Fu,
  // Not passes: the type draws with Instance's own on_draw, and answers the overlay.
  kDrawsDefault = 1u << 5,
  kHandlesOverlay = 1u << 6,
  // Taken for a type that does not say what it answers: none of its handlers is skipped.
  kHandlesAssumed = kHandlesAll | kHandlesOverlay,
};

struct TypeInfo {
  std::string name;
  TypeId id = kNoType;
  TypeId parent = kNoType;
  std::type_index cpp_type = typeid(void);
  std::type_index cpp_parent = typeid(void);
  std::function<std::unique_ptr<Instance>()> factory;
  std::vector<TypeId> ancestry;  // self first, then parent, grandparent, ...
  unsigned handlers = kHandlesAssumed;  // HandlerBits
};

class Registry {
 public:
  static Registry& get() {
    static Registry registry;
    return registry;
  }

  // Called by the registration macros at static-initialisation time.
  void add_type(const std::string& name, std::type_index cpp, std::type_index parent,
                std::function<std::unique_ptr<Instance>()> factory, unsigned handlers = kHandlesAssumed);
  void add_collision(std::type_index self, std::type_index other, CollisionHandler handler);

  // Resolves parents and builds the collision tables. Called once by the runner at boot (and
  // lazily by every query); safe to call more than once.
  void finalize();

  const TypeInfo* find(const std::string& name);
  const TypeInfo& info(TypeId id);
  TypeId id_of(std::type_index cpp);
  template <class T>
  TypeId id_of() {
    static const TypeId id = id_of(typeid(T));
    return id;
  }
  // Whether `type` is `base` or derives from it: one bit looked up in a table built once by
  // finalize, so that the game's many type tests cost nothing next to the game.
  bool is_a(TypeId type, TypeId base) {
    if (type == base) return true;
    if (!finalized_) finalize();
    const size_t n = types_.size();
    if (static_cast<size_t>(type) >= n || static_cast<size_t>(base) >= n) return false;  // kNoType too
    return (ancestor_bits_[static_cast<size_t>(type) * bit_words_ + (static_cast<size_t>(base) >> 6)] >> (base & 63)) & 1u;
  }
  int type_count();

  // The handler that runs when an instance of `self` touches one of `other`: the most derived
  // handler along self's ancestry, matching other's type or its nearest ancestor. Null if none.
  const CollisionHandler* collision_handler(TypeId self, TypeId other);
  // Two physics bodies collide (and report contacts) only when one of their types has a
  // collision handler for the other, as in the engine this game was designed for: so the swarm
  // passes through the hero while both bounce off walls.
  bool types_collide(TypeId a, TypeId b);

 private:
  struct PendingCollision {
    std::type_index self, other;
    CollisionHandler handler;
  };
  std::vector<TypeInfo> types_;
  std::unordered_map<std::string, TypeId> by_name_;
  std::unordered_map<std::type_index, TypeId> by_cpp_;
  std::vector<PendingCollision> pending_collisions_;
  bool finalized_ = false;
  // Resolved tables, type_count x type_count.
  std::vector<int> handler_index_;  // index into collision_handlers_, -1 none
  std::vector<CollisionHandler> collision_handlers_;
  std::vector<char> collide_;
  // Row t holds one bit per type: set for t itself and each of its ancestors.
  std::vector<std::uint64_t> ancestor_bits_;
  size_t bit_words_ = 0;
};

namespace detail {
// The handlers that T overrides: a member named through T that Instance declared last is
// Instance's own (empty) handler.
template <class T, class Base>
constexpr unsigned handler_bits() {
  unsigned bits = 0;
  if (!std::is_same_v<decltype(&T::on_alarm), void (Base::*)(int)>) bits |= kHandlesAlarm;
  if (!std::is_same_v<decltype(&T::on_key_events), void (Base::*)()>) bits |= kHandlesKeys;
  if (!std::is_same_v<decltype(&T::on_pointer_events), void (Base::*)()>) bits |= kHandlesPointer;
  if (!std::is_same_v<decltype(&T::on_step), void (Base::*)()>) bits |= kHandlesStep;
  if (!std::is_same_v<decltype(&T::on_end_step), void (Base::*)()>) bits |= kHandlesEndStep;
  if (std::is_same_v<decltype(&T::on_draw), void (Base::*)()>) bits |= kDrawsDefault;
  if (!std::is_same_v<decltype(&T::on_draw_overlay), void (Base::*)()>) bits |= kHandlesOverlay;
  return bits;
}
struct TypeRegistrar {
  TypeRegistrar(const char* name, std::type_index cpp, std::type_index parent,
                std::function<std::unique_ptr<Instance>()> factory, unsigned handlers = kHandlesAssumed) {
    Registry::get().add_type(name, cpp, parent, std::move(factory), handlers);
  }
};
struct CollisionRegistrar {
  CollisionRegistrar(std::type_index self, std::type_index other, CollisionHandler h) {
    Registry::get().add_collision(self, other, std::move(h));
  }
};
}  // namespace detail

}  // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

// ENGINE_OBJECT(obj_wall, obj_parent_phys): registers obj_wall under the name "obj_wall".
// Use engine::Instance as the parent of a root type. Put it in the type's .cpp file.
#define ENGINE_OBJECT(T, Parent)                                                             \
  static ::engine::detail::TypeRegistrar ENGINE_CONCAT(engine_type_registrar_, T){           \
      #T, typeid(T), typeid(Parent), [] { return std::unique_ptr<::engine::Instance>(new T()); }, \
      ::engine::detail::handler_bits<T, ::engine::Instance>()}

// ENGINE_COLLISION(PLAYER, obj_wall, &PLAYER::wall_land): PLAYER::wall_land(obj_wall&) runs every
// step while a PLAYER touches an obj_wall (or a child of it).
#define ENGINE_COLLISION(Self, Other, Method)                                               \
  static ::engine::detail::CollisionRegistrar ENGINE_CONCAT(engine_collision_, __LINE__){   \
      typeid(Self), typeid(Other), [](::engine::Instance& s, ::engine::Instance& o) {        \
        (static_cast<Self&>(s).*(Method))(static_cast<Other&>(o));                         \
      }}

// ENGINE_COLLIDES(obj_ball, obj_wall): the two types' bodies collide, with no handler.
#define ENGINE_COLLIDES(Self, Other)                                                        \
  static ::engine::detail::CollisionRegistrar ENGINE_CONCAT(engine_collides_, __LINE__){    \
      typeid(Self), typeid(Other), [](::engine::Instance&, ::engine::Instance&) {}}
