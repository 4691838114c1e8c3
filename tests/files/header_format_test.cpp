// Header-and-format series: title, header with count, first year and edit
// descriptor, then the values in that layout.
#include "files/header_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "support/temp_dir.h"

namespace files {
namespace {

// A series of the files of these tests starts at a "#" title line.
bool StartsSeries(std::string_view record) { return record.size() >= 80 && record[79] == '#'; }

// Each test writes a file, opens it on unit 10 and calls datar once through Run. It then checks
// what datar left in n_, iyr1_, line_ and x_, and what the console recorded.
class HeaderFormatTest : public ::testing::Test {
 protected:
  // dialog_ takes console_ and units_ by reference. It is declared after both, so both are already
  // constructed when dialog_ is built.
  HeaderFormatTest() : console_({}), dialog_(console_, units_) {}

  // Unit 10 is closed after every test. Tests that call Run twice also call CloseAll in between,
  // so Open can succeed again.
  void TearDown() override { units_.CloseAll(); }

  // Opens `text` on unit 10 and calls datar once.
  void Run(const std::string& text, std::size_t room = 6001) {
    const std::string path = dir_.Put("h.txt", text);
    ASSERT_TRUE(units_.Open(10, path, common::Units::Mode::kRead));
    // x_ is filled with -1 so a test can tell which slots datar wrote. Its size is `room`, but the
    // limit passed stays 6001; a smaller room tests that the array is not overrun.
    x_.assign(room, -1.0f);
    line_ = std::string(100, ' ');
    // 12345 is preset so a datar that left n_ or iyr1_ untouched would show in the checks.
    n_ = 12345;
    iyr1_ = 12345;
    datar(dialog_, line_, n_, x_, iyr1_, 10, 6001, StartsSeries);
  }

  // The header line: "n", count in columns 3-10, year 13-20, descriptor 23-30.
  static std::string Header(const std::string& count, const std::string& year, const std::string& descriptor) {
    // Count and year are right-aligned in 8 columns, and each must be at most 8 characters.
    // Header("150", "1850", "(10f7.3)") gives "n" and five blanks before 150, two blanks, four
    // blanks before 1850, two blanks, then the descriptor from column 23.
    std::string h = "n " + std::string(8 - count.size(), ' ') + count + "  " + std::string(8 - year.size(), ' ') +
                    year + "  " + descriptor;
    return h + "\n";
  }

  // Values writes 1..n, each 7 wide, with a newline after every per_line-th value and after the
  // last. Values(12, 10) gives ten fields, then a line of two.
  static std::string Values(int n, int per_line) {
    std::string text;
    for (int k = 1; k <= n; ++k) {
      char field[16];
      std::snprintf(field, sizeof field, "%7d", k);  // implied decimals: k under f7.3 is k/1000
      text += field;
      if (k % per_line == 0 || k == n) text += "\n";
    }
    return text;
  }

