// Every plot routine through PLplot with no display: the screen drawing is
// skipped, the menu runs from a script and saves a colour PostScript file,
// which Ghostscript must accept and which must hold the expected texts,
// colours and page count.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/temporary_files.h"
#include "common/units.h"
#include "plot/plots.h"
#include "support/temp_dir.h"
#include "support/text.h"

namespace plot {
namespace {

namespace fs = std::filesystem;

using test_support::Count;
using test_support::ReadFile;

constexpr float kMiss = -999.0f;
// Colour settings as they appear in the saved PostScript: red, green and blue, each to four
// decimals, then "C". Finding one in the file shows that colour was set while drawing.
const char* kRed = "1.0000 0.0000 0.0000 C";
const char* kBlue = "0.0000 0.0000 1.0000 C";

// Runs gs through the shell with its output discarded. A zero exit status means Ghostscript can be
// started, and only then does SaveAndCheck also ask Ghostscript to read the saved file.
bool HaveGhostscript() { return std::system("gs --version >/dev/null 2>&1") == 0; }

bool GhostscriptAccepts(const fs::path& path) {
  // The nullpage device interprets every page without writing output, -dSAFER limits file access,
  // and -dBATCH -dNOPAUSE make gs exit at the end of the file instead of prompting. The path is
  // single-quoted for the shell.
  const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + path.string() + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

class PostScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With no X display the screen page is skipped, so the scripted menu and the saved file are
    // all that a plot routine produces here.
    unsetenv("DISPLAY");  // a text-only machine
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders. TearDown removes the folder with every file saved in it.
    dir_ = fs::path(::testing::TempDir()) / ("kestrane_ps_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `plot` with the answers "s", the file name, then `more` and "c";
  // returns the PostScript text after checking the file with Ghostscript.
  std::string SaveAndCheck(const std::string& name, const std::function<void(PlotContext&)>& plot,
                           std::vector<std::string> before = {}) {
    const fs::path file = dir_ / name;
    // The extra answers are placed ahead of "s", so the menu receives them before the save
    // request. The black-background test passes {"1", "0"} this way.
    std::vector<std::string> answers = std::move(before);
    answers.push_back("s");
    answers.push_back(file.string());
    answers.push_back("c");
    common::ScriptedConsole console(answers);
    common::Units units;
    common::Dialog dialog(console, units);
    PlplotPlotter plotter(false);
    // The context refers to the dialog and plotter, which are locals of this call, so it must not
    // be kept past the return.
    PlotContext ctx{dialog, plotter};
    plot(ctx);
    // No scripted answer may be left over after the plot routine returns.
    EXPECT_EQ(console.unread(), 0u);
    transcript_ = console.transcript();
    EXPECT_TRUE(fs::exists(file)) << file;
    const std::string ps = ReadFile(file);
    // An rfind starting at position 0 can match only at the very start, so this requires the file
    // to begin with the PostScript header.
    EXPECT_EQ(ps.rfind("%!PS-Adobe", 0), 0u);
    // The trailing newline keeps "%%Pages: 10" or more from passing as one page.
    EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos);
    if (HaveGhostscript()) {
      EXPECT_TRUE(GhostscriptAccepts(file)) << file;
    }
    return ps;
  }

  fs::path dir_;
  std::string transcript_;
};

TEST_F(PostScriptTest, NoDisplayMeansNoScreen) {
  EXPECT_FALSE(PlplotPlotter::DisplayOpens());
  PlplotPlotter p(false);
  // Asking for a screen device with no display does not open PLplot; the request is only recorded
  // as skipped.
  p.sdev("wingcc");
  EXPECT_TRUE(p.screen_skipped());
  // Every drawing call until end() is dropped; PLplot is never initialised.
  p.init();
  p.lab("a", "b", "c");
  p.end();
  EXPECT_TRUE(p.screen_skipped());  // it reports the last screen request
  // The status reported for a skipped screen request must be -1.
  EXPECT_EQ(p.last_screen_status(), -1);
  EXPECT_FALSE(PlplotPlotter::ScreenDeviceName().empty());  // xcairo or xwin is installed here
}

TEST_F(PostScriptTest, Pltser) {
  std::vector<float> c1, c2, ref;
  // The 120 values start at 1872, so the last year is 1872 + 119 = 1991, which gives the nicescl
  // range below.
  for (int k = 0; k < 120; ++k) {
    c1.push_back(1.0f + 0.4f * std::sin(0.3f * static_cast<float>(k)));
    c2.push_back(1.0f + 0.2f * std::cos(0.2f * static_cast<float>(k)));
    ref.push_back(1.0f);
  }
  const std::string ps = SaveAndCheck("pltser.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    pltser(ctx, mem, c1, c2, 120, 1872, "Calendar Year", "Index", "Standard Chronology #1", ref, "Standard",
           "Signal-free", kIwrefDefault);
  });
  EXPECT_NE(ps.find("(Calendar Year) show"), std::string::npos);
  EXPECT_NE(ps.find("(Standard) show"), std::string::npos);
  EXPECT_NE(ps.find("(Signal-free) show"), std::string::npos);
  EXPECT_NE(ps.find("(#1) show"), std::string::npos);  // "#" printed as typed
  // x axis: nicescl(1872, 1991) = 1856..2000 by 16.
  EXPECT_NE(ps.find("(1872) show"), std::string::npos);
  // 1872 = 1856 + 16 and 2000 are both ticks of that scale. 2000 lies past the last data year, so
  // it can only come from the axis.
  EXPECT_NE(ps.find("(2000) show"), std::string::npos);
  EXPECT_NE(ps.find(kRed), std::string::npos);
  EXPECT_NE(ps.find(kBlue), std::string::npos);
}

