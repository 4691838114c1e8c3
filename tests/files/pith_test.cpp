// pithof: the answers that skip the file, the read methods, header lines,
// the limit on the number of offsets and the read-error dialogue.
#include "files/pith.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/limits.h"
#include "common/text.h"
#include "common/units.h"
#include "support/dialog_harness.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test runs inside its own temporary folder. IPITH_ starts with every entry at 7, so a test
// can see which entries pithof clears or overwrites.
class PithTest : public ::testing::Test {
 protected:
  PithTest() : IPITH_(common::MAXSER + 1, 7) {
    // Names typed at the prompt are relative to the test's folder.
    home_ = fs::current_path();
    // home_ must be saved before this change so that the destructor can go back to it.
    fs::current_path(dir_.path());
    // A data set of 3000 one-year series, as the file holds them: the
    // offsets go to the series in file order.
    for (int i = 0; i <= common::MAXSER; ++i) number_[static_cast<std::size_t>(i)] = i;
  }
  // Going back to the earlier folder keeps later tests out of the temporary one.
  ~PithTest() override { fs::current_path(home_); }

  // Returns the bare name, which is what the scripted answers type at the file prompt.
  std::string Put(const std::string& name, const std::string& content) {
    dir_.Put(name, content);
    return name;
  }
  // MAXSER is passed as the limit on offsets. After any run that returns, every scripted answer
  // must have been used and the pith unit must be closed again.
  void Run(std::vector<std::string> answers) {
    harness_.Script(std::move(answers));
    files::pithof(common::MAXSER, common::kPithUnit, IPITH_, PITHFL_, "site.rwl",
                  files::SeriesAsRead{IYTAB_, NS_, SERID_, number_, NS_read_}, harness_.dialog());
    EXPECT_EQ(harness_.Unread(), 0u);
    EXPECT_FALSE(harness_.units().IsOpen(common::kPithUnit));
  }
  // StopStatus gives a negative status when pithof returns instead of stopping the program, and
  // that counts as a failure here.
  int RunToStop(std::vector<std::string> answers) {
    const int status = test_support::StopStatus([&] { Run(std::move(answers)); });
    if (status < 0) ADD_FAILURE() << "pithof returned";
    return status;
  }
  std::string Transcript() { return harness_.Transcript(); }
  bool Shows(const std::string& text) { return Transcript().find(text) != std::string::npos; }

  test_support::TempDir dir_;
  fs::path home_;
  std::vector<int> IPITH_;
  common::YearTable IYTAB_;
  std::vector<std::string> SERID_ = std::vector<std::string>(common::MAXSER + 1);
  std::vector<int> number_ = std::vector<int>(common::MAXSER + 1);
  // NS_ counts the series kept and NS_read_ the series in the file. number_ maps each kept series
  // to its place in the file, and it starts as the identity.
  int NS_ = common::MAXSER - 1;
  int NS_read_ = common::MAXSER - 1;
  // It starts at 1 so that the tests can see pithof set it to 0.
  int PITHFL_ = 1;
  test_support::DialogHarness harness_;
};

// Index 0 counts too, so a result of 0 also shows that entry 0's 7 was cleared.
int CountNonZero(const std::vector<int>& v) {
  int n = 0;
  for (int x : v) n += x != 0;
  return n;
}

// An empty answer takes the default False. Every entry is still cleared, and the prompt is padded
// to 50 columns before "==> ".
TEST_F(PithTest, EmptyAnswerMeansNoOffsets) {
  Run({""});
  EXPECT_EQ(PITHFL_, 0);
  EXPECT_EQ(CountNonZero(IPITH_), 0);
  EXPECT_EQ(Transcript(), "\n" + common::PadTo(" Use a pith offset file? [T]rue or <[F]>alse", 50) + "==> \n");
}

TEST_F(PithTest, LowerCaseFMeansNoOffsets) {
  Run({"f"});
  EXPECT_EQ(PITHFL_, 0);
  EXPECT_EQ(CountNonZero(IPITH_), 0);
}

