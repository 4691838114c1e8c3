// The single- and multiple-column readers and the storage checks.
#include <gtest/gtest.h>

#include <string>

#include "files/input_menu.h"
#include "input_fixture.h"

namespace {

using input_test::InputRun;

TEST(Rd1col, TwoSeriesWithABlankLineAmongTheValues) {
  // Each series is an identifier line, a first-year line and values one per line. Empty lines
  // among the values are skipped, and "0.3 mm" reads as 0.3.
  InputRun run("abscdef\n1771\n0.1\n0.2\n\n0.3 mm\nbbscdefghij\n 1772\n1.5\n2.25\n", {});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::Rd1col(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 1);
  ASSERT_EQ(NS, 2);
  EXPECT_EQ(s.SERID[1], "abscdef ");
  EXPECT_EQ(s.SERID[2], "bbscdefg");  // cut to 8 characters
  EXPECT_EQ(s.IYTAB.IFY(1), 1771);
  // The last year is derived from the count: 1771 + 3 - 1 = 1773.
  EXPECT_EQ(s.IYTAB.ILY(1), 1773);
  EXPECT_EQ(s.IYTAB.NYR(1), 3);
  EXPECT_EQ(s.IYTAB.IFY(2), 1772);
  EXPECT_EQ(s.IYTAB.ILY(2), 1773);
  EXPECT_EQ(s.IYTAB.NYR(2), 2);
  EXPECT_FLOAT_EQ(s.SERMAT.get(3, 1), 0.3f);
  EXPECT_FLOAT_EQ(s.SERMAT.get(2, 2), 2.25f);
  EXPECT_EQ(s.SERMAT.get(4, 1), -999.0f);  // cells after the series keep the fill
  // Row NS+1, here 3, holds the span of the whole set, 1771..1773.
  EXPECT_EQ(s.IYTAB.IFY(3), 1771);
  EXPECT_EQ(s.IYTAB.ILY(3), 1773);
  EXPECT_EQ(s.IYTAB.NYR(3), 3);
  EXPECT_EQ(run.Transcript(), "");
}

TEST(Rd1col, YearThatIsNotAnIntegerFailsAfterTheCompleteSeries) {
  // The scripted "" answers the continue prompt printed after the error.
  InputRun run("A1\n1900\n1.0\n2.0\nB2\n19x0\n1.0\n", {""});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::Rd1col(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  // Row 2, NS+1 for the one complete series, holds the whole-set span, 1900 with 2 years.
  EXPECT_EQ(NS, 1);  // only the complete series counts
  EXPECT_EQ(s.IYTAB.IFY(2), 1900);
  EXPECT_EQ(s.IYTAB.NYR(2), 2);
  EXPECT_EQ(run.Transcript(),
            " Rd1col: Error reading series IYR value\n"
            "        Series: B2       Number:     2\n"
            " The first year should stand alone, a whole number, on line 6:\n"
            " 19x0\n"
            " Give each series its identifier line, then its first-year line, and read the file again.\n"
            " Hit return to continue \n");
}

TEST(Rd1col, EmptyFileIsAFailedRead) {
  InputRun run("\n\n", {});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::Rd1col(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  EXPECT_EQ(NS, 0);
  EXPECT_NE(run.Transcript().find("No series were found in the data file."), std::string::npos);
}

// 6002 values exceed the 6001 limit, so the series is not kept and NS stays 0.
TEST(Rd1col, SeriesLongerThanTheStorageIsRefused) {
  std::string content = "LONG\n1000\n";
  for (int i = 0; i < 6002; ++i) content += "1.0\n";
  InputRun run(content, {});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::Rd1col(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  EXPECT_EQ(NS, 0);
  EXPECT_NE(run.Transcript().find("Series LONG (number 1) has more than 6001 values: the limit is 6001 values per series."),
            std::string::npos)
      << run.Transcript();
}

// -3000 + 6001 - 1 = 3000, exactly the limit. NYR(2) is the whole-set row for NS = 1.
TEST(Rd1col, SeriesOfExactly6001ValuesFits) {
  std::string content = "FULL\n-3000\n";
  for (int i = 0; i < 6001; ++i) content += "0.5\n";
  InputRun run(content, {});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::Rd1col(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 1);
  EXPECT_EQ(s.IYTAB.ILY(1), 3000);
  EXPECT_EQ(s.IYTAB.NYR(2), 6001);
}

// 9998 + 3 - 1 = 10000, which is past 9999.
TEST(Rd1col, YearsBeyond9999AreRefused) {
  InputRun run("LATE\n9998\n1.0\n1.0\n1.0\n", {});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::Rd1col(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  EXPECT_NE(run.Transcript().find("runs from 9998 to 10000: years must lie within -9999 to 9999."), std::string::npos)
      << run.Transcript();
}

// The first 3000 series are kept. Row 3001 is their whole-set row: each starts in 1900 with one
// value, so NYR is 1.
TEST(Rd1col, MoreThan3000SeriesAreRefused) {
  std::string content;
  for (int i = 1; i <= 3001; ++i) content += "S" + std::to_string(i) + "\n1900\n1.0\n";
  InputRun run(content, {});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::Rd1col(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  EXPECT_EQ(NS, 3000);
  EXPECT_EQ(s.IYTAB.NYR(3001), 1);  // the whole-set row of the 3000 series read
  EXPECT_NE(run.Transcript().find("More than 3000 series in the data file: the limit is 3000 series."), std::string::npos);
}

// 2500 - (-4000) + 1 = 6501 years, which is more than 6001.
TEST(Rd1col, SpanOverTheLimitIsRefused) {
  InputRun run("OLD\n-4000\n1.0\nNEW\n2500\n1.0\n", {});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::Rd1col(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  EXPECT_NE(run.Transcript().find("The data set spans 6501 years (-4000 to 2500): the limit is 6001 years."),
            std::string::npos)
      << run.Transcript();
}

// The first example of the help page: sentinel "*******", typed as "*".
const char* kColumns =
    "  YEAR   HKTC01A  HKTC01B  HKTC01C\n"
    " 1944    2.428  *******    1.947\n"
    " 1945    1.208  *******    1.021\n"
    " 1946    0.595    0.238    2.269\n"
    " 1947    0.881    1.390  *******\n";

TEST(Rdcols, EachSeriesTakesTheYearOfItsFirstValue) {
  // The column count includes the year column, so 4 means 3 series. "*" stands for the "*******"
  // padding.
  InputRun run(kColumns, {"4", "*"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 1) << run.Transcript();
  ASSERT_EQ(NS, 3);
  EXPECT_EQ(s.SERID[1], "HKTC01A ");
  EXPECT_EQ(s.SERID[3], "HKTC01C ");
  EXPECT_EQ(s.IYTAB.IFY(1), 1944);
  EXPECT_EQ(s.IYTAB.NYR(1), 4);
  // A series starts at its first value that is not the sentinel, so HKTC01B runs 1946..1947. Its
  // row 1 is 1946.
  EXPECT_EQ(s.IYTAB.IFY(2), 1946);
  EXPECT_EQ(s.IYTAB.ILY(2), 1947);
  EXPECT_EQ(s.IYTAB.IFY(3), 1944);
  // The 1947 padding ends HKTC01C in 1946; it is not stored as a value.
  EXPECT_EQ(s.IYTAB.ILY(3), 1946);
  EXPECT_FLOAT_EQ(s.SERMAT.get(1, 2), 0.238f);
  EXPECT_FLOAT_EQ(s.SERMAT.get(2, 2), 1.390f);
  EXPECT_FLOAT_EQ(s.SERMAT.get(3, 3), 2.269f);
  EXPECT_EQ(s.IYTAB.IFY(4), 1944);
  EXPECT_EQ(s.IYTAB.ILY(4), 1947);
  EXPECT_EQ(run.Transcript(),
            "\n Enter the total number of columns in your file\n"
            " [Program assumes Col_1 contains the X values] : 4\n"
            "\n Enter the sentinal value or character used to \n"
            " pad the records [can not be spaces, if ******* enter *] : *\n");
}

// A first line led by a number is warned about when that number fits the year sequence: 1950 ahead
// of rows ten years apart, or 1899 just before 1900. Numeric identifiers under a word heading draw
// no warning. In every case the read goes on.
TEST(Rdcols, AnIdentifierLineThatLooksLikeADataRowIsNamedAndReadOn) {
  struct Case {
    std::string file;
    std::string warning;  // "" for none
  };
  const std::string warning = "\n Warning: the identifier line read (line ";
  const std::string question = ") looks like a data row: is it counted among the header lines?\n";
  for (const Case& c : {
           // identifiers that are numbers, under a heading for the years
           Case{"yr 101 102\n1900 1.0 2.0\n", ""},
           // a year, then numbers and the missing value (rows a decade apart)
           Case{"1950 1.1 -9\n1960 1.2 0.5\n", warning + "1" + question},
           // the year before the first row's, after an empty line
           Case{"\n1899 id1 id2\n1900 1.0 2.0\n", warning + "2" + question},
       }) {
    InputRun run(c.file, {"3", "-9"});
    int NS = -1, OKFLAG = -1;
    auto& s = run.store();
    files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
    EXPECT_EQ(OKFLAG, 1) << run.Transcript();
    EXPECT_EQ(NS, 2);
    const std::string sentinel = "enter *] : -9\n";
    // Only what follows the sentinel answer is compared; an empty string means nothing more was
    // printed.
    const std::string after_sentinel = run.Transcript().substr(run.Transcript().find(sentinel) + sentinel.size());
    EXPECT_EQ(after_sentinel, c.warning) << c.file;
  }
}

TEST(Rdcols, NumericSentinelAndCommas) {
  // Commas separate fields, and the sentinel -9.9 is matched as typed. Series a therefore starts
  // at 1942, and b ends at 1942.
  InputRun run("year,a,b\n1941,-9.9,0.5\n1942,1.25,0.75\n1943,2.0,-9.9\n", {"3", "-9.9"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 1) << run.Transcript();
  EXPECT_EQ(s.IYTAB.IFY(1), 1942);
  EXPECT_EQ(s.IYTAB.ILY(1), 1943);
  EXPECT_EQ(s.IYTAB.IFY(2), 1941);
  EXPECT_EQ(s.IYTAB.ILY(2), 1942);
  EXPECT_FLOAT_EQ(s.SERMAT.get(2, 1), 2.0f);
}

// A sentinel between values does not end the series: row 2 keeps the -999 fill and NYR counts all
// 3 years.
TEST(Rdcols, MissingCellInsideASeriesKeepsLaterValuesOnTheirYears) {
  InputRun run("yr a\n1900 1.0\n1901 -99\n1902 3.0\n", {"2", "-99"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 1);
  EXPECT_EQ(s.IYTAB.IFY(1), 1900);
  EXPECT_EQ(s.IYTAB.ILY(1), 1902);
  EXPECT_EQ(s.IYTAB.NYR(1), 3);
  EXPECT_FLOAT_EQ(s.SERMAT.get(1, 1), 1.0f);
  EXPECT_EQ(s.SERMAT.get(2, 1), -999.0f);
  EXPECT_FLOAT_EQ(s.SERMAT.get(3, 1), 3.0f);
}

// A cell that fails to convert leaves NS at 0: no series from the failed read is kept.
TEST(Rdcols, CellThatDoesNotConvertFails) {
  InputRun run("yr a\n1900 1.0\n1901 x.5\n", {"2", "-99"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  EXPECT_EQ(NS, 0);
  EXPECT_NE(run.Transcript().find("\n\n Error reading y values check sentinel if ******* enter *\n"), std::string::npos);
}

TEST(Rdcols, YearThatDoesNotConvertFails) {
  InputRun run("yr a\n19o0 1.0\n", {"2", "-99"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  // The message follows the sentinel answer directly, with no empty line between.
  EXPECT_NE(run.Transcript().find(": -99\n Error reading time steps\n"), std::string::npos) << run.Transcript();
}

TEST(Rdcols, ColumnCountThatDoesNotConvertIsAskedAgainAndHeaderMustMatch) {
  // "two" and "" are each refused and asked again. "4" is then taken, and Unread() being 0 shows
  // all four answers were used. The header's 3 names do not match 4 columns, so the read fails.
  InputRun run("yr a b\n1900 1.0 2.0\n", {"two", "", "4", "-99"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  EXPECT_EQ(run.Unread(), 0u);
  EXPECT_NE(run.Transcript().find("the header line holds 3 names; 4 columns"), std::string::npos) << run.Transcript();
}

TEST(Rdcols, ColumnWithoutValuesIsRefusedByName) {
  // Column b holds only the sentinel. It is named in the message with series number 2, counting
  // from the first series column.
  InputRun run("yr a b\n1900 1.0 -9\n1901 2.0 -9\n", {"3", "-9"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  EXPECT_NE(run.Transcript().find("Series b (number 2) has no values."), std::string::npos) << run.Transcript();
}

TEST(Rdcols, HeaderWithoutRowsIsAFailedRead) {
  // With no data rows, the first series column is refused as having no values.
  InputRun run("yr a b\n\n", {"3", "-9"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  EXPECT_EQ(NS, 0);
  EXPECT_NE(run.Transcript().find("Series a (number 1) has no values."), std::string::npos) << run.Transcript();
}

TEST(Rdcols, TooManyColumnsAreRefused) {
  // 3002 columns means the year column plus 3001 series, one over the 3000 limit.
  InputRun run("yr a\n1900 1.0\n", {"3002", "-9"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG);
  EXPECT_EQ(OKFLAG, 0);
  EXPECT_EQ(NS, 0);
  EXPECT_NE(run.Transcript().find("3002 columns: a file holds the year column and 1 to 3000 series columns."),
            std::string::npos);
}

TEST(Rdcols, SlashAtTheColumnQuestionStops) {
  InputRun run("yr a\n1900 1.0\n", {"/"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  EXPECT_EQ(test_support::StopStatus([&] { files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG); }),
            0);
}

TEST(Rdcols, EndOfInputAtTheSentinelQuestionStopsWithStatus3) {
  // Only the column answer is scripted, so the sentinel question meets end of input and stops with
  // status 3.
  InputRun run("yr a\n1900 1.0\n", {"2"});
  int NS = -1, OKFLAG = -1;
  auto& s = run.store();
  EXPECT_EQ(test_support::StopStatus([&] { files::rdcols(run.dialog(), common::kDataUnit, s.SERMAT, s.SERID, s.IYTAB, NS, OKFLAG); }),
            3);
}

}  // namespace