TEST_F(PostScriptTest, TickLabelsShowTheirDecimals) {
  // 0.57..1.45: nicescl gives 0.48..1.56 by 0.12; the labels must read 0.96,
  // not PLplot's one-decimal "1.0".
  std::vector<float> c1 = {0.57f, 1.0f, 1.45f}, ref = {kNoReference};
  const std::string ps = SaveAndCheck("ticks.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    pltser(ctx, mem, c1, c1, 3, 1900, "Year", "Index", "", ref, "", "", 1);
  });
  // 0.96 = 0.48 + 4 × 0.12 is an inner tick, and 1.56 is the top of the scale. Both need two
  // decimals.
  EXPECT_NE(ps.find("(0.96) show"), std::string::npos);
  EXPECT_NE(ps.find("(1.56) show"), std::string::npos);
  // A one-decimal label would show up as "(1.0)", so it must be absent.
  EXPECT_EQ(ps.find("(1.0) show"), std::string::npos);
}

TEST_F(PostScriptTest, PltserBlackBackground) {
  std::vector<float> c1 = {1.0f, 1.2f, 0.8f}, ref = {kNoReference};
  const std::string ps = SaveAndCheck(
      "black.ps",
      [&](PlotContext& ctx) {
        PlotMemory mem;
        pltser(ctx, mem, c1, c1, 3, 1900, "Year", "Y", "Dark", ref, "", "", 1);
      },
      {"1", "0"});
  // Axes and labels are drawn in index 15, white on the black page.
  EXPECT_NE(ps.find("1.0000 1.0000 1.0000 C"), std::string::npos);
  // The title must still be drawn after the answers that change the background.
  EXPECT_NE(ps.find("(Dark) show"), std::string::npos);
}

TEST_F(PostScriptTest, Pltrcb) {
  std::vector<float> rc, fit;
  for (int k = 1; k <= 200; ++k) {
    // rc is the smooth curve in fit plus a sine wobble of amplitude 0.1, so the two differ
    // visibly.
    rc.push_back(2.0f * std::exp(-0.01f * static_cast<float>(k)) + 0.3f + 0.1f * std::sin(static_cast<float>(k)));
    fit.push_back(2.0f * std::exp(-0.01f * static_cast<float>(k)) + 0.3f);
  }
  const std::string ps = SaveAndCheck("pltrcb.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    pltrcb(ctx, mem, rc, fit, 1, 200, kMiss, "Initial Regional Curve", 0);
  });
  // This x label is not passed in, so pltrcb must supply it itself.
  EXPECT_NE(ps.find("(Biological Year) show"), std::string::npos);
  EXPECT_NE(ps.find("(Initial Regional Curve) show"), std::string::npos);
  EXPECT_NE(ps.find(kRed), std::string::npos);
}

