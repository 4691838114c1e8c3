// Reading and checking the data set, end to end through the real kestrane:
// every input layout, the missing-value stop, the try-again question after
// a failed read and end of input at each of these prompts; the warnings of
// a decade file read as it stands, in both programs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "common/text.h"
#include "support/decade_files.h"
#include "support/e2e.h"
#include "support/text.h"

namespace {

using e2e::ThenDefaults;
using test_support::Has;

const std::string kReport = "data_out_vKestrane_2019.txt";
const std::string kMenuPrompt = " Enter a value between [0-4] or [Q]uit           ==> ";
const std::string kTryAgain = " [T]ry again or [Q]uit the program now?          ==> ";

// A run that read its data set goes on past the series summary (to the
// index-mode question once that exists): it never ends abnormally.
void ExpectSummary(const e2e::Sandbox& box, const e2e::Result& r, const std::string& numbers) {
  EXPECT_NE(r.status, 1) << r.screen;
  EXPECT_TRUE(Has(r.screen, "\n No missing data flags (negative numbers) encountered. Proceed!\n")) << r.screen;
  EXPECT_TRUE(Has(r.screen, "\n                                 NS   IFY   ILY   NYR\n"
                            " Total series read in:      " + numbers + "\n"))
      << r.screen;
  ASSERT_TRUE(box.Has(kReport));
  EXPECT_TRUE(Has(box.Read(kReport), "                                 NS   IFY   ILY   NYR\n"
                                     " TOTAL SERIES READ IN:      " + numbers +
                                         "  SERIES, FIRST YEAR, LAST YEAR, TOTAL YEARS\n"))
      << box.Read(kReport);
}

TEST(ReadDataSet, DecadeRingWidthsInHundredths) {
  e2e::Sandbox box;
  box.CopyData("indi005.rwl", "data.rwl");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.rwl", "1"});
  EXPECT_TRUE(Has(r.screen, kMenuPrompt + "\n Input data read successfully\n"));
  ExpectSummary(box, r, "      4  1732  1980   249");
}

TEST(ReadDataSet, DecadeRingWidthsWithTitlesAndNegativeYears) {
  e2e::Sandbox box;
  box.CopyData("egy001.rwl", "data.rwl");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.rwl", "1"});
  EXPECT_TRUE(Has(r.screen, "\n title of data:\n 101    1 Funerary boat near Senusret III Pyramid")) << r.screen;
  ExpectSummary(box, r, "     10 -2220 -1884   337");
}

TEST(ReadDataSet, DecadeChronology) {
  e2e::Sandbox box;
  box.CopyData("XXX.CRN", "data.crn");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.crn", "2"});
  ExpectSummary(box, r, "      1  1747  1993   247");
}

TEST(ReadDataSet, HeaderAndFormatSeriesInADecadeFile) {
  e2e::Sandbox box;
  box.CopyData("input_header_format.rwl", "data.rwl");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.rwl", "1"});
  ExpectSummary(box, r, "      3  1790  1815    26");
}

TEST(ReadDataSet, SingleColumnLayout) {
  e2e::Sandbox box;
  box.CopyData("input_single_column.txt", "data.txt");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.txt", "3", "1"});
  EXPECT_TRUE(Has(r.screen, kMenuPrompt + "\n Enter number of file header lines to skip\n"));
  EXPECT_TRUE(Has(r.screen, "\n Input data read successfully\n"));
  ExpectSummary(box, r, "      2  1899  1904     6");
}

TEST(ReadDataSet, MultipleColumnLayout) {
  e2e::Sandbox box;
  box.CopyData("input_columns.txt", "data.txt");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.txt", "4", "0", "4", "*"});
  ExpectSummary(box, r, "      3  1950  1953     4");
}

// The format help's first example of the layout: identifiers on the first
// line. Counted among the header lines to skip, the identifier line leaves
// the first data row to be read as the identifiers: a warning names the
// line read, and the reading goes on.
TEST(ReadDataSet, MultipleColumnsWithTheIdentifierLineCountedAsAHeaderLine) {
  const std::string example =
      " YEAR   HKTC01A  HKTC01B  HKTC01C  HKTC01D  HKTC25A\n"
      " 1944    2.428  *******    1.947  *******  *******\n"
      " 1945    1.208  *******    1.021  *******  *******\n"
      " 1946    0.595    0.238    2.269  *******  *******\n"
      " 1947    0.881    1.390    2.454  *******  *******\n"
      " 1948    0.851    1.241    1.493  *******  *******\n"
      " 1949    0.450    1.514    0.631    1.825  *******\n"
      " 1950    1.295    2.223    1.210    2.003  *******\n"
      " 1951    1.518    1.807    1.289    1.819    2.427\n"
      " 1952    1.777    0.245    1.792    0.738    0.917\n";
  const std::string sentinel_prompt = " pad the records [can not be spaces, if ******* enter *] : ";
  struct Case {
    std::string skip;
    std::string warning;  // what follows the sentinel prompt
    std::string numbers;  // the series summary
  };
  for (const Case& c : {Case{"0", "", "      5  1944  1952     9"},
                        Case{"1",
                             "\n Warning: the identifier line read (line 2) looks like a data row: is it counted "
                             "among the header lines?\n",
                             "      5  1945  1952     8"},
                        Case{"2",
                             "\n Warning: the identifier line read (line 3) looks like a data row: is it counted "
                             "among the header lines?\n",
                             "      5  1946  1952     7"}}) {
    SCOPED_TRACE("skip " + c.skip);
    e2e::Sandbox box;
    box.Put("data.txt", example);
    const e2e::Result r = box.Run(e2e::Kestrane(), {"data.txt", "4", c.skip, "6", "*"});
    EXPECT_EQ(r.status, 3) << r.screen;
    EXPECT_TRUE(Has(r.screen, sentinel_prompt + c.warning + "\n Input data read successfully\n")) << r.screen;
    ExpectSummary(box, r, c.numbers);
    EXPECT_FALSE(Has(box.Read(kReport), "Warning"));
    EXPECT_EQ(box.Read("data.txt"), example);
  }
}

TEST(ReadDataSet, NegativeValuesStopTheRun) {
  e2e::Sandbox box;
  box.Put("data.txt", "NEG01\n1900\n0.5\n-0.2\n0.0\nNEG02\n1900\n0.0\n");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.txt", "3", "0", ""});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.screen, " Series NEG01    has   1 missing (negative) values\n"
                            "\n Missing (negative) values encountered:         1\n"
                            " Run the data set through MORVEL to fill the gaps and save the data.\n"
                            "\n Abnormal termination of Kestrane_Version Kestrane_2019  \n\n Hit RETURN to Quit"))
      << r.screen;
  EXPECT_FALSE(Has(r.screen, "Total series read in"));
}

