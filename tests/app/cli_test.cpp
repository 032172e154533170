// The yorva binary as a player or a script meets it: options, errors, --dump, screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Plays the built program as a child process through the shell and judges it by its exit code, its
// printed text and the files it leaves. Every test but the Xvfb one goes through run(); that one
// builds its own command line, because it needs a real display around the program. Tests that work
// with files make a folder with temp_dir(), run inside it and delete it as their last step, so an
// ASSERT that fails in the test body leaves the folder behind. Both screenshot tests share
// check_test_room_png, which holds headless and window drawing to the same pixels.
struct Result {
  // Stays -1 when the command could not be started, so it can match neither 0 nor 2, the codes the
  // tests expect.
  int code = -1;
  std::string out;
};

// The shell parses args as they stand, so a caller quotes values itself and may use $(printf ...)
// to build odd bytes. dir goes between single quotes and must hold none of its own.
Result run(const std::string& args, const std::string& dir = "") {
  std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
  if (!dir.empty()) cmd += "cd '" + dir + "' && ";
  cmd += std::string("'") + YORVA_BINARY + "' " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  // The pipe is read to its end before pclose: a child that fills the pipe would block while
  // pclose waited for it. Appending by count keeps any zero bytes.
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // This is the shell's status. A program killed by a signal gives 128 plus the signal (139 for a
  // segmentation fault) if the shell waited for it, or -1 if the shell had replaced itself with
  // the program.
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string temp_dir() {
  // mkdtemp overwrites the six X's in place, so the template must be a writable string, not a
  // literal.
  std::string tmpl = (std::filesystem::temp_directory_path() / "yorva-cli-XXXXXX").string();
  return mkdtemp(tmpl.data());
}

TEST(Cli, HelpListsTheOptions) {
  Result r = run("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* opt : {"--headless", "--room", "--frames", "--seed", "--dump", "--screenshot", "--input"})
    EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST(Cli, BadArgumentsGiveOneLineAndCodeTwo) {
  for (const char* args : {"--bogus", "--frames", "--frames ten", "--headless --room rm_nowhere --frames 1",
                           "--platform amiga", "--difficulty 3",
                           // An empty value is no value.
                           "--headless --room '' --frames 1", "--headless --room rm_engine_test --frames 1 --data ''",
                           "--headless --room rm_engine_test --frames 1 --screenshot ''", "--input ''"}) {
    Result r = run(args);
    EXPECT_EQ(r.code, 2) << args << ": " << r.out;
    // The message must end in a newline to count as 1; silence gives 0 and a usage text after the
    // error gives more.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
  }
}

// The shell's printf makes the real control bytes, and the double quotes keep them in one
// argument. In the first case a true newline goes in, and a backslash followed by n must come out.
// $(...) strips only trailing newlines, so the final carriage return of the third case survives.
TEST(Cli, AQuotedArgumentWithANewlineOrAControlByteIsPrintedEscapedOnOneLine) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"--headless --frames 1 --room \"$(printf 'rm_a\\nrm_b')\"", "rm_a\\nrm_b"},
      {"--platform \"$(printf 'win\\033[2Jdows')\"", "win\\x1b[2Jdows"},
      {"\"$(printf -- '--bo\\tgus\\r')\"", "--bo\\tgus\\r"},
  };
  for (const auto& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.code, 2) << c.args << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.says << " in: " << r.out;
    // A raw escape byte would be obeyed by the terminal: ESC[2J clears the screen.
    EXPECT_EQ(r.out.find('\033'), std::string::npos) << r.out;
  }
}

// The input script's reader skips a byte-order mark as the save reader does: at the file's start
// and where files were joined.
TEST(Cli, AnInputScriptOpeningWithAByteOrderMarkIsRead) {
  const std::string dir = temp_dir();
  // The first mark is a literal of its own because a hex escape takes every hex digit that
  // follows: joined on, the 0 of "0 key_down" would become part of \xBF. The temporary stream
  // closes at the semicolon, so the file is complete before the run.
  std::ofstream(dir + "/bom.txt") << "\xEF\xBB\xBF" << "0 key_down D\n"
                                  << "\xEF\xBB\xBF# a second file joined on\n20 key_up D\n";
  Result r = run("--headless --room rm_engine_test --frames 30 --input bom.txt", dir);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "");
  std::filesystem::remove_all(dir);
}

