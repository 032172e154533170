/*
 * Runs the INI reader and writer against files on disk and compares what comes back. Some tests
 * store values through one IniFile, save, and load with a second one, so that nothing is answered
 * from memory; others put raw bytes in a file and check how they are read. A load that returns
 * false is either damaged, with bad lines dropped and the rest kept, or unreadable, with no
 * content at all; a missing file is neither. The saving tests also call write_file_atomic directly
 * and list the folder afterwards to find temporary files left behind.
 */
#include "engine/platform/ini.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/platform/log.h"
#include "temp_dir.h"

namespace {

using engine::IniFile;
using platform_tests::TempDirTest;

using Strings = std::vector<std::string>;

// Compares bytes because == takes -0.0 and 0 as equal, which would hide a lost sign.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The lines of a file's text that open a section, and those that hold a key.
struct FileShape {
  // Holds whole header lines with their brackets, while keys holds just the text before the first
  // '='.
  Strings sections;
  Strings keys;
};

// Splits the text without using IniFile, so a mistake shared by its reader and writer cannot hide
// here. Nothing is trimmed, and a line with neither a header nor an '=' is skipped.
FileShape shape_of(const std::string& text) {
  FileShape shape;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    // The header test comes first, so a line such as "[x]=1" counts as a section. A value that
    // broke out of its line would show up as an extra section or key.
    if (line[0] == '[') shape.sections.push_back(line);
    else if (auto eq = line.find('='); eq != std::string::npos) shape.keys.push_back(line.substr(0, eq));
  }
  return shape;
}

class IniTest : public TempDirTest {};

// ---- numbers ----------------------------------------------------------------------------------

TEST_F(IniTest, NumbersReadBackBitExactAfterSaveAndLoad) {
  // These are values that careless formatting would change: 0.1 + 0.2 needs 17 digits, -0.0 needs
  // its sign, and the last two are the smallest positive double and the most negative finite one.
  const double values[] = {0,
                           70,
                           -3,
                           1234.5678,
                           0.1 + 0.2,
                           1e-7,
                           123456789.123,
                           -0.0,
                           1.0 / 3.0,
                           61234.56789012345,  // a best time in fractional milliseconds
                           9007199254740993.0,
                           1e300,
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::max()};
  IniFile out;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    out.write_real("save", "k" + std::to_string(i), values[i]);
  }
  ASSERT_TRUE(out.save_as(path("save.ini")));

  // A second object makes the values come from the file and not from what was just set.
  IniFile in;
  ASSERT_TRUE(in.load(path("save.ini")));
  for (std::size_t i = 0; i < std::size(values); ++i) {
    // The default, 12345, is not among the values, so a key that failed to read cannot pass as a
    // match.
    const double back = in.read_real("save", "k" + std::to_string(i), 12345);
    EXPECT_TRUE(same_bits(back, values[i]))
        << "value " << values[i] << " stored as " << in.read_string("save", "k" + std::to_string(i), "")
        << " read back as " << back;
  }
}

TEST(FormatReal, WholeNumbersHaveNoPointAndFractionsTheirShortestExactForm) {
  // The shortest exact form has the fewest digits that still read back as the same double: 0.5
  // needs one, while 0.1 + 0.2 needs 17 because it is not the double nearest to 0.3. An exponent
  // has at least two digits, so 1e-7 becomes 1e-07.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},          {70, "70"},        {-3, "-3"},  {1234.5678, "1234.5678"},
      {0.5, "0.5"},      {123456789.123, "123456789.123"}, {0.1 + 0.2, "0.30000000000000004"},
      {1e-7, "1e-07"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::format_real(c.value), c.text) << c.value;
}

