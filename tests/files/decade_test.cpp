// Decade ring-width and chronology files: exact records of the writer,
// reading every layout, round trips, real archive files, limits, damaged input.
//
// Expected records were composed by hand from the column layout (identifier,
// year, ten fields 6 wide, label at column 75; chronology pairs 4+3 wide,
// label at column 83), not taken from the writer.
#include "files/decade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/text.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace files {
namespace {

namespace fs = std::filesystem;

struct Series {
  std::string id;
  int first = 0;
  std::vector<float> x;
  std::vector<int> depth;
};

// A temporary folder, a scripted console and the units of one test.
class DecadeTest : public ::testing::Test {
 protected:
  DecadeTest() : console_({}), dialog_(console_, units_) {}

  void TearDown() override { units_.CloseAll(); }

  std::string Path(const std::string& name) { return dir_.File(name); }

  std::string WriteFile(const std::string& name, const std::string& bytes) { return dir_.Put(name, bytes); }

  // Writes series through rwlio in `mode` to a new file and returns its text.
  std::string WriteSeries(const std::vector<Series>& list, const std::string& mode, const std::string& label) {
    std::string path = Path("out.txt");
    EXPECT_TRUE(units_.Open(11, path, common::Units::Mode::kWrite));
    for (const Series& s : list) {
      std::string id = s.id;
      int first = s.first;
      int n = static_cast<int>(s.x.size());
      std::vector<float> x = s.x;
      std::vector<int> depth = s.depth;
      int iser = 0;
      std::string line(100, 'z');
      std::vector<std::string> title(4, std::string(100, ' '));
      rwlio(dialog_, id, first, n, x, depth, iser, 11, 0, mode, line, label, 6001, title);
      EXPECT_EQ(line, std::string(100, ' '));
    }
    units_.Close(11);
    return test_support::ReadFile(path);
  }

  struct ReadResult {
    std::vector<Series> series;
    bool gave_up = false;  // a call returned no values before the end of the file
    RwlResult last = RwlResult::kDone;  // what the last call said
    std::vector<std::string> title;
  };

  // Reads a whole file as the input-format menu does: one call per series
  // until the counter reports the end of the file.
  ReadResult ReadAll(const std::string& path, const std::string& mode, int maxyrs = 6001) {
    ReadResult result;
    EXPECT_TRUE(units_.Open(10, path, common::Units::Mode::kRead));
    std::vector<float> x(static_cast<std::size_t>(maxyrs));
    std::vector<int> depth(static_cast<std::size_t>(maxyrs));
    result.title.assign(4, std::string(100, 'q'));
    int iser = 0;
    for (int calls = 0; iser != IEOFST && calls < 100000; ++calls) {
      std::string id(8, ' ');
      std::string line(100, ' ');
      int first = 0;
      int n = 0;
      result.last = rwlio(dialog_, id, first, n, x, depth, iser, 10, 0, mode, line, "", maxyrs, result.title);
      EXPECT_EQ(n >= 1, result.last == RwlResult::kDone);
      EXPECT_EQ(iser == IEOFST, result.last == RwlResult::kEndOfFile);
      if (n >= 1) {
        Series s{id, first, std::vector<float>(x.begin(), x.begin() + n),
                 std::vector<int>(depth.begin(), depth.begin() + n)};
        result.series.push_back(std::move(s));
      } else if (iser != IEOFST) {
        result.gave_up = true;
        break;
      }
    }
    units_.Close(10);
    return result;
  }

