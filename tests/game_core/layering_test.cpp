// Content depends on the core, never the other way: no file of game/core includes a header of the
// frontend, the hub, the encounters or any other content folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kCore = std::filesystem::path(YORVA_SOURCE_DATA_DIR) / ".." / "game" / "core";

TEST(Layering, TheCoreIncludesNoContentHeader) {
  const std::vector<std::string> above{"game/frontend/", "game/hub/", "game/encounters/",
                                       "game/story/",    "game/modes/"};
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kCore)) {
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      ++n;
      if (line.rfind("#include", 0) != 0) continue;
      for (const std::string& folder : above)
        EXPECT_EQ(line.find(folder), std::string::npos) << entry.path().filename() << ":" << n << ": " << line;
    }
  }
  EXPECT_GT(files, 0) << kCore;
}

}  // namespace
