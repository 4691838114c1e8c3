// What a hostile or unlucky run must not do, end to end through the real
// programs: take a year no series can hold, write over the data being read,
// name its outputs after a folder, or lose a record of an output file and
// still say it was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/decade_files.h"
#include "support/e2e.h"
#include "support/text.h"
#include "common/text.h"

namespace {

namespace fs = std::filesystem;

using e2e::kAbnormal;
using e2e::kFinished;
using test_support::Has;
using test_support::Lines;
using test_support::Tail;

std::string YearLimit(const std::string& year) {
  return "==>  Year " + year + " is outside -9999 to 9999 (the year limit).\n";
}

// The dialogue up to the engine on a decade file (ratios, every series
// kept), then the default of every engine question and plot menu.
std::vector<std::string> WholeRun(const std::string& data) {
  std::vector<std::string> a = {data, "1", "R", "1", "6"};
  a.insert(a.end(), 2000, "");
  return a;
}

TEST(YearsAtTheSeriesMenu, AYearNoSeriesCanHoldIsRefusedAndAskedAgain) {
  {
    // Truncating after the smallest integer: refused, not a file of asterisks.
    e2e::Sandbox box;
    box.CopyData("ca533.rwl", "ca533");
    const e2e::Result r = box.Run(e2e::Kestrane(), {"ca533", "1", "R", "6", "-2147483648", "10000", "/"});
    EXPECT_EQ(r.status, 0) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, YearLimit("-2147483648") + "\n Truncate series AFTER a MAXIMUM end year")) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, YearLimit("10000")));
    EXPECT_EQ(box.Files(), (std::vector<std::string>{"ca533", "ca533_out_vKestrane_2019.txt"}));
    EXPECT_FALSE(Has(box.Read("ca533_out_vKestrane_2019.txt"), "TRUNCATED"));
  }
  {
    // A series that ends before year -1 truncated before the largest
    // integer: refused; a year past its end then stops on its length.
    e2e::Sandbox box;
    box.Put("old.rwl", test_support::DecadeSeries("OLD001", -700, 100));
    const e2e::Result r = box.Run(e2e::Kestrane(), {"old.rwl", "1", "R", "5", "2147483647", "0", ""});
    EXPECT_EQ(r.status, 1) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, YearLimit("2147483647") + "\n Truncate series BEFORE a MINIMUM start year"));
    EXPECT_TRUE(Has(r.screen, "\n Series  OLD001    truncation before    0 leaves no value for analysis.\n"))
        << Tail(r.screen);
    EXPECT_TRUE(r.screen.ends_with(" Review your truncation choice!\n"));
  }
  {
    // The common period: a year outside asks for both years again.
    e2e::Sandbox box;
    box.CopyData("ca533.rwl", "ca533.rwl");
    const e2e::Result r = box.Run(e2e::Kestrane(), {"ca533.rwl", "1", "R", "7", "1600", "99999", "1600", "1900", "/"});
    EXPECT_EQ(r.status, 0) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, YearLimit("99999") + "\n Enter the common start year")) << Tail(r.screen);
    EXPECT_TRUE(box.Has("ca533_comm=1600-1900.txt"));
  }
}