  common::ScriptedConsole console_;
  common::Units units_;
  common::Dialog dialog_;
  test_support::TempDir dir_;
};

std::vector<float> Thousandths(std::initializer_list<int> v) {
  std::vector<float> x;
  for (int i : v) x.push_back(static_cast<float>(i) / 1000.0f);
  return x;
}

// ------------------------------------------------------------------ writing

TEST_F(DecadeTest, RingWidthSeries1901To1920TakesThreeLines) {
  std::vector<float> x;
  for (int k = 1; k <= 20; ++k) x.push_back(static_cast<float>(11 * k) / 1000.0f);
  std::string text = WriteSeries({{"ABC01A", 1901, x, {}}}, "mw", "mnsl");
  EXPECT_EQ(text,
            "ABC01A  1901    11    22    33    44    55    66    77    88    99\n"
            "ABC01A  1910   110   121   132   143   154   165   176   187   198   209  mnsl  \n"
            "ABC01A  1920   220 -9999\n");
}

TEST_F(DecadeTest, FullLastLinePutsTheEndMarkerOnALineOfItsOwn) {
  std::string text = WriteSeries({{"ABC01A", 1900, Thousandths({100, 101, 102, 103, 104, 105, 106, 107, 108, 109}), {}}},
                                 "mw", "mnsl");
  EXPECT_EQ(text,
            "ABC01A  1900   100   101   102   103   104   105   106   107   108   109  mnsl  \n"
            "ABC01A  1910 -9999\n");
}

TEST(DecadeWriters, OneSeriesToAStreamWithTheMarkerAsTenthItem) {
  // Nine values from 1900: the end marker is the line's tenth item, so the
  // label follows it, as after any ten items.
  std::ostringstream rwl;
  EXPECT_TRUE(files::WriteRwl(rwl, "AB01", 1900, Thousandths({100, 200, 300, 400, 500, 600, 700, 800, 900}), "lbl"));
  EXPECT_EQ(rwl.str(), "AB01    1900   100   200   300   400   500   600   700   800   900 -9999  lbl   \n");
  // 1908-1910: slots 9-10 of the first line (which carries 1908), slot 1 of the 1910 line.
  std::ostringstream crn;
  const std::vector<int> depth = {3, 4, 5};
  EXPECT_TRUE(files::WriteCrn(crn, "CRN1", 1908, Thousandths({1000, 500, 1234}), depth, "crnlab"));
  const std::string fill = "9990  0";
  std::string first = "CRN1  1908";
  for (int j = 0; j < 8; ++j) first += fill;
  std::string second = "CRN1  19101234  5";
  for (int j = 0; j < 9; ++j) second += fill;
  EXPECT_EQ(crn.str(), first + "1000  3 500  4  crnlab\n" + second + "  crnlab\n");
}

TEST_F(DecadeTest, ValueThatRoundsTo999IsWrittenAs1000AndReadsBackAsOneMillimetre) {
  std::string text = WriteSeries({{"R999", 2000, {0.999f, 0.9994f, 0.9986f, 0.998f}, {}}}, "mw", "");
  EXPECT_EQ(text, "R999    2000  1000  1000  1000   998 -9999\n");
  ReadResult back = ReadAll(Path("out.txt"), "mr");
  ASSERT_EQ(back.series.size(), 1u);
  EXPECT_FLOAT_EQ(back.series[0].x[0], 1.0f);
  EXPECT_FLOAT_EQ(back.series[0].x[3], 0.998f);
}

TEST_F(DecadeTest, NegativeYearsAndTheWideYearLayouts) {
  std::string text = WriteSeries({{"NEG13", -13, Thousandths({5, 6, 7, 8, 9}), {}},
                                  {"ABCDEFGH", -1000, Thousandths({1234}), {}},
                                  {"ABCDEFGH", -1001, Thousandths({1234}), {}},
                                  {"ABCDEFGH", -999, Thousandths({1234}), {}}},
                                 "mw", "");
  EXPECT_EQ(text,
            "NEG13    -13     5     6     7\n"
            "NEG13    -10     8     9 -9999\n"
            "ABCDEF -1000  1234 -9999\n"
            "ABCDEFG-1001  1234\n"  // -1001 is the only year of its line
            "ABCDEF -1000 -9999\n"
            "ABCDEFGH-999  1234 -9999\n");
}

TEST_F(DecadeTest, ValuesRoundHalfAwayFromZero) {
  // 0.0005 mm is 0.5 thousandths: NINT gives 1; 0.0025 gives 3 (not 2).
  std::string text = WriteSeries({{"HALF", 1990, {0.0005f, 0.0025f, 0.0f}, {}}}, "mw", "");
  EXPECT_EQ(text, "HALF    1990     1     3     0 -9999\n");
}

TEST_F(DecadeTest, NothingIsWrittenForAnEmptySeries) {
  EXPECT_EQ(WriteSeries({{"EMPTY", 1900, {}, {}}}, "mw", ""), "");
  EXPECT_EQ(WriteSeries({{"EMPTY", 1900, {}, {}}}, "iw", ""), "");
}

TEST_F(DecadeTest, Chronology1901To1909EndsWithAnAllFillLine) {
  std::vector<int> depth;
  for (int k = 0; k < 9; ++k) depth.push_back(3 + k);
  std::string text =
      WriteSeries({{"MYCRN", 1901, Thousandths({901, 902, 903, 904, 905, 906, 907, 908, 909}), depth}}, "iw", "crnlab");
  EXPECT_EQ(text,
            "MYCRN 19019990  0 901  3 902  4 903  5 904  6 905  7 906  8 907  9 908 10 909 11  crnlab\n"
            "MYCRN 19109990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0  crnlab\n");
}

TEST_F(DecadeTest, ChronologyDepthsBelowOneAndDepthsOverThreeDigits) {
  // First depth below 1: every year gets depth 1.
  std::string text = WriteSeries({{"DEP", 1995, Thousandths({1000, 1100}), {0, 7}}}, "iw", "lab");
  EXPECT_EQ(text, "DEP   19959990  09990  09990  09990  09990  01000  11100  19990  09990  09990  0  lab   \n");
  // Depths of 1000 or more are written as 999, never as asterisks.
  text = WriteSeries({{"DEP", 1998, Thousandths({1000, 1100}), {1000, 2500}}}, "iw", "lab");
  EXPECT_EQ(text,
            "DEP   19989990  09990  09990  09990  09990  09990  09990  09990  010009991100999  lab   \n"
            "DEP   20009990  09990  09990  09990  09990  09990  09990  09990  09990  09990  0  lab   \n");
}

TEST_F(DecadeTest, RangeLineThenDecadesWithoutAnAllFillLine) {
  std::string text = WriteSeries({{"RANGE", 1901, Thousandths({1, 2, 3, 4, 5, 6, 7, 8, 9}), {}}}, "cr", "lab");
  EXPECT_EQ(text,
            "RANGE 19011909\n"
            "RANGE 19019990  0   1  1   2  1   3  1   4  1   5  1   6  1   7  1   8  1   9  1  lab   \n");
  text = WriteSeries({{"RANGE", -1001, Thousandths({1, 2}), {}}}, "cr", "lab");
  EXPECT_EQ(text,
            "RANGE -1001-1000\n"
            "RANGE-10019990  09990  09990  09990  09990  09990  09990  09990  09990  0   1  1  lab   \n"
            "RANG -1000   2  19990  09990  09990  09990  09990  09990  09990  09990  09990  0  lab   \n");
}

// ------------------------------------------------------------------ reading

TEST_F(DecadeTest, HundredthsAndThousandthsAreKnownByTheirEndMarkers) {
  std::string path = WriteFile("units.rwl",
                               "HUND    1990   123   456   789   999\n"
                               "THOU    1990   123   456   789 -9999\n");
  ReadResult r = ReadAll(path, "mr");
  ASSERT_EQ(r.series.size(), 2u);
  EXPECT_EQ(r.series[0].id, "HUND    ");
  EXPECT_EQ(r.series[0].first, 1990);
  EXPECT_EQ(r.series[0].x, (std::vector<float>{123 * 0.01f, 456 * 0.01f, 789 * 0.01f}));
  // thousandths: stored as hundredths while reading, then times 0.1
  EXPECT_EQ(r.series[1].x, (std::vector<float>{123 * 0.01f * 0.1f, 456 * 0.01f * 0.1f, 789 * 0.01f * 0.1f}));
  EXPECT_FALSE(r.gave_up);
}

TEST_F(DecadeTest, A999ThatTheSeriesGoesOnAfterIsAValue) {
  // THOU: a 999 with a value after it on its line (1988, 2000), and one that
  // ends its line where the series' next line follows (1999): 0.999 mm each.
  // HUND ends at its 999 (the 999s after it fill the line); the first SAME
  // at its 999, as its identifier's next line is not the next decade.
  std::string path = WriteFile("values999.rwl",
                               "THOU    1987   500   999   700\n"
                               "THOU    1990   800   900   600   700   500   400   300   200   100   999\n"
                               "THOU    2000   999   400 -9999\n"
                               "HUND    1990   123   456   999   999   999\n"
                               "SAME    1990   123   999\n"
                               "SAME    1995   100 -9999\n");
  ReadResult r = ReadAll(path, "mr");
  EXPECT_FALSE(r.gave_up);
  ASSERT_EQ(r.series.size(), 4u);
  std::vector<float> thou;
  for (int v : {500, 999, 700, 800, 900, 600, 700, 500, 400, 300, 200, 100, 999, 999, 400}) {
    thou.push_back(static_cast<float>(v) * 0.01f * 0.1f);
  }
  EXPECT_EQ(r.series[0].first, 1987);
  EXPECT_EQ(r.series[0].x, thou);
  EXPECT_EQ(r.series[1].x, (std::vector<float>{123 * 0.01f, 456 * 0.01f}));
  EXPECT_EQ(r.series[2].id, "SAME    ");
  EXPECT_EQ(r.series[2].x, (std::vector<float>{123 * 0.01f}));
  EXPECT_EQ(r.series[3].first, 1995);
  EXPECT_EQ(r.series[3].x, (std::vector<float>{100 * 0.01f * 0.1f}));
  EXPECT_EQ(console_.transcript().find("Series"), std::string::npos) << console_.transcript();
}

TEST_F(DecadeTest, A999EndingALineBeforeTheNextSeriesEndsItsSeries) {
  // The line after such a 999 starts the next series, read as it stands:
  // another identifier at the next decade, and a repeated identifier at
  // another decade year, each closed by 999 (a file in hundredths); a
  // repeated identifier starting in a year that no decade line carries,
  // closed by -9999; and a last series without its end marker, whose lines
  // run to the end of the file before the next call reads them.
  ReadResult r = ReadAll(WriteFile("ends999.rwl",
                                   "AAA     1910   101   102   103   104   105   106   107   108   109   999\n"
                                   "BBB     1920   201   202   999\n"
                                   "BBB     1940   301   302   303   304   305   306   307   308   309   999\n"
                                   "BBB     1951   401 -9999\n"
                                   "DDD     1970   701   702   703   704   705   706   707   708   709   999\n"
                                   "EEE     1980   801   802\n"),
                         "mr");
  ASSERT_EQ(r.series.size(), 5u) << console_.transcript();
  struct Expected {
    const char* id;
    int first;
    std::vector<int> values;
    float unit;  // mm per unit of the file
  };
  const Expected expected[] = {{"AAA", 1910, {101, 102, 103, 104, 105, 106, 107, 108, 109}, 0.01f},
                               {"BBB", 1920, {201, 202}, 0.01f},
                               {"BBB", 1940, {301, 302, 303, 304, 305, 306, 307, 308, 309}, 0.01f},
                               {"BBB", 1951, {401}, 0.001f},
                               {"DDD", 1970, {701, 702, 703, 704, 705, 706, 707, 708, 709}, 0.01f}};
  for (std::size_t i = 0; i < r.series.size(); ++i) {
    EXPECT_EQ(r.series[i].id, common::Fixed(expected[i].id, 8));
    EXPECT_EQ(r.series[i].first, expected[i].first);
    ASSERT_EQ(r.series[i].x.size(), expected[i].values.size()) << expected[i].id;
    for (std::size_t k = 0; k < r.series[i].x.size(); ++k) {
      EXPECT_NEAR(r.series[i].x[k], static_cast<float>(expected[i].values[k]) * expected[i].unit, 1e-6f);
    }
  }
  EXPECT_FALSE(r.gave_up);
  EXPECT_EQ(console_.transcript().find("Series"), std::string::npos) << console_.transcript();
  EXPECT_NE(console_.transcript().find(" WARNING: series EEE has no end marker at the end of the file; it is "
                                       "left out.\n To have it read, add -9999 (999 in hundredths) after its last "
                                       "value and read the file again.\n"),
            std::string::npos)
      << console_.transcript();
}

TEST_F(DecadeTest, A999ThatASeriesNotClosedByMinus9999GoesOnAfterRefusesTheRead) {
  // Closed by 999 later (a hundredths series holding 9.99 mm would have
  // been cut there), or not closed at all: the units cannot be told.
  ReadResult r = ReadAll(WriteFile("hund999.rwl",
                                   "GOOD    1990   123 -9999\n"
                                   "HUND    1990   123   456   789   321   654   987   111   222   333   999\n"
                                   "HUND    2000   789   999\n"),
                         "mr");
  EXPECT_EQ(r.series.size(), 1u);
  EXPECT_TRUE(r.gave_up);
  EXPECT_EQ(r.last, RwlResult::kRefused);
  EXPECT_NE(console_.transcript().find(
                "\n Series HUND: 999 ends this series in year 1999, but the series goes on after it:\n"
                " HUND    1990   123   456   789   321   654   987   111   222   333   999\n"
                " If 999 is a value (0.999 mm), close the series with -9999 (a series in hundredths cannot hold it), "
                "and read the file again.\n"),
            std::string::npos)
      << console_.transcript();
  r = ReadAll(WriteFile("open999.rwl", "OPEN    1990   123   999   456\n"), "mr");
  EXPECT_TRUE(r.series.empty());
  EXPECT_EQ(r.last, RwlResult::kRefused);
  EXPECT_NE(console_.transcript().find("\n Series OPEN: 999 ends this series in year 1991, but the series goes on "
                                       "after it:\n OPEN    1990   123   999   456\n"),
            std::string::npos);
}

TEST_F(DecadeTest, TitleLinesAreShownAndKeptAndBlankLinesSkipped) {
  std::string path = WriteFile("titles.rwl",
                               "SITE   1 First title line\n"
                               "SITE   2 Second title line\n"
                               "\n"
                               "SITE   3 Third title line\n"
                               "SER1    1991     1     2 -9999\n"
                               "\n"
                               "SER2    1991     3   999\n");
  ReadResult r = ReadAll(path, "mr");
  ASSERT_EQ(r.series.size(), 2u);
  EXPECT_EQ(r.title[1], common::Fixed("SITE   1 First title line", 100));
  EXPECT_EQ(r.title[2], common::Fixed("SITE   2 Second title line", 100));
  EXPECT_EQ(r.title[3], common::Fixed("SITE   3 Third title line", 100));
  EXPECT_EQ(console_.transcript(),
            "\n"
            " title of data:\n"
            " SITE   1 First title line\n"
            " SITE   2 Second title line\n"
            " SITE   3 Third title line\n");
}

TEST_F(DecadeTest, FirstTitleLineOfTheCallGoesToLineAndEchoUnit) {
  std::string path = WriteFile("t.rwl", "A title of the data\nSER1    1991     1 -9999\n");
  ASSERT_TRUE(units_.Open(10, path, common::Units::Mode::kRead));
  ASSERT_TRUE(units_.Open(9, Path("echo.txt"), common::Units::Mode::kWrite));
  std::string id(8, ' '), line(100, ' ');
  std::vector<float> x(10);
  std::vector<int> d(10);
  std::vector<std::string> title(4);
  int first = 0, n = 0, iser = 0;
  rwlio(dialog_, id, first, n, x, d, iser, 10, 9, "mr", line, "", 6001, title);
  units_.Close(9);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(iser, 1);
  EXPECT_EQ(line, common::Fixed("A title of the data", 100));
  EXPECT_EQ(test_support::ReadFile(Path("echo.txt")), "\n         title of data:\n A title of the data\n");
}

TEST_F(DecadeTest, TwentySixthLineThatDoesNotConvertEndsTheCall) {
  std::string bytes;
  for (int i = 1; i <= 30; ++i) bytes += "not data line " + std::to_string(i) + "\n";
  bytes += "SER1    1991     1 -9999\n";
  ReadResult r = ReadAll(WriteFile("junk.rwl", bytes), "mr");
  EXPECT_TRUE(r.gave_up);
  EXPECT_EQ(r.last, RwlResult::kNoSeries);
  EXPECT_TRUE(r.series.empty());
  // 25 lines shown, the 26th not
  EXPECT_NE(console_.transcript().find(" not data line 25\n"), std::string::npos);
  EXPECT_EQ(console_.transcript().find("not data line 26"), std::string::npos);
}

TEST_F(DecadeTest, SeriesCutShortByTwentySixBadLinesIsNoSeries) {
  std::string bytes = "SER1    1991     1     2\n";
  for (int i = 1; i <= 26; ++i) bytes += "not data line " + std::to_string(i) + "\n";
  bytes += "SER1    2000     3 -9999\n";
  ReadResult r = ReadAll(WriteFile("cut.rwl", bytes), "mr");
  EXPECT_TRUE(r.gave_up);
  EXPECT_TRUE(r.series.empty());
}

TEST_F(DecadeTest, SeriesRunningIntoAnotherIdentifierIsReadWithAWarning) {
  std::string path = WriteFile("merge.rwl",
                               "NRX14B  1288   331   338\n"
                               "NRX14A  1290   177   206 -9999\n"
                               "TAB     1290   177\n"
                               "TAB\t    1300   206 -9999\n");
  ReadResult r = ReadAll(path, "mr");
  ASSERT_EQ(r.series.size(), 2u);
  EXPECT_EQ(r.series[0].x.size(), 4u);  // later lines are not checked: the values stay together
  EXPECT_NE(console_.transcript().find(" WARNING: series NRX14B runs on into lines of NRX14A (year 1290): an end "
                                       "marker is missing.\n End the series with -9999 (999 in hundredths) before "
                                       "those lines, or mend their identifier, and read the file again.\n"),
            std::string::npos)
      << console_.transcript();
  EXPECT_EQ(console_.transcript().find("series TAB runs on"), std::string::npos);  // a tab counts as a blank
}

TEST_F(DecadeTest, NegativeYearLayoutsOfTheArchiveRead) {
  std::string path = WriteFile("neg.rwl",
                               "MP001C -2649   730   600   610   750   610   600   480   790   520\n"
                               "MP001C -2640   730   580 -9999\n"
                               "SIX   -10000   100   100   100   100   100   100   100   100   100   100\n"
                               "SIX    -9990   100 -9999\n");
  ReadResult r = ReadAll(path, "mr");
  ASSERT_EQ(r.series.size(), 1u);
  EXPECT_EQ(r.series[0].id, "MP001C  ");
  EXPECT_EQ(r.series[0].first, -2649);
  EXPECT_EQ(r.series[0].x.size(), 11u);
  // -10000 is beyond the year limit: refused with a message naming it
  EXPECT_TRUE(r.gave_up);
  EXPECT_NE(console_.transcript().find("Series SIX starts in year -10000, outside -9999 to 9999 (the year limit).\n"
                                       " Mend the series' years in the file, and read it again.\n"),
            std::string::npos);
}

TEST_F(DecadeTest, IdentifiersWithADashWhereTheWideYearsBegin) {
  // "-" in column 7 or 8 that is part of the identifier: the wide layout
  // does not convert (or gives a year its layout never holds), so the
  // standard layout is taken.
  std::string path = WriteFile("dash.rwl",
                               "SITE01-A1901   100   200   300   400   500   600   700   800   900\n"
                               "SITE01-A1910   110 -9999\n"
                               "SITE01-1 901   100 -9999\n"
                               "SITE0-11 951   100 -9999\n");
  ReadResult r = ReadAll(path, "mr");
  ASSERT_EQ(r.series.size(), 3u);
  EXPECT_EQ(r.series[0].id, "SITE01-A");
  EXPECT_EQ(r.series[0].first, 1901);
  EXPECT_EQ(r.series[0].x.size(), 10u);
  EXPECT_EQ(r.series[1].id, "SITE01-1");
  EXPECT_EQ(r.series[1].first, 901);
  EXPECT_EQ(r.series[2].id, "SITE0-11");
  EXPECT_EQ(r.series[2].first, 951);
}

TEST_F(DecadeTest, DashInColumnEightBeforeAFourDigitYearIsSettledByTheLines) {
  // "ABCDEFG-1905" is either ABCDEFG- in 1905 or ABCDEFG in -1905: the first
  // line's count and the next line's year decide. (A series of one line
  // cannot tell; it is read with the negative year, the archive's usage.)
  std::vector<Series> list = {{"ABCDEFG-", 1905, Thousandths({1, 2, 3, 4, 5, 6, 7}), {}},
                              {"ABCDEFG-", 1900, Thousandths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {}},
                              {"ABCDEFG-", 1901, Thousandths({1, 2}), {}},
                              {"ABCDEFGX", -1900, Thousandths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {}},
                              {"ABCDEFGX", -1905, Thousandths({1, 2, 3, 4, 5, 6, 7}), {}}};
  WriteSeries(list, "mw", "lab");
  ReadResult r = ReadAll(Path("out.txt"), "mr");
  ASSERT_EQ(r.series.size(), list.size());
  EXPECT_EQ(r.series[0].first, 1905);
  EXPECT_EQ(r.series[0].id, "ABCDEFG-");
  EXPECT_EQ(r.series[1].first, 1900);
  EXPECT_EQ(r.series[2].first, 1901);
  EXPECT_EQ(r.series[3].first, -1900);
  EXPECT_EQ(r.series[3].id, "ABCDEFG ");
  EXPECT_EQ(r.series[4].first, -1905);
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(r.series[i].x.size(), list[i].x.size()) << i;
}

TEST_F(DecadeTest, LastSeriesWithoutEndMarkerIsDroppedWithAWarning) {
  std::string path = WriteFile("open.rwl",
                               "GOOD    1991     1 -9999\n"
                               "OPEN    1991     1     2");  // no end marker, no final newline
  ReadResult r = ReadAll(path, "mr");
  ASSERT_EQ(r.series.size(), 1u);
  EXPECT_FALSE(r.gave_up);
  EXPECT_NE(console_.transcript().find("WARNING: series OPEN has no end marker"), std::string::npos);
}

TEST_F(DecadeTest, SeriesLongerThanTheLimitIsRefused) {
  std::vector<float> x(6002, 0.5f);
  WriteSeries({{"LONG", -4000, x, {}}}, "mw", "");
  ReadResult r = ReadAll(Path("out.txt"), "mr");
  EXPECT_TRUE(r.gave_up);
  EXPECT_EQ(r.last, RwlResult::kRefused);
  EXPECT_NE(console_.transcript().find("Series LONG has more than 6001 values (the limit per series).\n"
                                       " Shorten the series in the file to the limit, and read it again.\n"),
            std::string::npos);
  x.resize(6001);
  WriteSeries({{"LONG", -4000, x, {}}}, "mw", "");
  r = ReadAll(Path("out.txt"), "mr");
  ASSERT_EQ(r.series.size(), 1u);
  EXPECT_EQ(r.series[0].x.size(), 6001u);
  // a smaller array is never overrun either
  r = ReadAll(Path("out.txt"), "mr", 100);
  EXPECT_TRUE(r.gave_up);
}

TEST_F(DecadeTest, SeriesEndingAfterYear9999IsRefused) {
  // (the year field cannot hold 10000: the line after 9990 cannot carry its decade)
  ReadResult r = ReadAll(WriteFile("late.rwl",
                                   "LATE    9995     1     2     3     4     5\n"
                                   "LATE    9999     6 -9999\n"),
                         "mr");
  EXPECT_TRUE(r.gave_up);
  EXPECT_NE(console_.transcript().find("Series LATE: this line is for 9999 where the line of 10000 should follow:\n"
                                       " LATE    9999     6 -9999\n"),
            std::string::npos);
}

TEST_F(DecadeTest, WhatTheWriterWritesReadsBackAndWhatItCannotHoldIsRefused) {
  // The edges of a value field of six columns of thousandths. -9.999 would
  // be written as the end marker -9999 and is written one thousandth further
  // from zero, as 0.999 is written as 1000.
  const std::vector<float> edges = {999.999f, -99.999f, -9.999f, 0.999f, 1.5f};
  EXPECT_EQ(RwlUnwritable("EDGE", 1950, edges), std::nullopt);
  EXPECT_EQ(WriteSeries({{"EDGE", 1950, edges, {}}}, "mw", ""),
            "EDGE    1950999999-99999-10000  1000  1500 -9999\n");
  ReadResult r = ReadAll(Path("out.txt"), "mr");
  ASSERT_EQ(r.series.size(), 1u);
  const std::vector<float> back = {999.999f, -99.999f, -10.0f, 1.0f, 1.5f};
  ASSERT_EQ(r.series[0].x.size(), back.size());
  for (std::size_t k = 0; k < back.size(); ++k) EXPECT_NEAR(r.series[0].x[k], back[k], 2e-4f) << k;

  struct Refusal {
    std::string id;
    int first;
    std::vector<float> x;
    std::string why;
  };
  const std::string field = " does not fit the six columns of a value (-99.999 to 999.999).";
  const std::vector<Refusal> refusals = {
      {"BIG", 1950, {1.0f, 1000.0f}, "the value 1000.0000 of year 1951" + field},
      {"BIG", 1950, {999.9995f}, "the value 999.9995 of year 1950" + field},
      {"LOW", 1950, {1.0f, 2.0f, -100.0f}, "the value -100.0000 of year 1952" + field},
      {"NAN", -5, {1.0f, std::nanf("")}, "the value of year -4 is not a number."},
      {"LATE", 9990, std::vector<float>(10, 1.0f),
       "it ends in 9999, and its end marker would need a line for the year 10000."}};
  for (const Refusal& c : refusals) {
    const std::string message = "Series " + c.id + " cannot be written in the decade format: " + c.why;
    EXPECT_EQ(RwlUnwritable(c.id, c.first, c.x), message);
    EXPECT_EQ(WriteSeries({{c.id, c.first, c.x, {}}}, "mw", ""), "");  // nothing written, not even a line
    EXPECT_NE(console_.transcript().find("\n " + message + "\n"), std::string::npos) << console_.transcript();
  }
  // A series ending in 9998 still has its line for the end marker.
  EXPECT_EQ(RwlUnwritable("LATE", 9989, std::vector<float>(10, 1.0f)), std::nullopt);
}

TEST_F(DecadeTest, IdentifiersAreNeverReadBackAsPartOfTheYear) {
  // "ABCDEFG-1533" is also ABCDEFG in -1533, and a series on one line gives
  // the reader nothing else to go by: its "-" is written blank. A longer
  // series keeps it (its line count and next line settle the year).
  EXPECT_EQ(WriteSeries({{"ABCDEFG-", 1533, {1.0f, 2.0f}, {}},
                         {"ABCDEFG-", 1533, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}, {}}},
                        "mw", "lab"),
            "ABCDEFG 1533  1000  2000 -9999\n"
            "ABCDEFG-1533  1000  2000  3000  4000  5000  6000  7000\n"
            "ABCDEFG-1540  8000 -9999\n");
  ReadResult r = ReadAll(Path("out.txt"), "mr");
  ASSERT_EQ(r.series.size(), 2u);
  EXPECT_EQ(r.series[0].first, 1533);
  EXPECT_EQ(r.series[0].id, "ABCDEFG ");
  EXPECT_EQ(r.series[0].x.size(), 2u);
  EXPECT_EQ(r.series[1].first, 1533);
  EXPECT_EQ(r.series[1].id, "ABCDEFG-");
  EXPECT_EQ(r.series[1].x.size(), 8u);
  // The same for a chronology of one line.
  WriteSeries({{"SITEA-", 1995, {1.0f, 1.1f, 1.2f}, {}}}, "iw", "lab");
  r = ReadAll(Path("out.txt"), "ir");
  ASSERT_EQ(r.series.size(), 1u);
  EXPECT_EQ(r.series[0].first, 1995);
  EXPECT_EQ(r.series[0].x.size(), 3u);
}

