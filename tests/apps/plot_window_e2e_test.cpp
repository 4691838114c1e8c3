// With an X display every plot waits in its window until the user dismisses
// it there (a right-click, or Return with the window focused), and only then
// does its menu read the terminal. Under a virtual X server, the golden run
// of the sample data set is made again with a display, by a user who
// right-clicks a window only after the terminal has said that the plot is
// there: a wait the terminal did not announce is never ended, and the run
// hits its time limit. Apart from that line before each wait the run must be
// the golden one, byte for byte. And a window never outlives its program:
// one killed while its plot waits takes the process drawing it along.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e.h"
#include "support/text.h"
#include "support/x_display.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInside = "KESTRANE_PLOT_WINDOW_E2E";
const std::string kWaitLine = " The plot is in its window: right-click in it, or press Return there, to go on.\n";

fs::path Scenario() { return fs::path(KESTRANE_TEST_DATA).parent_path() / "golden" / "sample_restarts"; }

std::vector<std::string> Answers(const fs::path& file) {
  std::vector<std::string> answers;
  for (const std::string& line : test_support::Lines(test_support::ReadFile(file))) {
    if (line.empty() || line[0] != '#') answers.push_back(line);
  }
  return answers;
}

// Every occurrence of `part` in `text` taken out.
std::string Without(std::string text, const std::string& part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

// Where the n-th (1-based) occurrence of `part` in `text` ends; npos when
// there are fewer.
std::size_t EndOfOccurrence(const std::string& text, const std::string& part, int n) {
  std::size_t at = std::string::npos;
  for (int k = 0; k < n; ++k) {
    at = text.find(part, at == std::string::npos ? 0 : at + part.size());
    if (at == std::string::npos) return at;
  }
  return at + part.size();
}

// The user at the screen: once the terminal has announced a window,
// right-clicks in it every quarter second until the run goes on. A window
// the terminal has not announced is never touched.
class User {
 public:
  // Called every 50 ms with the screen text so far.
  void Watch(const std::string& screen) {
    const int said = test_support::Count(screen, kWaitLine);
    // The window announced last is gone once the run has written more.
    while (dismissed_ < said && screen.size() > EndOfOccurrence(screen, kWaitLine, dismissed_ + 1)) ++dismissed_;
    if (dismissed_ < said && ++ticks_ % 5 == 0) screen_.Click(500, 300, 3);
  }

 private:
  test_support::XScreen screen_;
  int dismissed_ = 0;
  int ticks_ = 0;
};

TEST(PlotWindow, InsideVirtualDisplay) {
  if (std::getenv(kInside) == nullptr) GTEST_SKIP() << "runs only under xvfb-run, started by PlotWindow.UnderXvfb";
  ASSERT_TRUE(test_support::XScreen().ok()) << "no display, or no XTEST on it";
  const fs::path scenario = Scenario();
  e2e::Sandbox box;
  for (const auto& input : fs::directory_iterator(scenario / "input")) {
    box.Put(input.path().filename().string(), test_support::ReadFile(input.path()));
  }
  User user;
  const e2e::Result run = e2e::RunProgramOnDisplay(box.dir(), e2e::Kestrane(), Answers(scenario / "answers.txt"), 80,
                                                   [&](const std::string& screen) { user.Watch(screen); });
  const std::string expected = test_support::ReadFile(scenario / "expected" / "screen.txt");
  ASSERT_EQ(std::to_string(run.status) + "\n", test_support::ReadFile(scenario / "expected" / "status"))
      << test_support::Tail(run.screen);

  // One announcement for each plot drawn (one a menu here: every menu takes
  // its default), each right before the wait that its menu follows.
  const int plots = test_support::Count(expected, "plot options menu");
  EXPECT_EQ(test_support::Count(run.screen, kWaitLine), plots);
  EXPECT_EQ(test_support::Count(run.screen, kWaitLine + "\n\n" + std::string(15, ' ') + "|*"), plots);
  EXPECT_EQ(Without(run.screen, kWaitLine), expected);
  // The files of the run are the golden ones.
  for (const auto& file : fs::directory_iterator(scenario / "expected")) {
    const std::string name = file.path().filename().string();
    if (name == "screen.txt" || name == "status") continue;
    EXPECT_EQ(box.Read(name), test_support::ReadFile(file.path())) << name;
  }
}

TEST(PlotWindow, UnderXvfb) {
  if (std::getenv(kInside) != nullptr) GTEST_SKIP() << "already inside";
  if (!test_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string failure = test_support::RunInsideXvfb("PlotWindow.InsideVirtualDisplay", kInside, "1");
  EXPECT_EQ(failure, "");
}

TEST(PlotWindow, InsideVirtualDisplayEndsWithItsProgram) {
  if (std::getenv(kInside) == nullptr) GTEST_SKIP() << "runs only under xvfb-run, started by PlotWindow.EndsWithItsProgram";
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // orphans of the killed programs come here
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    e2e::Sandbox box;
    box.CopyData("ca533.rwl", "ca533.rwl");
    std::string answers;
    for (const std::string& a : e2e::ThenDefaults({"ca533.rwl", "1", "R"})) answers += a + "\n";
    box.Put("answers.in", answers);
    const std::string command =
        "cd '" + box.dir().string() + "' && exec '" + e2e::Kestrane() + "' < answers.in > screen.out 2>&1";
    const pid_t program = ::fork();
    if (program == 0) {
      ::setpgid(0, 0);
      for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);  // as a user's shell leaves them
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Until its first plot waits in its window, drawn by a process of its own.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!test_support::Has(box.Read("screen.out"), kWaitLine) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const bool waiting = test_support::Has(box.Read("screen.out"), kWaitLine);
    ::kill(program, signal);
    int raw = 0;
    ::waitpid(program, &raw, 0);
    // Every process the program left ends within 5 s (and is reaped here).
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    pid_t left = 0;
    while ((left = ::waitpid(-1, nullptr, WNOHANG)) >= 0 && std::chrono::steady_clock::now() < deadline) {
      if (left == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const bool alone = left < 0 && errno == ECHILD;
    ::kill(-program, SIGKILL);  // what outlived it
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
    ASSERT_TRUE(waiting) << test_support::Tail(box.Read("screen.out"));
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == signal) << "signal " << signal << ", wait status " << raw;
    EXPECT_TRUE(alone) << "the window's process outlived its program killed by signal " << signal;
  }
}

TEST(PlotWindow, EndsWithItsProgram) {
  if (std::getenv(kInside) != nullptr) GTEST_SKIP() << "already inside";
  if (!test_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  EXPECT_EQ(test_support::RunInsideXvfb("PlotWindow.InsideVirtualDisplayEndsWithItsProgram", kInside, "1"), "");
}

}  // namespace
