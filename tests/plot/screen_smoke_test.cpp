// Drawing on the screen device under a virtual X server (xvfb-run): the run
// must get through the screen drawing, the replot and a save without a human.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/units.h"
#include "plot/plots.h"
#include "support/x_display.h"

namespace plot {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInsideFlag = "KESTRANE_SCREEN_SMOKE_FILE";

// Records whether each screen request found a usable window device.
class WatchingPlotter : public PlplotPlotter {
 public:
  explicit WatchingPlotter(bool die_on_screen = false) : PlplotPlotter(false), die_on_screen_(die_on_screen) {}
  void sdev(std::string_view device) override {
    PlplotPlotter::sdev(device);
    // As PLplot does on a device failure: the drawing process ends at once.
    if (die_on_screen_ && ::getpid() != parent_) std::exit(1);
    if (device.substr(0, 6) == "wingcc") screens.push_back(!screen_skipped());
  }
  void end() override {
    PlplotPlotter::end();
    statuses.push_back(last_screen_status());
  }
  std::vector<bool> screens;
  std::vector<int> statuses;

 private:
  bool die_on_screen_;
  pid_t parent_ = ::getpid();
};

// Runs only inside the virtual display, started by the test below.
TEST(ScreenSmoke, InsideVirtualDisplay) {
  const char* file = std::getenv(kInsideFlag);
  if (file == nullptr) GTEST_SKIP() << "runs only under xvfb-run, started by ScreenSmoke.DrawsUnderXvfb";
  ASSERT_TRUE(PlplotPlotter::DisplayOpens());
  ASSERT_FALSE(PlplotPlotter::ScreenDeviceName().empty());
  std::vector<float> c1(200), ref = {kNoReference};
  for (int k = 0; k < 200; ++k) c1[static_cast<std::size_t>(k)] = 1.0f + 0.01f * static_cast<float>(k % 17);
  common::ScriptedConsole console({"0", "s", file, "c"});
  common::Units units;
  common::Dialog dialog(console, units);
  WatchingPlotter plotter;
  PlotContext ctx{dialog, plotter};
  PlotMemory mem;
  pltser(ctx, mem, c1, c1, 200, 1800, "Year", "Index", "Screen smoke", ref, "", "", 1);
  EXPECT_EQ(plotter.screens, (std::vector<bool>{true, true}));  // first drawing and the replot
  // Each screen page was drawn by a process that ended normally.
  ASSERT_EQ(plotter.statuses.size(), 3u);
  EXPECT_EQ(plotter.statuses[0], 0);
  EXPECT_EQ(plotter.statuses[1], 0);
  EXPECT_TRUE(fs::exists(file));
}

TEST(ScreenSmoke, InsideVirtualDisplayDeviceFailure) {
  const char* file = std::getenv(kInsideFlag);
  if (file == nullptr) GTEST_SKIP() << "runs only under xvfb-run, started by ScreenSmoke.DrawsUnderXvfb";
  const std::string saved = std::string(file) + ".2.ps";
  std::vector<float> c1 = {1.0f, 2.0f, 3.0f}, ref = {kNoReference};
  common::ScriptedConsole console({"0", "s", saved, "c"});
  common::Units units;
  common::Dialog dialog(console, units);
  WatchingPlotter plotter(true);
  PlotContext ctx{dialog, plotter};
  PlotMemory mem;
  pltser(ctx, mem, c1, c1, 3, 1800, "Year", "Index", "Failing screen", ref, "", "", 1);
  // Both screen drawings died; the program went on through the menu and saved.
  ASSERT_EQ(plotter.statuses.size(), 3u);
  EXPECT_NE(plotter.statuses[0], 0);
  EXPECT_NE(plotter.statuses[1], 0);
  EXPECT_EQ(console.unread(), 0u);
  EXPECT_TRUE(fs::exists(saved));
  fs::remove(saved);
}

// The window of one series plot as a person sees it: the plot waits in its
// window (as in the programs) while the person looks at it, once it has
// stopped changing, and then right-clicks it. The person is a process of
// its own, made before the plot: the plot's screen drawing forks, and a
// fork beside a running thread could inherit a lock that thread holds.
std::vector<std::uint32_t> SeenInWindow(std::string_view ylab, const std::vector<float>& c1) {
  constexpr int kWidth = 1000, kHeight = 600;
  const fs::path seen_file = fs::path(::testing::TempDir()) / ("kestrane_seen_" + std::to_string(::getpid()) + ".raw");
  fs::remove(seen_file);
  int go[2];
  if (::pipe(go) != 0) return {};
  const pid_t person = ::fork();
  if (person == 0) {
    ::close(go[1]);
    test_support::XScreen screen;
    std::vector<std::uint32_t> last;
    bool seen = false;
    // Until the plot is over (the pipe closes). A window not seen drawn
    // within 30 s is clicked away unseen: the test then fails on what it saw
    // instead of waiting for its time limit.
    for (int looks = 0;; ++looks) {
      pollfd over{go[0], POLLIN, 0};
      if (::poll(&over, 1, 150) != 0) break;
      if (!seen && looks < 200) {
        std::vector<std::uint32_t> look = screen.TopLeftWindow(kWidth, kHeight);
        const bool drawn = !look.empty() && look[5 * kWidth + 5] == 0xFFFFFFu && look == last;
        last = std::move(look);
        if (!drawn) continue;
        std::ofstream(seen_file, std::ios::binary)
            .write(reinterpret_cast<const char*>(last.data()), static_cast<std::streamsize>(last.size() * 4));
        seen = true;
      }
      screen.Click(kWidth / 2, kHeight / 2, 3);
    }
    ::_exit(0);
  }
  ::close(go[0]);
  common::ScriptedConsole console({"c"});
  common::Units units;
  common::Dialog dialog(console, units);
  PlplotPlotter plotter(true);
  PlotContext ctx{dialog, plotter};
  PlotMemory mem;
  const std::vector<float> ref = {kNoReference};
  pltser(ctx, mem, c1, c1, static_cast<int>(c1.size()), 1850, "Years", ylab, "Running EPS", ref, "", "", 1);
  ::close(go[1]);
  int status = 0;
  ::waitpid(person, &status, 0);
  std::vector<std::uint32_t> seen(static_cast<std::size_t>(kWidth * kHeight));
  std::ifstream in(seen_file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(seen.data()), static_cast<std::streamsize>(seen.size() * 4))) seen.clear();
  fs::remove(seen_file);
  return seen;
}

