/*
 * Checks the platform kinds, display settings, address table, text dialogs, path joining and the
 * search for the data folder. Most tests set values or callbacks on a Platform and compare what
 * the callback received or the getters return. The search tests build small folder trees under
 * dir_ and pass a made-up binary path, so their outcome depends on which folders exist on disk.
 */
#include "engine/platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "temp_dir.h"

namespace {

using engine::Platform;
using engine::PlatformKind;
namespace fs = std::filesystem;

TEST(PlatformName, EveryKindParsesFromItsNameAndNothingElseParses) {
  const struct {
    const char* name;
    PlatformKind kind;
  } cases[] = {
      {"windows", PlatformKind::WindowsDesktop}, {"windows_store", PlatformKind::WindowsStore},
      {"mac", PlatformKind::Mac},                {"ios", PlatformKind::IOS},
      {"android", PlatformKind::Android},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::parse_platform(c.name), c.kind) << c.name;
    EXPECT_STREQ(engine::platform_name(c.kind), c.name);
  }
  // Matching is exact: a capital letter, a trailing space or a missing underscore is enough for no
  // value to come back.
  for (const char* bad : {"", "Windows", "linux", "ios ", "windowsstore"}) {
    EXPECT_FALSE(engine::parse_platform(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(PlatformFamily, DesktopStoreFamilyHoldsBothWindowsBuildsAndMac) {
  // WindowsStore belongs to the store family yet is neither desktop nor phone, so is_desktop and
  // is_phone are not opposites.
  const struct {
    PlatformKind kind;
    bool store_family, desktop, phone;
  } cases[] = {
      {PlatformKind::WindowsDesktop, true, true, false},
      {PlatformKind::WindowsStore, true, false, false},
      {PlatformKind::Mac, true, true, false},
      {PlatformKind::IOS, false, false, true},
      {PlatformKind::Android, false, false, true},
  };
  for (const auto& c : cases) {
    const Platform p(c.kind);
    SCOPED_TRACE(engine::platform_name(c.kind));
    EXPECT_EQ(p.is_desktop_store_family(), c.store_family);
    EXPECT_EQ(p.is_desktop(), c.desktop);
    EXPECT_EQ(p.is_phone(), c.phone);
  }
}

TEST(PlatformDisplay, EveryDisplayChangeReachesTheBackendAfterTheValuesAreSet) {
  Platform p;
  std::vector<std::string> seen;
  // The callback reads the getters of p itself, so a call made before the new values were stored
  // would record the old ones.
  p.on_display_change = [&] {
    seen.push_back(std::to_string(p.window_width()) + "x" + std::to_string(p.window_height()) +
                   (p.fullscreen() ? " full" : " window") + " aa" + std::to_string(p.antialias()) +
                   (p.vsync() ? " vsync" : " free"));
  };
  p.set_window_size(800, 450);
  p.set_fullscreen(true);
  p.display_reset(4, false);
  // Each setter leaves the other settings alone: the first entry shows the starting antialias 0
  // and vsync on, and display_reset(4, false) later changes just those two.
  EXPECT_EQ(seen, (std::vector<std::string>{"800x450 window aa0 vsync", "800x450 full aa0 vsync",
                                            "800x450 full aa4 free"}));

  // Without a backend the values still change.
  Platform bare;
  bare.set_window_size(1024, 576);
  bare.set_fullscreen(true);
  EXPECT_EQ(bare.window_width(), 1024);
  EXPECT_TRUE(bare.fullscreen());
}

TEST(PlatformUrl, OnlyTheAddressesOfTheBuildTableOpen) {
  ::setenv("YORVA_NO_BROWSER", "1", 1);
  Platform p;
  p.set_url("feedback", "https://example.com/feedback");
  p.set_url("community", "https://example.com/community");
  p.set_url("blank", "");

  EXPECT_TRUE(p.open_url("feedback"));
  // With YORVA_NO_BROWSER set, last_opened_url still takes the address, which lets the test see
  // what was chosen.
  EXPECT_EQ(p.last_opened_url(), "https://example.com/feedback");
  EXPECT_TRUE(p.open_url("community"));
  EXPECT_EQ(p.last_opened_url(), "https://example.com/community");

  for (const char* key : {"https://example.com/evil", "blank", ""}) {
    // Clearing per key makes the count of one below mean that this refusal alone logged a line,
    // with the key in quotes.
    engine::clear_log_lines();
    EXPECT_FALSE(p.open_url(key)) << key;
    EXPECT_EQ(p.last_opened_url(), "https://example.com/community");
    ASSERT_EQ(engine::log_lines().size(), 1u);
    EXPECT_NE(engine::log_lines()[0].find(std::string("\"") + key + "\""), std::string::npos)
        << engine::log_lines()[0];
  }
}

TEST(PlatformDialog, EachRequestGetsANewIdAndReachesTheDialog) {
  Platform p(PlatformKind::IOS);
  struct Asked {
    int id;
    std::string prompt, initial;
  };
  std::vector<Asked> asked;
  p.on_text_dialog = [&](int id, const std::string& prompt, const std::string& initial) {
    asked.push_back({id, prompt, initial});
  };
  const int a = p.get_string_async("Name?", "you");
  const int b = p.get_string_async("Again?", "");
  EXPECT_NE(a, b);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].id, a);
  EXPECT_EQ(asked[0].prompt, "Name?");
  EXPECT_EQ(asked[0].initial, "you");
  EXPECT_EQ(asked[1].id, b);

  Platform silent;  // no dialog backend: still an id, nothing else
  EXPECT_GT(silent.get_string_async("x", "y"), 0);
}

TEST(PlatformFiles, WorkingPathJoinsTheWorkingFolder) {
  Platform p;
  EXPECT_EQ(p.working_path("save.ini"), "./save.ini");
  p.set_working_dir("/home/player/.yorva");
  EXPECT_EQ(p.working_path("save.ini"), "/home/player/.yorva/save.ini");
  // A slash at the end of the folder is not doubled: both spellings of the folder give one slash
  // before the file name.
  p.set_working_dir("/home/player/.yorva/");
  EXPECT_EQ(p.working_path("yorva.log"), "/home/player/.yorva/yorva.log");
  p.set_working_dir("");
  EXPECT_EQ(p.working_path("save.ini"), "save.ini");
}

class FindDataDir : public platform_tests::TempDirTest {
 protected:
  void make_rooms(const std::string& dir) { fs::create_directories(dir_ / dir / "rooms"); }
  // The tests create the bin folder but no file at this path, so the search cannot depend on the
  // binary existing.
  std::string argv0() const { return (dir_ / "bin" / "yorva").string(); }
  // Normalised so that comparing as plain strings does not fail on dot parts or doubled
  // separators.
  std::string at(const std::string& dir) const { return (dir_ / dir).lexically_normal().string(); }
};

TEST_F(FindDataDir, TakesTheFirstPlaceThatHoldsRooms) {
  // With the binary at bin/yorva the order is bin/data, then data, then share/yorva. In the last
  // row bin/data exists but has no rooms folder, so the search goes on and returns data.
  const struct {
    const char* what;
    std::vector<std::string> with_rooms;
    std::vector<std::string> without_rooms;
    const char* expected;
  } cases[] = {
      {"beside the binary", {"bin/data"}, {}, "bin/data"},
      {"one folder up", {"data"}, {}, "data"},
      {"install layout", {"share/yorva"}, {}, "share/yorva"},
      {"beside wins over one up", {"bin/data", "data", "share/yorva"}, {}, "bin/data"},
      {"one up wins over install layout", {"data", "share/yorva"}, {}, "data"},
      {"a data folder without rooms does not count", {"data"}, {"bin/data"}, "data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share dir_, so a rooms folder left by an earlier row could win in a later one.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    for (const auto& d : c.with_rooms) make_rooms(d);
    for (const auto& d : c.without_rooms) fs::create_directories(dir_ / d);
    EXPECT_EQ(Platform::find_data_dir(argv0()), at(c.expected));
  }
}

TEST_F(FindDataDir, RelativeBinaryPathIsTakenFromTheCurrentFolder) {
  make_rooms("data");
  fs::create_directories(dir_ / "bin");
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  const std::string found = Platform::find_data_dir("./bin/yorva");
  // The current folder belongs to the whole process, so it is put back before the check and before
  // TearDown removes dir_.
  fs::current_path(before);
  EXPECT_EQ(found, at("data"));
}

TEST_F(FindDataDir, FallsBackToTheSourceTreeAndFindsItFromThisBinary) {
  fs::create_directories(dir_ / "bin");
  // No data folder exists under dir_ here, so the places near the binary miss and the build's
  // YORVA_SOURCE_DATA_DIR is the answer.
  const std::string found = Platform::find_data_dir(argv0());
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(fs::is_directory(fs::path(found) / "rooms"));
  EXPECT_EQ(found, fs::path(YORVA_SOURCE_DATA_DIR).lexically_normal().string());

  // No slash: the running binary's own place, which the build puts beside the source tree.
  const std::string from_self = Platform::find_data_dir("test_engine_platform");
  ASSERT_FALSE(from_self.empty());
  EXPECT_TRUE(fs::is_directory(fs::path(from_self) / "rooms"));
}

}  // namespace