// Files that no run can use are refused with code 2 and a line that names the file and the fault,
// never a crash, an abort or a quiet run with nothing in it.
TEST(Cli, BadDataFilesAndInputsGiveCodeTwoNamingTheFault) {
  const std::string dir = temp_dir();
  std::filesystem::copy(YORVA_SOURCE_DATA_DIR, dir + "/data", std::filesystem::copy_options::recursive);
  std::filesystem::create_directory(dir + "/folder");
  std::filesystem::create_directory(dir + "/empty");
  // extra is spliced in right after the height, so it is either empty or starts with its own
  // comma.
  const auto room_file = [&](const std::string& name, const std::string& extra, const std::string& instances) {
    std::ofstream(dir + "/data/rooms/" + name + ".json")
        << R"({"name": ")" << name << R"(", "width": 640, "height": 480)" << extra << R"(, "instances": [)"
        << instances << "]}";
  };
  // 1e400 is beyond a double (about 1.8e308), so the JSON parser itself refuses it. The 1e308 of
  // the next room parses, so its refusal has to come from a check on the value, naming the key.
  room_file("rm_overflow", R"(, "physics": {"gravity": [0, 1e400]})", "");
  room_file("rm_heavy", R"(, "physics": {"gravity": [0, 1e308]})", "");
  room_file("rm_tiny_speed", R"(, "speed": 1e-300)", "");
  room_file("rm_wide_ball", "", R"({"type": "test_ball", "x": 10, "y": 10, "xscale": 1e300})");
  room_file("rm_deep_ball", "", R"({"type": "test_ball", "x": 10, "y": 10, "depth": 1e20})");
  // A damaged sprite or sound table, each in its own copy of the data.
  for (const char* table : {"sprites", "sounds"}) {
    const std::string copy = dir + "/data_" + table;
    std::filesystem::copy(dir + "/data", copy, std::filesystem::copy_options::recursive);
    // Opening the stream truncates the copied table, leaving JSON that breaks off in the middle of
    // an object.
    std::ofstream(copy + "/" + table + "/" + table + ".json") << "[{\"name\": ";
  }
  std::ofstream(dir + "/nan.txt") << "0 press 0 left 100 100\n5 move 0 nan 100\n10 release 0 left 1 1\n";
  std::ofstream(dir + "/far.txt") << "0 press 0 left 100 100\n\n\n5 move 0 1e308 100\n";

  const std::string data = "--data '" + dir + "/data' ";
  const struct {
    std::string args;
    std::vector<std::string> says;
  } cases[] = {
      {"--headless --room rm_engine_test --frames 1 --input '" + dir + "/folder'", {"folder", "Is a directory"}},
      {"--headless --room rm_engine_test --frames 1 --input '" + dir + "/none.txt'", {"none.txt", "No such file"}},
      {"--headless --room rm_engine_test --frames 1 --input '" + dir + "/nan.txt'", {"line 2", "'nan'"}},
      {"--headless --room rm_engine_test --frames 1 --input '" + dir + "/far.txt'", {"line 4", "pointer x"}},
      {"--headless --room rm_engine_test --frames 1 --data '" + dir + "/empty'", {"empty", "not the game's data"}},
      {"--headless --room rm_engine_test --frames 1 --data '" + dir + "/none'", {"none", "not a folder"}},
      {"--data '" + dir + "/data_sprites' --headless --room rm_engine_test --frames 1", {"sprites.json", "JSON"}},
      {"--data '" + dir + "/data_sounds' --headless --room rm_engine_test --frames 1", {"sounds.json"}},
      {data + "--headless --room rm_overflow --frames 1", {"rm_overflow.json", "number overflow"}},
      {data + "--headless --room rm_heavy --frames 1", {"rm_heavy.json", "physics", "\"gravity\""}},
      {data + "--headless --room rm_tiny_speed --frames 1", {"rm_tiny_speed.json", "\"speed\""}},
      {data + "--headless --room rm_wide_ball --frames 1", {"rm_wide_ball.json", "instance 0 (test_ball)", "\"xscale\""}},
      {data + "--headless --room rm_deep_ball --frames 1", {"rm_deep_ball.json", "instance 0 (test_ball)", "\"depth\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    Result r = run(c.args, dir);
    EXPECT_EQ(r.code, 2) << r.out;
    for (const std::string& word : c.says) EXPECT_NE(r.out.find(word), std::string::npos) << word << " in: " << r.out;
    // Keeps the report short: echoing the whole file could satisfy the word search above but not
    // this.
    EXPECT_LT(r.out.size(), 1000u) << r.out;
  }
  std::filesystem::remove_all(dir);
}

// A save that cannot be read is no reason to stop: the game plays from the defaults and leaves
// the folder (or whatever stands there) as it was.
TEST(Cli, AFolderInPlaceOfTheSaveIsPlayedAroundAndLeftAlone) {
  const std::string dir = temp_dir();
  std::filesystem::create_directory(dir + "/save.ini");
  std::ofstream(dir + "/save.ini/keep.txt") << "mine";
  Result r = run("--headless --room rm_hub --frames 30 --dump", dir);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/save.ini"));
  std::size_t entries = 0;
  // Adds 1 only for keep.txt, so the sum is 1 when the file is still there and 0 when the folder
  // was emptied or replaced.
  for (const auto& e : std::filesystem::directory_iterator(dir + "/save.ini")) entries += e.path().filename() == "keep.txt";
  EXPECT_EQ(entries, 1u);
  // The trailing dot lets save.ini itself pass and catches siblings such as a save.ini.tmp or a
  // renamed copy.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("save.ini."), std::string::npos) << e.path();
  std::ifstream log(dir + "/yorva.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("cannot be read (Is a directory)"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

TEST(Cli, DumpPrintsRoomGlobalsAndInstances) {
  const std::string dir = temp_dir();
  Result r = run("--headless --room rm_engine_test --frames 30 --seed 4 --dump", dir);
  ASSERT_EQ(r.code, 0) << r.out;
  // Lines printed before the dump are skipped, but nothing except white space may follow it, or
  // parse throws and the test fails.
  const auto start = r.out.find('{');
  ASSERT_NE(start, std::string::npos);
  auto j = nlohmann::json::parse(r.out.substr(start));
  EXPECT_EQ(j["room"], "rm_engine_test");
  EXPECT_TRUE(j["globals"].is_object());
  ASSERT_TRUE(j["instances"].is_array());
  // Without this an empty instance list would pass, since the loop would check nothing.
  bool saw_box = false;
  for (auto& in : j["instances"]) {
    EXPECT_TRUE(in.contains("type") && in.contains("id") && in.contains("x") && in.contains("y") && in.contains("fields"));
    if (in["type"] == "test_box") saw_box = true;
  }
  EXPECT_TRUE(saw_box);
  std::filesystem::remove_all(dir);
}

// The engine's test room is drawn over a mid-grey layer: an additive red disc at (520, 200) and
// a subtractive red disc at (760, 200).
void check_test_room_png(const std::string& path) {
  // A failed ASSERT here returns from this helper only; the calling test goes on and still removes
  // its folder.
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  // RGBA32 means the bytes lie in the order R, G, B, A on any machine, which px relies on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  auto px = [&](int x, int y) {
    const Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Positions are given for a 1280 x 720 view and scaled to the picture's size: in one 1920 x
  // 1080, (520, 200) is read at (780, 300). Both discs share sy.
  const int sx = s->w * 520 / 1280, sy = s->h * 200 / 720, tx = s->w * 760 / 1280;
  auto add = px(sx, sy), sub = px(tx, sy), grey = px(s->w * 640 / 1280, s->h * 400 / 720);
  EXPECT_NEAR(grey[0], 128, 3);
  EXPECT_NEAR(grey[1], 128, 3);
  // Red added to the grey 128 must clamp near 255, and red subtracted must clamp near 0, while
  // green and blue keep the grey's 128. A plain alpha blend would pull those two down as well.
  EXPECT_GE(add[0], 250);
  EXPECT_NEAR(add[1], 128, 3);
  EXPECT_NEAR(add[2], 128, 3);
  EXPECT_LE(sub[0], 5);
  EXPECT_NEAR(sub[1], 128, 3);
  EXPECT_NEAR(sub[2], 128, 3);
  // Text in the top-left corner: some bright pixels there.
  int bright = 0;
  for (int y = 0; y < s->h / 12; ++y)
    for (int x = 0; x < s->w / 4; ++x) {
      auto c = px(x, y);
      // All three channels must pass 200, so neither the grey layer nor the additive disc, whose
      // green and blue stay near 128, counts as text.
      if (c[0] > 200 && c[1] > 200 && c[2] > 200) ++bright;
    }
  EXPECT_GT(bright, 20);
  SDL_FreeSurface(s);
}

TEST(Cli, HeadlessScreenshotShowsTheBlends) {
  const std::string dir = temp_dir();
  Result r = run("--headless --room rm_engine_test --frames 120 --screenshot shot.png", dir);
  ASSERT_EQ(r.code, 0) << r.out;
  check_test_room_png(dir + "/shot.png");
  std::filesystem::remove_all(dir);
}

TEST(Cli, WindowScreenshotUnderXvfb) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run not installed";
  const std::string dir = temp_dir();
  // The X and D-Bus client libraries keep a few allocations to the end of the process; leak checks
  // stay on for every other run.
  const std::string cmd = "cd '" + dir + "' && ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x720x24' '" +
                          YORVA_BINARY + "' --room rm_engine_test --frames 120 --screenshot win.png >out.txt 2>&1";
  const int status = std::system(cmd.c_str());
  // xvfb-run hands on the exit code of the program it ran, so 0 speaks for the game too. What was
  // printed is in out.txt, in the folder that a failure here leaves in place.
  ASSERT_EQ(WEXITSTATUS(status), 0) << cmd;
  check_test_room_png(dir + "/win.png");
  std::filesystem::remove_all(dir);
}

}  // namespace