TEST_F(IniTest, ReadRealTakesOnlyAWholeFiniteNumber) {
  // A text counts as a number only when all of it is used: "1.5.2" does not give 1.5, nor "12abc"
  // 12. Overflow (1e999), infinities, nan, hexadecimal and a decimal comma give the default too.
  // That default, -99, is no row's real value, so a refusal shows clearly.
  const struct {
    const char* stored;
    double expected;
  } cases[] = {
      {"123", 123},     {"1.5", 1.5},     {"-2", -2},      {"1e3", 1000},    {"0.25", 0.25},
      {"", -99},        {"abc", -99},     {"12abc", -99},  {"1.5.2", -99},   {"nan", -99},
      {"inf", -99},     {"-inf", -99},    {"1e999", -99},  {"0x10", -99},    {"1,5", -99},
      {"- 2", -99},
  };
  std::string text = "[save]\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The text is put together by hand so that read_real meets each value exactly as listed, with
    // no writer in between.
    text += "k" + std::to_string(i) + "=" + cases[i].stored + "\n";
  }
  write("save.ini", text);

  IniFile ini;
  ASSERT_TRUE(ini.load(path("save.ini")));
  // A value that is not a number still stands on a proper key line, so the file is not damaged; it
  // is read_real that turns the value down.
  ASSERT_FALSE(ini.damaged());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ini.read_real("save", "k" + std::to_string(i), -99), cases[i].expected)
        << "stored text \"" << cases[i].stored << "\"";
  }
  EXPECT_EQ(ini.read_real("save", "missing", 7), 7);
  EXPECT_EQ(ini.read_real("nosection", "k0", 7), 7);
}

// ---- texts --------------------------------------------------------------------------------------

