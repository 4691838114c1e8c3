// File names as a user types or lists them, end to end through the real
// programs: a name is used whole, whatever its length, to find, open and
// protect its file; every output of a data set is named from one stem, its
// blanks kept; and no data set of a batch run writes over another's
// outputs. Each case checks the file really read (its series count), every
// output the case expects, and every file the run read, byte for byte. The
// list of a data set's output names, which the checks of pages, pith offset
// files and batch lists rely on, holds every file a run writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/output_names.h"
#include "support/e2e.h"
#include "support/text.h"

namespace {

using e2e::ThenDefaults;

namespace fs = std::filesystem;

using e2e::kBatchAbnormal;
using e2e::kBatchFinished;
using e2e::kFinished;
using test_support::Count;
using test_support::Has;
using test_support::Tail;

// Copies a file of tests/data to `path` inside the folder, making its folders.
void PutData(const e2e::Sandbox& box, const std::string& data_name, const std::string& path) {
  fs::create_directories((box.dir() / path).parent_path());
  box.CopyData(data_name, path);
}

std::string SeriesRead(int count) {
  return " Total series read in:" + std::string(count < 10 ? 12 : 11, ' ') + std::to_string(count) + " ";
}

TEST(TypedNames, ADataFileBehindALongAbsolutePathIsReadWhole) {
  e2e::Sandbox box;
  const std::string inside = "a_rather_long_folder_name_for_testing/and_another_level/ca533.rwl";
  PutData(box, "ca533.rwl", inside);
  const std::string typed = (box.dir() / inside).string();
  ASSERT_GT(typed.size(), 80u);
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::Kestrane(), ThenDefaults({typed, "1", "R"}), 120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(r.screen.ends_with(kFinished));
  EXPECT_TRUE(Has(r.screen, SeriesRead(34))) << Tail(r.screen);
  // The report's field of 50 shows a longer name whole.
  EXPECT_TRUE(box.Read("ca533_out_vKestrane_2019.txt").starts_with(
      "\nTHE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n\nDATA FILE TO PROCESS: " + typed + "\n"));
  EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
}

TEST(TypedNames, TwoNamesThatShareTheirFirstFiftyCharactersAreTwoFiles) {
  // The first name is exactly 50 characters; the second, typed, goes on.
  e2e::Sandbox box;
  const std::string first = "data_folder_of_the_kestrel_ridge_site/ridge_v1.rwl";
  ASSERT_EQ(first.size(), 50u);
  PutData(box, "ca533.rwl", first);
  PutData(box, "synth12.rwl", first + "_corrected");
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::Kestrane(), ThenDefaults({first + "_corrected", "1", "R"}), 120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, SeriesRead(12))) << Tail(r.screen);
  EXPECT_FALSE(Has(r.screen, SeriesRead(34)));
  EXPECT_TRUE(box.Has("ridge_v1_crns_col.txt"));
  EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
}

TEST(TypedNames, AMissingFileIsNamedWholeAndANameTheFileSystemCannotTakeIsRefused) {
  e2e::Sandbox box;
  const std::string missing = "a_rather_long_folder_name_for_testing/and_another_level/none.rwl";
  const std::string too_long = std::string(300, 'n') + ".rwl";
  const e2e::Result r = box.Run(e2e::Kestrane(), {missing, "", too_long, "", "/"});
  EXPECT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, "\n File > " + missing + " < not found\n")) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, "==> \n The name is longer than the file system allows (255 characters between two '/', "
                            "4095 in all).\n Hit return to enter a new file name or / to exit program."));
  EXPECT_EQ(box.Files(), std::vector<std::string>{});
}

TEST(TypedNames, ADataFileWhoseOutputsCouldNotBeNamedIsRefusedBeforeAnythingIsWritten) {
  // A stem of 240 characters: the file can be read, but "_out_vKestrane_2019.txt"
  // after it passes the 255 characters of a name.
  e2e::Sandbox box;
  const std::string data = std::string(240, 'n') + ".rwl";
  box.CopyData("synth12.rwl", data);
  const e2e::Result r = box.Run(e2e::Kestrane(), {data, "", "/"});
  EXPECT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, "==> \n The output files of " + data + " would have names longer than the file system "
                            "allows (" + std::string(240, 'n') + "_out_vKestrane_2019.txt).\n Hit return"))
      << Tail(r.screen);
  EXPECT_EQ(box.Files(), std::vector<std::string>{data});

  // The batch program: a list line too long for a name, after a good one.
  box.CopyData("synth12.rwl", "site.rwl");
  const std::string too_long = std::string(300, 'x') + ".rwl";
  box.Put("sites.lst", "site.rwl\n" + too_long + "\n");
  const auto before = box.Snapshot();
  const e2e::Result b = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}));
  EXPECT_EQ(b.status, 1);
  EXPECT_TRUE(b.screen.ends_with("\n Data file " + too_long + ":\n The name is longer than the file system allows (255 "
                                 "characters between two '/', 4095 in all).\n Give the file a shorter name or "
                                 "path in the list, then run the list again.\n" + kBatchAbnormal))
      << Tail(b.screen);
  EXPECT_EQ(box.Snapshot(), before);
}