TEST(ReadDataSet, NegativeDecadeValueStopsTheRun) {
  e2e::Sandbox box;
  box.Put("data.rwl", "NEG01   1900   100   -20   300 -9999\n");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.rwl", "1", ""});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.screen, " Series NEG01    has   1 missing (negative) values\n")) << r.screen;
}

TEST(ReadDataSet, EndOfInputAtTheMissingValueWaitCountsAsReturn) {
  e2e::Sandbox box;
  box.Put("data.txt", "NEG01\n1900\n-0.5\n");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.txt", "3", "0"});
  EXPECT_EQ(r.status, 1);
}

TEST(ReadDataSet, FailedReadThenTryAgainAsksForANewName) {
  e2e::Sandbox box;
  box.Put("bad.txt", "ID1\nnot-a-year\n1.0\n");
  box.CopyData("input_single_column.txt", "data.txt");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"bad.txt", "3", "0", "", "", "t", "data.txt", "3", "1"});
  EXPECT_TRUE(Has(r.screen, " Rd1col: Error reading series IYR value\n")) << r.screen;
  EXPECT_TRUE(Has(r.screen, "\n Input data not read in successfully\n             Hit RETURN to Continue\n"));
  EXPECT_TRUE(Has(r.screen, "\n No missing data flags (negative numbers) encountered. Proceed!\n\n" + kTryAgain +
                                "\n Enter data file name to process (/ to exit)"))
      << r.screen;
  EXPECT_TRUE(box.Has("bad_out_vKestrane_2019.txt"));
  ExpectSummary(box, r, "      2  1899  1904     6");
}

// "/" ends the run as "Q" does: the data file was refused, and a script
// must not take the end for a finished run.
TEST(ReadDataSet, FailedReadThenQuit) {
  for (const char* quit : {"q", "/", " /"}) {
    e2e::Sandbox box;
    box.Put("data.txt", "\n\n");
    const e2e::Result r = box.Run(e2e::Kestrane(), {"data.txt", "3", "0", "", quit});
    EXPECT_EQ(r.status, 1) << quit;
    EXPECT_TRUE(Has(r.screen, " No series were found in the data file.\n"));
    EXPECT_TRUE(r.screen.ends_with(kTryAgain + "\n Program Terminating\n")) << quit << r.screen;
  }
}