// Builds a column-major table with ld rows and 2·nrc columns. For curve j, column 2(j−1) holds
// wobbly values and column 2(j−1)+1 holds the smooth value v. Curve j fills only rows 1..ld−10j;
// for example ld = 150 and j = 5 fills 100 rows. Every other cell stays kMiss.
std::vector<float> RegionalTable(int ld, int nrc) {
  std::vector<float> tab(static_cast<std::size_t>(ld * 2 * nrc), kMiss);
  for (int j = 1; j <= nrc; ++j) {
    for (int p = 1; p <= ld - 10 * j; ++p) {
      const float v = 2.0f * std::exp(-0.02f * static_cast<float>(p)) + 0.5f + 0.05f * static_cast<float>(j);
      // Cell (row p, column c) is at index (p−1) + ld·c.
      tab[static_cast<std::size_t>((p - 1) + ld * (2 * (j - 1)))] = v + 0.05f * std::sin(static_cast<float>(p));
      tab[static_cast<std::size_t>((p - 1) + ld * (1 + 2 * (j - 1)))] = v;
    }
  }
  return tab;
}

TEST_F(PostScriptTest, Pltrcs) {
  const std::vector<float> tab = RegionalTable(150, 5);
  const std::string ps = SaveAndCheck("pltrcs.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    pltrcs(ctx, mem, 150, tab, 150, 5, 0, kMiss);
  });
  EXPECT_NE(ps.find("(Initial RC and Fit) show"), std::string::npos);
  // Exactly five x labels are required, one for each of the nrc = 5 curve columns pairs in the
  // table.
  EXPECT_EQ(Count(ps, "(Biological Year) show"), 5);
  EXPECT_NE(ps.find("(#    4) show"), std::string::npos);  // "Iteration #    4"
}

TEST_F(PostScriptTest, Pltrcf) {
  const std::vector<float> tab = RegionalTable(150, 6);
  const std::string ps = SaveAndCheck("pltrcf.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    pltrcf(ctx, mem, 150, tab, 150, 6, 0, kMiss);
  });
  EXPECT_NE(ps.find("(Regional Curves) show"), std::string::npos);
  // The legend text is checked as two separate show strings, "(Initial)" and "(/Final)".
  EXPECT_NE(ps.find("(Initial) show"), std::string::npos);
  EXPECT_NE(ps.find("(/Final) show"), std::string::npos);
  EXPECT_NE(ps.find(kRed), std::string::npos);
}

TEST_F(PostScriptTest, Pltcal) {
  common::SeriesMatrix x(200, 4);
  common::YearTable yt;
  for (int s = 1; s <= 3; ++s) {
    // Series s spans 1800+20s..1900+10s, so series 1 covers 1820..1910 and holds 91 values. The k
    // index of at() counts from 1.
    yt.IFY(s) = 1800 + 20 * s;
    yt.ILY(s) = 1900 + 10 * s;
    for (int k = 1; k <= yt.ILY(s) - yt.IFY(s) + 1; ++k) {
      x.at(k, s) = 1.0f + 0.3f * std::sin(0.2f * static_cast<float>(k + 5 * s));
    }
  }
  const std::string ps = SaveAndCheck("pltcal.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    pltcal(ctx, mem, x, 3, yt, kMiss);
  });
  EXPECT_NE(ps.find("(First Detrending) show"), std::string::npos);
  EXPECT_NE(ps.find("(Average Indices) show"), std::string::npos);
  // The x label must appear exactly twice, once under each of the two titles checked above.
  EXPECT_EQ(Count(ps, "(Calendar Year) show"), 2);
  EXPECT_NE(ps.find(kRed), std::string::npos);
}

