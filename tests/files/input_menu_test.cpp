// The input data format menu of both programs.
#include <gtest/gtest.h>

#include <string>

#include "files/input_menu.h"
#include "input_fixture.h"

namespace {

using input_test::InputRun;
using input_test::MenuCall;
using input_test::RunMenu;

// The interactive layout. Transcript checks compare it byte for byte with each echoed answer, so
// any change to its spacing or wording breaks every equality check below.
const std::string kMenu =
    "\n"
    "                  __ Input Data Format Menu __\n"
    "                  _____________________________\n"
    "\n"
    "                  Raw ring-widths (Decade)  [1]\n"
    "                  Chronologies (Index)      [2]\n"
    "                  Single Column             [3]\n"
    "                  Multiple Columns          [4]\n"
    "                  Enter zer0 for HELP       [0]\n"
    "                  _____________________________\n"
    "\n"
    " Enter a value between [0-4] or [Q]uit           ==> ";

// The batch layout marks option 1 as the default with <[1]>. It adds a padded blank line and the
// RET hint, and its prompt names <RET> as an answer.
const std::string kBatchMenu =
    "\n"
    "                  __ Input Data Format Menu __\n"
    "                  _____________________________\n"
    "\n"
    "                  Raw ring-widths (Decade) <[1]>\n"
    "                  Chronologies (Index)      [2]\n"
    "                  Single Column             [3]\n"
    "                  Multiple Columns          [4]\n"
    "                  Enter zer0 for HELP       [0]\n"
    "                                               \n"  // 18 + 29 blanks
    "                  Hit <RET> for optn 1 LTRR RWL\n"
    "                  _____________________________\n"
    "\n"
    " Enter a value [0-4], <RET> for [1], or [Q]uit   ==> ";

// The question asked after a format is chosen. Tests append the echoed answer straight after its
// closing "==> ".
const std::string kSkipQuestion =
    "\n Enter number of file header lines to skip\n"
    " before reading data or columns. If none then\n"
    " enter a zer[0] for none                         ==> ";

// One title line, then two series, each given as an identifier line, a first-year line and its
// values. A1 holds 1.5 and 2.5 for 1900-1901, and B2 holds 3.5 for 1901, so the whole set spans
// 1900-1901.
const char* kSingleColumn = "site header line\nA1\n1900\n1.5\n2.5\nB2\n1901\n3.5\n";

// The transcript is the menu and the echoed Q only: nothing is printed on the way out.
TEST(Inmenu, QStopsTheProgramCleanly) {
  InputRun run(kSingleColumn, {"Q"});
  const MenuCall call = RunMenu(run);
  EXPECT_EQ(call.status, 0);
  EXPECT_EQ(run.Transcript(), kMenu + "Q\n");
}

// Printed after a space and the rejected answer itself, as in " x is not taken...".
const std::string kNotAFormat = " is not taken: the answer is a value between 0 and 4, or Q.\n";

// "x" and "3,1" each get the message and a fresh menu. The two empty answers only echo a newline,
// with no menu redrawn, before q ends the run.
TEST(Inmenu, OtherTextShowsTheMenuAgainAndEmptyLinesWaitForANumber) {
  InputRun run(kSingleColumn, {"x", "3,1", "", "", "q"});
  const MenuCall call = RunMenu(run);
  EXPECT_EQ(call.status, 0);
  EXPECT_EQ(run.Transcript(), kMenu + "x\n x" + kNotAFormat + kMenu + "3,1\n 3,1" + kNotAFormat + kMenu + "\n\nq\n");
}

// The 100-character title is filled with 'z' so the test can see that the column layouts blank it.
TEST(Inmenu, SingleColumnAfterSkippingAHeaderLine) {
  InputRun run(kSingleColumn, {"3", "1"});
  run.store().TITLE[1] = std::string(100, 'z');
  const MenuCall call = RunMenu(run);
  ASSERT_EQ(call.status, -1);
  EXPECT_EQ(call.RDFAIL, 0);
  EXPECT_EQ(call.NS, 2);
  auto& s = run.store();
  // Identifiers are padded with blanks to 8 characters.
  EXPECT_EQ(s.SERID[1], "A1      ");
  // Entry NS+1 (here 3) holds the whole set: first year 1900, last year 1901, so 2 years.
  EXPECT_EQ(s.IYTAB.IFY(3), 1900);
  EXPECT_EQ(s.IYTAB.ILY(3), 1901);
  EXPECT_EQ(s.IYTAB.NYR(3), 2);
  EXPECT_EQ(s.TITLE[1], std::string(100, ' '));  // cleared for the column layouts
  EXPECT_EQ(run.Transcript(), kMenu + "3\n" + kSkipQuestion + "1\n\n Input data read successfully\n");
}

// Answer 5 still asks for header lines before it is warned, but -1 is warned at once. Each warning
// is followed by an empty answer to get past its wait.
TEST(Inmenu, AnswerFiveAsksForHeaderLinesThenWarns) {
  InputRun run(kSingleColumn, {"5", "0", "", "-1", "", "3", "1"});
  const MenuCall call = RunMenu(run);
  EXPECT_EQ(call.NS, 2);
  const std::string warning =
      "\n That is not one of the formats: enter a value between 0 and 4.\n             Hit RETURN to Continue\n";
  EXPECT_EQ(run.Transcript(), kMenu + "5\n" + kSkipQuestion + "0\n" + warning + kMenu + "-1\n" + warning + kMenu + "3\n" +
                              kSkipQuestion + "1\n\n Input data read successfully\n");
}

TEST(Inmenu, HelpAndSnoopLeaveTheFileAtItsStart) {
  InputRun run(kSingleColumn, {"0", "H", "e", "m", "0", "3", "1"});
  const MenuCall call = RunMenu(run);
  EXPECT_EQ(call.RDFAIL, 0);
  EXPECT_EQ(call.NS, 2);
  // Every scripted answer is used, and the final read still finds both series, so the help path
  // leaves the data file at its start.
  EXPECT_EQ(run.Unread(), 0u);
}

TEST(Inmenu, FailedSingleColumnReadIsReportedWithAWait) {
  // "year" is not a number, so the read fails with RDFAIL 1 and no series kept. The last empty
  // answer clears the closing wait.
  InputRun run("A1\nyear\n1.0\n", {"3", "0", "", ""});
  const MenuCall call = RunMenu(run);
  EXPECT_EQ(call.RDFAIL, 1);
  EXPECT_EQ(call.NS, 0);
  EXPECT_EQ(run.store().IYTAB.NYR(1), 0);
  const std::string& screen = run.Transcript();
  const std::string tail = "\n Input data not read in successfully\n             Hit RETURN to Continue\n";
  ASSERT_GE(screen.size(), tail.size());
  EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail);
  EXPECT_EQ(run.Unread(), 0u);
}

