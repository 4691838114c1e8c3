// The plot options menu of the real programs: a page is never saved over a
// file the run reads, holds open or writes later, nor over any existing file
// that is not a page, whatever path or link names it; a page that cannot be
// written is named, and one that fails part-way leaves the file it would
// replace as it was; colours come only from the colour map, so PLplot has
// nothing to complain about. After each refusal the menu comes back and the
// run goes on to its end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace {

namespace fs = std::filesystem;

using e2e::kBatchFinished;
using e2e::kFinished;
using test_support::Count;
using test_support::Has;
using test_support::Tail;

const fs::path kGolden = fs::path(KESTRANE_TEST_DATA).parent_path() / "golden";

const std::string kInteractiveReport = "synth12_out_vKestrane_2019.txt";
const std::string kBatchReport = "synth12_out_vKestraneBatch.txt";

// A refusal of the save path and what to do instead, then the menu again.
std::string Refused(const std::string& name, const std::string& why) {
  const std::string pad(15, ' ');
  return "\n" + pad + "Cannot write the plot file " + name + ": " + why + "\n" + pad +
         "Type s to save the page under another name.\n\n\n" + pad + "|*";
}

// `plot_answers` at the first plot options menu of the interactive program
// on synth12.rwl (ratios, every series, the horizontal line), then the
// default of every later question.
std::vector<std::string> InteractiveRun(const std::vector<std::string>& plot_answers) {
  std::vector<std::string> a = {"synth12.rwl", "1", "R", "1", "6", "", "", "", "", ""};
  a.insert(a.end(), plot_answers.begin(), plot_answers.end());
  a.insert(a.end(), 2000, "");
  return a;
}

// The same at the first plot options menu of the batch program on a list
// naming synth12.rwl, every answer before it the default.
std::vector<std::string> BatchRun(const std::vector<std::string>& plot_answers) {
  std::vector<std::string> a = {"sites.lst"};
  a.insert(a.end(), 12, "");
  a.insert(a.end(), plot_answers.begin(), plot_answers.end());
  a.insert(a.end(), 3000, "");
  return a;
}

// A folder with synth12.rwl and, for the batch program, its list.
struct Synth12 {
  Synth12() {
    box.CopyData("synth12.rwl", "synth12.rwl");
    box.Put("sites.lst", "synth12.rwl\n");
  }
  // Every file the run read is as it was.
  void ExpectInputsUnchanged() const {
    EXPECT_EQ(box.Read("synth12.rwl"), e2e::ReadData("synth12.rwl"));
    EXPECT_EQ(box.Read("sites.lst"), "synth12.rwl\n");
  }
  e2e::Sandbox box;
};

TEST(PlotPageNames, TheInteractiveProgramWritesNoPageOverAFileItReadsOrHoldsOpen) {
  Synth12 s;
  fs::create_symlink("synth12.rwl", s.box.dir() / "link.ps");
  fs::create_hard_link(s.box.dir() / "synth12.rwl", s.box.dir() / "hard.ps");
  const e2e::Result r =
      s.box.Run(e2e::Kestrane(),
                InteractiveRun({"s", "synth12.rwl", "s", "./synth12.rwl", "s", "link.ps", "s", " hard.ps", "s",
                                kInteractiveReport, "s", "./" + kInteractiveReport, "s", std::string("page\x01.ps"),
                                " s", "page.ps", "c"}),
                120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(r.screen.ends_with(kFinished)) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, Refused("synth12.rwl", "it is a file this run reads")));
  EXPECT_TRUE(Has(r.screen, Refused("./synth12.rwl", "it is synth12.rwl, a file this run reads")));
  EXPECT_TRUE(Has(r.screen, Refused("link.ps", "it is synth12.rwl, a file this run reads")));
  EXPECT_TRUE(Has(r.screen, Refused("hard.ps", "it is synth12.rwl, a file this run reads")));
  EXPECT_TRUE(Has(r.screen, Refused(kInteractiveReport, "it is a file this run is writing")));
  EXPECT_TRUE(Has(r.screen, Refused("./" + kInteractiveReport, "it is " + kInteractiveReport +
                                                                   ", a file this run is writing")));
  EXPECT_TRUE(Has(r.screen, "Enter plot file name > \n" + std::string(15, ' ') + "Error reading plot file name\n"));
  EXPECT_EQ(r.errors, "");
  s.ExpectInputsUnchanged();
  EXPECT_TRUE(fs::is_symlink(s.box.dir() / "link.ps"));
  EXPECT_EQ(s.box.Read("hard.ps"), e2e::ReadData("synth12.rwl"));
  EXPECT_FALSE(Has(s.box.Read(kInteractiveReport), "%!PS"));
  // The one name in no use is written, as typed.
  EXPECT_TRUE(s.box.Read("page.ps").starts_with("%!PS"));
  for (const std::string& name : s.box.Files()) EXPECT_FALSE(name.starts_with("page\x01")) << name;
}