TEST_F(PostScriptTest, Pltitr) {
  common::YearTable yt;
  yt.IFY(2) = 1850;
  // Only series 2 is given years. 1850..1949 is 100 years, matching the 100 values in each vector.
  yt.ILY(2) = 1949;
  std::vector<float> s3, c4, a5;
  for (int k = 1; k <= 100; ++k) {
    c4.push_back(2.0f * std::exp(-0.02f * static_cast<float>(k)) + 0.5f);
    a5.push_back(c4.back() + 0.2f * std::sin(static_cast<float>(k)));
    s3.push_back(a5.back());
  }
  const std::vector<std::string> ids = {"", "", "KES#02A "};
  const std::vector<int> ageoff = {0, 0, 0};
  const std::string ps = SaveAndCheck("pltitr.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    pltitr(ctx, mem, s3, c4, a5, yt, kMiss, 100, 2, 100, ids, "Signal-free iteration 1", ageoff, 0);
  });
  EXPECT_NE(ps.find("(Signal-free iteration 1) show"), std::string::npos);
  // The id must be shown split at '#': "KES", then "#02A" with no trailing space, because "(#02A)
  // show" needs the closing parenthesis right after the A.
  EXPECT_NE(ps.find("(KES) show"), std::string::npos);
  EXPECT_NE(ps.find("(#02A) show"), std::string::npos);
  EXPECT_NE(ps.find(kBlue), std::string::npos);
}

TEST_F(PostScriptTest, Pltits) {
  common::SeriesMatrix curves(200, 6);
  for (int j = 1; j <= 5; ++j) {
    for (int i = 1; i <= 150; ++i) {
      // Curve j swings by 0.5/j, so later curves are flatter than earlier ones.
      curves.at(i, j) = 1.0f + (0.5f / static_cast<float>(j)) * std::sin(0.1f * static_cast<float>(i));
    }
  }
  const std::vector<float> ref = {kNoReference};
  const std::string ps = SaveAndCheck("pltits.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    pltits(ctx, mem, curves, ref, 150, 5, 1850, "Calendar Year", "Index", "Chronology Iterations", "Initial",
           "Final", 0);
  });
  EXPECT_NE(ps.find("(Chronology Iterations) show"), std::string::npos);
  EXPECT_NE(ps.find("(Initial) show"), std::string::npos);
  EXPECT_NE(ps.find(kBlue), std::string::npos);
  EXPECT_NE(ps.find(kRed), std::string::npos);
}

TEST_F(PostScriptTest, Pltorf) {
  common::SeriesMatrix orig(200, 4), fin(200, 4);
  common::YearTable yt;
  for (int s = 1; s <= 3; ++s) {
    yt.IFY(s) = 1800 + 15 * s;
    yt.ILY(s) = 1890 + 5 * s;
    for (int k = 1; k <= yt.ILY(s) - yt.IFY(s) + 1; ++k) {
      orig.at(k, s) = 1.5f + 0.4f * std::sin(0.15f * static_cast<float>(k * s));
      fin.at(k, s) = 1.0f + 0.3f * std::sin(0.15f * static_cast<float>(k * s));
    }
  }
  // Column 4 gets the span of all three series. The earliest first year is 1815 (s = 1) and the
  // latest last year is 1890 + 15 = 1905 (s = 3), which is 91 years, matching the 91 values of
  // ref.
  yt.IFY(4) = 1815;
  yt.ILY(4) = 1905;
  std::vector<float> ref(91, 1.0f);
  const std::string ps = SaveAndCheck("pltorf.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    pltorf(ctx, mem, orig, fin, ref, 3, yt, "Calendar Year", "Index", "Original And Final Indices", "Original",
           "Final");
  });
  EXPECT_NE(ps.find("(Original And Final Indices) show"), std::string::npos);
  EXPECT_NE(ps.find("(Final) show"), std::string::npos);
  EXPECT_NE(ps.find(kBlue), std::string::npos);
  EXPECT_NE(ps.find(kRed), std::string::npos);
}

