#include "plot/plotter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <plplot.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <algorithm>
#include <vector>

#include "common/temporary_files.h"
#include "common/text.h"

namespace plot {

std::string EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    out += c;
    if (c == '#') out += '#';
  }
  return out;
}

double SafeTick(double tick, double lo, double hi) {
  if (!std::isfinite(tick)) return 0.0;
  if (tick == 0.0) return 0.0;
  const double count = std::fabs((hi - lo) / tick);
  if (!std::isfinite(count) || count > 1000.0) return 0.0;
  return tick;
}

int LabelDecimals(double tick) {
  if (tick == 0.0 || !std::isfinite(tick)) return -1;
  const int magnitude = std::max(0, -static_cast<int>(std::floor(std::log10(std::fabs(tick)))));
  int needed = 0;
  double scaled = std::fabs(tick);
  while (needed < 6 && std::fabs(scaled - std::round(scaled)) > 1e-4 * std::max(1.0, scaled)) {
    scaled *= 10.0;
    ++needed;
  }
  return needed > magnitude ? needed : -1;
}

double YTitleDisplacement(int label_chars, double char_width, double room) {
  // Labels written across the axis start one character height out (the
  // ticks point outwards). The title is centred on its displacement: half a
  // height of its own, half a height clear.
  constexpr double kLabelStart = 1.0;
  constexpr double kTitleClearance = 1.0;
  const double clear = kLabelStart + char_width * std::max(label_chars, 0) + kTitleClearance;
  // The title's outer half stays on the page.
  const double furthest = std::max(kYTitleDisplacement, room - 0.6);
  return std::clamp(clear, kYTitleDisplacement, furthest);
}

std::pair<int, int> PageGeometry(std::string_view geometry) {
  int width = 0, height = 0;
  char x = 0;
  std::istringstream in{std::string(geometry)};
  if (!(in >> width >> x >> height) || x != 'x' || width <= 0 || height <= 0) return {0, 0};
  return {width, height};
}

std::string TurnedUpright(std::string page, int sheet_width, int sheet_height) {
  constexpr std::string_view kEnd = "%%EndComments\n";
  const std::size_t end = page.find(kEnd);
  std::smatch box;
  static const std::regex kBox(R"(%%BoundingBox: *(-?\d+) +(-?\d+) +(-?\d+) +(-?\d+)[ \t]*)");
  if (end == std::string::npos || sheet_width <= 0 || sheet_height <= 0 ||
      !std::regex_search(page.cbegin(), page.cbegin() + static_cast<std::ptrdiff_t>(end), box, kBox)) {
    return page;
  }
  // The drawing's x axis runs up the sheet and its y axis to the left: on
  // the turned page, a sheet point (x, y) is (y, sheet width - x).
  const long w = sheet_width;
  const long llx = std::stol(box[1]), lly = std::stol(box[2]), urx = std::stol(box[3]), ury = std::stol(box[4]);
  const std::string size = std::to_string(sheet_height) + " " + std::to_string(sheet_width);
  std::string setup = "%%BeginFeature: *PageSize Plot\n/setpagedevice where {pop 1 dict dup /PageSize [" + size +
                      "] put setpagedevice} if\n%%EndFeature\n0 " + std::to_string(w) + " translate -90 rotate\n";
  // Before PLplot's own set-up, which scales the drawing onto the sheet.
  page.insert(end + kEnd.size(), setup);
  page.insert(end, "%%DocumentMedia: Plot " + size + " 0 () ()\n");
  const std::string turned_box = "%%BoundingBox: " + std::to_string(lly) + " " + std::to_string(w - urx) + " " +
                                 std::to_string(ury) + " " + std::to_string(w - llx);
  page.replace(static_cast<std::size_t>(box.position(0)), static_cast<std::size_t>(box.length(0)), turned_box);
  return page;
}

std::vector<std::pair<std::size_t, std::size_t>> FiniteRuns(std::span<const double> x, std::span<const double> y) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  const std::size_t n = std::min(x.size(), y.size());
  auto finite = [&](std::size_t i) { return std::isfinite(x[i]) && std::isfinite(y[i]); };
  std::size_t i = 0;
  while (i < n) {
    while (i < n && !finite(i)) ++i;
    const std::size_t first = i;
    while (i < n && finite(i)) ++i;
    if (i > first) runs.emplace_back(first, i);
  }
  return runs;
}

namespace {

std::string Str(std::string_view s) { return std::string(s); }

// Window limits PLplot accepts: finite and distinct.
void SaneLimits(double& lo, double& hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lo = 0.0;
    hi = 1.0;
  }
  if (lo == hi) hi = lo + 1.0;
}