TEST(Inmenu, SkippingPastTheEndIsAnEmptyDataSet) {
  // 100 header lines is more than the 8 lines the file holds, so nothing is left to read.
  InputRun run(kSingleColumn, {"3", "100", ""});
  const MenuCall call = RunMenu(run);
  EXPECT_EQ(call.RDFAIL, 1);
  EXPECT_EQ(call.NS, 0);
  EXPECT_NE(run.Transcript().find("No series were found in the data file."), std::string::npos);
}

TEST(Inmenu, MultipleColumns) {
  // The 1900 entry of the second column equals the last answer, -9. Series 2 therefore starts in
  // 1901.
  InputRun run("yr a b\n1900 1.0 -9\n1901 2.0 0.5\n", {"4", "0", "3", "-9"});
  const MenuCall call = RunMenu(run);
  EXPECT_EQ(call.RDFAIL, 0);
  EXPECT_EQ(call.NS, 2);
  EXPECT_EQ(run.store().IYTAB.IFY(2), 1901);
}

TEST(Inmenu, SlashAtTheMenuOrTheHeaderQuestionStopsWithStatus0) {
  InputRun at_menu(kSingleColumn, {"/"});
  EXPECT_EQ(RunMenu(at_menu).status, 0);
  InputRun at_skip(kSingleColumn, {"3", "/"});
  EXPECT_EQ(RunMenu(at_skip).status, 0);
  // The batch variant stops with 0 on a slash too, unlike its q, which returns.
  InputRun at_batch_menu(kSingleColumn, {"/"});
  EXPECT_EQ(RunMenu(at_batch_menu, common::ProgramVariant::kBatch).status, 0);
}

TEST(Inmenu, HeaderQuestionAsksAgainUntilANumber) {
  // "one" is refused with a reason, and only the question's last line is printed again. With no
  // lines skipped, the read fails.
  InputRun run(kSingleColumn, {"3", "one", "-2", "", ""});
  const MenuCall call = RunMenu(run);
  EXPECT_EQ(call.status, -1);
  EXPECT_EQ(call.RDFAIL, 1);  // no lines skipped: the title line is taken as an identifier
  EXPECT_NE(run.Transcript().find(kSkipQuestion +
                                  "one\n one is not taken: the answer is one whole number, digits alone (no point, comma, "
                                  "letter or second number).\n enter a zer[0] for none                         ==> -2\n"),
            std::string::npos)
      << run.Transcript();
}

TEST(Inmenu, EndOfInputAtTheMenuStopsWithStatus3) {
  // No scripted answers at all means end of input at the first prompt.
  InputRun run(kSingleColumn, {});
  EXPECT_EQ(RunMenu(run).status, 3);
}

TEST(Inmenu, EndOfInputAtTheHeaderQuestionStopsWithStatus3) {
  InputRun run(kSingleColumn, {"3"});
  EXPECT_EQ(RunMenu(run).status, 3);
}

// In batch, q does not stop the program. The menu returns with status -1, RDFAIL set to
// files::kMenuQuit and no series.
TEST(InmenuBatch, LayoutAndQuitReturnsToTheProgram) {
  InputRun run(kSingleColumn, {"q"});
  const MenuCall call = RunMenu(run, common::ProgramVariant::kBatch);
  EXPECT_EQ(call.status, -1);
  EXPECT_EQ(call.RDFAIL, files::kMenuQuit);
  EXPECT_EQ(call.NS, 0);
  EXPECT_EQ(run.Transcript(), kBatchMenu + "q\n");
}

TEST(InmenuBatch, AnswerThatIsNotADigitShowsTheMenuAgain) {
  InputRun run(kSingleColumn, {"x", "3", "1"});
  const MenuCall call = RunMenu(run, common::ProgramVariant::kBatch);
  EXPECT_EQ(call.NS, 2);
  const std::string start = kBatchMenu + "x\n x" + kNotAFormat + kBatchMenu;
  EXPECT_EQ(run.Transcript().substr(0, start.size()), start);
}

}  // namespace
