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

// A series of the files of these tests starts at a "#" title line or at a
// decade line of the series D1.
bool StartsSeries(std::string_view record) {
  return (record.size() >= 80 && record[79] == '#') || record.starts_with("D1      ");
}

class HeaderFormatTest : public ::testing::Test {
 protected:
  HeaderFormatTest() : console_({}), dialog_(console_, units_) {}

  void TearDown() override { units_.CloseAll(); }

  // Opens `text` on unit 10 and calls datar once.
  void Run(const std::string& text, std::size_t room = 6001) {
    const std::string path = dir_.Put("h.txt", text);
    ASSERT_TRUE(units_.Open(10, path, common::Units::Mode::kRead));
    x_.assign(room, -1.0f);
    line_ = std::string(100, ' ');
    n_ = 12345;
    iyr1_ = 12345;
    datar(dialog_, line_, n_, x_, iyr1_, 10, 6001, StartsSeries);
  }

  // The header line: "n", count in columns 3-10, year 13-20, descriptor 23-30.
  static std::string Header(const std::string& count, const std::string& year, const std::string& descriptor) {
    std::string h = "n " + std::string(8 - count.size(), ' ') + count + "  " + std::string(8 - year.size(), ' ') +
                    year + "  " + descriptor;
    return h + "\n";
  }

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
  Run(common::Fixed("SERIES01 title of the series", 79) + "#\n" + Header("150", "1850", "(10f7.3)") +
      Values(150, 10));
  EXPECT_EQ(n_, 150);
  EXPECT_EQ(iyr1_, 1850);
  EXPECT_EQ(line_.substr(0, 8), "SERIES01");
  EXPECT_EQ(x_[0], 0.001f);
  EXPECT_EQ(x_[149], 0.15f);
  EXPECT_EQ(x_[150], -1.0f);  // nothing beyond the count
  EXPECT_EQ(console_.transcript(), "");
}

TEST_F(HeaderFormatTest, LinesBeforeTheHeaderReplaceTheTitle) {
  Run(common::Fixed("FIRST title", 79) + "#\nSECOND title line\n" + Header("3", "-5", "(3f5.1)") + "   11   22   33\n");
  EXPECT_EQ(n_, 3);
  EXPECT_EQ(iyr1_, -5);
  EXPECT_EQ(common::TrimRight(line_), "SECOND title line");  // the header line is no title
  EXPECT_EQ(x_[2], 3.3f);
}

TEST_F(HeaderFormatTest, DescriptorLongerThanEightCharactersIsNoHeader) {
  Run("T\n" + Header("3", "1900", "(10f10.3)") + "      1000      2000      3000\n");
  EXPECT_EQ(n_, 0);  // the cut text lacks its ")"
  EXPECT_TRUE(console_.transcript().starts_with("\n Series T: this line stands where its header line should:\n"
                                                " n        3      1900  (10f10.3)\n A header line holds"));
}

TEST_F(HeaderFormatTest, EndOfFileBeforeAHeader) {
  Run("only a title\n");
  EXPECT_EQ(n_, 0);
  EXPECT_TRUE(console_.transcript().starts_with("\n Series only a t: the file ends where its header line should follow.\n"));
  units_.CloseAll();
  Run("");
  EXPECT_EQ(n_, -999);
}

TEST_F(HeaderFormatTest, ConversionErrorGivesNoValues) {
  Run("T\n" + Header("3", "1900", "(3f5.1)") + "   11  2x2   33\n");
  EXPECT_EQ(n_, 0);
  EXPECT_EQ(console_.transcript(),
            ">> sbr datar:  error reading data\n"
            " Series T: the value of 1901 does not read under (3f5.1), in this line:\n"
            "    11  2x2   33\n"
            " Its header counts 3 values from 1900 under (3f5.1): mend that line or the header, and read the file "
            "again.\n");
}

TEST_F(HeaderFormatTest, MalformedDescriptorIsAReadErrorNotACrash) {
  Run("T\n" + Header("3", "1900", "(3q5.1)") + "   11   22   33\n");
  EXPECT_EQ(n_, 0);
  EXPECT_EQ(console_.transcript(),
            ">> sbr datar:  error reading data\n"
            " Series T: its descriptor (3q5.1) is not an edit descriptor.\n"
            " n        3      1900  (3q5.1)\n"
            " Mend the descriptor in columns 23-30 of that header line, and read the file again.\n");
}

TEST_F(HeaderFormatTest, EarlyEndOfFileGivesNoValues) {
  Run("T\n" + Header("25", "1900", "(10f7.3)") + Values(20, 10));
  EXPECT_EQ(n_, 0);
  EXPECT_EQ(console_.transcript(),
            ">> sbr datar:  unexpected end reading data\n"
            " Series T: the file ends after 20 of its 25 values (from 1900).\n"
            " Give the series its values, or mend the count in its header line, and read the file again.\n");
}