// A real archive file whose series span more than 6001 years (-5407 to
// 2010) is refused by name of the limit, and the try-again question follows.
TEST(ReadDataSet, RealFilePastTheSpanLimitIsRefused) {
  e2e::Sandbox box;
  box.CopyData("swed334.rwl", "data.rwl");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.rwl", "1", "", "q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.screen, "\n The data set spans 7418 years (-5407 to 2010): the limit is 6001 years.\n"
                            " Cut the file to 6001 years (say -3990 to 2010) and read it again: the menu that "
                            "truncates comes after the read.\n"
                            "\n Input data not read in successfully\n"))
      << r.screen.substr(r.screen.size() > 3000 ? r.screen.size() - 3000 : 0);
  EXPECT_TRUE(Has(r.screen, kTryAgain + "\n Program Terminating\n"));
}

// A decade line with one blank put in front of it has its year in the
// shifted columns too ("1570" reads as 157): the line is refused as one
// whose numbers left their columns, not as a line out of order, and the
// data file stays as it was.
TEST(ReadDataSet, ALineShiftedByOneColumnIsRefusedAsMisaligned) {
  std::string data = e2e::ReadData("ca533.rwl");
  const std::string line = "CAM011  1570   107    68    99    62    89    92   113    55    41    48";
  const std::size_t at = data.find("\n" + line);
  ASSERT_NE(at, std::string::npos);
  data.insert(at + 1, " ");
  e2e::Sandbox box;
  box.Put("data.rwl", data);
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.rwl", "1", "", "q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.screen, "\n Series CAM011: the numbers of this line are not right-justified in their columns:\n"
                            "  " + line + "\n"))
      << r.screen.substr(0, 3000);
  EXPECT_FALSE(Has(r.screen, "should follow"));
  EXPECT_TRUE(Has(r.screen, kTryAgain + "\n Program Terminating\n"));
  EXPECT_EQ(box.Read("data.rwl"), data);
}

// Three series of 1901-1960, one row a year, cells after `separator`: the
// value 0.5 + ((37 year + 11 column) mod 100) / 100, or nothing where `empty`.
std::string Value(int year, int column) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", 0.5 + ((year * 37 + column * 11) % 100) / 100.0);
  return text;
}
std::string ColumnFile(const std::string& separator, bool (*empty)(int year, int column)) {
  std::string text = "YEAR" + separator + "A1" + separator + "B1" + separator + "C1\n";
  for (int year = 1901; year <= 1960; ++year) {
    text += std::to_string(year);
    for (int column = 1; column <= 3; ++column) text += separator + (empty(year, column) ? "" : Value(year, column));
    text += "\n";
  }
  return text;
}