TEST_F(PithTest, SingleColumnAfterTwoHeaderLines) {
  // Method 1 reads columns 1-4. "   3 ignored" gives 3 because the text after column 4 holds no
  // digits.
  const std::string name = Put("pith.txt", "Pith offsets for site\nsecond header\n  12\n   3 ignored\n 150\n");
  Run({"T", name, "1", "2"});
  EXPECT_EQ(PITHFL_, 1);
  EXPECT_EQ(IPITH_[1], 12);
  EXPECT_EQ(IPITH_[2], 3);
  EXPECT_EQ(IPITH_[3], 150);
  EXPECT_EQ(IPITH_[4], 0);  // the 7 that was there is cleared
  EXPECT_EQ(CountNonZero(IPITH_), 3);
  EXPECT_TRUE(Shows("\n NOTE: the order of pith offsets must follow the order\n"
                    " of the file raw ring width records: site.rwl\n"));
  EXPECT_TRUE(Shows("\n Reading offset file: " + name + "\n"
                    " 1Title Line: Pith offsets for site\n"
                    " 2Title Line: second header\n"));
}

TEST_F(PithTest, UserDescriptor) {
  const std::string name = Put("pith.txt", "KR01 45\nKR02  7\nKR03120\n");
  // The descriptor (4x,i3) skips 4 characters and reads 3, so "KR03120" gives 120.
  Run({"t", name, "2", "0", "(4x,i3)"});
  EXPECT_EQ(PITHFL_, 1);
  EXPECT_EQ(IPITH_[1], 45);
  EXPECT_EQ(IPITH_[2], 7);
  EXPECT_EQ(IPITH_[3], 120);
  EXPECT_EQ(CountNonZero(IPITH_), 3);
  EXPECT_TRUE(Shows("\n Enter format to read just the \n offset values (within parentheses)\n" +
                    common::PadTo(" [e.g.,(2x,i3)]", 50) + "==> (4x,i3)\n"));
}

TEST_F(PithTest, OtherOptionAsksHeaderCountThenComplains) {
  const std::string name = Put("pith.txt", "   5\n");
  // Option 3 still asks for header lines before it complains. The empty answer clears the wait,
  // then method 1 with no header lines reads 5.
  Run({"T", name, "3", "0", "", "1", "0"});
  EXPECT_EQ(IPITH_[1], 5);
  const std::string t = Transcript();
  const std::size_t header = t.find("Enter number of header lines to skip [none=0]");
  const std::size_t complaint = t.find("\n          Please enter 1 or 2 \n          Hit RETURN and try again.");
  ASSERT_NE(header, std::string::npos);
  ASSERT_NE(complaint, std::string::npos);
  EXPECT_LT(header, complaint);
}

TEST_F(PithTest, MissingFileAskedAgainThenSlashStops) {
  // The empty answer asks for a new name, and "/" typed as that name stops with status 0.
  EXPECT_EQ(RunToStop({"T", "nosuchfile.txt", "", "/"}), 0);
  EXPECT_TRUE(Shows("\n\n          File > nosuchfile.txt            < not found\n"
                    "          Hit return to enter a new file name or / to quit program.\n"));
}

TEST_F(PithTest, ThreeThousandOffsetsAccepted) {
  std::string content;
  char record[16];
  for (int i = 1; i <= 3000; ++i) {
    std::snprintf(record, sizeof record, "%4d\n", i % 1000 + 1);
    content += record;
  }
  const std::string name = Put("pith.txt", content);
  Run({"T", name, "1", "0"});
  EXPECT_EQ(IPITH_[1], 2);
  EXPECT_EQ(IPITH_[3000], 1);
  EXPECT_EQ(IPITH_[3001], 0);
}