TEST(TypedNames, TwoPagesWithLongNamesAreTwoFiles) {
  e2e::Sandbox box;
  box.CopyData("synth12.rwl", "synth12.rwl");
  const std::string folder = "plots_for_the_kestrel_ridge_site_2024_report";
  fs::create_directory(box.dir() / folder);
  const std::string page = folder + "/mean_segment_length_page_";
  ASSERT_EQ((page + "1.ps").size(), 74u);
  const e2e::Result r = box.Run(
      e2e::Kestrane(),
      ThenDefaults({"synth12.rwl", "1", "R", "1", "6", "", "", "", "", "", "s", page + "1.ps", "s", page + "2.ps"}), 120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  std::vector<std::string> pages;
  for (const auto& entry : fs::directory_iterator(box.dir() / folder)) pages.push_back(entry.path().filename().string());
  std::sort(pages.begin(), pages.end());
  EXPECT_EQ(pages, (std::vector<std::string>{"mean_segment_length_page_1.ps", "mean_segment_length_page_2.ps"}));
  EXPECT_TRUE(box.Read(page + "1.ps").starts_with("%!PS"));
  EXPECT_TRUE(box.Read(page + "2.ps").starts_with("%!PS"));
}

TEST(TypedNames, APithOffsetFileBehindALongRelativePathIsRead) {
  e2e::Sandbox box;
  box.CopyData("gp.rwl", "gp.rwl");
  const std::string pith = "pith_offsets_of_the_gp_site_in_2024/gp_pith_offsets_all.txt";
  ASSERT_GT(pith.size(), 50u);
  PutData(box, "gp_pith_offsets.txt", pith);
  const auto before = box.Snapshot();
  // Regional curve, stiffness 10, the offset file read with (i4), no header
  // lines; then "/" at the mean question.
  const e2e::Result r = box.Run(e2e::Kestrane(), {"gp.rwl", "1", "R", "", "-2", "", "T", pith, "1", "0", "/"});
  EXPECT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, "\n Reading offset file: " + pith + "\n\n 58 pith offsets read for 58 series\n"))
      << Tail(r.screen);
  EXPECT_TRUE(Has(box.Read("gp_out_vKestrane_2019.txt"), "\n 58 PITH OFFSETS READ FOR 58 SERIES\n"));
  EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
}

TEST(TypedNames, ABatchListLineIsAPathOfAnyLength) {
  e2e::Sandbox box;
  const std::string listed = "a_rather_long_folder_name_for_testing/and_another_level/synth12.rwl";
  ASSERT_GT(listed.size(), 50u);
  PutData(box, "synth12.rwl", listed);
  box.Put("sites.lst", listed + "\n");
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}), 120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(r.screen.ends_with(kBatchFinished));
  EXPECT_TRUE(Has(r.screen, " Data set number   1 being processed: " + listed + "\n")) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, SeriesRead(12)));
  EXPECT_TRUE(box.Has("synth12_crns_tuc.txt"));
  EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
}

// ------------------------------------------------------------------ one stem

TEST(OneStem, ANameWithABlankNamesEveryOutputFromTheSameStem) {
  e2e::Sandbox box;
  box.CopyData("synth12.rwl", "site one.rwl");
  const e2e::Result r = box.Run(e2e::Kestrane(), ThenDefaults({"site one.rwl", "1", "R"}), 120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  for (const char* name : {"site one_out_vKestrane_2019.txt", "site one_spectra.txt", "site one_crns_col.txt",
                           "site one_crns_tuc.txt", "site one_STD_RAW_Data.txt", "site one_SSF_RAW_Ratios.txt",
                           "site one_Std_RBAR.txt"}) {
    EXPECT_TRUE(box.Has(name)) << name;
  }
  for (const std::string& name : box.Files()) EXPECT_TRUE(name.starts_with("site one")) << name;
}

TEST(OneStem, TheBatchProgramWritesTheSpectraOfEachDataSetToItsOwnFile) {
  // Two names that differ only after a blank: a spectra file each.
  e2e::Sandbox box;
  box.CopyData("synth12.rwl", "site one.rwl");
  box.CopyData("ca533.rwl", "site two.rwl");
  box.Put("sites.lst", "site one.rwl\nsite two.rwl\n");
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}), 180);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  for (const char* stem : {"site one", "site two"}) {
    EXPECT_TRUE(box.Read(std::string(stem) + "_spectra.txt").starts_with(" FREQUENCY")) << stem;
    EXPECT_TRUE(box.Has(std::string(stem) + "_out_vKestraneBatch.txt")) << stem;
  }
  EXPECT_NE(box.Read("site one_spectra.txt"), box.Read("site two_spectra.txt"));
  EXPECT_FALSE(box.Has("site_spectra.txt"));
  EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
}