TEST(TheDataFile, IsNeverOpenedForWriting) {
  const std::string original = e2e::ReadData("ca533.rwl");
  {
    // A NUL after the name would cut it short where the report's name is
    // opened: the entry is unreadable and asked again.
    e2e::Sandbox box;
    box.Put("ca533", original);
    const e2e::Result r = box.Run(e2e::Kestrane(), {std::string("ca533\0", 6), "", "ca533\t", "", "/"});
    EXPECT_EQ(r.status, 0);
    const std::string refused = "==> \n There was an error reading your entry.\n";
    const std::size_t first = r.screen.find(refused);
    ASSERT_NE(first, std::string::npos) << Tail(r.screen);
    EXPECT_NE(r.screen.find(refused, first + 1), std::string::npos) << Tail(r.screen);
    for (const char* shown : {"(shown as ^@): ca533^@\n", "(shown as ^I): ca533^I\n"}) {
      EXPECT_TRUE(Has(r.screen, refused + " The name holds a control character " + shown)) << shown;
    }
    EXPECT_EQ(box.Files(), std::vector<std::string>{"ca533"});
    EXPECT_EQ(box.Read("ca533"), original);
  }
  {
    // The report's name reaching the data file by a link: refused.
    e2e::Sandbox box;
    box.Put("ca533", original);
    fs::create_symlink("ca533", box.dir() / "ca533_out_vKestrane_2019.txt");
    const e2e::Result r = box.Run(e2e::Kestrane(), {"ca533", ""});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.screen.ends_with("\n Cannot open the output file ca533_out_vKestrane_2019.txt: it is a data file "
                                   "being read\n" + kAbnormal))
        << Tail(r.screen);
    EXPECT_EQ(box.Read("ca533"), original);
  }
  {
    // The batch program's list file is read too: as a data set's report it is refused.
    e2e::Sandbox box;
    box.CopyData("ca533.rwl", "kr.rwl");
    box.Put("kr_out_vKestraneBatch.txt", "kr.rwl\n");
    const e2e::Result r = box.Run(e2e::KestraneBatch(), {"kr_out_vKestraneBatch.txt", ""});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.screen, "\n List file kr_out_vKestraneBatch.txt is an output file of the data set kr.rwl, which "
                              "the run writes anew.\n Copy the list file under another name and give that name, then "
                              "run the list again.\n"))
        << Tail(r.screen);
    EXPECT_EQ(box.Files(), (std::vector<std::string>{"kr.rwl", "kr_out_vKestraneBatch.txt"}));
    EXPECT_EQ(box.Read("kr_out_vKestraneBatch.txt"), "kr.rwl\n");
  }
}

TEST(OutputNames, ComeFromTheFileNameAloneAndLandInTheWorkingFolder) {
  // A folder whose name holds a dot: the old stem, "data", is the folder's.
  e2e::Sandbox box;
  fs::create_directory(box.dir() / "data.d");
  box.CopyData("synth12.rwl", "data.d/synth12.rwl");
  std::vector<std::string> answers = WholeRun("data.d/synth12.rwl");
  answers[3] = "4";  // keep series after a minimum start year
  answers.insert(answers.begin() + 4, "1801");
  const e2e::Result r = box.Run(e2e::Kestrane(), answers, 120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(r.screen.ends_with(kFinished));
  for (const char* name : {"synth12_out_vKestrane_2019.txt", "synth12_mnsy=1801.txt", "synth12_STD_RAW_Data.txt",
                           "synth12_SSF_RAW_Curves.txt", "synth12_crns_col.txt", "synth12_crns_tuc.txt",
                           "synth12_spectra.txt"}) {
    EXPECT_TRUE(box.Has(name)) << name;
  }
  for (const std::string& name : box.Files()) EXPECT_TRUE(name.starts_with("synth12_") || name == "data.d") << name;
  EXPECT_TRUE(Has(r.screen, " File for censored data created: synth12_mnsy=1801.txt\n"));
  // The report still names the data file as it was typed.
  EXPECT_TRUE(Has(box.Read("synth12_out_vKestrane_2019.txt"), "DATA FILE TO PROCESS: data.d/synth12.rwl"));
}

TEST(OutputFiles, AFileThatCannotBeWrittenWholeEndsTheRunNamingIt) {
  struct Case {
    std::string blocked;  // the output that cannot be written
    bool folder;          // a folder in its place, else the full device
    std::vector<std::string> answers;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"synth12_out_vKestrane_2019.txt", true, {"synth12.rwl", ""}, "Cannot open the output file %: Is a directory"},
      {"synth12_out_vKestrane_2019.txt", false, {"synth12.rwl", "1", "R", "/"},
       "Cannot write the output file %: No space left on device"},
      {"synth12_truna=1950.txt", false, {"synth12.rwl", "1", "R", "6", "1950", ""},
       "Cannot write the output file %: No space left on device"},
      {"synth12_STD_RAW_Curves.txt", false, WholeRun("synth12.rwl"),
       "Cannot write the output file %: No space left on device"},
      {"synth12_crns_tuc.txt", false, WholeRun("synth12.rwl"), "Cannot write the output file %: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    e2e::Sandbox box;
    box.CopyData("synth12.rwl", "synth12.rwl");
    if (c.folder) {
      fs::create_directory(box.dir() / c.blocked);
    } else {
      fs::create_symlink("/dev/full", box.dir() / c.blocked);
    }
    const e2e::Result r = box.Run(e2e::Kestrane(), c.answers, 120);
    EXPECT_EQ(r.status, 1);
    std::string reason = c.reason;
    reason.replace(reason.find('%'), 1, c.blocked);
    EXPECT_TRUE(r.screen.ends_with("\n " + reason + "\n" + kAbnormal)) << Tail(r.screen);
    EXPECT_FALSE(Has(r.screen, "File for censored data created"));
  }
}

TEST(OutputFiles, ACumulativeFileOfTheBatchProgramThatCannotBeWrittenEndsItsRun) {
  e2e::Sandbox box;
  box.CopyData("synth12.rwl", "synth12.rwl");
  box.Put("sites.lst", "synth12.rwl\n");
  fs::create_symlink("/dev/full", box.dir() / "SSF_Crns.txt");
  std::vector<std::string> answers = {"sites.lst"};
  answers.insert(answers.end(), 3000, "");
  const e2e::Result r = box.Run(e2e::KestraneBatch(), answers, 120);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.screen.ends_with("\n Cannot write the output file SSF_Crns.txt: No space left on device\n\n"
                                 " Abnormal termination of program Kestrane_ KestraneBatch  \n\n Hit RETURN to Quit"))
      << Tail(r.screen);
  // The data set's own files were written whole before.
  EXPECT_TRUE(Has(box.Read("synth12_crns_tuc.txt"), "ssfcrn"));
}

