/*
 * Gives each test its own folder in dir_, with helpers that resolve names inside it. SetUp empties
 * and creates the folder before the test body and TearDown deletes it, so a fixture that overrides
 * either must call the base version too.
 */
#pragma once
// A fresh folder per test, removed afterwards, so tests never share files.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace platform_tests {

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      // Parameterised tests have slashes in their names, which would otherwise turn into nested
      // folders.
      if (c == '/') c = '_';
    }
    dir_ = std::filesystem::temp_directory_path() /
           ("yorva-" + std::to_string(::getpid()) + "-" + name);
    // The process id keeps parallel runs apart, but ids are reused, so a folder left by a crashed
    // run may already be there.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    // A file that cannot be opened reads as an empty string, not as an error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Names of the folder's entries, to see that no temporary file is left behind.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      out.push_back(e.path().filename().string());
    }
    // directory_iterator promises no order, so sorting makes the result comparable.
    std::sort(out.begin(), out.end());
    return out;
  }

  std::filesystem::path dir_;
};

}  // namespace platform_tests
