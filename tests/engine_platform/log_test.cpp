/*
 * Drives the engine log through init_log, log_line, log_warning and spdlog's own calls, then
 * checks the lines kept in memory and the text of yorva.log in the test's folder. The kept lines
 * are shared by the whole process and survive a new init_log, so each test that compares them
 * calls clear_log_lines first.
 */
#include "engine/platform/log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace {

using Strings = std::vector<std::string>;

class LogTest : public platform_tests::TempDirTest {
 protected:
  void TearDown() override {
    // Later tests must not write into a removed folder.
    engine::init_log(".", false, true);
    // The base class deletes dir_, so this call has to come after the log has been pointed at
    // another folder.
    TempDirTest::TearDown();
  }
};

TEST_F(LogTest, KeepsTheGameLinesAndSpdlogLinesAtInfoOrAbove) {
  engine::init_log(dir_.string(), false, true);
  engine::clear_log_lines();
  engine::log_line("saving");
  spdlog::info("room {} starts", "rm_hub");
  spdlog::debug("too fine to keep");
  spdlog::warn("upload refused");
  engine::log_warning("disk full");
  // Lines from both routes land in one list in the order they were logged; the debug line is
  // absent.
  EXPECT_EQ(engine::log_lines(),
            (Strings{"saving", "room rm_hub starts", "upload refused", "disk full"}));
  engine::clear_log_lines();
  EXPECT_TRUE(engine::log_lines().empty());
}

TEST_F(LogTest, SettingUpAgainKeepsWhatWasLoggedAndGoesOnLogging) {
  engine::init_log(dir_.string(), false, false);
  engine::clear_log_lines();
  engine::log_line("first");
  engine::init_log(dir_.string(), false, true);
  engine::init_log(dir_.string(), false, false);
  engine::log_line("second");
  EXPECT_EQ(engine::log_lines(), (Strings{"first", "second"}));
}

TEST_F(LogTest, KeepsOnlyTheLastThousandLines) {
  engine::init_log(dir_.string(), false, true);
  engine::clear_log_lines();
  for (int i = 0; i < 1005; ++i) engine::log_line("line " + std::to_string(i));
  ASSERT_EQ(engine::log_lines().size(), 1000u);
  EXPECT_EQ(engine::log_lines().front(), "line 5");
  EXPECT_EQ(engine::log_lines().back(), "line 1004");
}

TEST_F(LogTest, WritesTheLogFileInTheWorkingFolder) {
  engine::init_log(dir_.string(), true, true);
  engine::log_line("load mm");
  // The file is read while the log is still in use, so a line must have reached it by the time
  // log_line returns.
  const std::string text = read("yorva.log");
  EXPECT_NE(text.find("load mm"), std::string::npos) << text;

  // A new run starts the file afresh.
  engine::init_log(dir_.string(), true, true);
  engine::log_line("second run");
  const std::string again = read("yorva.log");
  EXPECT_EQ(again.find("load mm"), std::string::npos) << again;
  EXPECT_NE(again.find("second run"), std::string::npos) << again;
}

TEST_F(LogTest, AnUnwritableLogFileStillLeavesTheConsoleAndTheMemory) {
  write("a-file", "x");  // a file where the folder should be
  engine::clear_log_lines();
  engine::init_log(path("a-file"), true, true);
  ASSERT_EQ(engine::log_lines().size(), 1u);  // the reason the file is missing
  engine::clear_log_lines();
  engine::log_line("still here");
  EXPECT_EQ(engine::log_lines(), (Strings{"still here"}));
}

}  // namespace