// Colour map 0 as the plots use it: 16 entries.
constexpr int kColourMap0Size = 16;

int Channel(int value) { return std::clamp(value, 0, 255); }

// A new empty temporary file for a page's drawing; null when none can be made.
std::unique_ptr<common::TemporaryFile> NewDraft() {
  std::error_code error;
  std::filesystem::path dir = std::filesystem::temp_directory_path(error);
  if (error) dir = "/tmp";
  auto draft = std::make_unique<common::TemporaryFile>(dir, "kestrane_page_");
  if (draft->name().empty()) draft.reset();
  return draft;
}

// Writes `page` to the file `target`, every write checked: into a new file
// beside it, which takes the name only once it is whole (and on disk), so a
// save that fails part-way (a full disk) leaves no cut page and an earlier
// file under the name as it was. The page keeps the permissions of the
// file it replaces, or those a new file gets. Why it did not reach
// `target`, or empty.
std::string PutPageInPlace(const std::string& page, const std::string& target) {
  auto failed = [](int number) { return std::string(std::strerror(number != 0 ? number : EIO)); };
  const std::filesystem::path path(target);
  common::TemporaryFile beside(path.has_parent_path() ? path.parent_path() : ".", ".kestrane_page_");
  if (beside.name().empty()) return failed(beside.error());
  errno = 0;
  const int fd = open(beside.name().c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  std::string why;
  for (std::size_t written = 0; why.empty() && written < page.size();) {
    errno = 0;
    const ssize_t n = write(fd, page.data() + written, page.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) why = failed(errno);
    if (n > 0) written += static_cast<std::size_t>(n);
  }
  struct stat existing {};
  mode_t mode = 0;
  if (stat(target.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  errno = 0;
  if (why.empty() && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) why = failed(errno);
  errno = 0;
  if (close(fd) != 0 && why.empty()) why = failed(errno);
  errno = 0;
  if (why.empty() && std::rename(beside.name().c_str(), target.c_str()) != 0) why = failed(errno);
  if (why.empty()) beside.Release();
  return why;
}

// The page drawn into `draft` on a sheet of `geometry`, turned upright and
// written to `target` (PutPageInPlace); why it did not reach it whole, or
// empty.
std::string CopyPage(const std::string& draft, const std::string& target, std::pair<int, int> geometry) {
  std::ifstream in(draft, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // PLplot's PostScript ends with its trailer: a page without it was cut
  // short where it was drawn.
  const std::string drawn = bytes.str();
  if (drawn.find("%%EOF", drawn.size() > 16 ? drawn.size() - 16 : 0) == std::string::npos) {
    return "the page could not be drawn whole";
  }
  return PutPageInPlace(TurnedUpright(drawn, geometry.first, geometry.second), target);
}

}  // namespace

std::string PlplotPlotter::ScreenDeviceName() {
  constexpr int kMaxDevices = 128;
  const char* menu[kMaxDevices];
  const char* names[kMaxDevices];
  const char** menu_p = menu;
  const char** names_p = names;
  int count = kMaxDevices;
  plgDevs(&menu_p, &names_p, &count);
  bool has_xcairo = false;
  bool has_xwin = false;
  for (int i = 0; i < count; ++i) {
    const std::string_view name = names[i] ? names[i] : "";
    if (name == "xcairo") has_xcairo = true;
    if (name == "xwin") has_xwin = true;
  }
  if (has_xcairo) return "xcairo";
  if (has_xwin) return "xwin";
  return {};
}

PlplotPlotter::DisplayHold PlplotPlotter::OpenDisplay() {
  DisplayHold hold;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return hold;
  // Xlib is loaded only for this check, so the program needs no X library of
  // its own and a missing one just means no screen.
  hold.xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (hold.xlib == nullptr) return hold;
  using OpenFn = void* (*)(const char*);
  auto open_display = reinterpret_cast<OpenFn>(dlsym(hold.xlib, "XOpenDisplay"));
  // A server that has just lost its last client resets for a moment.
  for (int attempt = 0; open_display != nullptr && hold.display == nullptr && attempt < 3; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    hold.display = open_display(nullptr);
  }
  if (hold.display == nullptr) CloseDisplay(hold);
  return hold;
}

void PlplotPlotter::CloseDisplay(DisplayHold& hold) {
  if (hold.display != nullptr) {
    using CloseFn = int (*)(void*);
    auto close_display = reinterpret_cast<CloseFn>(dlsym(hold.xlib, "XCloseDisplay"));
    if (close_display != nullptr) close_display(hold.display);
  }
  if (hold.xlib != nullptr) dlclose(hold.xlib);
  hold = DisplayHold{};
}

bool PlplotPlotter::DisplayOpens() {
  DisplayHold hold = OpenDisplay();
  const bool opens = hold.display != nullptr;
  CloseDisplay(hold);
  return opens;
}

PlplotPlotter::~PlplotPlotter() {
  if (initialised_) plend();
  draft_.reset();
  if (child_ > 0) {
    int status = 0;
    waitpid(child_, &status, 0);
  }
  CloseDisplay(hold_);
}

void PlplotPlotter::sdev(std::string_view device) {
  skipping_ = false;
  screen_ = false;
  geometry_ = {0, 0};
  label_char_width_ = kLabelCharWidth;
  CloseDisplay(hold_);
  if (common::TrimRight(device) != kScreenDevice) {
    plsdev(Str(device).c_str());
    return;
  }
  hold_ = OpenDisplay();
  const std::string name = hold_.display != nullptr ? ScreenDeviceName() : std::string();
  no_screen_ = name.empty();
  skipping_ = true;
  if (no_screen_) {
    CloseDisplay(hold_);
    return;
  }
  // The page is drawn by a child process; this one skips the calls and waits
  // in end(). The child reads nothing of the user's input.
  std::fflush(nullptr);
  const pid_t program = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    no_screen_ = true;
    CloseDisplay(hold_);
    return;
  }
  if (pid > 0) {
    child_ = static_cast<int>(pid);
    return;
  }
  // The window lives no longer than its program, however the program ends
  // (a signal, a kill from another terminal): the kernel kills this process
  // when the program's thread that made it ends. A program that ended before
  // the request took hold has already left this process to another parent.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != program) _exit(0);
  const int null_input = open("/dev/null", O_RDONLY);
  if (null_input >= 0) {
    dup2(null_input, STDIN_FILENO);
    close(null_input);
  }
  skipping_ = false;
  screen_ = true;
  label_char_width_ = name == "xwin" ? kHersheyLabelCharWidth : kLabelCharWidth;
  plsdev(name.c_str());
}

void PlplotPlotter::sfnam(std::string_view file_name) {
  if (skipping_) return;
  draft_.reset();
  page_name_ = Str(file_name);
  draft_ = NewDraft();
  file_error_ = draft_ ? "" : "no temporary file could be made for the page";
  // Without a file name PLplot would ask for one on standard input.
  plsfnam(draft_ ? draft_->name().c_str() : "/dev/null");
}

void PlplotPlotter::setopt(std::string_view option, std::string_view value) {
  if (skipping_) return;
  if (option == "geometry") geometry_ = PageGeometry(value);
  plsetopt(Str(option).c_str(), Str(value).c_str());
}

void PlplotPlotter::scol0(int index, int r, int g, int b) {
  if (skipping_ || index < 0 || index >= kColourMap0Size) return;
  plscol0(index, Channel(r), Channel(g), Channel(b));
}

void PlplotPlotter::scolbg(int r, int g, int b) {
  if (!skipping_) plscolbg(Channel(r), Channel(g), Channel(b));
}

void PlplotPlotter::init() {
  if (skipping_) return;
  if (screen_) plspause(pause_on_screen_ ? 1 : 0);
  y_label_chars_ = 0;
  plinit();
  initialised_ = true;
}

void PlplotPlotter::end() {
  if (screen_) {
    // The child that drew the screen page ends here, without running the
    // parent's exit handlers or flushing its copies of the parent's buffers.
    if (initialised_) plend();
    std::fflush(stderr);
    _exit(0);
  }
  if (initialised_) plend();
  if (!page_name_.empty()) {
    if (file_error_.empty()) file_error_ = CopyPage(draft_->name(), page_name_, geometry_);
    draft_.reset();
    page_name_.clear();
  }
  if (child_ > 0) {
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    last_screen_status_ = status;
    child_ = -1;
  }
  CloseDisplay(hold_);
  initialised_ = false;
  skipping_ = false;
  screen_ = false;
}

void PlplotPlotter::ssub(int nx, int ny) {
  if (initialised_) plssub(nx, ny);
}

void PlplotPlotter::adv(int page) {
  if (initialised_) pladv(page);
}

void PlplotPlotter::vpor(double xmin, double xmax, double ymin, double ymax) {
  if (!initialised_) return;
  viewport_left_ = xmin;
  plvpor(xmin, xmax, ymin, ymax);
}

void PlplotPlotter::wind(double xmin, double xmax, double ymin, double ymax) {
  if (!initialised_) return;
  SaneLimits(xmin, xmax);
  SaneLimits(ymin, ymax);
  plwind(xmin, xmax, ymin, ymax);
}

void PlplotPlotter::axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub, std::string_view yopt,
                         double ytick, int nysub) {
  if (!initialised_) return;
  if (!std::isfinite(x0)) x0 = 0.0;
  if (!std::isfinite(y0)) y0 = 0.0;
  // PLplot ends the process on a tick spacing far too small for the window.
  PLFLT wx0, wx1, wy0, wy1;
  plgvpw(&wx0, &wx1, &wy0, &wy1);
  xtick = SafeTick(xtick, wx0, wx1);
  ytick = SafeTick(ytick, wy0, wy1);
  // PLplot gives tick labels as many decimals as the tick's magnitude asks
  // for, so ticks of 0.12 would read 0.5, 0.6, 0.7, 0.8, 1.0; such an axis
  // gets its labels with the decimals the tick interval needs.
  std::string xo(xopt), yo(yopt);
  label_decimals_[0] = LabelDecimals(xtick);
  label_decimals_[1] = LabelDecimals(ytick);
  if (label_decimals_[0] >= 0) xo += 'o';
  if (label_decimals_[1] >= 0) yo += 'o';
  const bool custom = label_decimals_[0] >= 0 || label_decimals_[1] >= 0;
  if (custom) plslabelfunc(&PlplotPlotter::Label, this);
  plaxes(x0, y0, xo.c_str(), xtick, nxsub, yo.c_str(), ytick, nysub);
  if (custom) plslabelfunc(nullptr, nullptr);
  PLINT digmax = 0, digits = 0;
  plgyax(&digmax, &digits);
  y_label_chars_ = digits;
}

void PlplotPlotter::Label(PLINT axis, PLFLT value, char* label, PLINT length, PLPointer data) {
  const auto* self = static_cast<const PlplotPlotter*>(data);
  const int decimals = self->label_decimals_[axis == PL_Y_AXIS ? 1 : 0];
  const double shown = std::fabs(value) < 0.5 * std::pow(10.0, -std::max(decimals, 0)) ? 0.0 : value;
  std::snprintf(label, static_cast<std::size_t>(length), "%.*f", std::max(decimals, 0), shown);
}

double PlplotPlotter::RoomLeftOfFrame() const {
  PLFLT default_height = 0.0, height = 0.0;
  plgchr(&default_height, &height);
  PLFLT xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  plgspa(&xmin, &xmax, &ymin, &ymax);
  return height > 0.0 ? viewport_left_ * (xmax - xmin) / height : 0.0;
}

void PlplotPlotter::lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) {
  if (!initialised_) return;
  // pllab writes the y title at a fixed place, where labels of three
  // decimals reach it; it is written here instead, clear of the labels.
  pllab(EscapeText(xlabel).c_str(), "", EscapeText(title).c_str());
  const double disp = YTitleDisplacement(y_label_chars_, label_char_width_, RoomLeftOfFrame());
  plmtex("l", disp, 0.5, 0.5, EscapeText(ylabel).c_str());
}

