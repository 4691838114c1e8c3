// With an X display every plot waits in its window until the user dismisses
// it there (a right-click, or Return with the window focused), and only then
// does its menu read the terminal. Under a virtual X server, the golden run
// of the sample data set is made again with a display, by a user who
// right-clicks a window only after the terminal has said that the plot is
// there: a wait the terminal did not announce is never ended, and the run
// hits its time limit. Apart from that line before each wait the run must be
// the golden one, byte for byte. And a window never outlives its program:
// one killed while its plot waits takes the window and the process drawing
// it along.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Polls `done` every 20 ms for at most `seconds`; whether it came true.
bool Within(double seconds, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (command) state ppid ...": the command may hold blanks and ')'.
    const std::string stat = test_support::ReadFile(entry.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
      children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return children;
}

// Starts `program` in `dir` on this display, `answers` on its standard
// input and its screen into `screen`, with the signals as a user's shell
// leaves them.
pid_t StartOnDisplay(const fs::path& dir, const char* program, const std::vector<std::string>& answers,
                     const fs::path& screen) {
  const fs::path in = dir.string() + ".stdin";
  {
    std::ofstream file(in, std::ios::binary);
    for (const std::string& a : answers) file << a << '\n';
  }
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) std::signal(s, SIG_DFL);
  const int fd_in = ::open(in.c_str(), O_RDONLY);
  const int fd_out = ::open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd_in < 0 || fd_out < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
  ::dup2(fd_in, 0);
  ::dup2(fd_out, 1);
  ::dup2(fd_out, 2);
  ::close(fd_in);
  ::close(fd_out);
  ::execl(program, program, static_cast<char*>(nullptr));
  ::_exit(127);
}

struct Ending {
  const char* label;
  const char* program;
  int signal;
};

// Under a virtual X server: the programs as the tests run them draw no
// window; a program killed while its plot waits in its window takes the
// window, and the process drawing it, with it, whatever the signal.
TEST(PlotWindow, InsideVirtualDisplayNoWindowOutlivesItsProgram) {
  if (std::getenv(kInside) == nullptr) GTEST_SKIP() << "runs only under xvfb-run, started by PlotWindow.EndsWithItsProgramUnderXvfb";
  test_support::XScreen screen;
  ASSERT_TRUE(screen.ok()) << "no display, or no XTEST on it";
  const int windows = screen.TopLevelWindows();
  ASSERT_GE(windows, 0);

  // A test's run of a program, with DISPLAY naming this server.
  {
    e2e::Sandbox box;
    box.CopyData("ca533.rwl", "ca533.rwl");
    const e2e::Result run = box.Run(e2e::Kestrane(), e2e::ThenDefaults({"ca533.rwl", "1", "R"}), 60);
    EXPECT_EQ(run.status, 0) << test_support::Tail(run.screen);
    EXPECT_EQ(test_support::Count(run.screen, kWaitLine), 0);
    EXPECT_EQ(screen.TopLevelWindows(), windows);
  }

  // Orphans of the killed programs come to this process, which reaps them.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const Ending endings[] = {{"kestrane, SIGTERM", e2e::Kestrane(), SIGTERM},
                            {"kestrane, SIGINT", e2e::Kestrane(), SIGINT},
                            {"kestrane, SIGHUP", e2e::Kestrane(), SIGHUP},
                            {"kestrane, SIGKILL", e2e::Kestrane(), SIGKILL},
                            {"kestrane_batch, SIGTERM", e2e::KestraneBatch(), SIGTERM}};
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.label);
    e2e::Sandbox box;
    box.CopyData("ca533.rwl", "ca533.rwl");
    box.Put("sets.lst", "ca533.rwl\n");
    const bool batch = std::string(e.program) == e2e::KestraneBatch();
    const fs::path shown = box.dir().string() + ".screen";
    const pid_t program = StartOnDisplay(box.dir(), e.program,
                                         e2e::ThenDefaults(batch ? std::vector<std::string>{"sets.lst"}
                                                                 : std::vector<std::string>{"ca533.rwl", "1", "R"}),
                                         shown);
    ASSERT_GT(program, 0);
    const bool waiting = Within(30, [&] {
      return test_support::Has(test_support::ReadFile(shown), kWaitLine) && screen.TopLevelWindows() > windows;
    });
    const std::vector<pid_t> drawing = ChildrenOf(program);
    ::kill(program, e.signal);
    int raw = 0;
    ASSERT_EQ(::waitpid(program, &raw, 0), program);
    const std::string text = test_support::ReadFile(shown);
    fs::remove(shown);
    fs::remove(box.dir().string() + ".stdin");
    ASSERT_TRUE(waiting) << "no plot window came up\n" << test_support::Tail(text);
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == e.signal) << "wait status " << raw;
    ASSERT_EQ(drawing.size(), 1u) << "one process draws the window";

    const pid_t drawer = drawing[0];
    int drawer_status = 0;
    const bool ended = Within(5, [&] {
      const pid_t done = ::waitpid(drawer, &drawer_status, WNOHANG);
      return done == drawer || (done < 0 && ::kill(drawer, 0) != 0 && errno == ESRCH);
    });
    if (!ended) {
      ::kill(drawer, SIGKILL);
      ::waitpid(drawer, nullptr, 0);
    }
    EXPECT_TRUE(ended) << "the window's process lived on after its program";
    EXPECT_TRUE(Within(5, [&] { return screen.TopLevelWindows() == windows; }))
        << screen.TopLevelWindows() - windows << " window(s) left on the screen";
  }
}

TEST(PlotWindow, EndsWithItsProgramUnderXvfb) {
  if (std::getenv(kInside) != nullptr) GTEST_SKIP() << "already inside";
  if (!test_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  const std::string failure =
      test_support::RunInsideXvfb("PlotWindow.InsideVirtualDisplayNoWindowOutlivesItsProgram", kInside, "1");
  EXPECT_EQ(failure, "");
}

}  // namespace
