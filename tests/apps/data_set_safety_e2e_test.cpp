// A data set the programs cannot use whole never reaches the engine, and no
// file a batch run reads is emptied, end to end through the real programs:
// the batch program's cumulative files named as its list or its data, a read
// that failed (real archive files, a data set over the year or series
// limit) and a year inside a data set that no series covers. Every case
// checks that the files the run read are byte for byte as they were, and a
// batch case that the cumulative files hold the earlier data sets' blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/decade_files.h"
#include "support/e2e.h"
#include "support/text.h"

namespace {

using e2e::ThenDefaults;

namespace fs = std::filesystem;

using e2e::kAbnormal;
using e2e::kBatchAbnormal;
using test_support::Has;
using test_support::Tail;

const char* const kCumulative[] = {"STD_Crns.txt", "SSF_Crns.txt", "STDSTB_Crns.txt", "SSFSTB_Crns.txt"};

// The last line of a refused list whose data file is a file the run writes.
const std::string kTakeOut =
    " Take it out of the list, or list a copy of it under another name, then run the list again.\n";

// Block `k` of the four equal blocks of a data set's "_crns_tuc.txt".
std::string Block(const std::string& file, int k) {
  std::vector<std::string> lines;
  std::istringstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines.size() % 4, 0u);
  const std::size_t size = lines.size() / 4;
  std::string block;
  for (std::size_t i = size * static_cast<std::size_t>(k); i < size * static_cast<std::size_t>(k + 1); ++i) {
    block += lines[i] + "\n";
  }
  return block;
}

// The cumulative files of a batch run whose only complete data set was
// synth12.rwl: its four blocks, nothing else.
void ExpectOnlySynth12InCumulativeFiles(const e2e::Sandbox& box) {
  const std::string decade = box.Read("synth12_crns_tuc.txt");
  ASSERT_FALSE(decade.empty());
  for (int k = 0; k < 4; ++k) EXPECT_EQ(box.Read(kCumulative[k]), Block(decade, k)) << kCumulative[k];
}

// ca533.rwl with two decade lines of its 20th series (CAM122) swapped.
std::string Ca533WithSwappedLines() {
  std::string text = e2e::ReadData("ca533.rwl");
  const std::size_t first = text.find("\nCAM122  ") + 1;
  const std::size_t second = text.find('\n', first) + 1;
  const std::size_t third = text.find('\n', second) + 1;
  const std::string a = text.substr(first, second - first);
  const std::string b = text.substr(second, third - second);
  text.replace(first, third - first, b + a);
  return text;
}

// ---------------------------------------------------------------------------
// The batch program's cumulative files.

TEST(CumulativeFiles, AListFileThatIsOneOfThemIsRefusedAndAskedAgain) {
  e2e::Sandbox box;
  box.CopyData("synth12.rwl", "synth12.rwl");
  box.Put("STD_Crns.txt", "synth12.rwl\n");
  box.Put("SSF_Crns.txt", "synth12.rwl\n");
  fs::create_symlink("SSF_Crns.txt", box.dir() / "mylist");
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::KestraneBatch(), {"STD_Crns.txt", "mylist", "./STD_Crns.txt"});
  EXPECT_EQ(r.status, 3) << Tail(r.screen);
  const std::string prompt = "\n Signal Free list file name                 ==> ";
  EXPECT_TRUE(r.screen.ends_with(
      prompt + "\n Signal Free list file is the cumulative file STD_Crns.txt: STD_Crns.txt" + std::string(38, ' ') + "\n" +
      prompt + "\n Signal Free list file is the cumulative file SSF_Crns.txt: mylist" + std::string(44, ' ') + "\n" +
      prompt + "\n Signal Free list file is the cumulative file STD_Crns.txt: ./STD_Crns.txt" + std::string(36, ' ') +
      "\n" + prompt))
      << Tail(r.screen);
  // Nothing was created or emptied.
  EXPECT_EQ(box.Snapshot(), before);
}