// Damaged files of every layout are refused where they are read, with the
// line at fault; the try-again question follows, nothing is read, and the
// file is as it was.
TEST(ReadDataSet, DamagedFilesAreRefusedWithTheLineAtFault) {
  const std::string head = "YEAR A B\n1901 0.1 0.2\n";
  // A header-and-format series and a decade series, `removed` lines from
  // `at` replaced by `with`.
  const std::vector<std::string> hf = {
      common::Fixed("HF1     header-and-format series one", 79) + "#", "n       15      1801  (10f7.3)",
      "  0.500  0.510  0.520  0.530  0.540  0.550  0.560  0.570  0.580  0.590", "  0.600  0.610  0.620  0.630  0.640",
      "D1      1790   400   405   410   415   420   425   430   435   440   445", "D1      1800 -9999"};
  auto edited = [&](std::size_t from, std::size_t removed, std::vector<std::string> with) {
    std::vector<std::string> lines = hf;
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(from);
    lines.insert(lines.erase(first, first + static_cast<std::ptrdiff_t>(removed)), with.begin(), with.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  };
  const std::string stands = "\n Series HF1: this line stands where its header line should:\n ";
  const std::string fewer = " Series HF1: this line holds fewer values than (10f7.3) reads: none for ";
  const std::string letter = "  0.600  0.6x0  0.620  0.630  0.640", cut = "  0.600  0.610  0.620";
  const std::vector<std::string> menu_3 = {"3", "0"}, small = {"4", "0", "3", "-9"};
  const struct {
    std::string file;
    std::vector<std::string> answers;  // after the file name
    std::string shown;
  } cases[] = {
      // multiple columns: a row deleted, a row with an item more, a row
      // repeated or swapped, a header with a name more, a year or a cell
      // that does not read, a value no ring can be
      {head + "1903 0.5 0.6\n", small,
       "\n rdcols: line 3 holds the row of 1903 where the row of 1902 should follow:\n 1903 0.5 0.6\n"
       " Mend that row, or add the row of 1902 missing before it, and read the file again.\n"},
      {head + "1903 0.5 0.6\n", {"4", "0", "3,5", "3", "-9"},
       ":  3,5 is not taken: the answer is one whole number, digits alone (no point, comma, letter or second "
       "number).\n"},
      {head + "1902 0.3 0.4 0.7\n", small,
       "\n rdcols: line 3 holds 4 items; the file has 3 columns (the year and 2 series):\n 1902 0.3 0.4 0.7\n"},
      {head + "1902 0.3 0.4\n1902 0.3 0.4\n", small, " line 4 holds the row of 1902 where the row of 1903 should"},
      {"YEAR A B\n1902 0.3 0.4\n1901 0.1 0.2\n", small, " line 3 holds the row of 1901 where the row of 1903 should"},
      {"YEAR A B C\n1901 0.1 0.2\n", small, "the header line holds 4 names; 3 columns (the year heading and one name per "
                                            "series) expected:\n YEAR A B C\n"},
      {head + "19O2 0.3 0.4\n", small,
       " Error reading time steps\n A row begins with its year, a whole number; line 3 does not:\n 19O2 0.3 0.4\n"},
      {head + "1902 0.3 x.4\n", small, "\n Error reading y values check sentinel if ******* enter *\n"
                                       " Series B (column 3), year 1902, line 3:\n 1902 0.3 x.4\n"},
      {head + "1902 0.3 1234.5\n", small,
       "\n Series B (column 3), year 1902, line 3: 1234.5 is too wide for a ring width (at most 999.999 mm):\n"},
      // single column: a decimal comma, two values on a line, a first year
      // of two numbers, a numeric identifier, an identifier line missing
      {"SC01\n1901\n0.55\n1,46\n0.61\n", menu_3,
       "\n Series SC01 (number 1): line 4 holds a second number after its value:\n 1,46\n"
       " Give one value a line, written with a decimal point (0.55, not 0,55), and read the file again.\n"},
      {"SC01\n1901\n0.55\n1.42 0.77\n", menu_3, " line 4 holds a second number after its value:\n 1.42 0.77\n"},
      {"SC01\n1,901\n0.55\n", menu_3,
       " Rd1col: Error reading series IYR value\n        Series: SC01     Number:     1\n"
       " The first year should stand alone, a whole number, on line 2:\n 1,901\n"},
      {"SC01\n1901\n0.55\n642211\n1901\n0.7\n", menu_3,
       "\n Series SC01 (number 1): line 4 holds 642211, too wide for a ring width (at most 999.999 mm):\n 642211\n"},
      {"SC01\n1901\n0.55\nSC02\n1899\n0.6\n1901\n0.8\n", menu_3, " Series SC02 (number 2): line 7 holds 1901, too wide"},
      // a header-and-format series: its header missing or damaged, its
      // count, descriptor and value lines at odds, what follows its values
      {edited(1, 1, {}), {"1"}, stands + hf[2]},
      {edited(1, 3, {}), {"1"}, stands + hf[4]},
      {edited(1, 1, {"n       15      18O1  (10f7.3)"}), {"1"}, stands + "n       15      18O1  (10f7.3)"},
      {edited(1, 1, {"n       15      1801   (10f7.3)"}), {"1"}, stands + "n       15      1801   (10f7.3)"},
      {edited(1, 1, {"n  15    1801    (10f7.3)"}), {"1"}, stands + "n  15    1801    (10f7.3)"},
      {edited(1, 1, {"n       16      1801  (10f7.3)"}), {"1"}, fewer + "1816:\n " + hf[3]},
      {edited(1, 1, {"n       14      1801  (10f7.3)"}), {"1"},
       " Series HF1: this line goes on past the values read from it (from column 31):\n " + hf[3]},
      {edited(3, 0, {hf[3]}), {"1"},
       " Series HF1: this line follows the 15 values its header counts (1801 to 1815):\n " + hf[3]},
      {edited(2, 1, {}), {"1"},
       ">> sbr datar:  error reading data\n Series HF1: the value of 1811 does not read under (10f7.3), in this "
       "line:\n " + hf[4] + "\n Its header counts 15 values from 1801 under (10f7.3): mend that line or the header"},
      {edited(1, 1, {"n       15      1801  (10f6.3)"}), {"1"},
       " Series HF1: the value of 1802 has blanks between its characters under (10f6.3), in this line:\n " + hf[2]},
      {edited(1, 1, {"n       15      1801  (11f7.3)"}), {"1"}, " fewer values than (11f7.3) reads: none for 1811:"},
      {edited(1, 1, {"n       15      1801  (10i7)"}), {"1"},
       ">> sbr datar:  error reading data\n Series HF1: its descriptor (10i7) reads no reals: values need F, E or D "
       "editing, such as (10f7.3).\n n       15      1801  (10i7)\n Mend the descriptor in columns 23-30"},
      {edited(3, 1, {letter}), {"1"}, " the value of 1812 does not read under (10f7.3), in this line:\n " + letter},
      {edited(3, 1, {cut}), {"1"}, fewer + "1814:\n " + cut + "\n"},
      {edited(3, 0, {""}), {"1"}, fewer + "1811:\n \n"},
      {edited(3, 3, {}), {"1"},
       ">> sbr datar:  unexpected end reading data\n Series HF1: the file ends after 10 of its 15 values (from 1801)."},
  };
  for (const auto& c : cases) {
    e2e::Sandbox box;
    box.Put("data.txt", c.file);
    std::vector<std::string> answers = {"data.txt"};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    const e2e::Result r = box.Run(e2e::Kestrane(), ThenDefaults(answers));
    EXPECT_EQ(r.status, 1) << c.shown;
    EXPECT_TRUE(Has(r.screen, c.shown)) << r.screen;
    EXPECT_TRUE(r.screen.ends_with(kTryAgain + "\n Program Terminating\n")) << r.screen;
    EXPECT_FALSE(Has(r.screen, "Total series read in"));
    EXPECT_EQ(box.Read("data.txt"), c.file);
  }
}

// A spreadsheet file whose empty cells stand between commas: B1 starts in
// 1905 and C1 ends in 1958, each value at its own year in the run's raw data.
TEST(ReadDataSet, EmptyCellsBetweenCommasAreMissingValues) {
  auto empty = [](int year, int column) { return (column == 2 && year < 1905) || (column == 3 && year > 1958); };
  e2e::Sandbox box;
  box.Put("data.txt", ColumnFile(",", empty));
  const e2e::Result r = box.Run(e2e::Kestrane(), e2e::ThenDefaults({"data.txt", "4", "0", "4", "NA", "R"}));
  EXPECT_EQ(r.status, 0) << r.screen;
  ExpectSummary(box, r, "      3  1901  1960    60");
  const std::vector<test_support::WrittenSeries> raw = test_support::ParseDecade(box.Read("data_STD_RAW_Data.txt"), 1);
  ASSERT_EQ(raw.size(), 3u);
  for (int column = 1; column <= 3; ++column) {
    std::vector<int> expected;
    for (int year = 1901; year <= 1960; ++year) {
      if (!empty(year, column)) expected.push_back(static_cast<int>(std::lround(std::stod(Value(year, column)) * 1000)));
    }
    EXPECT_EQ(raw[static_cast<std::size_t>(column - 1)].first, column == 2 ? 1905 : 1901);
    EXPECT_EQ(raw[static_cast<std::size_t>(column - 1)].values, expected) << column;
  }
}

TEST(ReadDataSet, BlankFieldsAndA999BeforeItsOwnIdentifierAreNamedByBothPrograms) {
  // A1's line of 1920 lacks its last field; B1 ends at a 999 of 1909 and b1,
  // closed by -9999, starts in 1920. Both read as the file stands, named.
  std::string data = test_support::DecadeSeries("A1", 1900, 40, 1200) + test_support::DecadeSeries("B1", 1900, 9, 80) +
                     test_support::DecadeSeries("b1", 1920, 20) + test_support::DecadeSeries("C1", 1900, 40);
  data.replace(data.find("  1200\nA1      1930"), 6, "");
  data.replace(data.find("    80 -9999"), 12, "    80   999");
  const std::string warnings =
      "\n WARNING: series A1: blank value fields read as 0 (a missing ring) in 1929; check them in the file.\n"
      "\n WARNING: series B1 ends at the 999 of 1909 and is read in hundredths, while the series after it, b1, is "
      "closed by -9999.\n If that 999 is a value (0.999 mm), mend the line after it so that the series goes on, and "
      "read the file again.\n\n Input data read successfully\n";
  e2e::Sandbox box;
  box.Put("data.rwl", data);
  box.Put("sites.lst", "data.rwl\n");
  const e2e::Result r = box.Run(e2e::Kestrane(), e2e::ThenDefaults({"data.rwl", "1", "R"}));
  const e2e::Result b = box.Run(e2e::KestraneBatch(), e2e::ThenDefaults({"sites.lst"}));
  for (const e2e::Result* run : {&r, &b}) {
    EXPECT_EQ(run->status, 0);
    EXPECT_TRUE(Has(run->screen, warnings + "\n Regardless")) << run->screen.substr(0, 4000);
    EXPECT_TRUE(Has(run->screen, " Total series read in:            4  1900  1939    40\n"));
  }
  for (const std::string& report : {kReport, std::string("data_out_vKestraneBatch.txt")}) {
    EXPECT_TRUE(Has(box.Read(report), "\n WARNING: SERIES A1: BLANK VALUE FIELDS READ AS 0 (A MISSING RING) IN 1929;"));
    EXPECT_TRUE(Has(box.Read(report), "\n WARNING: SERIES B1 ENDS AT THE 999 OF 1909 AND IS READ IN HUNDREDTHS, "
                                      "WHILE THE SERIES AFTER IT, b1, IS CLOSED BY -9999.\n"));
  }
  // As read: 0 in 1929, B1's nine values of 0.80 mm, b1 from 1920.
  const std::string raw = box.Read("data_STD_RAW_Data.txt");
  EXPECT_TRUE(Has(raw, "\nA1      1920  1200  1200  1200  1200  1200  1200  1200  1200  1200     0  stdraw")) << raw;
  EXPECT_TRUE(
      Has(raw, "\nB1      1900   800   800   800   800   800   800   800   800   800 -9999  stdraw\nb1      1920"));
}

TEST(ReadDataSet, QAtTheMenuEndsTheProgramCleanly) {
  e2e::Sandbox box;
  box.CopyData("input_single_column.txt", "data.txt");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.txt", "Q"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen.substr(r.screen.size() - kMenuPrompt.size()), kMenuPrompt);
  EXPECT_TRUE(r.errors.empty());
}

// End of standard input at each question of the reading ends the run at
// once with status 3.
struct InputEnd {
  const char* at;                    // the question the input ends at (the test's name)
  std::vector<std::string> answers;  // the answers before it
};

void PrintTo(const InputEnd& c, std::ostream* os) {
  for (const std::string& a : c.answers) *os << '[' << a << ']';
}

class EndOfInput : public ::testing::TestWithParam<InputEnd> {};

TEST_P(EndOfInput, EndsAtOnce) {
  e2e::Sandbox box;
  box.CopyData("input_single_column.txt", "data.txt");
  box.Put("bad.txt", "x\ny\n");
  const e2e::Result r = box.Run(e2e::Kestrane(), GetParam().answers, 10);
  EXPECT_EQ(r.status, 3) << r.screen;
  EXPECT_TRUE(Has(r.errors, "end of input"));
}

INSTANTIATE_TEST_SUITE_P(
    ReadDataSet, EndOfInput,
    ::testing::Values(InputEnd{"Menu", {"data.txt"}},
                      InputEnd{"MenuAfterAnEmptyLine", {"data.txt", ""}},
                      InputEnd{"HeaderLinesToSkip", {"data.txt", "3"}},
                      InputEnd{"NumberOfColumns", {"data.txt", "4", "0"}},
                      InputEnd{"Sentinel", {"data.txt", "4", "0", "3"}},
                      InputEnd{"HelpMenu", {"data.txt", "0"}},
                      InputEnd{"SnoopPage", {"data.txt", "0", "H"}},
                      InputEnd{"FailedReadWait", {"bad.txt", "3", "0"}},
                      InputEnd{"TryAgain", {"bad.txt", "3", "0", ""}},
                      InputEnd{"TryAgainThenNothing", {"bad.txt", "3", "0", "", ""}}),
    [](const ::testing::TestParamInfo<InputEnd>& p) { return std::string(p.param.at); });

}  // namespace