void PlplotPlotter::mtex(std::string_view side, double disp, double pos, double just, std::string_view text) {
  if (initialised_) plmtex(Str(side).c_str(), disp, pos, just, EscapeText(text).c_str());
}

void PlplotPlotter::line(std::span<const double> x, std::span<const double> y) {
  if (!initialised_) return;
  for (const auto& [first, last] : FiniteRuns(x, y)) {
    if (last - first >= 2) plline(static_cast<PLINT>(last - first), x.data() + first, y.data() + first);
  }
}

void PlplotPlotter::poin(std::span<const double> x, std::span<const double> y, int code) {
  if (!initialised_) return;
  const std::size_t n = std::min(x.size(), y.size());
  std::vector<double> px, py;
  px.reserve(n);
  py.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (std::isfinite(x[i]) && std::isfinite(y[i])) {
      px.push_back(x[i]);
      py.push_back(y[i]);
    }
  }
  if (!px.empty()) plpoin(static_cast<PLINT>(px.size()), px.data(), py.data(), code);
}

void PlplotPlotter::col0(int index) {
  if (initialised_ && index >= 0 && index < kColourMap0Size) plcol0(index);
}

void PlplotPlotter::width(double w) {
  if (initialised_) plwidth(w);
}

void PlplotPlotter::lsty(int style) {
  if (initialised_ && style >= 1 && style <= 8) pllsty(style);
}

void PlplotPlotter::font(int f) {
  if (initialised_) plfont(f);
}

}  // namespace plot