TEST(PlotPageNames, TheBatchProgramWritesNoPageOverItsListDataOrOpenFiles) {
  Synth12 s;
  const e2e::Result r = s.box.Run(e2e::KestraneBatch(),
                                  BatchRun({"s", "sites.lst", "s", "./sites.lst", "s", "synth12.rwl", "s",
                                            "STD_Crns.txt", "s", kBatchReport, "s", "page.ps", "c"}),
                                  120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(r.screen.ends_with(kBatchFinished)) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, Refused("sites.lst", "it is a file this run reads")));
  EXPECT_TRUE(Has(r.screen, Refused("./sites.lst", "it is sites.lst, a file this run reads")));
  EXPECT_TRUE(Has(r.screen, Refused("synth12.rwl", "it is a file this run reads")));
  EXPECT_TRUE(Has(r.screen, Refused("STD_Crns.txt", "it is a file this run is writing")));
  EXPECT_TRUE(Has(r.screen, Refused(kBatchReport, "it is a file this run is writing")));
  EXPECT_EQ(r.errors, "");
  s.ExpectInputsUnchanged();
  for (const std::string& name : {std::string("STD_Crns.txt"), kBatchReport}) {
    EXPECT_FALSE(Has(s.box.Read(name), "%!PS")) << name;
  }
  EXPECT_TRUE(Has(s.box.Read("STD_Crns.txt"), "synth12"));
  EXPECT_TRUE(s.box.Read("page.ps").starts_with("%!PS"));
}

// An earlier data set's report is closed, but still this run's output.
TEST(PlotPageNames, TheBatchProgramWritesNoPageOverAnEarlierDataSetsReport) {
  Synth12 s;
  s.box.CopyData("synth12.rwl", "again.rwl");
  s.box.Put("sites.lst", "synth12.rwl\nagain.rwl\n");
  // The first data set: its 35 questions and menus and the two after it;
  // then the second's start, input format and series processing menus, and
  // its first plot menu.
  std::vector<std::string> answers = {"sites.lst"};
  answers.insert(answers.end(), 40, "");
  answers.insert(answers.end(), {"s", kBatchReport, "s", "./" + kBatchReport, "c"});
  answers.insert(answers.end(), 200, "");
  const e2e::Result r = s.box.Run(e2e::KestraneBatch(), answers, 120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, " Data set number   2 being processed: again.rwl"));
  EXPECT_TRUE(Has(r.screen, Refused(kBatchReport, "it is a file this run wrote")));
  EXPECT_TRUE(Has(r.screen, Refused("./" + kBatchReport, "it is " + kBatchReport + ", a file this run wrote")));
  EXPECT_TRUE(Has(s.box.Read(kBatchReport), "synth12"));
  EXPECT_FALSE(Has(s.box.Read(kBatchReport), "%!PS"));
}

