// Type tests and first-of-type look-ups: a family of three generations beside an unrelated type.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/world.h"
#include "engine/gfx/sprites.h"

namespace {

// The types have no members of their own: only their place in the family matters to the tests.
struct kin_root : engine::Instance {};
struct kin_mid : kin_root {};
struct kin_leaf : kin_mid {};
struct kin_stranger : engine::Instance {};

}  // namespace

// The second argument repeats the C++ base, which gives the registry the chain of parents that
// is_a is asked about below. The two must agree.
ENGINE_OBJECT(kin_root, engine::Instance);
ENGINE_OBJECT(kin_mid, kin_root);
ENGINE_OBJECT(kin_leaf, kin_mid);
ENGINE_OBJECT(kin_stranger, engine::Instance);

namespace {

using engine::kNoType;
using engine::Registry;
using engine::TypeId;

TEST(TypeTest, IsAFollowsEveryAncestorAndNothingElse) {
  Registry& r = Registry::get();
  const TypeId root = r.id_of<kin_root>(), mid = r.id_of<kin_mid>(), leaf = r.id_of<kin_leaf>(),
               stranger = r.id_of<kin_stranger>();
  struct Case {
    TypeId type, base;
    bool expected;
  };
  // Besides the family in both directions, the rows cover ids that belong to no type: type_count()
  // and beyond must give false and not index past the end. kNoType matches itself but no real
  // type.
  const Case cases[] = {
      {leaf, leaf, true},      {leaf, mid, true},          {leaf, root, true},  {mid, root, true},
      {root, root, true},      {root, mid, false},         {mid, leaf, false},  {root, leaf, false},
      {leaf, stranger, false}, {stranger, root, false},    {kNoType, root, false}, {root, kNoType, false},
      {kNoType, kNoType, true}, {leaf, r.type_count(), false}, {r.type_count() + 5, root, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(r.is_a(c.type, c.base), c.expected) << "type " << c.type << " base " << c.base;
}

// Starts a world in an empty room, so the instances a test sees are the ones it made itself.
class FirstOfTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("yorva-types-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "rm_kin.json") << R"({"name": "rm_kin", "width": 640, "height": 480, "instances": []})";
    engine::RoomLibrary rooms;
    rooms.set_dir(dir_.string());
    engine::Services s;
    s.sprites = &sprites_;
    world_ = std::make_unique<engine::World>(s, rooms, 1);
    world_->start("rm_kin");
  }
  void TearDown() override {
    world_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  engine::Sprites sprites_;
  // Comes after sprites_, which the world points to, so that it is destroyed first.
  std::unique_ptr<engine::World> world_;
};

// The answer changes as soon as the instance list does: made, destroyed (before it is freed at
// the end of the step), freed, made again.
TEST_F(FirstOfTypeTest, AnswerFollowsEveryChangeOfTheInstances) {
  engine::World& w = *world_;
  EXPECT_EQ(w.first<kin_root>(), nullptr);
  auto* mid = w.create<kin_mid>(10, 10);
  EXPECT_EQ(w.first<kin_root>(), mid);
  // Asked while no leaf exists, so an answer of "none" that was remembered for too long would be
  // caught by the same question after the leaf is made.
  EXPECT_EQ(w.first<kin_leaf>(), nullptr);
  auto* leaf = w.create<kin_leaf>(20, 20);
  EXPECT_EQ(w.first<kin_root>(), mid) << "the earliest made comes first";
  EXPECT_EQ(w.first<kin_leaf>(), leaf);
  EXPECT_EQ(w.first<kin_stranger>(), nullptr);

  mid->destroy();
  EXPECT_EQ(w.first<kin_root>(), leaf);
  // A leaf is also a kin_mid through its parent, so it takes over for both types as soon as mid is
  // destroyed, with no step between.
  EXPECT_EQ(w.first<kin_mid>(), leaf);
  // This step frees mid. The pointer must not be used from here on, and the answer must stay the
  // same.
  w.step();
  EXPECT_EQ(w.first<kin_root>(), leaf);
  EXPECT_EQ(w.count<kin_root>(), 1);

  leaf->destroy();
  EXPECT_EQ(w.first<kin_root>(), nullptr);
  w.step();
  EXPECT_EQ(w.first<kin_leaf>(), nullptr);
  auto* again = w.create<kin_leaf>(30, 30);
  EXPECT_EQ(w.first<kin_root>(), again);
  // kNoType sets no condition on the type here, so the one living instance is returned.
  EXPECT_EQ(w.first(kNoType), again);
}

}  // namespace