// A series followed by a decade series. Read whole, it leaves the file at
// the decade line; each damage is refused with the line at fault.
TEST_F(HeaderFormatTest, ASeriesWhoseLinesDisagreeIsRefusedWithTheLineAtFault) {
  const std::vector<std::string> base = {
      common::Fixed("HF1     header-and-format series one", 79) + "#", "n       15      1801  (10f7.3)",
      "  0.500  0.510  0.520  0.530  0.540  0.550  0.560  0.570  0.580  0.590", "  0.600  0.610  0.620  0.630  0.640",
      "D1      1790   400   405   410   415   420   425   430   435   440   445"};
  auto file = [&](std::size_t at, std::size_t removed, const std::vector<std::string>& with) {
    std::vector<std::string> lines = base;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.begin() + static_cast<std::ptrdiff_t>(at + removed));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  };
  Run(file(0, 0, {}));
  EXPECT_EQ(n_, 15);
  EXPECT_EQ(x_[14], 0.64f);
  EXPECT_EQ(units_.Get(10)->NextRecord(), base[4]);
  EXPECT_EQ(console_.transcript(), "");

  const std::string stands = "this line stands where its header line should:";
  struct Case {
    std::size_t at, removed;
    std::vector<std::string> with;
    std::string why, shown;
  };
  for (const Case& c : std::vector<Case>{
           {1, 1, {}, stands, base[2]},                                    // header deleted
           {1, 3, {}, stands, base[4]},                                    // no header before the next series
           {1, 1, {"n       15      18O1  (10f7.3)"}, stands, "n       15      18O1  (10f7.3)"},
           {1, 1, {"n       15      1801   (10f7.3)"}, stands, "n       15      1801   (10f7.3)"},
           {1, 1, {"n  15    1801    (10f7.3)"}, stands, "n  15    1801    (10f7.3)"},  // "15    18" is no count
           {1, 1, {"n       16      1801  (10f7.3)"}, "this line holds fewer values than (10f7.3) reads: none for 1816:",
            base[3]},
           {1, 1, {"n       14      1801  (10f7.3)"}, "this line goes on past the values read from it (from column 31):",
            base[3]},
           {3, 0, {base[3]}, "this line follows the 15 values its header counts (1801 to 1815):", base[3]},
           {2, 1, {}, "the value of 1811 does not read under (10f7.3), in this line:", base[4]},
           {1, 1, {"n       15      1801  (10f6.3)"},
            "the value of 1802 has blanks between its characters under (10f6.3), in this line:", base[2]},
           {1, 1, {"n       15      1801  (11f7.3)"}, "this line holds fewer values than (11f7.3) reads: none for 1811:",
            base[2]},
           {1, 1, {"n       15      1801  (10i7)"},
            "its descriptor (10i7) reads no reals: values need F, E or D editing, such as (10f7.3).",
            "n       15      1801  (10i7)"},
           {3, 1, {"  0.600  0.6x0  0.620  0.630  0.640"}, "the value of 1812 does not read under (10f7.3), in this line:",
            "  0.600  0.6x0  0.620  0.630  0.640"},
           {3, 1, {"  0.600  0.610  0.620"}, "this line holds fewer values than (10f7.3) reads: none for 1814:",
            "  0.600  0.610  0.620"},
           {3, 0, {""}, "this line holds fewer values than (10f7.3) reads: none for 1811:", ""},
       }) {
    units_.CloseAll();
    console_ = common::ScriptedConsole({});
    Run(file(c.at, c.removed, c.with));
    EXPECT_EQ(n_, 0) << c.why;
    EXPECT_NE(console_.transcript().find(" Series HF1: " + c.why + "\n " + c.shown + "\n"), std::string::npos)
        << console_.transcript();
  }
}

TEST_F(HeaderFormatTest, CountsAndYearsBeyondTheLimitsAreRefused) {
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

  Run("LATE\n" + Header("20", "9990", "(10f7.3)") + Values(20, 10));
  EXPECT_EQ(n_, 0);
  EXPECT_NE(console_.transcript().find(" Series LATE has years outside -9999 to 9999 (the year limit).\n"
                                       " Mend the series' years in the file, and read it again.\n"),
            std::string::npos);
  units_.CloseAll();

  Run("NONE\n" + Header("0", "1900", "(10f7.3)"));
  EXPECT_EQ(n_, 0);
}

TEST_F(HeaderFormatTest, ValuesMayFollowAnyDescriptor) {
  Run("T\n" + Header("4", "2000", "(2e9.2)") + "  1.5E+01 2.5D-01\n    3       -4\n");
  EXPECT_EQ(n_, 4);
  EXPECT_EQ(x_[0], 15.0f);
  EXPECT_EQ(x_[1], 0.25f);
  EXPECT_EQ(x_[2], 0.03f);
  EXPECT_EQ(x_[3], -0.04f);
}

}  // namespace
}  // namespace files