TEST_F(DecadeTest, ASeriesCrossingYearMinus1000ChangesLayoutWithoutAWarning) {
  // Lines of -1010 and before hold 7 identifier columns, the line of -1000
  // holds 6 and later lines 8: only the columns both lines hold are compared.
  WriteSeries({{"ABCDEFGH", -1015, std::vector<float>(31, 0.5f), {}}}, "mw", "");
  ReadResult r = ReadAll(Path("out.txt"), "mr");
  ASSERT_EQ(r.series.size(), 1u);
  EXPECT_EQ(r.series[0].first, -1015);
  EXPECT_EQ(r.series[0].x.size(), 31u);
  EXPECT_EQ(console_.transcript().find("WARNING"), std::string::npos) << console_.transcript();
  // Another identifier in those columns still tells of a lost end marker.
  r = ReadAll(WriteFile("runon.rwl",
                        "ABCDEFG-1001   500\n"
                        "XBCDEF -1000   500 -9999\n"),
              "mr");
  ASSERT_EQ(r.series.size(), 1u);
  EXPECT_NE(console_.transcript().find(" WARNING: series ABCDEFG runs on into lines of XBCDEF (year -1000)"),
            std::string::npos)
      << console_.transcript();
}

TEST_F(DecadeTest, LinesOfAChronologyFollowEachOther) {
  ReadResult r = ReadAll(WriteFile("gap.crn",
                                   "xxx12817479990  09990  09990  09990  09990  09990  09990  0 837  1 930  11084  1\n"
                                   "xxx1281760 648  11209  29990  0\n"),
                         "ir");
  EXPECT_TRUE(r.gave_up);
  EXPECT_EQ(r.last, RwlResult::kRefused);
  EXPECT_NE(console_.transcript().find("\n Series xxx128: this line is for 1760 where the line of 1750 should follow:\n"
                                       " xxx1281760 648  11209  29990  0\n"),
            std::string::npos)
      << console_.transcript();
}