TEST(CumulativeFiles, ADataFileThatIsOneOfThemEndsTheRunBeforeAnythingIsEmptied) {
  // An earlier run leaves its four cumulative files, valid decade chronologies.
  e2e::Sandbox earlier;
  earlier.CopyData("synth12.rwl", "synth12.rwl");
  earlier.Put("sites.lst", "synth12.rwl\n");
  ASSERT_EQ(earlier.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"})).status, 0);
  ASSERT_FALSE(earlier.Read("STD_Crns.txt").empty());

  struct Case {
    std::string listed;      // the data file as the list names it
    std::string cumulative;  // the cumulative file it is
    bool link;               // `listed` is a link to it
    bool earlier_files;      // the earlier run's files are there; else none
                             // is yet, and the run would read what it wrote
  };
  for (const Case& c : {Case{"STD_Crns.txt", "STD_Crns.txt", false, true},
                        Case{"./SSF_Crns.txt", "SSF_Crns.txt", false, true},
                        Case{"old.crn", "STDSTB_Crns.txt", true, true},
                        Case{"./SSFSTB_Crns.txt", "SSFSTB_Crns.txt", false, false}}) {
    e2e::Sandbox box;
    box.CopyData("synth12.rwl", "synth12.rwl");
    if (c.earlier_files) {
      for (const char* name : kCumulative) box.Put(name, earlier.Read(name));
    }
    if (c.link) fs::create_symlink(c.cumulative, box.dir() / c.listed);
    // The cumulative file comes second: the first data set is not processed either.
    box.Put("sites.lst", "synth12.rwl\n" + c.listed + "\n");
    const auto before = box.Snapshot();
    const e2e::Result r = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}));
    EXPECT_EQ(r.status, 1) << c.listed;
    EXPECT_TRUE(r.screen.ends_with(" Signal Free list file opened: sites.lst" + std::string(41, ' ') +
                                   "\n\n Data file " + c.listed + " is the cumulative file " + c.cumulative +
                                   ", which the run writes anew.\n" + kTakeOut + kBatchAbnormal))
        << Tail(r.screen);
    EXPECT_EQ(box.Snapshot(), before) << c.listed;
  }
}

TEST(CumulativeFiles, AListedDataFileThatAnotherDataSetWritesEndsTheRunBeforeAnythingIsWritten) {
  // The second data set's file has the name of the first one's column table
  // (and, by a link, of its spectra table): the list is refused before any
  // file is emptied or written, and the data is kept.
  e2e::Sandbox box;
  box.CopyData("synth12.rwl", "synth12.rwl");
  box.CopyData("synth12.rwl", "synth12_crns_col.txt");
  box.Put("sites.lst", "synth12.rwl\nsynth12_crns_col.txt\n");
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.screen.ends_with("\n Data file synth12_crns_col.txt is an output file of the data set synth12.rwl, "
                                 "which the run writes anew.\n" + kTakeOut + kBatchAbnormal))
      << Tail(r.screen);
  EXPECT_EQ(box.Snapshot(), before);

  // A listed data file that does not exist yet, which the first data set
  // would write before the second is read.
  std::filesystem::remove(box.dir() / "synth12_crns_col.txt");
  box.Put("sites.lst", "synth12.rwl\nsynth12_STD_PTR_Data.txt\n");
  const auto later = box.Snapshot();
  const e2e::Result n = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}));
  EXPECT_EQ(n.status, 1);
  EXPECT_TRUE(n.screen.ends_with("\n Data file synth12_STD_PTR_Data.txt is an output file of the data set synth12.rwl, "
                                 "which the run writes anew.\n" + kTakeOut + kBatchAbnormal))
      << Tail(n.screen);
  EXPECT_EQ(box.Snapshot(), later);

  // A data file that another data set's spectra table reaches by a link.
  std::filesystem::create_directory(box.dir() / "copy");
  box.CopyData("synth12.rwl", "copy/synth12.rwl");
  box.CopyData("synth12.rwl", "data.rwl");
  std::filesystem::create_hard_link(box.dir() / "data.rwl", box.dir() / "synth12_spectra.txt");
  box.Put("sites.lst", "copy/synth12.rwl\ndata.rwl\n");
  const auto linked = box.Snapshot();
  const e2e::Result l = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}));
  EXPECT_EQ(l.status, 1);
  EXPECT_TRUE(l.screen.ends_with("\n Data file data.rwl is synth12_spectra.txt, an output file of the data set "
                                 "copy/synth12.rwl, which the run writes anew.\n" + kTakeOut + kBatchAbnormal))
      << Tail(l.screen);
  EXPECT_EQ(box.Snapshot(), linked);
}