// ------------------------------------------------------------------ the pith offset file

// The regional-curve dialogue of each program on gp.rwl up to the pith
// offset file's name (the batch program's once-only questions by default).
std::vector<std::string> UpToThePithFile(bool batch) {
  if (batch) return {"sites.lst", "", "", "", "", "", "-2", "", "T"};
  return {"gp.rwl", "1", "R", "", "-2", "", "T"};
}

std::string PithRefused(const std::string& name, const std::string& why) {
  return "==> \n Cannot read the pith offset file " + name + ": " + why +
         "\n          Hit return to enter a new file name or / to quit program.";
}

TEST(PithOffsetFile, OneTheRunWritesIsRefusedAndTheNameAskedAgain) {
  const std::string offsets = e2e::ReadData("gp_pith_offsets.txt");
  {
    // The batch program's first cumulative file is a link to the offsets:
    // emptied at the start, it is refused, and a copy is read instead.
    e2e::Sandbox box;
    box.CopyData("gp.rwl", "gp.rwl");
    box.Put("sites.lst", "gp.rwl\n");
    box.Put("gp_pith_offsets.txt", offsets);
    box.Put("copy.txt", offsets);
    fs::create_symlink("gp_pith_offsets.txt", box.dir() / "STD_Crns.txt");
    std::vector<std::string> answers = UpToThePithFile(true);
    answers.insert(answers.end(), {"gp_pith_offsets.txt", "", "copy.txt", "1", "0", "/"});
    const e2e::Result r = box.Run(e2e::KestraneBatch(), answers);
    EXPECT_EQ(r.status, 0) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, PithRefused("gp_pith_offsets.txt", "it is STD_Crns.txt, a file this run is writing")))
        << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, "\n 58 pith offsets read for 58 series\n"));
    EXPECT_EQ(box.Read("copy.txt"), offsets);
    // Emptied as the cumulative file before its name was typed (README).
    EXPECT_EQ(box.Read("gp_pith_offsets.txt"), "");
  }
  {
    // The interactive program's report reaches the offsets by a hard link;
    // then a name holding a control character; then the file itself.
    e2e::Sandbox box;
    box.CopyData("gp.rwl", "gp.rwl");
    box.Put("gp_pith_offsets.txt", offsets);
    box.Put("pith.txt", "stale\n");
    fs::create_hard_link(box.dir() / "pith.txt", box.dir() / "gp_out_vKestrane_2019.txt");
    std::vector<std::string> answers = UpToThePithFile(false);
    answers.insert(answers.end(), {"pith.txt", "", std::string("gp_pith_offsets.txt\0junk", 24), "",
                                   "gp_pith_offsets.txt", "1", "0", "/"});
    const e2e::Result r = box.Run(e2e::Kestrane(), answers);
    EXPECT_EQ(r.status, 0) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, PithRefused("pith.txt", "it is gp_out_vKestrane_2019.txt, a file this run is writing")))
        << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, "==> \n There was an error reading your entry.\n The name holds a control character "
                              "(shown as ^@): gp_pith_offsets.txt^@junk\n          Hit return to enter a new file "
                              "name or / to quit program."));
    EXPECT_TRUE(Has(r.screen, "\n 58 pith offsets read for 58 series\n"));
    EXPECT_EQ(box.Read("gp_pith_offsets.txt"), offsets);
  }
}