TEST_F(DecadeTest, ChronologyReadsValuesAndDepthsUntilTheFill) {
  std::string path = WriteFile("c.crn",
                               "xxx128 : Chronology for testing\n"
                               "xxx12817479990  09990  09990  09990  09990  09990  09990  0 837  1 930  11084  1\n"
                               "xxx1281750 648  11209  2 500  2 501  2 502  2 503  2 504  2 505  2 506  2 507  2\n"
                               "xxx12817601211  39990  0\n");
  ReadResult r = ReadAll(path, "ir");
  ASSERT_EQ(r.series.size(), 1u);
  EXPECT_EQ(r.series[0].id, "xxx128  ");
  EXPECT_EQ(r.series[0].first, 1747);
  EXPECT_EQ(r.series[0].x, (std::vector<float>{837 * 0.001f, 930 * 0.001f, 1084 * 0.001f, 648 * 0.001f,
                                                1209 * 0.001f, 500 * 0.001f, 501 * 0.001f, 502 * 0.001f,
                                                503 * 0.001f, 504 * 0.001f, 505 * 0.001f, 506 * 0.001f,
                                                507 * 0.001f, 1211 * 0.001f}));
  EXPECT_EQ(r.series[0].depth[4], 2);
  EXPECT_EQ(r.series[0].depth[13], 3);
}

