// The document SimpleIni holds reads exactly the lines our reader takes, and a large document is
// written out in pieces that add up to its text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/ini.h"
#include "temp_dir.h"

namespace {

struct Reading {
  const char* name;
  const char* text;
  const char* kept;  // to_string() after the read
};

// Lines SimpleIni would read its own way if it were given them as they stand.
const Reading kReadings[] = {
    {"multi_line_tag_stays_a_value", "[s]\nk=<<<END\nnext=1\nEND\n", "[s]\nk=<<<END\nnext=1\n"},
    {"header_without_keys_is_no_section", "[empty]\n[s]\nk=1\n", "[s]\nk=1\n"},
    {"section_first_met_without_keys_stands_where_its_keys_do", "[b]\n[a]\nk=1\n[b]\nk=2\n", "[a]\nk=1\n\n\n[b]\nk=2\n"},
    {"keys_under_a_bad_header_are_dropped", "[s]\na=1\n[bad\nb=2\n", "[s]\na=1\n"},
    {"quotes_are_kept_in_the_text", "[s]\nk=\"x\"\n", "[s]\nk=\"x\"\n"},
    {"comments_and_blank_lines_go", "; top\n\n[s]\n# c\nk=1\n;\n", "[s]\nk=1\n"},
    {"repeat_keeps_first_place_and_spelling", "[S]\nK=1\nj=2\n[s]\nk=3\n", "[S]\nK=3\nj=2\n"},
    {"nameless_keys_lead", "a=1\n[s]\nk=2\n", "a=1\n\n\n[s]\nk=2\n"},
    {"inner_byte_order_marks_go", "\xEF\xBB\xBF[s]\n\xEF\xBB\xBF \xEF\xBB\xBFk=1\n", "[s]\nk=1\n"},
    {"line_without_equals_is_not_a_key", "[s]\nlonely\nk=1\n", "[s]\nk=1\n"},
};

class IniDocumentReads : public ::testing::TestWithParam<Reading> {};

TEST_P(IniDocumentReads, AsOurReaderTakesTheLines) {
  engine::IniFile ini;
  ini.load_text(GetParam().text);
  EXPECT_EQ(ini.to_string(), GetParam().kept);
  EXPECT_EQ(ini.source(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Lines, IniDocumentReads, ::testing::ValuesIn(kReadings),
                         [](const auto& info) { return std::string(info.param.name); });

class IniDocumentWrite : public platform_tests::TempDirTest {};

// Far more than one piece, and a value longer than a piece: the file holds to_string() exactly.
TEST_F(IniDocumentWrite, AFileWrittenInPiecesHoldsTheWholeText) {
  engine::IniFile ini;
  for (int i = 0; i < 5000; ++i) ini.write_real("save", "key_" + std::to_string(i), i * 0.5);
  ini.write_string("save", "long", std::string(200000, 'x'));
  ini.write_real("other", "k", 1);
  ASSERT_TRUE(ini.write_to(path("save.ini")));
  engine::IniFile back;
  ASSERT_TRUE(back.load(path("save.ini")));
  EXPECT_EQ(back.source(), ini.to_string());
  EXPECT_EQ(back.to_string(), ini.to_string());
}

}  // namespace