// Every fault of a list is found before anything is emptied or processed:
// listed files that do not exist or cannot be opened (each with the
// reason), a line holding a control character (shown), a list file that is
// an output of a data set it names (by a link; by its name: TheDataFile).
TEST(ListCheck, FindsEveryFaultOfTheListBeforeAnythingIsEmptied) {
  const struct {
    std::string typed, list;  // the list file's name as typed; sites.lst
    std::vector<std::string> refusal;
  } cases[] = {
      {"sites.lst", "synth12.rwl\nmissing.rwl\n\nfolder.rwl\n",
       {" Data file missing.rwl cannot be opened: No such file or directory.",
        " Data file folder.rwl cannot be opened: it is not a regular file.",
        " Put each file in place, or take its line out of the list, then run the list again."}},
      {"sites.lst", "synth12.rwl\nnm046\x01.rwl\n",
       {" Line 2 of the list holds a control character (shown as ^A): nm046^A.rwl",
        " Retype the name on that line without it, then run the list again."}},
      {"mylist", "",
       {" List file mylist is synth12_spectra.txt, an output file of the data set synth12.rwl, which the run "
        "writes anew.",
        " Copy the list file under another name and give that name, then run the list again."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + ": " + c.refusal.front());
    e2e::Sandbox box;
    box.CopyData("synth12.rwl", "synth12.rwl");
    fs::create_directory(box.dir() / "folder.rwl");
    for (const char* name : kCumulative) box.Put(name, "an earlier run's chronologies\n");
    box.Put("sites.lst", c.list);
    box.Put("synth12_spectra.txt", "synth12.rwl\n");
    fs::create_symlink("synth12_spectra.txt", box.dir() / "mylist");
    const auto before = box.Snapshot();
    const e2e::Result r = box.Run(e2e::KestraneBatch(), ThenDefaults({c.typed}));
    EXPECT_EQ(r.status, 1);
    std::string refusal = "\n";
    for (const std::string& line : c.refusal) refusal += "\n" + line;
    EXPECT_TRUE(r.screen.ends_with(refusal + "\n" + kBatchAbnormal)) << Tail(r.screen);
    EXPECT_EQ(box.Snapshot(), before);  // nothing emptied, nothing made
  }
}

// ---------------------------------------------------------------------------
// A read that failed, in the batch program and in the interactive one.

struct FailedRead {
  std::string name;    // the data file
  std::string source;  // the file of tests/data it is, or "" for `content`
  std::string content;
  std::string reader_message;  // what the reader shows before the failure
};

std::string OverYearLimit() {
  // -4000 to 2001: 6002 years, one more than a data set may span.
  return test_support::DecadeSeries("EARLY", -4000, 30) + test_support::DecadeSeries("LATE", 1972, 30);
}

// Series A1 with 0.999 mm as the last value of its line of 1910 and then a
// damaged line, `line_1920` standing for its line of 1920 (empty: the line
// is missing), followed by three whole series of 1900-1939, 0.4 to 1.6 mm.
std::string DamagedAfter999(const std::string& line_1920) {
  auto widths = [](int year) { return 400 + (year * 37) % 1201; };
  return "A1      1900   887  1514   667  1157  1370  1589   534   426  1360   931\n"
         "A1      1910  1528   879   792  1363  1507  1525  1375  1213   708   999\n" +
         line_1920 +
         "A1      1930  1368  1193  1274  1208  1581  1310   674  1148   599   473\n"
         "A1      1940 -9999\n" +
         test_support::DecadeSeries("B1", 1900, 40, widths) + test_support::DecadeSeries("C1", 1900, 40, widths) +
         test_support::DecadeSeries("D1", 1900, 40, widths);
}

// `text` with `from`, where it first stands, replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

std::vector<FailedRead> FailedReads() {
  // The reader's refusal, its last line naming what to do, then the
  // decade reader's warning.
  const std::string decade_failure =
      "\n WARNING: Fatal error reading data from input file.\n          Suggest checking file format and/or file type\n";
  auto misaligned = [&](const std::string& id, const std::string& line) {
    return "\n Series " + id + ": the numbers of this line are not right-justified in their columns:\n " + line +
           "\n Mend that line and any laid out like it, each number ending in its field's last column; then read the "
           "file again.\n" +
           decade_failure;
  };
  const std::string whole =
      DamagedAfter999("A1      1920  1042   511   940   834  1219   625   737  1106   958   903\n");
  auto over_span = [](const std::string& span, const std::string& kept) {
    return "\n The data set spans " + span + ": the limit is 6001 years.\n Cut the file to 6001 years (say " + kept +
           ") and read it again: the menu that truncates comes after the read.\n"
           "\n Input data not read in successfully\n";
  };
  return {
      {"arge041.rwl", "arge041.rwl", "",
       misaligned("RH7A", "RH7A    1910   4291  065   834   507   416   427   602   757   562   442")},
      {"cana209.rwl", "cana209.rwl", "",
       misaligned("EGR108 1", "EGR108 1713   156   101   277   173   171   279   414")},
      {"neth031.rwl", "neth031.rwl", "",
       misaligned("ABGD544", "ABGD544 1942   633   477   217   465   551   312    222  222")},
      {"ca533swap.rwl", "", Ca533WithSwappedLines(),
       "\n Series CAM122: this line is for 1000 where the line of 1020 should follow:\n"
       " CAM122  1000    24    17    22    30    32     9    16    26    21    23\n"
       " Mend that line, or add the line of 1020 missing before it, and read the file again.\n" +
           decade_failure},
      // A 999 at the end of a line is a value in a series closed by -9999:
      // the line after it must be the series' next one.
      {"missing1920.rwl", "", DamagedAfter999(""),
       "\n Series A1: this line is for 1930 where the line of 1920 should follow:\n"
       " A1      1930  1368  1193  1274  1208  1581  1310   674  1148   599   473\n"
       " The 999 that ends the line of 1910 is a value (0.999 mm), as the lines after it are closed by -9999.\n"
       " Mend that line, or add the line of 1920 missing before it, and read the file again.\n" +
           decade_failure},
      {"typo1920.rwl", "",
       DamagedAfter999("Al      1920  1042   511   940   834  1219   625   737  1106   958   903\n"),
       "\n Series A1: this line carries the identifier Al where the line of 1920 should follow:\n"
       " Al      1920  1042   511   940   834  1219   625   737  1106   958   903\n"
       " The 999 that ends the line of 1910 is a value (0.999 mm), as the lines after it are closed by -9999.\n"
       " Mend that line's identifier, or add the line of 1920 missing before it, and read the file again.\n" +
           decade_failure},
      // A first line that does not read before its second line, or holds a
      // value past its year's count; a record joined on past column 72; a
      // line that does not read after a 999; an end marker alone repeated.
      {"first.rwl", "", Replaced(whole, "B1      1900", "B1      19O0"),
       "\n Series B1: this line does not read as the first line of the series, whose line of 1910 follows it:\n"
       " B1      19O0"},
      {"count.rwl", "", Replaced(whole, "A1      1900", "A1      1901"),
       "\n Series A1: this line holds 10 values where 1901 leaves room for 9:\n A1      1901   887"},
      {"az621.rwl", "az621.rwl", "",
       "\n Series FR-001: this line runs on from column 72 into column 73, past its last value field:\n"
       " FR-001  2010    28    19    30    26    21    25    19    32    23   999FR-002  1660    63    93\n"},
      {"unread.rwl", "", Replaced(whole, "737  1106", "737  11O6"),
       "\n Series A1: this line does not read as the line of 1920 that should follow:\n A1      1920  1042   511"},
      {"marker.rwl", "", Replaced(whole, "D1      1940 -9999\n", "D1      1940 -9999\nD1      1940 -9999\n"),
       "\n Series D1: this line holds only an end marker where a series should start:\n D1      1940 -9999\n"},
      {"ca535.rwl", "ca535.rwl", "", over_span("7980 years (-6000 to 1979)", "-4021 to 1979")},
      {"swed334.rwl", "swed334.rwl", "", over_span("7418 years (-5407 to 2010)", "-3990 to 2010")},
      {"span6002.rwl", "", OverYearLimit(), over_span("6002 years (-4000 to 2001)", "-3999 to 2001")},
      {"many.rwl", "", test_support::DecadeSet("M", 3001, 1901, 12),
       "\n More than 3000 series in the data file: the limit is 3000 series.\n Split the file into data sets of at "
       "most 3000 series, and read each on its own.\n\n Input data not read in successfully\n"},
  };
}

void PutData(const e2e::Sandbox& box, const FailedRead& c) {
  if (c.source.empty()) {
    box.Put(c.name, c.content);
  } else {
    box.CopyData(c.source, c.name);
  }
}

std::string Stem(const std::string& name) { return name.substr(0, name.find('.')); }

TEST(FailedRead, EndsTheBatchRunAfterTheEarlierDataSetsWithNothingOfItProcessed) {
  for (const FailedRead& c : FailedReads()) {
    SCOPED_TRACE(c.name);
    e2e::Sandbox box;
    box.CopyData("synth12.rwl", "synth12.rwl");
    box.CopyData("synth12.rwl", "later.rwl");
    PutData(box, c);
    box.Put("sites.lst", "synth12.rwl\n" + c.name + "\nlater.rwl\n");
    const auto before = box.Snapshot();
    const e2e::Result r = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}), 120);
    EXPECT_EQ(r.status, 1) << Tail(r.screen);
    const std::size_t reader = r.screen.find(c.reader_message);
    ASSERT_NE(reader, std::string::npos) << Tail(r.screen);
    const std::string end =
        "\n Reading the data set " + c.name + " failed: it is not processed.\n" + kBatchAbnormal;
    EXPECT_TRUE(r.screen.ends_with(end)) << Tail(r.screen);
    EXPECT_LT(reader, r.screen.size() - end.size());
    // Nothing of the data set went on: no summary, no question after the read.
    EXPECT_FALSE(Has(r.screen.substr(reader), "Total series read in:"));
    const std::string report = box.Read(Stem(c.name) + "_out_vKestraneBatch.txt");
    EXPECT_TRUE(report.ends_with("\n READING THE DATA SET " + c.name + " FAILED: IT IS NOT PROCESSED.\n")) << report;
    EXPECT_FALSE(Has(report, "DATA TITLE"));

    ExpectOnlySynth12InCumulativeFiles(box);
    EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
    for (const std::string& name : box.Files()) {
      const bool expected = before.count(name) != 0 || name.starts_with("synth12_") ||
                            name == Stem(c.name) + "_out_vKestraneBatch.txt" || name.ends_with("_Crns.txt");
      EXPECT_TRUE(expected) << name;
    }
  }
}