TEST_F(DecadeTest, ChronologyIdentifierOfStarsKeepsTheDepths) {
  std::string path = WriteFile("c.crn", "ABCDEF19901000  5 900  69990  0\n");
  ASSERT_TRUE(units_.Open(10, path, common::Units::Mode::kRead));
  std::string id = "******";
  std::string line(100, ' ');
  std::vector<float> x(10);
  std::vector<int> d(10, -5);
  std::vector<std::string> title(4);
  int first = 0, n = 0, iser = 0;
  rwlio(dialog_, id, first, n, x, d, iser, 10, 0, "ir", line, "", 6001, title);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(id, "ABCDEF  ");
  EXPECT_EQ(d[0], -5);  // untouched
  EXPECT_FLOAT_EQ(x[1], 0.9f);
}

TEST_F(DecadeTest, ChronologyIdentifiersWithADashWhereTheWideYearsBegin) {
  std::vector<Series> list = {{"SITEA-", 1950, Thousandths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), {}},
                              {"SITE-A", 1950, Thousandths({1, 2, 3}), {}},
                              {"SITEB", -1950, Thousandths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), {}}};
  WriteSeries(list, "iw", "dash");
  ReadResult r = ReadAll(Path("out.txt"), "ir");
  ASSERT_EQ(r.series.size(), 3u);
  EXPECT_EQ(r.series[0].id, "SITEA-  ");
  EXPECT_EQ(r.series[0].first, 1950);
  EXPECT_EQ(r.series[1].id, "SITE-A  ");
  EXPECT_EQ(r.series[1].first, 1950);
  EXPECT_EQ(r.series[2].id, "SITEB   ");
  EXPECT_EQ(r.series[2].first, -1950);
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(r.series[i].x.size(), list[i].x.size()) << i;
}