TEST_F(PithTest, ThreeThousandAndOneOffsetsStop) {
  std::string content;
  for (int i = 1; i <= 3001; ++i) content += "  10\n";
  const std::string name = Put("pith.txt", content);
  // One line more than the limit is fatal: status 1 with the dimensions message.
  EXPECT_EQ(RunToStop({"T", name, "1", "0"}), 1);
  EXPECT_TRUE(Transcript().ends_with("\n          The number of pith offset values read exceeds the\n"
                                     "          the dimensions of the array in which they are stored\n"
                                     "\n          This is a fatal error, there is no recovery \n"
                                     " Program Terminating \n"));
}

TEST_F(PithTest, ReadErrorOffersRetryWithAnotherMethod) {
  const std::string name = Put("pith.txt", "KR01  45\nKR02   7\n");
  // Under method 1, columns 1-4 hold "KR01", which is refused. After "r", (4x,i4) reads "  45"
  // from columns 5-8.
  Run({"T", name, "1", "0", "r", "2", "0", "(4x,i4)"});
  EXPECT_TRUE(Shows("\n          There was an error reading the pith offset \n"
                    "          values in file  : " + name + "\n"
                    "          Line 1 does not read under (i4):\n"
                    "          KR01  45\n"
                    "          Read each offset whole: choose method 2 with a descriptor whose field holds it,\n"
                    "          such as (2x,i3) for columns 3-5, or mend the file.\n"
                    "          Do you want to try again? or quit?\n"
                    "          enter [\\] to quit  : r\n"));
  EXPECT_EQ(IPITH_[1], 45);
  EXPECT_EQ(IPITH_[2], 7);
  EXPECT_EQ(CountNonZero(IPITH_), 2);
}

// A record whose offset the method's field does not hold whole (digits cut
// off or never reached, blanks between digits, no offset) is refused with
// the line shown. Blank lines at the end of the file are no offsets.
TEST_F(PithTest, AnOffsetTheFieldDoesNotHoldWholeIsRefusedWithTheLine) {
  // Each case gives the file, the answers choosing the method, and the start of the refusal shown.
  struct Case {
    std::string content;
    std::vector<std::string> method;
    std::string shown;  // "" when the file reads
  };
  for (const Case& c : std::vector<Case>{
           {"    79\n   148\n", {"1", "0"}, "Line 1 holds digits in columns 5-6; the method reads columns 1-4:\n"
                                           "              79\n"},
           {"site\n  12 3\n", {"1", "1"}, "Line 2 holds digits in column 6; the method reads columns 1-4:\n"},
           {"KR1234\n", {"2", "0", "(2x,i3)"}, "Line 1 holds digits in columns 1-6; the method reads columns 3-5:\n"},
           {" 1 2\n", {"1", "0"}, "Line 1 holds blanks between the digits of columns 1-4, which the method reads:\n"},
           {"  12\n\n  13\n", {"1", "0"}, "Line 2 holds no offset in columns 1-4, which the method reads:\n"},
           {"  12\n  13\n\n   \n", {"1", "0"}, ""},
       }) {
    const std::string name = Put("pith.txt", c.content);
    std::vector<std::string> answers = {"T", name};
    answers.insert(answers.end(), c.method.begin(), c.method.end());
    // A file that reads must give exactly two offsets, the second being 13. Trailing blank lines
    // add none.
    if (c.shown.empty()) {
      Run(answers);
      EXPECT_EQ(CountNonZero(IPITH_), 2) << c.content;
      EXPECT_EQ(IPITH_[2], 13);
      continue;
    }
    // A backslash at the retry question ends the run with status 1.
    answers.push_back("\\");
    EXPECT_EQ(RunToStop(answers), 1);
    EXPECT_TRUE(Shows("          values in file  : pith.txt\n          " + c.shown)) << Transcript();
  }
}

TEST_F(PithTest, ReadErrorBackslashStops) {
  const std::string name = Put("pith.txt", "abcd\n");
  EXPECT_EQ(RunToStop({"T", name, "1", "0", "\\"}), 1);
  EXPECT_TRUE(Transcript().ends_with(" Program Terminating \n"));
}