TEST(PlotPageNames, NoPageIsWrittenOverThePithOffsetFileOfEitherProgram) {
  const fs::path input = kGolden / "engine_regional_pith" / "input";
  // Regional curve with the pith offsets read from gp12_pith.txt, then the
  // defaults up to a plot options menu of the engine, a save there, and "/".
  const std::vector<std::string> pith = {"-2", "", "T", "gp12_pith.txt", "1", "0", "", "", "", "", ""};
  const std::vector<std::string> save = {"s", "gp12_pith.txt", "s", "./gp12_pith.txt", "/"};
  std::vector<std::string> interactive = {"gp12.rwl", "1", "r", ""};
  std::vector<std::string> batch = {"sites.lst", "", "", "r", ""};
  for (auto* answers : {&interactive, &batch}) {
    answers->insert(answers->end(), pith.begin(), pith.end());
    answers->insert(answers->end(), save.begin(), save.end());
  }
  for (const bool is_batch : {false, true}) {
    SCOPED_TRACE(is_batch ? "batch" : "interactive");
    e2e::Sandbox box;
    for (const char* name : {"gp12.rwl", "gp12_pith.txt"}) fs::copy_file(input / name, box.dir() / name);
    box.Put("sites.lst", "gp12.rwl\n");
    const std::string offsets = box.Read("gp12_pith.txt");
    const std::string data = box.Read("gp12.rwl");
    const e2e::Result r = box.Run(is_batch ? e2e::KestraneBatch() : e2e::Kestrane(), is_batch ? batch : interactive, 120);
    EXPECT_EQ(r.status, 0) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, Refused("gp12_pith.txt", "it is a file this run reads"))) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, Refused("./gp12_pith.txt", "it is gp12_pith.txt, a file this run reads")));
    EXPECT_EQ(box.Read("gp12_pith.txt"), offsets);
    EXPECT_EQ(box.Read("gp12.rwl"), data);
  }
}

TEST(PlotColours, OutsideTheColourMapAreAskedAgainAndNothingReachesTheErrorStream) {
  // Line colour -3, then 2147483647 (read from its first four columns:
  // 2147), then 3; curve colour 2147483647, -3, 16, then 9; the page is then
  // saved, which draws it with PLplot.
  const std::vector<std::string> plot = {"4", "-3", "2147483647", "3", "5", "2147483647", "-3", "16", "9",
                                         "s", "page.ps", "c"};
  for (const bool is_batch : {false, true}) {
    SCOPED_TRACE(is_batch ? "batch" : "interactive");
    Synth12 s;
    const e2e::Result r = s.box.Run(is_batch ? e2e::KestraneBatch() : e2e::Kestrane(),
                                    is_batch ? BatchRun(plot) : InteractiveRun(plot), 120);
    ASSERT_EQ(r.status, 0) << Tail(r.screen);
    EXPECT_TRUE(r.screen.ends_with(is_batch ? kBatchFinished : kFinished)) << Tail(r.screen);
    const std::string pad(13, ' ');
    EXPECT_EQ(Count(r.screen, " : \n" + pad + "out of range re-enter a number from 0 to 15\n" + pad + "select new "), 5);
    EXPECT_EQ(r.errors, "");
    // The page holds the two colours chosen: green (3) and blue (9) of
    // PLplot's default colour map 0.
    const std::string page = s.box.Read("page.ps");
    EXPECT_TRUE(page.starts_with("%!PS"));
    EXPECT_TRUE(Has(page, "0.0000 1.0000 0.0000 C")) << page.substr(0, 400);
    EXPECT_TRUE(Has(page, "0.0000 0.0000 1.0000 C"));
    s.ExpectInputsUnchanged();
  }
}

TEST(PlotPages, APageThatCannotBeWrittenIsNamedAndTheMenuComesBack) {
  // The full device (a device, not a file), a folder that does not exist,
  // then an absolute path: the first two are named with the reason, the
  // third is written.
  for (const bool is_batch : {false, true}) {
    SCOPED_TRACE(is_batch ? "batch" : "interactive");
    Synth12 s;
    const std::string absolute = (s.box.dir() / "saved.ps").string();
    const std::vector<std::string> plot = {"s", "/dev/full", "s", "no_such_folder/page.ps", "s", absolute, "c"};
    const e2e::Result r = s.box.Run(is_batch ? e2e::KestraneBatch() : e2e::Kestrane(),
                                    is_batch ? BatchRun(plot) : InteractiveRun(plot), 120);
    ASSERT_EQ(r.status, 0) << Tail(r.screen);
    EXPECT_TRUE(r.screen.ends_with(is_batch ? kBatchFinished : kFinished)) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, Refused("/dev/full", "it is not a regular file"))) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, Refused("no_such_folder/page.ps", "No such file or directory")));
    EXPECT_TRUE(s.box.Read("saved.ps").starts_with("%!PS"));
    EXPECT_FALSE(Has(r.screen, "Cannot write the plot file " + absolute));
    EXPECT_EQ(r.errors, "");
    s.ExpectInputsUnchanged();
  }
}