TEST_F(DecadeTest, ChronologyValueOf9990OrMoreEnds) {
  // 2000-2002 with 9990 in 2001, as a file of another program may hold it.
  ReadResult r = ReadAll(
      WriteFile("high.crn", "HIGH  20001000  19990  11000  19990  09990  09990  09990  09990  09990  09990  0\n"),
      "ir");
  ASSERT_EQ(r.series.size(), 1u);
  EXPECT_EQ(r.series[0].x.size(), 1u);
}

TEST_F(DecadeTest, AChronologyTheLayoutCannotCarryIsRefusedWhole) {
  // The edges of a chronology's value field: four columns, and 9990 and
  // more end a chronology when read.
  const std::vector<float> edges = {9.989f, -0.999f, 0.0f, 1.5f};
  EXPECT_EQ(CrnUnwritable("stdcrn", 1950, edges), std::nullopt);
  EXPECT_EQ(WriteSeries({{"EDGE", 1950, edges, {}}}, "iw", "stdcrn"),
            "EDGE  19509989  1-999  1   0  11500  19990  09990  09990  09990  09990  09990  0  stdcrn\n");
  ReadResult r = ReadAll(Path("out.txt"), "ir");
  ASSERT_EQ(r.series.size(), 1u);
  const std::vector<float> back = {9.989f, -0.999f, 0.0f, 1.5f};
  ASSERT_EQ(r.series[0].x.size(), back.size());
  for (std::size_t k = 0; k < back.size(); ++k) EXPECT_NEAR(r.series[0].x[k], back[k], 1e-6f) << k;

  struct Refusal {
    int first;
    std::vector<float> x;
    std::string why;
  };
  const std::string field = " does not fit the four columns of a value (-0.999 to 9.989).";
  const std::vector<Refusal> refusals = {
      {1950, {1.0f, 9.99f}, "the value 9.9900 of year 1951" + field},  // would end the chronology
      {1950, {9.995f}, "the value 9.9950 of year 1950" + field},
      {1950, {1.0f, 13.0f, 20.0f}, "the value 13.0000 of year 1951" + field},  // the first such year
      {1950, {-1.0f}, "the value -1.0000 of year 1950" + field},
      {-5, {1.0f, std::nanf("")}, "the value of year -4 is not a number."},
      {9990, std::vector<float>(10, 1.0f),
       "it ends in 9999, and its closing fill values would need a line for the year 10000."}};
  for (const Refusal& c : refusals) {
    const std::string message = "Chronology CRN cannot be written in the decade format: " + c.why;
    EXPECT_EQ(CrnUnwritable("CRN", c.first, c.x), message);
    EXPECT_EQ(WriteSeries({{"CRN", c.first, c.x, {}}}, "iw", ""), "");  // nothing written, not even a line
    EXPECT_NE(console_.transcript().find("\n " + message + "\n"), std::string::npos) << console_.transcript();
  }
  // A chronology ending in 9998 still has the year 9999 for its fill values.
  EXPECT_EQ(CrnUnwritable("LATE", 9989, std::vector<float>(10, 1.0f)), std::nullopt);
}

// ------------------------------------------------------------------ header-and-format series

TEST_F(DecadeTest, HashInColumnEightyHandsTheSeriesToTheHeaderReader) {
  std::string bytes = common::Fixed("SER150 title of a formatted series", 79) + "#\n";
  bytes += "n      150      1850  (10f7.3)\n";  // count in columns 3-10, year 13-20, descriptor 23-30
  for (int line = 0; line < 15; ++line) {
    for (int j = 0; j < 10; ++j) {
      char field[16];
      std::snprintf(field, sizeof field, "%7.3f", (line * 10 + j + 1) * 0.01);
      bytes += field;
    }
    bytes += "\n";
  }
  bytes += "NEXT    1991     1 -9999\n";
  ReadResult r = ReadAll(WriteFile("h.rwl", bytes), "mr");
  ASSERT_EQ(r.series.size(), 2u);
  EXPECT_EQ(r.series[0].id, "SER150 t");
  EXPECT_EQ(r.series[0].first, 1850);
  ASSERT_EQ(r.series[0].x.size(), 150u);
  EXPECT_FLOAT_EQ(r.series[0].x[0], 0.01f);
  EXPECT_FLOAT_EQ(r.series[0].x[149], 1.5f);
  EXPECT_EQ(r.series[1].id, "NEXT    ");
}

// ------------------------------------------------------------------ round trips

std::string RandomId(std::mt19937& rng) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_. ";
  std::uniform_int_distribution<int> length(1, 8);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
  std::string id;
  int n = length(rng);
  for (int i = 0; i < n; ++i) id.push_back(kChars[pick(rng)]);
  id[0] = kChars[pick(rng) % 52];  // a letter first, so no line starts blank or looks like a number
  // An 8th character "-" before a year of 1000 or more is the one layout a
  // one-line series cannot tell from a negative year (tested on its own).
  if (id.size() == 8 && id[7] == '-') id[7] = 'x';
  return id;
}

TEST_F(DecadeTest, RingWidthRoundTripOfManyRandomSeries) {
  std::mt19937 rng(20261209);
  std::uniform_int_distribution<int> length(1, 300);
  std::uniform_int_distribution<int> value(0, 99999);
  std::vector<Series> list;
  for (int i = 0; i < 400; ++i) {
    int n = length(rng);
    std::uniform_int_distribution<int> first(-9999, 9999 - n + 1);
    Series s{RandomId(rng), first(rng), {}, {}};
    for (int k = 0; k < n; ++k) s.x.push_back(static_cast<float>(value(rng)) * 0.001f);
    list.push_back(std::move(s));
  }
  WriteSeries(list, "mw", "rtrip");
  ReadResult r = ReadAll(Path("out.txt"), "mr");
  ASSERT_FALSE(r.gave_up);
  ASSERT_EQ(r.series.size(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Series& a = list[i];
    const Series& b = r.series[i];
    // A wide year layout keeps the first 7 or 6 characters of the identifier.
    std::size_t kept = a.first >= -999 ? 8 : (a.first == -1000 ? 6 : 7);
    EXPECT_EQ(b.id, common::Fixed(common::Fixed(a.id, 8).substr(0, kept), 8)) << i;
    EXPECT_EQ(b.first, a.first) << a.id;
    ASSERT_EQ(b.x.size(), a.x.size()) << a.id << " " << a.first;
    for (std::size_t k = 0; k < a.x.size(); ++k) {
      int written = common::Nint(a.x[k] * 1000.0f);
      if (written == 999) written = 1000;
      ASSERT_EQ(common::Nint(b.x[k] * 1000.0f), written) << a.id << " value " << k;
    }
  }
}

class ChronologyRoundTrip : public DecadeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ChronologyRoundTrip, ManyRandomSeries) {
  const std::string mode = GetParam();
  std::mt19937 rng(1209);
  std::uniform_int_distribution<int> length(1, 300);
  std::uniform_int_distribution<int> value(0, 9989);
  std::uniform_int_distribution<int> depth(1, 999);
  std::vector<Series> list;
  for (int i = 0; i < 300; ++i) {
    int n = length(rng);
    std::uniform_int_distribution<int> first(-9999, 9999 - n + 1);
    Series s{RandomId(rng).substr(0, 6), first(rng), {}, {}};
    for (int k = 0; k < n; ++k) {
      s.x.push_back(static_cast<float>(value(rng)) * 0.001f);
      s.depth.push_back(depth(rng));
    }
    list.push_back(std::move(s));
  }
  WriteSeries(list, mode, "crnrt");
  ReadResult r = ReadAll(Path("out.txt"), "ir");
  ASSERT_FALSE(r.gave_up);
  ASSERT_EQ(r.series.size(), list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Series& a = list[i];
    const Series& b = r.series[i];
    std::size_t kept = a.first >= -999 ? 6 : (a.first == -1000 ? 4 : 5);
    EXPECT_EQ(b.id, common::Fixed(common::Fixed(a.id, 6).substr(0, kept), 8)) << i;
    EXPECT_EQ(b.first, a.first) << a.id;
    ASSERT_EQ(b.x.size(), a.x.size()) << a.id << " " << a.first;
    for (std::size_t k = 0; k < a.x.size(); ++k) {
      ASSERT_EQ(common::Nint(b.x[k] * 1000.0f), common::Nint(a.x[k] * 1000.0f)) << a.id << " value " << k;
      ASSERT_EQ(b.depth[k], a.depth[k]) << a.id << " depth " << k;
    }
  }
}