  common::ScriptedConsole console_;
  common::Units units_;
  common::Dialog dialog_;
  test_support::TempDir dir_;
  std::vector<float> x_;
  std::string line_;
  int n_ = 0;
  int iyr1_ = 0;
};

TEST_F(HeaderFormatTest, ReadsTheCountTheYearAndTheValues) {
  // Padding the title to 79 puts '#' at index 79, so StartsSeries takes it as the series start.
  // The values 1..150 under f7.3 read as 0.001..0.150.
  Run(common::Fixed("SERIES01 title of the series", 79) + "#\n" + Header("150", "1850", "(10f7.3)") +
      Values(150, 10));
  EXPECT_EQ(n_, 150);
  EXPECT_EQ(iyr1_, 1850);
  EXPECT_EQ(line_.substr(0, 8), "SERIES01");
  EXPECT_EQ(x_[0], 0.001f);
  EXPECT_EQ(x_[149], 0.15f);
  EXPECT_EQ(x_[150], -1.0f);  // nothing beyond the count
  // A successful read writes nothing to the console.
  EXPECT_EQ(console_.transcript(), "");
}

TEST_F(HeaderFormatTest, LinesBeforeTheHeaderReplaceTheTitle) {
  // Under (3f5.1), "   11" reads as 1.1, so the third field, 33, gives 3.3. The header's year is
  // negative.
  Run(common::Fixed("FIRST title", 79) + "#\nSECOND title line\n" + Header("3", "-5", "(3f5.1)") + "   11   22   33\n");
  EXPECT_EQ(n_, 3);
  EXPECT_EQ(iyr1_, -5);
  EXPECT_EQ(common::TrimRight(line_), "SECOND title line");  // the header line is no title
  EXPECT_EQ(x_[2], 3.3f);
}

TEST_F(HeaderFormatTest, DescriptorLongerThanEightCharactersIsNoHeader) {
  Run("T\n" + Header("3", "1900", "(10f10.3)") + "      1000      2000      3000\n");
  EXPECT_EQ(n_, 0);  // the cut text lacks its ")": the line is refused
  // The series name in the message, T, comes from the title line.
  EXPECT_TRUE(console_.transcript().starts_with("\n Series T: this line stands where its header line should:\n"));
}

TEST_F(HeaderFormatTest, EndOfFileBeforeAHeader) {
  Run("only a title\n");
  EXPECT_EQ(n_, 0);
  // The name in the message is only the first eight characters of the title.
  EXPECT_TRUE(console_.transcript().starts_with("\n Series only a t: the file ends where its header line should"));
  units_.CloseAll();
  // An empty file gives -999, unlike the 0 given for a file with a title but no header.
  Run("");
  EXPECT_EQ(n_, -999);
}

TEST_F(HeaderFormatTest, ConversionErrorGivesNoValues) {
  // The bad field is the second value, so the message names year 1901, which is first year 1900
  // plus one.
  Run("T\n" + Header("3", "1900", "(3f5.1)") + "   11  2x2   33\n");
  EXPECT_EQ(n_, 0);
  EXPECT_TRUE(console_.transcript().starts_with(">> sbr datar:  error reading data\n"
                                                " Series T: the value of 1901 does not read under (3f5.1), in this line:"));
}

TEST_F(HeaderFormatTest, MalformedDescriptorIsAReadErrorNotACrash) {
  Run("T\n" + Header("3", "1900", "(3q5.1)") + "   11   22   33\n");
  EXPECT_EQ(n_, 0);
  EXPECT_TRUE(console_.transcript().starts_with(">> sbr datar:  error reading data\n"
                                                " Series T: its descriptor (3q5.1) is not an edit descriptor.\n"));
}

TEST_F(HeaderFormatTest, EarlyEndOfFileGivesNoValues) {
  // The header promises 25 values, but only 20 follow.
  Run("T\n" + Header("25", "1900", "(10f7.3)") + Values(20, 10));
  EXPECT_EQ(n_, 0);
  EXPECT_TRUE(console_.transcript().starts_with(">> sbr datar:  unexpected end reading data\n"
                                                " Series T: the file ends after 20 of its 25 values (from 1900).\n"));
}

TEST_F(HeaderFormatTest, CountsAndYearsBeyondTheLimitsAreRefused) {
  // Going over the count limit prints only these two lines, with no "sbr datar" line first.
  Run("BIG\n" + Header("6002", "1", "(10f7.3)") + Values(6002, 10));
  EXPECT_EQ(n_, 0);
  EXPECT_EQ(console_.transcript(),
            " Series BIG has more than 6001 values (the limit per series).\n"
            " Shorten the series in the file to the limit, and read it again.\n");
  units_.CloseAll();

  // an array smaller than the count is never overrun
  Run("SMALL\n" + Header("20", "1", "(10f7.3)") + Values(20, 10), 10);
  EXPECT_EQ(n_, 0);
  units_.CloseAll();

  // The 20 years from 9990 run past 9999.
  Run("LATE\n" + Header("20", "9990", "(10f7.3)") + Values(20, 10));
  EXPECT_EQ(n_, 0);
  EXPECT_NE(console_.transcript().find(" Series LATE has years outside -9999 to 9999 (the year limit).\n"
                                       " Mend the series' years in the file, and read it again.\n"),
            std::string::npos);
  units_.CloseAll();

  // A count of zero also gives no series.
  Run("NONE\n" + Header("0", "1900", "(10f7.3)"));
  EXPECT_EQ(n_, 0);
}

TEST_F(HeaderFormatTest, ValuesMayFollowAnyDescriptor) {
  // Values with an E or D exponent read as written. Values without a decimal point take the two
  // implied decimals of e9.2, so 3 becomes 0.03 and -4 becomes -0.04.
  Run("T\n" + Header("4", "2000", "(2e9.2)") + "  1.5E+01 2.5D-01\n    3       -4\n");
  EXPECT_EQ(n_, 4);
  EXPECT_EQ(x_[0], 15.0f);
  EXPECT_EQ(x_[1], 0.25f);
  EXPECT_EQ(x_[2], 0.03f);
  EXPECT_EQ(x_[3], -0.04f);
}

}  // namespace
}  // namespace files