TEST_F(PostScriptTest, Pltspc) {
  const int ld = 2001, nr = 100;
  // Three columns of ld rows, filled with 1.0 beyond the first nr rows.
  std::vector<float> tab(static_cast<std::size_t>(ld * 3), 1.0f);
  for (int r = 1; r <= nr; ++r) {
    // Column 0 holds the frequencies 0.005..0.5, and columns 1 and 2 hold two powers that fall as
    // the frequency rises.
    const float f = 0.5f * static_cast<float>(r) / nr;
    tab[static_cast<std::size_t>(r - 1)] = f;
    tab[static_cast<std::size_t>(ld + r - 1)] = 1.0f / (0.1f + f);
    tab[static_cast<std::size_t>(2 * ld + r - 1)] = 2.0f / (0.2f + 3.0f * f);
  }
  const std::string ps = SaveAndCheck("pltspc.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    pltspc(ctx, mem, ColumnsView(tab, ld), 3, nr, "STD chronology", "SSF chronology");
  });
  // PostScript strings escape parentheses with a backslash, written in C++ as "\\(".
  EXPECT_NE(ps.find("(Frequency \\(cycles/yr.\\)) show"), std::string::npos);
  EXPECT_NE(ps.find("(log10 Power) show"), std::string::npos);
  EXPECT_NE(ps.find("(STD chronology) show"), std::string::npos);
  EXPECT_NE(ps.find(kBlue), std::string::npos);
}

TEST_F(PostScriptTest, Scatplt) {
  const int ld = 50;
  std::vector<float> x(static_cast<std::size_t>(ld * 3)), y(x.size());
  for (int s = 0; s < 3; ++s) {
    for (int k = 0; k < 20; ++k) {
      // Each of the three columns holds 20 points at stride ld = 50. Since y ≈ 0.5x − 1, the
      // points sit near the slopes b and intercepts a given below.
      x[static_cast<std::size_t>(s * ld + k)] = -1.0f + 0.1f * static_cast<float>(k) + 0.2f * static_cast<float>(s);
      y[static_cast<std::size_t>(s * ld + k)] = 0.5f * x[static_cast<std::size_t>(s * ld + k)] - 1.0f +
                                                 0.05f * std::sin(static_cast<float>(k * (s + 1)));
    }
  }
  const std::vector<float> b = {0.5f, 0.52f, 0.48f}, a = {-1.0f, -1.02f, -0.98f};
  const std::vector<int> np = {20, 20, 20};
  const std::string ps = SaveAndCheck("scatplt.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    scatplt(ctx, mem, ColumnsView(x, ld), ColumnsView(y, ld), b, a, np, 3, 0.93f, -1.0f, 0.5f);
  });
  EXPECT_NE(ps.find("(log\\(LEVEL\\)) show"), std::string::npos);
  EXPECT_NE(ps.find("Rho="), std::string::npos);
  EXPECT_NE(ps.find(kRed), std::string::npos);
}

TEST_F(PostScriptTest, AwkwardDataNeverEndsTheProcess) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> ref = {kNoReference};
  const std::vector<std::vector<float>> cases = {
      {nan, nan, nan}, {3e38f, -3e38f, 1.0f}, {inf, -inf, 0.0f}, {1.0f}, {-999.0f, -999.0f}, {}};
  int i = 0;
  for (const std::vector<float>& c : cases) {
    SaveAndCheck("awkward" + std::to_string(i++) + ".ps", [&](PlotContext& ctx) {
      PlotMemory mem;
      // The count comes from the vector, so the empty case passes 0.
      pltser(ctx, mem, c, c, static_cast<int>(c.size()), 1900, "Year", "Y", "Awkward", ref, "", "", 1);
    });
  }
  // A typed tick far too small and limits typed the wrong way round.
  SaveAndCheck(
      "typed.ps",
      [&](PlotContext& ctx) {
        PlotMemory mem;
        const std::vector<float> c = {1.0f, 2.0f, 3.0f};
        pltser(ctx, mem, c, c, 3, 1900, "Year", "Y", "Typed", ref, "", "", 1);
      },
      {"8", "1e-9", "10", "-0.000001", "14", "1800", "16", "-5", "4", "99", "6", "-3"});
  // Regional curves that are all missing, and a spectrum with a zero power.
  SaveAndCheck("empty_rc.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    // Ten rows and two curves, so 2 × 10 × 2 = 40 cells, none of them present.
    const std::vector<float> tab(2 * 10 * 2, kMiss);
    pltrcs(ctx, mem, 10, tab, 10, 2, 0, kMiss);
  });
  SaveAndCheck("zero_power.ps", [&](PlotContext& ctx) {
    PlotMemory mem;
    // Three columns of three: frequencies 0.1..0.3, powers 0, 1, 2, and powers 1, −1, 3. The zero
    // and the negative power have no finite log10.
    const std::vector<float> tab = {0.1f, 0.2f, 0.3f, 0.0f, 1.0f, 2.0f, 1.0f, -1.0f, 3.0f};
    pltspc(ctx, mem, ColumnsView(tab, 3), 3, 3, "A", "B");
  });
}