TEST_F(PithTest, MalformedDescriptorIsAReadError) {
  const std::string name = Put("pith.txt", "  12\n");
  // "(i4" has no closing parenthesis. "x" is any answer other than a backslash, and it leads to
  // another try with method 1.
  Run({"T", name, "2", "0", "(i4", "x", "1", "0"});
  EXPECT_TRUE(Shows("There was an error reading the pith offset"));
  EXPECT_EQ(IPITH_[1], 12);
}

TEST_F(PithTest, DescriptorWithoutAnIntegerFieldIsAReadErrorNotAHang) {
  const std::string name = Put("pith.txt", "  12\n");
  // Without such a refusal, a descriptor with no integer field, (2x) or (a4), would leave the test
  // waiting. Each gives its own read error before method 1 reads 12.
  Run({"T", name, "2", "0", "(2x)", "x", "2", "0", "(a4)", "x", "1", "0"});
  const std::string t = Transcript();
  const std::size_t first = t.find("There was an error reading the pith offset");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(t.find("There was an error reading the pith offset", first + 1), std::string::npos);
  EXPECT_EQ(IPITH_[1], 12);
}

TEST_F(PithTest, ShortFileLeavesNoStaleOffsets) {
  const std::string name = Put("pith.txt", "   4\n");
  Run({"T", name, "1", "0"});
  EXPECT_EQ(IPITH_[1], 4);
  // Only one entry is nonzero, so every 7 from the fixture after it was cleared.
  EXPECT_EQ(CountNonZero(IPITH_), 1);
}

TEST_F(PithTest, RealOffsetFileLeftJustifiedNumbers) {
  // gp_pith_offsets.txt (public archive): 58 offsets, one per line, written
  // left-justified ("79"): blanks in an i4 field are ignored.
  const std::string name = Put("gp_pith_offsets.txt", test_support::ReadTestData("gp_pith_offsets.txt"));
  // "79" is written left-justified in the i4 field of columns 1-4, and the blanks in that field
  // are ignored.
  Run({"T", name, "1", "0"});
  EXPECT_EQ(PITHFL_, 1);
  EXPECT_EQ(IPITH_[1], 79);
  EXPECT_EQ(IPITH_[2], 92);
  EXPECT_EQ(IPITH_[3], 148);
  EXPECT_EQ(IPITH_[6], 6);
  EXPECT_EQ(IPITH_[7], 209);
  EXPECT_EQ(IPITH_[56], 34);
  EXPECT_EQ(IPITH_[58], 249);
  EXPECT_EQ(IPITH_[59], 0);
}

// Censoring left series 2 and 5 of the data file out: each series kept takes
// the offset of its own place in the file, not of its place in memory.
TEST_F(PithTest, TheSeriesKeptByCensoringTakeTheOffsetsOfTheirPlacesInTheFile) {
  // Five series were read and three kept, sitting at file places 1, 3 and 4. So the kept series
  // take 10, 30 and 40, and entries 4 and 5 are cleared.
  NS_ = 3;
  NS_read_ = 5;
  number_[1] = 1;
  number_[2] = 3;
  number_[3] = 4;
  const std::string name = Put("pith.txt", "  10\n  20\n  30\n  40\n  50\n");
  Run({"T", name, "1", "0"});
  EXPECT_EQ(PITHFL_, 1);
  EXPECT_EQ((std::vector<int>(IPITH_.begin() + 1, IPITH_.begin() + 6)), (std::vector<int>{10, 30, 40, 0, 0}));
  EXPECT_EQ(CountNonZero(IPITH_), 3);
  EXPECT_TRUE(Transcript().ends_with("\n 5 pith offsets read for 5 series\n"
                                     " The 3 series kept have the offsets of their places in the data file.\n"));
}

}  // namespace