// A page is never saved under the name of a file the run writes later:
// that file would replace it, or it the file.
TEST(PlotPageNames, NoPageTakesTheNameOfAnOutputTheRunWritesLater) {
  Synth12 s;
  // A link is followed to its target, also one not yet written.
  fs::create_symlink("synth12_crns_col.txt", s.box.dir() / "pg.ps");
  const e2e::Result r = s.box.Run(e2e::Kestrane(),
                                  InteractiveRun({"s", "synth12_crns_col.txt", "s", "./synth12_spectra.txt", "s",
                                                  "synth12_SSF_RAW_Ratios.txt", "s", "synth12_Ssf_RBAR.txt", "s",
                                                  "pg.ps", "c"}),
                                  120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, Refused("pg.ps", "it is synth12_crns_col.txt, an output file this run writes")));
  EXPECT_TRUE(fs::is_symlink(s.box.dir() / "pg.ps"));
  EXPECT_TRUE(Has(r.screen, Refused("synth12_crns_col.txt", "it is an output file this run writes")));
  EXPECT_TRUE(Has(r.screen, Refused("./synth12_spectra.txt", "it is synth12_spectra.txt, an output file this run writes")));
  EXPECT_TRUE(Has(r.screen, Refused("synth12_SSF_RAW_Ratios.txt", "it is an output file this run writes")));
  EXPECT_TRUE(Has(r.screen, Refused("synth12_Ssf_RBAR.txt", "it is an output file this run writes")));
  EXPECT_TRUE(s.box.Read("synth12_crns_col.txt").starts_with("  Year  SSize"));
  EXPECT_TRUE(s.box.Read("synth12_spectra.txt").starts_with(" FREQUENCY"));
  s.ExpectInputsUnchanged();

  // The batch program: a later data set's report (also through a link),
  // chronology table and the names its censored data sets may take.
  Synth12 b;
  b.box.CopyData("synth12.rwl", "later.rwl");
  b.box.Put("sites.lst", "synth12.rwl\nlater.rwl\n");
  fs::create_symlink("later_out_vKestraneBatch.txt", b.box.dir() / "pg.ps");
  const e2e::Result l = b.box.Run(e2e::KestraneBatch(),
                                  BatchRun({"s", "later_out_vKestraneBatch.txt", "s", "later_crns_col.txt", "s", "pg.ps",
                                            "s", "later_mnsl=100.txt", "s", "./later_comm=1850-1950.txt", "c"}),
                                  120);
  ASSERT_EQ(l.status, 0) << Tail(l.screen);
  EXPECT_TRUE(Has(l.screen, Refused("later_out_vKestraneBatch.txt", "it is an output file this run writes")));
  EXPECT_TRUE(Has(l.screen, Refused("later_crns_col.txt", "it is an output file this run writes")));
  EXPECT_TRUE(Has(l.screen, Refused("pg.ps", "it is later_out_vKestraneBatch.txt, an output file this run writes")));
  const std::string censored = "a name a censored data set of this run may take";
  EXPECT_TRUE(Has(l.screen, Refused("later_mnsl=100.txt", "it is " + censored)));
  EXPECT_TRUE(Has(l.screen, Refused("./later_comm=1850-1950.txt", "it is later_comm=1850-1950.txt, " + censored)));
  EXPECT_FALSE(Has(b.box.Read("later_out_vKestraneBatch.txt"), "%!PS"));
  EXPECT_TRUE(b.box.Read("later_crns_col.txt").starts_with("  Year  SSize"));
}