TEST_F(IniTest, AnyNameReadsBackAsItselfAndStaysInsideItsKey) {
  // Text stays the same except for what cannot stand on one line of valid UTF-8. A tab, a NUL and
  // each line break byte become one space, so "x\r\n[evil]" reads as "x  [evil]" with two spaces.
  // A broken byte becomes the replacement character EF BF BD.
  const struct {
    const char* name;
    // These are std::string and not const char* because one row holds a NUL, which needs an
    // explicit length. Another row splits its literal after \xFF, since the 'b' that follows would
    // otherwise be read as a further hex digit.
    std::string written;
    std::string read;
  } cases[] = {
      {"plain", "plain", "plain"},
      {"two words", "two words", "two words"},
      {"a=b", "a=b", "a=b"},
      {"[x]", "[x]", "[x]"},
      {"semi;colon", "semi;colon", "semi;colon"},
      {"#hash", "#hash", "#hash"},
      {"quotes", "say \"hi\"", "say \"hi\""},
      {"lone quote", "\"", "\""},
      {"quoted whole", "\"x\"", "\"x\""},
      {"backslash", "back\\slash", "back\\slash"},
      {"backslash before quote", "\\\"", "\\\""},
      {"ends in backslash", "x\\", "x\\"},
      {"leading spaces", "   lead", "   lead"},
      {"trailing spaces", "trail  ", "trail  "},
      {"only spaces", "   ", "   "},
      {"empty", "", ""},
      {"line break", "line\nbreak", "line break"},
      {"injected section", "x\r\n[evil]\r\nk=v", "x  [evil]  k=v"},
      {"tab", "a\tb", "a b"},
      {"NUL inside", std::string("a\0b", 3), "a b"},
      {"utf-8", "J\xC3\xBCrgen \xE2\x98\x85", "J\xC3\xBCrgen \xE2\x98\x85"},
      {"broken utf-8", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IniFile out;
    // Keys before and after the name, and a section behind them, show whether a value spilled out
    // of its line or swallowed what follows.
    out.write_real("save", "before", 1);
    out.write_string("save", "ininickname", c.written);
    out.write_real("save", "after", 2);
    out.write_real("other", "x", 3);
    ASSERT_TRUE(out.save_as(path("save.ini")));

    const std::string text = read("save.ini");
    const FileShape shape = shape_of(text);
    // The raw text is checked before IniFile reads it back, so an injected "[evil]" would be seen
    // even if the reader hid it.
    EXPECT_EQ(shape.sections, (Strings{"[save]", "[other]"})) << text;
    EXPECT_EQ(shape.keys, (Strings{"before", "ininickname", "after", "x"})) << text;

    IniFile in;
    ASSERT_TRUE(in.load(path("save.ini"))) << text;
    EXPECT_EQ(in.read_string("save", "ininickname", "default"), c.read) << text;
    EXPECT_EQ(in.keys("save"), (Strings{"before", "ininickname", "after"}));
    EXPECT_EQ(in.read_real("save", "before", 0), 1);
    EXPECT_EQ(in.read_real("save", "after", 0), 2);
    EXPECT_EQ(in.read_real("other", "x", 0), 3);
    // Read from memory, before any file, the text is the same.
    EXPECT_EQ(out.read_string("save", "ininickname", "default"), c.read);
  }
}

// Spaces around a bare value are cut, so " bob " reads as "bob". A full pair of quotes is taken
// off and keeps the spaces inside it, while a single quote stays as part of the text.
TEST_F(IniTest, HandWrittenValuesReadAsTheyStand) {
  write("save.ini", "[save]\nininickname = bob \nquoted=\"  x  \"\nhalf=\"open\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path("save.ini")));
  EXPECT_EQ(ini.read_string("save", "ininickname", ""), "bob");
  EXPECT_EQ(ini.read_string("save", "quoted", ""), "  x  ");
  EXPECT_EQ(ini.read_string("save", "half", ""), "\"open");
  EXPECT_EQ(ini.read_string("save", "missing", "you"), "you");
}

// ---- damaged and missing files ----------------------------------------------------------------

TEST_F(IniTest, MissingFileIsEmptyAndNotDamaged) {
  IniFile ini;
  // A file that does not exist yet is a normal start, so load succeeds and exists() tells the
  // difference.
  EXPECT_TRUE(ini.load(path("save.ini")));
  EXPECT_FALSE(ini.exists());
  EXPECT_FALSE(ini.damaged());
  EXPECT_TRUE(ini.keys("save").empty());
  EXPECT_EQ(ini.read_real("save", "exist", 0), 0);
  // The path is remembered even though nothing was there, which lets a later save() create the
  // file.
  EXPECT_EQ(ini.path(), path("save.ini"));

  EXPECT_TRUE(ini.load(path("no-such-folder/save.ini")));
  EXPECT_FALSE(ini.exists());
  EXPECT_FALSE(ini.damaged());
}

// A bad line costs only itself: every line that reads as a key keeps its value.
TEST_F(IniTest, BadLinesAreDroppedOneByOneAndTheRestReads) {
  // Line numbers show how the text is split. In the binary row a lone carriage return also ends a
  // line, so the 16 bytes make four bad lines: the PNG line, the 0x1A byte, the NULs, and IHDR. In
  // the last row k=1 is dropped although it is well formed, because its header was not accepted.
  const struct {
    const char* what;
    std::string bytes;
    Strings kept;               // keys of [save] that read, in order
    std::vector<int> bad_lines;  // 1-based numbers of the dropped lines
  } cases[] = {
      {"cut inside a key", "[save]\niniwonrm1=2\ninitimerm1=1234.5\ninitim", {"iniwonrm1", "initimerm1"}, {4}},
      {"cut inside a section name", "[save]\niniwonrm1=2\n[sa", {"iniwonrm1"}, {3}},
      {"NUL bytes on their own line", std::string("[save]\niniwonrm1=2\n\0\0\0\0", 24), {"iniwonrm1"}, {3}},
      {"NUL inside one value", std::string("[save]\na=1\nb=x\0y\nc=3\n", 21), {"a", "c"}, {3}},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {}, {1, 2, 3, 4}},
      {"invalid UTF-8", "[save]\niniwonrm1=\xFF\xFE\nk=1\n", {"k"}, {2}},
      {"overlong UTF-8", "[save]\nk=\xC0\xAF\nj=2\n", {"j"}, {2}},
      {"text that is not INI", "hello world\n[save]\nk=1\n", {"k"}, {1}},
      {"a line without =", "[save]\na=1\njust words\nb=2\n", {"a", "b"}, {3}},
      {"key with no name", "[save]\n=5\nk=1\n", {"k"}, {2}},
      // Under a header that does not read, keys cannot be placed: they wait for the next header.
      {"text after a section", "[save] junk\nk=1\n[save]\nj=2\n", {"j"}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("save.ini", c.bytes);
    IniFile ini;
    // False does not mean that nothing was read: the good keys are still there, and damaged()
    // against unreadable() tells which kind of failure it was.
    EXPECT_FALSE(ini.load(path("save.ini")));
    EXPECT_TRUE(ini.exists());
    EXPECT_TRUE(ini.damaged());
    EXPECT_FALSE(ini.unreadable());
    EXPECT_EQ(ini.keys("save"), c.kept);
    std::vector<int> numbers;
    for (const IniFile::BadLine& b : ini.bad_lines()) {
      numbers.push_back(b.number);
      // An excerpt has at most 40 characters from the line plus "...", which makes 43.
      EXPECT_LE(b.excerpt.size(), 43u);
      for (char ch : b.excerpt) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "printable only";
    }
    EXPECT_EQ(numbers, c.bad_lines);
    // The binary row keeps no keys, and calling back() on an empty vector is undefined.
    if (!c.kept.empty()) {
      EXPECT_TRUE(ini.has_key("save", c.kept.back()));
    }
  }
}

// A line of ten million characters must not be carried whole into the bad-line list: 40 are kept
// and "..." marks the cut. The key after it still reads.
TEST_F(IniTest, ABadLineIsQuotedShortly) {
  write("save.ini", "[save]\n" + std::string(10'000'000, 'x') + "\nk=1\n");
  IniFile ini;
  EXPECT_FALSE(ini.load(path("save.ini")));
  ASSERT_EQ(ini.bad_lines().size(), 1u);
  EXPECT_EQ(ini.bad_lines()[0].number, 2);
  EXPECT_EQ(ini.bad_lines()[0].excerpt, std::string(40, 'x') + "...");
  EXPECT_EQ(ini.read_real("save", "k", 0), 1);
}

// Something stands at the path but no text could be taken from it, so the file exists and is
// unreadable, yet it is not called damaged. The reason is kept as the system's own error text.
TEST_F(IniTest, AFolderInPlaceOfTheFileIsUnreadable) {
  std::filesystem::create_directory(path("save.ini"));
  IniFile ini;
  EXPECT_FALSE(ini.load(path("save.ini")));
  EXPECT_TRUE(ini.exists());
  EXPECT_TRUE(ini.unreadable());
  EXPECT_FALSE(ini.damaged());
  EXPECT_EQ(ini.read_error(), std::strerror(EISDIR));
  EXPECT_TRUE(ini.keys("save").empty());
}

// Root reads every file, so the load runs in a child that has given up root.
TEST_F(IniTest, AFileWithoutReadPermissionIsUnreadable) {
  write("save.ini", "[save]\nk=1\n");
  std::filesystem::permissions(path("save.ini"), std::filesystem::perms::none);
  // The child may run under another user id, so the folder is opened to everyone. That leaves the
  // file's own mode as the thing that stops the read.
  std::filesystem::permissions(dir_, std::filesystem::perms::all);
  const pid_t child = ::fork();
  if (child == 0) {
    // The group has to change before the user, because a process that has given up root may no
    // longer change its group. Exit code 10 means root could not be given up, 11 that the load
    // went otherwise than expected, and 0 that all was right. The child leaves with _exit so that
    // it does not run the parent's clean-up or report test results of its own.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    IniFile ini;
    const bool loaded = ini.load(path("save.ini"));
    ::_exit(!loaded && ini.unreadable() && ini.read_error() == std::strerror(EACCES) && !ini.has_key("save", "k") ? 0 : 11);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The mode is put back before the checks below, since a failed ASSERT would leave the test at
  // once.
  std::filesystem::permissions(path("save.ini"), std::filesystem::perms::owner_all);
  // The exit code has a meaning only when the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// What other INI writers put in a file reads as they meant it.
TEST_F(IniTest, OtherWritersNumbersReadAsNumbers) {
  // The text mixes a byte-order mark, CRLF line ends, quoted numbers, and spaces or tabs around
  // names and values.
  write("save.ini",
        "\xEF\xBB\xBF[save]\r\n"
        "iniwonrm1 = \"2.000000\"\r\n"
        "initimerm1=\"61234.500000\"\r\n"
        "inimaxarena  =  17  \r\n"
        "\tinisndtog\t=\t0\r\n"
        "padded=\" 3 \"\r\n"
        "ininickname=\"bob\"\r\n"
        "half=\"4\r\n"
        "word=\"four\"\r\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path("save.ini")));
  EXPECT_EQ(ini.read_real("save", "iniwonrm1", -1), 2);
  EXPECT_EQ(ini.read_real("save", "initimerm1", -1), 61234.5);
  EXPECT_EQ(ini.read_real("save", "inimaxarena", -1), 17);
  EXPECT_EQ(ini.read_real("save", "inisndtog", -1), 0);
  // The quotes come off first and then the spaces inside them, so " 3 " is 3. read_string would
  // keep such inner spaces.
  EXPECT_EQ(ini.read_real("save", "padded", -1), 3);
  EXPECT_EQ(ini.read_string("save", "ininickname", ""), "bob");
  EXPECT_EQ(ini.read_real("save", "half", -1), -1) << "one quote is not a quoted number";
  EXPECT_EQ(ini.read_real("save", "word", -1), -1);
  EXPECT_EQ(ini.keys("save").front(), "iniwonrm1") << "the byte-order mark is not part of the header";
}

// Two files joined end to end: the second one's byte-order mark is no part of its first line.
TEST_F(IniTest, FilesJoinedEndToEndReadAsOneAndWriteBackTheSame) {
  // A file joined after itself twice carries several marks on one line, some apart by spaces.
  write("save.ini",
        "\xEF\xBB\xBFk0=0\n[save]\na=1\n\xEF\xBB\xBFk1=1\r\n\xEF\xBB\xBF[save]\nb=2\n"
        "\xEF\xBB\xBF\xEF\xBB\xBF c=3\n\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF; a comment=4\n");
  IniFile ini;
  // Success here means no line was counted as bad, even with byte-order marks in the middle of the
  // text.
  ASSERT_TRUE(ini.load(path("save.ini")));
  EXPECT_EQ(ini.keys(""), (Strings{"k0"}));
  // k1 comes before the second [save] header and belongs to the first; the repeated header then
  // carries on the same section. The last line is still a comment behind its three marks, so its
  // '=' makes no key.
  EXPECT_EQ(ini.keys("save"), (Strings{"a", "k1", "b", "c"}));
  // Reading the written text and writing it again must change nothing, so repeated saves cannot
  // drift.
  IniFile again;
  again.load_text(ini.to_string());
  EXPECT_FALSE(again.damaged());
  EXPECT_EQ(again.to_string(), ini.to_string());
}

TEST_F(IniTest, ALaterLineForTheSameKeyWinsAndKeepsTheFirstPlace) {
  write("save.ini", "[save]\na=1\nb=2\na=3\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path("save.ini")));
  EXPECT_EQ(ini.keys("save"), (Strings{"a", "b"}));
  EXPECT_EQ(ini.read_real("save", "a", 0), 3);
}

TEST_F(IniTest, OrdinaryFileVariantsParse) {
  // Each row except the empty file says the same thing, iniwonrm1 is 2, so one check serves them
  // all. A last line without a line break still reads as long as it has its '='.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"CRLF line ends", "[save]\r\niniwonrm1=2\r\n"},
      {"UTF-8 signature", "\xEF\xBB\xBF[save]\niniwonrm1=2\n"},
      {"comments and blank lines", "; made by hand\n\n[save]\n# note\niniwonrm1 = 2\n\n"},
      {"no final line break", "[save]\niniwonrm1=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("save.ini", c.bytes);
    IniFile ini;
    EXPECT_TRUE(ini.load(path("save.ini")));
    // An empty file does exist, which sets it apart from a missing one even though neither holds a
    // key.
    EXPECT_TRUE(ini.exists());
    EXPECT_FALSE(ini.damaged());
    if (!c.bytes.empty()) {
      EXPECT_EQ(ini.read_real("save", "iniwonrm1", 0), 2);
    }
  }
}

TEST_F(IniTest, ReloadingTheSameObjectForgetsTheOldFile) {
  write("a.ini", "[save]\nk=1\n");
  // A single NUL byte is enough to make the file damaged. The explicit length is needed because a
  // plain literal would end before it.
  write("b.ini", std::string("\0", 1));
  IniFile ini;
  ASSERT_TRUE(ini.load(path("a.ini")));
  EXPECT_TRUE(ini.has_key("save", "k"));
  EXPECT_FALSE(ini.load(path("b.ini")));
  // Even a load that fails must clear what the object held, or keys from a.ini would seem to come
  // from b.ini.
  EXPECT_FALSE(ini.has_key("save", "k"));
  EXPECT_TRUE(ini.load(path("a.ini")));
  // The damaged state belongs to the latest load, so a good file clears it.
  EXPECT_FALSE(ini.damaged());
  EXPECT_TRUE(ini.has_key("save", "k"));
}

// ---- order ------------------------------------------------------------------------------------

TEST_F(IniTest, KeysKeepTheOrderTheyWereWrittenIn) {
  IniFile ini;
  // The list is out of alphabetical order on purpose: any sorting inside IniFile would change it.
  const Strings order = {"zeta", "alpha", "mid", "beta", "iniwonrm10", "iniwonrm2"};
  for (std::size_t i = 0; i < order.size(); ++i) ini.write_real("save", order[i], double(i));
  EXPECT_EQ(ini.keys("save"), order);

  // Rewriting a key keeps its place.
  ini.write_real("save", "alpha", 99);
  EXPECT_EQ(ini.keys("save"), order);
  ASSERT_TRUE(ini.save_as(path("save.ini")));
  EXPECT_EQ(shape_of(read("save.ini")).keys, order);

  // A loaded file keeps its order, and new keys go after the loaded ones.
  IniFile back;
  ASSERT_TRUE(back.load(path("save.ini")));
  EXPECT_EQ(back.keys("save"), order);
  // "aaa" would come first in a sorted list, so finding it at the end shows that new keys are
  // appended.
  back.write_real("save", "aaa", 1);
  Strings grown = order;
  grown.push_back("aaa");
  EXPECT_EQ(back.keys("save"), grown);

  // After removing the section, it is written afresh in the new order.
  back.remove_section("save");
  // Removing the section also forgets the places of its keys: alpha stood before beta, and after
  // the rewrite beta comes first.
  EXPECT_TRUE(back.keys("save").empty());
  back.write_real("save", "beta", 1);
  back.write_real("save", "alpha", 2);
  EXPECT_EQ(back.keys("save"), (Strings{"beta", "alpha"}));
  EXPECT_EQ(back.read_real("save", "zeta", -1), -1);
}

TEST_F(IniTest, TextFormIsOneSectionHeaderAndOneLinePerKey) {
  IniFile ini;
  ini.write_real("save", "iniwonrm1", 2);
  ini.write_real("save", "initimerm1", 1234.5678);
  ini.write_string("save", "ininickname", "you");
  // The whole text is compared, so this also fixes that no spaces surround '=', that a plain name
  // has no quotes, and that the last line ends with a line break.
  EXPECT_EQ(ini.to_string(), "[save]\niniwonrm1=2\ninitimerm1=1234.5678\nininickname=you\n");
}

// Covers the move constructor, move assignment into an empty object, and assignment of an empty
// object over a full one, which must drop the old keys. The moved-from objects are not read again.
TEST_F(IniTest, MovedFileKeepsItsContents) {
  IniFile a;
  a.write_real("save", "k", 5);
  IniFile b(std::move(a));
  EXPECT_EQ(b.read_real("save", "k", 0), 5);
  IniFile c;
  c = std::move(b);
  EXPECT_EQ(c.read_real("save", "k", 0), 5);
  c = IniFile{};
  EXPECT_FALSE(c.has_key("save", "k"));
}

// ---- saving -------------------------------------------------------------------------------------

TEST_F(IniTest, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
  write("save.ini", "[save]\nk=1\n");
  IniFile ini;
  ASSERT_TRUE(ini.load(path("save.ini")));
  ini.write_real("save", "k", 2);
  // save() takes no path and writes to the one remembered from load().
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(read("save.ini"), "[save]\nk=2\n");
  // The folder listing must hold nothing but the file itself, so a temporary file left over from
  // the save would fail here.
  EXPECT_EQ(entries(), (Strings{"save.ini"}));
}

TEST_F(IniTest, FailedWritesReturnFalseAndLeaveTheOldFileWhole) {
  const std::string old_text = "[save]\nk=1\n";
  // A name that fits but leaves no room for the temporary file's suffix.
  const std::string long_name = std::string(250, 'n');
  // A file name may usually have 255 bytes. This one has 250, and the suffix ".tmp-" with even a
  // one-digit process number makes 256.
  write(long_name, old_text);
  std::filesystem::create_directory(path("folder"));
  // A file inside the folder shows at the end that the failed write neither emptied nor replaced
  // it.
  write("folder/inside", "x");

  const struct {
    const char* what;
    std::string target;
  } cases[] = {
      {"folder missing", path("missing/save.ini")},
      {"target is a folder", path("folder")},
      {"no room for the temporary name", path(long_name)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case so that the count below belongs to one call: a failed write logs
    // exactly one line.
    engine::clear_log_lines();
    EXPECT_FALSE(engine::write_file_atomic(c.target, "[save]\nk=2\n"));
    EXPECT_EQ(engine::log_lines().size(), 1u);

    IniFile ini;
    ini.write_real("save", "k", 3);
    EXPECT_FALSE(ini.save_as(c.target));
  }
  EXPECT_EQ(read(long_name), old_text);
  EXPECT_EQ(read("folder/inside"), "x");
  EXPECT_EQ(entries(), (Strings{"folder", long_name}));
}

TEST_F(IniTest, ASymbolicLinkIsWrittenThroughToItsTarget) {
  std::filesystem::create_directory(path("synced"));
  write("synced/save.ini", "[save]\nk=1\n");
  // The link's target is relative, so it has to be resolved from the folder the link stands in and
  // not from the working directory.
  std::filesystem::create_symlink("synced/save.ini", path("save.ini"));
  ASSERT_TRUE(engine::write_file_atomic(path("save.ini"), "[save]\nk=2\n"));
  EXPECT_TRUE(std::filesystem::is_symlink(path("save.ini"))) << "the link stays a link";
  EXPECT_EQ(read("synced/save.ini"), "[save]\nk=2\n");
  EXPECT_EQ(entries(), (Strings{"save.ini", "synced"})) << "no temporary file beside the link";

  // A chain of links, one of them absolute, ends at the same file.
  std::filesystem::create_symlink(path("save.ini"), path("again.ini"));
  // again.ini leads by an absolute path to save.ini, which leads by a relative one to
  // synced/save.ini. resolve_links follows both steps and returns the last path.
  EXPECT_EQ(engine::resolve_links(path("again.ini")), path("synced/save.ini"));
  ASSERT_TRUE(engine::write_file_atomic(path("again.ini"), "[save]\nk=3\n"));
  EXPECT_EQ(read("synced/save.ini"), "[save]\nk=3\n");

  // A link to a file not made yet makes it, and a loop of links is refused.
  std::filesystem::create_symlink("synced/new.ini", path("new.ini"));
  ASSERT_TRUE(engine::write_file_atomic(path("new.ini"), "x"));
  EXPECT_EQ(read("synced/new.ini"), "x");
  std::filesystem::create_symlink("loop-b", path("loop-a"));
  std::filesystem::create_symlink("loop-a", path("loop-b"));
  // The error text is an optional output; the calls above leave it out. Each of the two links
  // points at the other, so following them would not end without a check.
  std::string error;
  EXPECT_FALSE(engine::write_file_atomic(path("loop-a"), "x", &error));
  EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
}

TEST_F(IniTest, AReadOnlyFileIsNotReplacedAndPermissionsAreKept) {
  write("save.ini", "[save]\nk=1\n");
  // Replacing a file by renaming another over it needs rights on the folder, not on the file. A
  // read-only mode therefore protects the old text only if the writer looks at it, as this test
  // demands.
  std::filesystem::permissions(path("save.ini"), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  std::string error;
  EXPECT_FALSE(engine::write_file_atomic(path("save.ini"), "[save]\nk=2\n", &error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(read("save.ini"), "[save]\nk=1\n");

  std::filesystem::permissions(path("save.ini"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(engine::write_file_atomic(path("save.ini"), "[save]\nk=3\n"));
  // The mode stays at read and write for the owner alone, so a save does not open a private file
  // to other users.
  EXPECT_EQ(std::filesystem::status(path("save.ini")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(IniTest, TemporaryFilesOfRunsThatAreGoneAreRemovedAtTheNextSave) {
  // A process that has ended leaves a number no live process holds.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  // The number is used after waitpid has collected the child; until then the ended process would
  // still hold it.
  const std::string gone = std::to_string(child);
  write("save.ini.tmp-" + gone, "half a sa");
  // The parent of the test process is still running, so its number stands for a live writer whose
  // file must stay.
  write("save.ini.tmp-" + std::to_string(::getppid()), "a live process may still be writing");
  write("save.ini.tmp-abc", "not ours");
  write("other.ini.tmp-" + gone, "another file's");
  ASSERT_TRUE(engine::write_file_atomic(path("save.ini"), "[save]\nk=1\n"));
  // Of the four extra files just one goes: the one that has save.ini's name and the number of an
  // ended process. A suffix that is not a number, a live process and another file's name each keep
  // a file in place.
  EXPECT_EQ(entries(), (Strings{"other.ini.tmp-" + gone, "save.ini", "save.ini.tmp-" + std::to_string(::getppid()),
                                "save.ini.tmp-abc"}));
}

// Nothing was loaded or saved before, so the object has no path to write to.
TEST_F(IniTest, SaveWithoutAPathFails) {
  IniFile ini;
  ini.write_real("save", "k", 1);
  EXPECT_FALSE(ini.save());
}

TEST_F(IniTest, FailedSaveAsKeepsTheOldPath) {
  IniFile ini;
  // The file does not exist yet; this load is here to give the object its path.
  ASSERT_TRUE(ini.load(path("save.ini")));
  ini.write_real("save", "k", 1);
  // The new path is taken over only when the write succeeds. Otherwise the save() below would aim
  // at the missing folder and fail as well.
  EXPECT_FALSE(ini.save_as(path("missing/save.ini")));
  EXPECT_EQ(ini.path(), path("save.ini"));
  ASSERT_TRUE(ini.save());
  EXPECT_EQ(read("save.ini"), "[save]\nk=1\n");
}

}  // namespace