TEST_F(PostScriptTest, SavingTwiceWritesTwoFilesAndIsQuick) {
  std::vector<float> c1(500), ref = {kNoReference};
  for (int k = 0; k < 500; ++k) c1[static_cast<std::size_t>(k)] = 1.0f + 0.3f * std::sin(0.05f * static_cast<float>(k));
  const fs::path a = dir_ / "a.ps", b = dir_ / "b.ps";
  // Two save requests, each followed by its own file name and separated by the answer "99". The
  // final "c" follows the second save.
  common::ScriptedConsole console({"s", a.string(), "99", "s", b.string(), "c"});
  common::Units units;
  common::Dialog dialog(console, units);
  PlplotPlotter plotter(false);
  PlotContext ctx{dialog, plotter};
  PlotMemory mem;
  const auto start = std::chrono::steady_clock::now();
  pltser(ctx, mem, c1, c1, 500, 1500, "Year", "Index", "Two saves", ref, "", "", 1);
  // The time covers the whole pltser call, both saves included.
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(fs::exists(a));
  EXPECT_TRUE(fs::exists(b));
  EXPECT_LT(ms, 2000.0);  // two pages of 500 points: interactive
}

// A run interrupted while a page is drawn leaves no draft in the temporary
// folder: the page is drawn into a draft there, then put in its place. The
// programs ask for the removal at their start, as the child does here.
TEST_F(PostScriptTest, AnInterruptedSaveLeavesNoDraft) {
  const fs::path temporary = dir_ / "tmp";
  fs::create_directories(temporary);
  // A separate process is forked so that the signal ends the child and not the test runner.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Setting TMPDIR points the drafts at the test's own folder, which can then be checked for
    // leftovers.
    setenv("TMPDIR", temporary.c_str(), 1);
    common::RemoveTemporaryFilesOnSignals();
    PlplotPlotter plotter(false);
    plotter.sdev("psc");
    plotter.sfnam((dir_ / "page.ps").string());
    // Naming the file must already have made exactly one entry in the temporary folder, the draft.
    const bool drafted = std::distance(fs::directory_iterator(temporary), fs::directory_iterator()) == 1;
    // _exit skips the test framework's destructors in the child. Exit code 2 reports a missing
    // draft, and 3 reports that SIGTERM did not end the process.
    if (!drafted) _exit(2);
    raise(SIGTERM);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child must die from the signal itself, so the cleanup has to end the process with SIGTERM
  // after removing the draft, not exit normally.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status) << " (2: no draft was made)";
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  // The draft must be removed, and it must never have been moved to page.ps.
  EXPECT_TRUE(fs::is_empty(temporary));
  EXPECT_FALSE(fs::exists(dir_ / "page.ps"));
}

