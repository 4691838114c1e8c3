// Reading and checking the data set, end to end through the real kestrane:
// every input layout, the missing-value stop, the try-again question after
// a failed read and end of input at each of these prompts; the warnings of
// a decade file read as it stands, in both programs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/decade_files.h"
#include "support/e2e.h"
#include "support/text.h"

namespace {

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

TEST(ReadDataSet, FailedReadThenQuit) {
  e2e::Sandbox box;
  box.Put("data.txt", "\n\n");
  const e2e::Result r = box.Run(e2e::Kestrane(), {"data.txt", "3", "0", "", "q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.screen, " No series were found in the data file.\n"));
  const std::string tail = kTryAgain + "\n Program Terminating\n";
  ASSERT_GE(r.screen.size(), tail.size());
  EXPECT_EQ(r.screen.substr(r.screen.size() - tail.size()), tail) << r.screen;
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