TEST(FailedRead, IsRefusedByTheInteractiveProgramWhichAsksToTryAgain) {
  for (const FailedRead& c : FailedReads()) {
    SCOPED_TRACE(c.name);
    e2e::Sandbox box;
    PutData(box, c);
    const auto before = box.Snapshot();
    // The file, decade ring widths, Return at the reader's wait, "q".
    const e2e::Result r = box.Run(e2e::Kestrane(), {c.name, "1", "", "q"}, 60);
    EXPECT_EQ(r.status, 1) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, c.reader_message)) << Tail(r.screen);
    EXPECT_TRUE(r.screen.ends_with("\n [T]ry again or [Q]uit the program now?          ==> \n Program Terminating\n"))
        << Tail(r.screen);
    EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
    EXPECT_EQ(box.Files().size(), before.size() + 1);  // the report alone
  }
}

TEST(FailedRead, AChronologyWithALineCutShortIsRefusedByBothPrograms) {
  // XXX.CRN with its line of 1800 cut after 1804.
  std::string cut = e2e::ReadData("XXX.CRN");
  const std::size_t at = cut.find("\nxxx1281800") + 46;
  cut.erase(at, cut.find('\r', at) - at);
  e2e::Sandbox box;
  box.Put("cut.crn", cut);
  box.Put("sites.lst", "cut.crn\n");
  const std::string refusal =
      "\n Series xxx128: this line holds no index or no sample depth for 1805 (each line fills its ten slots, with "
      "9990 and 0 after the last year):\n xxx12818001024  3 722  31442  3 876  3 850  3\n"
      " Mend that line and read the file again.\n\n Input data not read in successfully\n";
  const e2e::Result r = box.Run(e2e::Kestrane(), {"cut.crn", "2", "", "q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.screen, refusal)) << Tail(r.screen);
  const e2e::Result b = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst", "", "2"}));
  EXPECT_EQ(b.status, 1);
  EXPECT_TRUE(Has(b.screen, refusal)) << Tail(b.screen);
  EXPECT_TRUE(b.screen.ends_with(" Reading the data set cut.crn failed: it is not processed.\n" + kBatchAbnormal));
}

// ---------------------------------------------------------------------------
// A year inside the data set that no series covers.

// Series over 1601-1698 and 1711-1805 (one nested in another, one
// overlapping), then 1807-1900: no series covers 1699-1710 nor 1806.
std::string GappedSet() {
  using test_support::DecadeSeries;
  return DecadeSeries("A1", 1601, 90, 410) + DecadeSeries("A2", 1650, 49, 520) + DecadeSeries("A3", 1610, 31, 630) +
         DecadeSeries("B1", 1711, 95, 440) + DecadeSeries("B2", 1720, 81, 550) + DecadeSeries("C1", 1807, 94, 660);
}

const std::string kGapLines =
    "\n No series covers the years 1699 to 1710.\n No series covers the year 1806.\n"
    " A chronology needs at least one series in every year of the data set.\n"
    " At the series processing menu keep the series before the first gap (3, year 1699) or after the last (4, "
    "year 1807).\n";
const std::string kGapReport = "\n NO SERIES COVERS THE YEARS 1699 TO 1710.\n NO SERIES COVERS THE YEAR 1806.\n";

TEST(YearWithoutSeries, EndsTheInteractiveRunBeforeTheOptionQuestions) {
  e2e::Sandbox box;
  box.Put("gaps.rwl", GappedSet());
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::Kestrane(), ThenDefaults({"gaps.rwl", "1", "R"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.screen.ends_with(kGapLines + kAbnormal)) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, " Total series read in:            6  1601  1900   300\n"));
  EXPECT_FALSE(Has(r.screen, "biwgt"));
  EXPECT_FALSE(Has(r.screen, "Mean index calculation"));
  EXPECT_TRUE(box.Read("gaps_out_vKestrane_2019.txt").ends_with(kGapReport));
  EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
  EXPECT_EQ(box.Files(), (std::vector<std::string>{"gaps.rwl", "gaps_out_vKestrane_2019.txt"}));
}

TEST(YearWithoutSeries, TheSeriesProcessingNamedInTheLastLineLeavesNoGap) {
  // The two answers the last line names: the series before the first gap
  // (A1-A3, 1601-1698) or after the last one (C1, 1807-1900); the run goes
  // on to the curve-fit options.
  struct Case {
    std::string option;
    std::string year;
    std::string kept;  // the censor's summary line
  };
  for (const Case& c : {Case{"3", "1699", " Max starting year series:        3  1601  1698    98"},
                        Case{"4", "1807", " Min starting year series:        1  1807  1900    94"}}) {
    e2e::Sandbox box;
    box.Put("gaps.rwl", GappedSet());
    const e2e::Result r = box.Run(e2e::Kestrane(), {"gaps.rwl", "1", "R", c.option, c.year});
    EXPECT_EQ(r.status, 3) << Tail(r.screen);
    EXPECT_TRUE(Has(r.screen, c.kept)) << Tail(r.screen);
    EXPECT_FALSE(Has(r.screen, "No series covers"));
    EXPECT_TRUE(Has(r.screen, "\n General Curve fit options:\n")) << Tail(r.screen);
  }
}

TEST(YearWithoutSeries, LeftByCensoringIsFoundInTheCensoredSet) {
  // 1601-1700 and 1711-1810 joined by one short series of 1690-1720 alone;
  // keeping the series of 50 years or more leaves 1701-1710 without one.
  using test_support::DecadeSeries;
  e2e::Sandbox box;
  box.Put("joined.rwl", DecadeSeries("A1", 1601, 100, 400) + DecadeSeries("A2", 1601, 100, 500) +
                            DecadeSeries("M1", 1690, 31, 450) + DecadeSeries("B1", 1711, 100, 600) +
                            DecadeSeries("B2", 1711, 100, 700));
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::Kestrane(), ThenDefaults({"joined.rwl", "1", "R", "2", "50"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.screen.ends_with(" Series .ge. segment length:      4     4     4     4     4\n"
                                 "\n No series covers the years 1701 to 1710.\n"
                                 " A chronology needs at least one series in every year of the data set.\n"
                                 " At the series processing menu keep the series before the gap (3, year 1701) or "
                                 "after it (4, year 1711).\n" +
                                 kAbnormal))
      << Tail(r.screen);
  EXPECT_TRUE(box.Read("joined_out_vKestrane_2019.txt").ends_with("\n NO SERIES COVERS THE YEARS 1701 TO 1710.\n"));
  EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
}

TEST(YearWithoutSeries, EndsTheBatchRunAfterTheEarlierDataSets) {
  e2e::Sandbox box;
  box.CopyData("synth12.rwl", "synth12.rwl");
  box.CopyData("synth12.rwl", "later.rwl");
  box.Put("gaps.rwl", GappedSet());
  box.Put("sites.lst", "synth12.rwl\ngaps.rwl\nlater.rwl\n");
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}), 120);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.screen.ends_with(kGapLines + kBatchAbnormal)) << Tail(r.screen);
  EXPECT_FALSE(Has(r.screen, "biwgt"));
  EXPECT_TRUE(box.Read("gaps_out_vKestraneBatch.txt").ends_with(kGapReport));
  ExpectOnlySynth12InCumulativeFiles(box);
  EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
  for (const std::string& name : box.Files()) EXPECT_FALSE(name.starts_with("later_") || name.starts_with("gaps_S")) << name;
}

}  // namespace