// The y axis title: PLplot's 5 character heights out, or clear of labels
// that start 1 height out and take 0.76 a character (0.95 in the Hershey
// font of "xwin"), with 1 height to spare (half the title's own height and
// half a height between).
TEST(PageLayout, YTitleStandsClearOfTheLabels) {
  const double room = 7.8;  // a whole window: an eighth of 1000 pixels in heights of 16
  // The labels start 1 height out, n characters take 0.76·n, and 1 more height is spared. For 3
  // characters that is 1 + 2.28 + 1 = 4.28, below PLplot's 5, so the result is 5.0. For 4
  // characters it is 5.04, and for 6 it is 6.56.
  EXPECT_DOUBLE_EQ(YTitleDisplacement(3, kLabelCharWidth, room), 5.0);    // "0.5": 4.28
  EXPECT_DOUBLE_EQ(YTitleDisplacement(4, kLabelCharWidth, room), 5.04);   // "0.96"
  EXPECT_DOUBLE_EQ(YTitleDisplacement(5, kLabelCharWidth, room), 5.8);    // "0.925"
  EXPECT_DOUBLE_EQ(YTitleDisplacement(6, kLabelCharWidth, room), 6.56);   // "-0.125"
  // With 0.95 a character, 4 characters give 1 + 3.8 + 1 = 5.8 and 5 give 6.75.
  EXPECT_DOUBLE_EQ(YTitleDisplacement(4, kHersheyLabelCharWidth, room), 5.8);
  EXPECT_DOUBLE_EQ(YTitleDisplacement(5, kHersheyLabelCharWidth, room), 6.75);
  // Never past the edge: half a title (0.6) inside the room, and never
  // nearer the frame than PLplot's place.
  EXPECT_DOUBLE_EQ(YTitleDisplacement(9, kLabelCharWidth, room), 7.2);
  // A room of 4.0 would cap 5.8 at 3.4, but the floor of 5 wins. The floor also covers 0
  // characters, which would need only 2.
  EXPECT_DOUBLE_EQ(YTitleDisplacement(5, kLabelCharWidth, 4.0), 5.0);
  EXPECT_DOUBLE_EQ(YTitleDisplacement(0, kLabelCharWidth, room), 5.0);
}

TEST(PageLayout, PageGeometry) {
  // The form is WIDTHxHEIGHT with an optional "+x+y" offset, which is ignored. Anything else, or a
  // side of 0, gives (0, 0).
  EXPECT_EQ(PageGeometry("600x1000"), std::make_pair(600, 1000));
  EXPECT_EQ(PageGeometry("1000x600+10+20"), std::make_pair(1000, 600));
  EXPECT_EQ(PageGeometry("600"), std::make_pair(0, 0));
  EXPECT_EQ(PageGeometry("600y1000"), std::make_pair(0, 0));
  EXPECT_EQ(PageGeometry("0x1000"), std::make_pair(0, 0));
}

// A drawing laid across a portrait sheet of 600 by 1000 points, its x axis
// up the sheet, turned onto a page of 1000 by 600: a sheet point (x, y) is
// (y, 600 - x) there, so the box from (41, 16) to (588, 968) becomes the box
// from (16, 12) to (968, 559).
TEST(PageLayout, TurnedUpright) {
  // The trailing spaces after the bounding box must not stop it being read. The corners turn as
  // (41, 16) → (16, 559) and (588, 968) → (968, 12), so the new box runs from (16, 12) to (968,
  // 559).
  const std::string head = "%!PS-Adobe-2.0 EPSF-2.0\n%%BoundingBox: 41 16 588 968       \n%%Title: PLplot Graph\n";
  const std::string body = "/PSSave save def\n%%Page: 1 1\nbop\n%%Trailer\n%%EOF\n";
  const std::string turned = TurnedUpright(head + "%%EndComments\n" + body, 600, 1000);
  EXPECT_EQ(turned,
            "%!PS-Adobe-2.0 EPSF-2.0\n%%BoundingBox: 16 12 968 559\n%%Title: PLplot Graph\n"
            "%%DocumentMedia: Plot 1000 600 0 () ()\n%%EndComments\n"
            "%%BeginFeature: *PageSize Plot\n"
            "/setpagedevice where {pop 1 dict dup /PageSize [1000 600] put setpagedevice} if\n"
            "%%EndFeature\n"
            "0 600 translate -90 rotate\n" +
                body);
  // Nothing to go by: left as drawn.
  EXPECT_EQ(TurnedUpright(head + body, 600, 1000), head + body);
  // Without a %%BoundingBox line it is also returned unchanged.
  EXPECT_EQ(TurnedUpright("%!PS\n%%EndComments\n" + body, 600, 1000), "%!PS\n%%EndComments\n" + body);
  // A sheet size of 0 by 0 leaves the text unchanged.
  EXPECT_EQ(TurnedUpright(head + "%%EndComments\n" + body, 0, 0), head + "%%EndComments\n" + body);
}

}  // namespace
}  // namespace plot