// ------------------------------------------------------------------ one batch run, one set of outputs per data set

TEST(BatchOutputs, TwoDataFilesWhoseOutputsShareAStemEndTheRunBeforeAnythingIsWritten) {
  e2e::Sandbox box;
  PutData(box, "synth12.rwl", "a/site.rwl");
  PutData(box, "ca533.rwl", "b/site.rwl");
  box.Put("sites.lst", "a/site.rwl\nb/site.rwl\n");
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.screen.ends_with("\n Data files a/site.rwl and b/site.rwl would both write their outputs under the "
                                 "stem site: each would replace the other's files.\n Rename one of the files, or "
                                 "run them from separate folders.\n" + kBatchAbnormal))
      << Tail(r.screen);
  EXPECT_EQ(box.Snapshot(), before);  // nothing written, no cumulative file made
}

TEST(BatchOutputs, TheSameDataFileListedTwiceIsRunTwice) {
  e2e::Sandbox box;
  box.CopyData("synth12.rwl", "site.rwl");
  box.Put("sites.lst", "site.rwl\n./site.rwl\n");
  const auto before = box.Snapshot();
  const e2e::Result r = box.Run(e2e::KestraneBatch(), ThenDefaults({"sites.lst"}), 120);
  ASSERT_EQ(r.status, 0) << Tail(r.screen);
  EXPECT_TRUE(Has(r.screen, " Data set number   2 being processed: ./site.rwl"));
  // The standard chronology block of the data set's decade file, twice.
  const std::vector<std::string> lines = test_support::Lines(box.Read("site_crns_tuc.txt"));
  std::string block;
  for (std::size_t k = 0; k < lines.size() / 4; ++k) block += lines[k] + "\n";
  EXPECT_EQ(box.Read("STD_Crns.txt"), block + block);
  EXPECT_EQ(box.Changed(before), std::vector<std::string>{});
}

// ------------------------------------------------------------------ the list of output names

// Every file a run writes is on its data sets' output list: both programs,
// with censoring, in regional-curve mode, with both running RBAR tables.
TEST(OutputList, HoldsEveryFileARunWrites) {
  // Decade ring widths, ratios, series of 50 years or more, the regional
  // curve, then the defaults (the batch program's second set the same way).
  const std::vector<std::string> interactive = {"indi005.rwl", "1", "r", "2", "50", "-2"};
  const std::vector<std::string> batch = {"sites.lst", "", "", "r", "2", "50", "-2"};
  for (const bool is_batch : {false, true}) {
    SCOPED_TRACE(is_batch ? "batch" : "interactive");
    e2e::Sandbox box;
    for (const char* data : {"indi005.rwl", "synth12.rwl"}) box.CopyData(data, data);
    box.Put("sites.lst", "indi005.rwl\nsynth12.rwl\n");
    const e2e::Result r = box.Run(is_batch ? e2e::KestraneBatch() : e2e::Kestrane(),
                                  ThenDefaults(is_batch ? batch : interactive), 120);
    ASSERT_EQ(r.status, 0) << Tail(r.screen);
    const auto variant = is_batch ? common::ProgramVariant::kBatch : common::ProgramVariant::kInteractive;
    common::OutputNames outputs = files::DataSetOutputs("indi005.rwl", variant);
    outputs.Append(files::DataSetOutputs("synth12.rwl", variant));
    for (const std::string& file : box.Files()) {
      const bool listed = std::ranges::find(outputs.names, file) != outputs.names.end() ||
                          std::ranges::any_of(outputs.families, [&](const auto& f) { return f.Takes(file); });
      EXPECT_TRUE(listed || file.ends_with(".rwl") || file == "sites.lst" || (is_batch && file.ends_with("_Crns.txt")))
          << file;
    }
    for (std::string kind : {"_mnsl=50.txt", "_RCScurves.txt", "_Std_RBAR.txt", "_Ssf_RBAR.txt"}) {
      EXPECT_TRUE(box.Has("indi005" + kind));
    }
  }
}

}  // namespace