// "iw" closes each chronology with fill values; "cr" announces its length
// in a range line instead.
INSTANTIATE_TEST_SUITE_P(Modes, ChronologyRoundTrip, ::testing::Values("iw", "cr"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

// ------------------------------------------------------------------ real files


// Counts, spans and value sums from an independent reader of the format (a
// short Python script applying the column rules, run once over each file).
struct RealFile {
  const char* name;
  std::size_t series;
  int first, last;
  std::size_t values;
  double sum;  // mm or index units
  const char* first_id;
  const char* blank_fields = "";  // the warnings naming blank value fields, read as 0
};

TEST_F(DecadeTest, RealRingWidthFilesReadExactly) {
  const RealFile files[] = {
      {"anos1.rwl", 20, 1910, 2007, 1688, 3850.68, "ANOS10"},
      {"cana015.rwl", 20, 1576, 1965, 5334, 4330.05, "070011"},
      {"che417.rwl", 24, 1542, 2009, 5234, -1475.81, "RCS0104a"},  // holds missing values
      {"deu317.rwl", 26, 1694, 2016, 7274, 8179.639, "dmm0601m"},  // 0.999 mm five times, a value
      {"egy001.rwl", 10, -2220, -1884, 1434, 1373.22, "101062"},  // negative years, no final newline
      {"indi005.rwl", 4, 1732, 1980, 865, 10358.0, "LI016"},
      {"kyrg014.rwl", 40, 1551, 2005, 8911, 8424.925, "kok1a"},  // hundredths and thousandths
      {"mexi077.rwl", 40, 1680, 2007, 6089, 8931.198, "CNV01A"},  // end markers a column early
      {"nm046.rwl", 8, 1681, 1969, 1169, 1671.4, "644011"},
      // blank value fields, found by awk over the fields each line's year
      // gives it (before an end marker)
      {"or005.rwl", 20, 1591, 1965, 5263, 5916.7, "037011",
       "\n WARNING: series 037011: blank value fields read as 0 (a missing ring) in 1599; check them in the file.\n"
       "\n WARNING: series 037101: blank value fields read as 0 (a missing ring) in 1929, 1934; check them in the "
       "file.\n"
       "\n WARNING: series 037102: blank value fields read as 0 (a missing ring) in 1929, 1934 to 1935, 1962; check "
       "them in the file.\n"},
      {"wwr.rwl", 20, 946, 1186, 3144, 5009.925, "WWRC501"},
      {"zof.rwl", 61, 1857, 2012, 5527, 9307.96, "ZOF01a"},
  };
  for (const RealFile& f : files) {
    const std::size_t shown_from = console_.transcript().size();
    ReadResult r = ReadAll(test_support::TestDataPath(f.name), "mr");
    const bool blanks = *f.blank_fields != '\0';  // the warnings, or none at all
    const std::string shown = console_.transcript().substr(shown_from);
    EXPECT_EQ(test_support::Has(shown, blanks ? f.blank_fields : "blank value fields"), blanks) << f.name << shown;
    EXPECT_FALSE(r.gave_up) << f.name;
    ASSERT_EQ(r.series.size(), f.series) << f.name;
    int first = 99999, last = -99999;
    std::size_t values = 0;
    double sum = 0.0;
    for (const Series& s : r.series) {
      first = std::min(first, s.first);
      last = std::max(last, s.first + static_cast<int>(s.x.size()) - 1);
      values += s.x.size();
      for (float v : s.x) sum += static_cast<double>(v);
    }
    EXPECT_EQ(first, f.first) << f.name;
    EXPECT_EQ(last, f.last) << f.name;
    EXPECT_EQ(values, f.values) << f.name;
    EXPECT_NEAR(sum, f.sum, 1e-3) << f.name;
    EXPECT_EQ(common::TrimRight(r.series[0].id), f.first_id) << f.name;
  }
}

TEST_F(DecadeTest, RealFilesWithNumbersOutOfTheirColumnsAreRefusedNamingTheSeries) {
  // can694 and cana209 have their years one column left; arge041 has a
  // value split by a blank; az621 the next record joined on after column
  // 72. Read by the column rules they would give wrong years or values.
  const std::pair<const char*, const char*> files[] = {
      {"can694.rwl", "Series ATK101 1: the numbers of this line are not right-justified in their columns:\n"
                     " ATK101 1856   450  1000   340   430\n"},
      {"cana209.rwl", "Series EGR108 1: the numbers of this line are not right-justified in their columns:\n"
                      " EGR108 1713   156   101   277   173   171   279   414\n"},
      {"arge041.rwl", "Series RH7A: the numbers of this line are not right-justified in their columns:\n"
                      " RH7A    1910   4291  065   834   507   416   427   602   757   562   442\n"},
      {"az621.rwl", "Series FR-001: this line runs on from column 72 into column 73, past its last value field:\n"},
  };
  for (const auto& [name, message] : files) {
    ReadResult r = ReadAll(test_support::TestDataPath(name), "mr");
    EXPECT_TRUE(r.gave_up) << name;
    EXPECT_EQ(r.last, RwlResult::kRefused) << name;
    EXPECT_NE(console_.transcript().find(message), std::string::npos) << name << "\n" << console_.transcript();
  }
}

// Damaged lines read as other numbers by the column rules: each refused
// with the series (or the line alone) named, or, for a chronology's title
// line that begins with its identifier, read.
TEST_F(DecadeTest, DamagedLinesAreRefusedWithTheLineShown) {
  const std::string a1 = "A1      1910  1528   879   792  1363  1507  1525  1375  1213   708   999\n";
  const std::string a1_1920 = "A1      1920  1268  1093  1174  1108  1481  1210   574  1048   499   373\n";
  const std::string a1_end = "A1      1930  1368  1193 -9999\n";
  const std::string crn = "xxx128 : Chronology for testing\nxxx1281750 648  11209  11205  1 789  1 857  11013  11534"
                          "  11314  11217  11331  1\nxxx1281760 885  19990  0\n";
  struct Case {
    std::string mode, text, shown;
  };
  const std::vector<Case> cases = {
      {"mr", "A1      1930  1368  1193 -9999" + std::string(42, ' ') + "B1      1950   100 -9999\n",
       " Series A1: this line holds another record after column 72:\n"},
      {"mr", a1_1920 + "A1      1930  1368\rB1      1900   100 -9999\n",
       " Series A1: this line holds a carriage return (shown as <CR>) before its end:\n A1      1930  1368<CR>B1"},
      {"mr", "A title\rA1      1901   887 -9999", " This line holds a carriage return (shown as <CR>) before"},
      {"mr", "C1      1902   100   200   300   400   500   600   700   800C1      1910   900 -9999\n",
       " Series C1: this line does not read as a data line:\n"},
      {"mr", a1 + "NOTE: core cracked here\n" + a1_1920 + a1_end,
       " Series A1: this line does not read as the line of 1920 that should follow:\n NOTE: core cracked here\n"
       " The 999 that ends the line of 1910 is a value (0.999 mm), as the lines after it are closed by -9999.\n"},
      {"mr", a1 + a1 + a1_1920 + a1_end, " Series A1: this line is for 1910 where the line of 1920 should follow:"},
      {"mr", a1_end + std::string(79, ' ') + "#\n",
       "\n A header-and-format series: the file ends where its header line should follow this line:\n " +
           std::string(79, ' ') + "#\n"},
      {"ir", crn.substr(0, 60) + "   " + crn.substr(63), " Series xxx128: this line holds no index or no sample "
                                                         "depth for 1752 (each line fills its ten slots, with 9990"},
      {"ir", crn.substr(0, 32) + "xxx12817479990  0 837  1 9O0  1\n" + crn.substr(32),
       " Series xxx128: this line does not read as the first line of the series, whose line of 1750 follows it:"},
      {"ir", crn, "\n title of data:\n xxx128 : Chronology for testing\n"},
  };
  for (const Case& c : cases) {
    const std::size_t from = console_.transcript().size();
    const ReadResult r = ReadAll(WriteFile("damaged.txt", c.text), c.mode);
    EXPECT_EQ(r.last, c.shown.starts_with("\n title") ? RwlResult::kEndOfFile : RwlResult::kRefused) << c.shown;
    EXPECT_NE(console_.transcript().find(c.shown, from), std::string::npos) << console_.transcript().substr(from);
  }
}

TEST_F(DecadeTest, RealChronologiesReadExactly) {
  const RealFile files[] = {
      {"PDFCLIM.CRN", 1, 1605, 1994, 390, 389.885, "thissy"},
      {"XXX.CRN", 1, 1747, 1993, 247, 245.049, "xxx128"},
      {"cana157.crn", 1, 1530, 1992, 463, 462.989, "TTRSTD"},
  };
  const int depth_sums[] = {2944, 759, 7282};
  for (std::size_t i = 0; i < std::size(files); ++i) {
    const RealFile& f = files[i];
    ReadResult r = ReadAll(test_support::TestDataPath(f.name), "ir");
    ASSERT_EQ(r.series.size(), 1u) << f.name;
    const Series& s = r.series[0];
    EXPECT_EQ(s.first, f.first) << f.name;
    EXPECT_EQ(s.first + static_cast<int>(s.x.size()) - 1, f.last) << f.name;
    double sum = 0.0;
    for (float v : s.x) sum += static_cast<double>(v);
    EXPECT_NEAR(sum, f.sum, 1e-3) << f.name;
    int depths = 0;
    for (int d : s.depth) depths += d;
    EXPECT_EQ(depths, depth_sums[i]) << f.name;
    EXPECT_EQ(common::TrimRight(s.id), f.first_id) << f.name;
  }
}

TEST_F(DecadeTest, RealFileWrittenAgainReadsTheSame) {
  ReadResult original = ReadAll(test_support::TestDataPath("kyrg014.rwl"), "mr");
  ASSERT_EQ(original.series.size(), 40u);
  WriteSeries(original.series, "mw", "again");
  ReadResult again = ReadAll(Path("out.txt"), "mr");
  ASSERT_EQ(again.series.size(), original.series.size());
  for (std::size_t i = 0; i < again.series.size(); ++i) {
    EXPECT_EQ(again.series[i].id, original.series[i].id);
    EXPECT_EQ(again.series[i].first, original.series[i].first);
    ASSERT_EQ(again.series[i].x.size(), original.series[i].x.size());
    for (std::size_t k = 0; k < again.series[i].x.size(); ++k) {
      EXPECT_NEAR(again.series[i].x[k], original.series[i].x[k], 0.0005f);
    }
  }
}

// ------------------------------------------------------------------ damaged input

TEST_F(DecadeTest, MutatedFilesNeverCrashHangOrOverrun) {
  // Valid files of both formats, then a few thousand random mutations:
  // bytes flipped, lines cut or doubled, files truncated, huge numbers, long
  // lines, CR line ends. Every read must end (the loop is bounded) and never
  // store past the array it was given (the sanitizer build checks that).
  std::mt19937 rng(7);
  std::vector<Series> list;
  for (int i = 0; i < 6; ++i) {
    std::vector<float> x;
    for (int k = 0; k < 25 + 7 * i; ++k) x.push_back(static_cast<float>(k % 13) * 0.1f + 0.05f);
    list.push_back({"FZ" + std::to_string(i), -1013 + 600 * i, x, std::vector<int>(x.size(), 3)});
  }
  const std::string rwl = WriteSeries(list, "mw", "fuzz");
  const std::string crn = WriteSeries(list, "iw", "fuzz");
  const std::string hashed = common::Fixed("HDR title", 79) + "#\nn       20      1900  (10f7.3)\n" +
                             std::string(70, '1') + "\n" + std::string(70, '2') + "\n";
  const std::string bases[] = {rwl, crn, hashed + rwl};
  const char* junk[] = {"-", "9", " ", "\r", "\n", "#", "99999999999999", "(", ")", "-9999", "999", "9990", "e"};
  std::uniform_int_distribution<int> op(0, 7);
  // Memory-backed folder when there is one: thousands of small files.
  fs::path fuzz_dir = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") / dir_.path().filename() : dir_.path();
  fs::create_directories(fuzz_dir);
  for (int round = 0; round < 3000; ++round) {
    std::string text = bases[round % 3];
    int edits = 1 + round % 5;
    for (int e = 0; e < edits && !text.empty(); ++e) {
      std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
      std::size_t pos = at(rng);
      switch (op(rng)) {
        case 0:
          text[pos] = static_cast<char>(rng() % 256);
          break;
        case 1:
          text.erase(pos, std::min<std::size_t>(text.size() - pos, rng() % 90));
          break;
        case 2:
          text.resize(pos);
          break;
        case 3:
          text.insert(pos, junk[rng() % std::size(junk)]);
          break;
        case 4:
          text.insert(pos, std::string(rng() % 400, static_cast<char>('0' + rng() % 10)));
          break;
        case 5: {
          std::size_t nl = text.find('\n', pos);
          if (nl != std::string::npos) text.insert(nl, "\r");
          break;
        }
        case 6: {
          std::size_t begin = text.rfind('\n', pos);
          begin = begin == std::string::npos ? 0 : begin + 1;
          std::size_t nl = text.find('\n', pos);
          if (nl != std::string::npos) text.insert(begin, text.substr(begin, nl - begin + 1));
          break;
        }
        default:
          text.replace(pos, std::min<std::size_t>(6, text.size() - pos), "999999");
          break;
      }
    }
    std::string path = (fuzz_dir / "fuzz.txt").string();
    std::ofstream(path, std::ios::binary) << text;
    // a small array, so an unchecked store would land outside it
    ReadResult r = ReadAll(path, round % 3 == 1 ? "ir" : "mr", 40 + round % 50);
    for (const Series& s : r.series) {
      ASSERT_LE(s.x.size(), static_cast<std::size_t>(40 + round % 50));
      ASSERT_GE(s.first, -9999);
      ASSERT_LE(s.first + static_cast<int>(s.x.size()) - 1, 9999);
    }
  }
  if (fuzz_dir != dir_.path()) fs::remove_all(fuzz_dir);
}

}  // namespace
}  // namespace files