// Tick labels of three decimals (EPS from 0.800 to 1.025 by 0.025) and the
// y title beside them on the screen: the title, what differs between the
// window with it and the window without, ends left of the labels with a gap.
TEST(ScreenSmoke, InsideVirtualDisplayYTitleClearOfLabels) {
  if (std::getenv(kInsideFlag) == nullptr) GTEST_SKIP() << "runs only under xvfb-run, started by ScreenSmoke.DrawsUnderXvfb";
  constexpr int kWidth = 1000, kHeight = 600, kFrameLeft = 125;
  std::vector<float> eps(150);
  for (int k = 0; k < 150; ++k) eps[static_cast<std::size_t>(k)] = 0.81f + 0.0012f * static_cast<float>(k);
  const std::vector<std::uint32_t> with = SeenInWindow("EPS", eps), without = SeenInWindow(" ", eps);
  ASSERT_EQ(with.size(), static_cast<std::size_t>(kWidth * kHeight));
  ASSERT_EQ(without.size(), with.size());
  int title_right = -1, labels_left = kFrameLeft;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kFrameLeft; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * kWidth + x);
      if (with[at] != without[at]) title_right = std::max(title_right, x);
      if (without[at] != 0xFFFFFFu) labels_left = std::min(labels_left, x);
    }
  }
  ASSERT_GE(title_right, 0) << "no y title left of the frame";
  EXPECT_LT(labels_left, kFrameLeft - 50) << "labels of five characters";
  EXPECT_GE(labels_left - title_right, 3) << "the y title touches the tick labels";
}

TEST(ScreenSmoke, DrawsUnderXvfb) {
  if (std::getenv(kInsideFlag) != nullptr) GTEST_SKIP() << "already inside";
  if (!test_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path file = fs::path(::testing::TempDir()) / ("kestrane_smoke_" + std::to_string(::getpid()) + ".ps");
  fs::remove(file);
  EXPECT_EQ(test_support::RunInsideXvfb("ScreenSmoke.InsideVirtualDisplay*", kInsideFlag, file.string()), "");
  EXPECT_TRUE(fs::exists(file));
  fs::remove(file);
}

}  // namespace
}  // namespace plot