// An existing file is replaced only when it is itself a page: notes or a
// data set are refused. Every page written is named, through a
// link with the file it reached.
TEST(PlotPageNames, OnlyAPageReplacesAnExistingFileAndEverySaveIsNamed) {
  for (const bool is_batch : {false, true}) {
    SCOPED_TRACE(is_batch ? "batch" : "interactive");
    Synth12 s;
    s.box.Put("notes.txt", "field notes\n");
    s.box.CopyData("ca533.rwl", "other.rwl");
    s.box.Put("old.ps", "%!PS-Adobe-2.0 an earlier page\n");
    fs::create_symlink("old.ps", s.box.dir() / "link.ps");
    const auto before = s.box.Snapshot();
    const std::vector<std::string> plot = {"s", "notes.txt", "s", "other.rwl", "s", "link.ps", "s", "new.ps", "c"};
    const e2e::Result r = s.box.Run(is_batch ? e2e::KestraneBatch() : e2e::Kestrane(),
                                    is_batch ? BatchRun(plot) : InteractiveRun(plot), 120);
    ASSERT_EQ(r.status, 0) << Tail(r.screen);
    for (const char* name : {"notes.txt", "other.rwl"}) {
      EXPECT_TRUE(Has(r.screen, Refused(name, "it exists and is not a plot page"))) << name;
      EXPECT_EQ(s.box.Read(name), before.at(name)) << name;
    }
    const std::string written = "\n" + std::string(15, ' ') + "Plot file written: ";
    EXPECT_TRUE(Has(r.screen, written + "link.ps -> " + fs::canonical(s.box.dir() / "old.ps").string() + "\n\n\n"));
    EXPECT_TRUE(Has(r.screen, written + "new.ps\n\n\n"));
    EXPECT_TRUE(s.box.Read("old.ps").starts_with("%!PS-Adobe-2.0 EPSF-2.0\n"));
    EXPECT_EQ(s.box.Read("old.ps"), s.box.Read("new.ps"));  // the same page, drawn twice
  }
}

// A page that cannot be written whole (here it passes the largest file the
// program may write, as on a full disk) leaves the page it would replace as
// it was, and no cut page beside it. (Both programs save through one path.)
TEST(PlotPages, ASaveThatFailsPartWayLeavesTheFileItWouldReplaceAsItWas) {
  if (std::system("prlimit --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "prlimit is not installed";
  // The page saved whole once; then one byte less may be written: its
  // draft, a little smaller, is still drawn whole.
  Synth12 s;
  ASSERT_EQ(s.box.Run(e2e::Kestrane(), InteractiveRun({"s", "whole.ps", "/"})).status, 0);
  const std::uintmax_t size = fs::file_size(s.box.dir() / "whole.ps");
  test_support::TempDir bin;
  const std::string limited = bin.Put("limited", "#!/bin/sh\ntrap '' XFSZ\nexec prlimit --fsize=" +
                                                     std::to_string(size - 1) + " " + e2e::Kestrane() + "\n");
  fs::permissions(limited, fs::perms::owner_all);
  s.box.Put("old.ps", "%!PS-Adobe-2.0 an earlier page\n");
  const auto before = s.box.Files();
  const e2e::Result r = s.box.Run(limited, InteractiveRun({"s", "old.ps", "/"}));
  EXPECT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, Refused("old.ps", "File too large"))) << Tail(r.screen);
  EXPECT_EQ(s.box.Read("old.ps"), "%!PS-Adobe-2.0 an earlier page\n");
  EXPECT_EQ(s.box.Files(), before);  // nothing beside it
}

// A name that exists and is not a regular file takes no page, nor does the
// program's own input or output, whatever they are (here files): a pipe
// would hold the run for good, the screen text or the answers would receive
// PostScript, a folder cannot take it.
TEST(PlotPageNames, ANameThatIsNotARegularFileIsRefused) {
  Synth12 s;
  ASSERT_EQ(mkfifo((s.box.dir() / "pipe.ps").c_str(), 0600), 0);
  fs::create_directory(s.box.dir() / "folder.ps");
  const e2e::Result r =
      s.box.Run(e2e::Kestrane(),
                InteractiveRun({"s", "pipe.ps", "s", "/dev/stdout", "s", "/proc/self/fd/0", "s", "folder.ps", "s",
                                "new_folder.ps/", "c"}),
                60);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(r.screen.ends_with(kFinished));
  for (const char* name : {"pipe.ps", "folder.ps", "new_folder.ps/"}) {
    EXPECT_TRUE(Has(r.screen, Refused(name, "it is not a regular file"))) << name;
  }
  for (const char* name : {"/dev/stdout", "/proc/self/fd/0"}) {
    EXPECT_TRUE(Has(r.screen, Refused(name, "it is the program's own input or output"))) << name;
  }
  EXPECT_FALSE(Has(r.screen, "%!PS"));
  EXPECT_TRUE(fs::is_fifo(s.box.dir() / "pipe.ps"));
  s.ExpectInputsUnchanged();
}

}  // namespace