TEST(PithOffsetFile, OffsetsThatDoNotMatchTheSeriesInNumberAreCountedAndWarnedOf) {
  // gp has 58 series: the file's first 57 offsets, then its 58 and 22 more.
  const std::vector<std::string> lines = Lines(e2e::ReadData("gp_pith_offsets.txt"));
  ASSERT_EQ(lines.size(), 58u);
  std::string fewer, more;
  for (std::size_t k = 0; k < 57; ++k) fewer += lines[k] + "\n";
  for (std::size_t k = 0; k < 80; ++k) more += lines[k % 58] + "\n";
  const struct {
    std::string content;
    std::string lines;
  } cases[] = {
      {fewer, " 57 pith offsets read for 58 series\n"
              " Warning: the 1 series from number 58 on have no offset in the file: each gets the offset 0.\n"},
      {more, " 80 pith offsets read for 58 series\n"
             " Warning: the 22 offsets from number 59 on belong to no series: they are not used.\n"},
  };
  for (const auto& c : cases) {
    e2e::Sandbox box;
    box.CopyData("gp.rwl", "gp.rwl");
    box.Put("pith.txt", c.content);
    std::vector<std::string> answers = UpToThePithFile(false);
    answers.insert(answers.end(), {"pith.txt", "1", "0", "/"});
    const e2e::Result r = box.Run(e2e::Kestrane(), answers);
    EXPECT_EQ(r.status, 0) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, "\n Reading offset file: pith.txt\n\n" + c.lines + "\n How to calculate")) << Tail(r.screen);
    EXPECT_TRUE(Has(box.Read("gp_out_vKestrane_2019.txt"), "\n" + common::Upper(c.lines)));
    EXPECT_EQ(box.Read("pith.txt"), c.content);
  }
}

TEST(PithOffsetFile, TheOffsetsFollowTheDataFileAfterCensoring) {
  // Keeping the series of 100 rings or more leaves out gp's 45th series,
  // 50A: the 46th offset still belongs to the 46th series, 50B. Made
  // unusable, it is refused under that series' name.
  std::vector<std::string> lines = Lines(e2e::ReadData("gp_pith_offsets.txt"));
  lines[45] = "6000";
  std::string offsets;
  for (const std::string& line : lines) offsets += line + "\n";
  e2e::Sandbox box;
  box.CopyData("gp.rwl", "gp.rwl");
  box.Put("pith.txt", offsets);
  const e2e::Result r =
      box.Run(e2e::Kestrane(), {"gp.rwl", "1", "R", "2", "100", "-2", "", "T", "pith.txt", "1", "0", "", "/"});
  EXPECT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, " Min segment length series:      57  1570  1990   421")) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, "\n          Pith offset 6000 of series 50B (number 46) puts its last ring at age ")) << Tail(r.screen);
  EXPECT_EQ(box.Read("pith.txt"), offsets);
}

}  // namespace
