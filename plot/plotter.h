// The drawing seam: every plot routine draws through a Plotter.
//
// The calls mirror the PLplot entry points the plots use, in double
// precision. PlplotPlotter draws through PLplot; tests use a recording one.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/temporary_files.h"

namespace plot {

class Plotter {
 public:
  virtual ~Plotter() = default;
  virtual void sdev(std::string_view device) = 0;
  virtual void sfnam(std::string_view file_name) = 0;
  virtual void setopt(std::string_view option, std::string_view value) = 0;
  virtual void scol0(int index, int r, int g, int b) = 0;
  virtual void scolbg(int r, int g, int b) = 0;
  virtual void init() = 0;
  virtual void end() = 0;
  virtual void ssub(int nx, int ny) = 0;
  virtual void adv(int page) = 0;
  virtual void vpor(double xmin, double xmax, double ymin, double ymax) = 0;
  virtual void wind(double xmin, double xmax, double ymin, double ymax) = 0;
  virtual void axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub, std::string_view yopt,
                    double ytick, int nysub) = 0;
  virtual void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) = 0;
  virtual void mtex(std::string_view side, double disp, double pos, double just, std::string_view text) = 0;
  // Points that are not finite break the line (they are never drawn).
  virtual void line(std::span<const double> x, std::span<const double> y) = 0;
  virtual void poin(std::span<const double> x, std::span<const double> y, int code) = 0;
  virtual void col0(int index) = 0;
  virtual void width(double w) = 0;
  virtual void lsty(int style) = 0;
  virtual void font(int f) = 0;
  // Why the last page drawn to a file (sdev of a file device, sfnam, the
  // drawing, end) did not reach that file whole; empty when it did.
  virtual std::string file_error() const { return {}; }
  // Whether the page that sdev(kScreenDevice) has just begun shows in a
  // window that keeps it until the user dismisses it there (a right-click,
  // or Return with the window focused): end() waits for that. False with no
  // usable screen, for file pages, and in the process that draws the window.
  virtual bool window_waits() const { return false; }
};

// "wingcc", the screen device the plot settings name; the PLplot plotter
// maps it to the platform's window device.
inline constexpr std::string_view kScreenDevice = "wingcc";

// Where PLplot's y axis title stands (pllab): 5 character heights out from
// the frame.
inline constexpr double kYTitleDisplacement = 5.0;

// The width of a tick label's character in character heights, at most: in
// the fonts of the cairo window device and of PostScript, and in PLplot's
// own (Hershey) font, which the X11 window device "xwin" draws.
inline constexpr double kLabelCharWidth = 0.76;
inline constexpr double kHersheyLabelCharWidth = 0.95;

// The displacement, in character heights out from the frame, at which the
// y axis title stands clear of tick labels of `label_chars` characters of
// `char_width` written beside the axis: PLplot's own place, or further out
// for wide labels (three decimals), but not beyond `room`, the character
// heights between the frame and the edge of the (sub)page.
double YTitleDisplacement(int label_chars, double char_width, double room);

// The width and height, in points, of the geometry "WxH" given to PLplot;
// {0, 0} when the text is no such geometry.
std::pair<int, int> PageGeometry(std::string_view geometry);

// `page`, PLplot's PostScript of a drawing laid across a sheet of
// `sheet_width` by `sheet_height` points (its x axis running up the sheet),
// as a page of the drawing upright: `sheet_height` wide, `sheet_width` high,
// declared in the header comments and asked of the page device (where
// setpagedevice exists, so a plain viewer or printer shows it whole), the
// drawing turned onto it and its bounding box with it. Unchanged when the
// header has no end or no bounding box.
std::string TurnedUpright(std::string page, int sheet_width, int sheet_height);

// The major tick interval drawn for a window from lo to hi: `tick` itself,
// or 0 (PLplot's automatic ticks) when it is not finite or would give more
// than 1000 ticks, which PLplot refuses by ending the process.
double SafeTick(double tick, double lo, double hi);

// The decimals the tick labels of an interval need when PLplot's own labels
// (as many decimals as the interval's magnitude) would misstate them, as for
// 0.12 or 0.25; -1 when PLplot's labels are exact (0.1, 0.5, 20, 250, ...).
int LabelDecimals(double tick);

// The runs [first, last) of consecutive points whose x and y are both
// finite: the pieces a line is drawn in.
std::vector<std::pair<std::size_t, std::size_t>> FiniteRuns(std::span<const double> x, std::span<const double> y);

// PLplot's text escape "#" doubled, so the text prints as written.
std::string EscapeText(std::string_view text);

// Draws nothing: for runs measured or checked without any display (the
// benchmarks, the engine's tests).
class NullPlotter : public Plotter {
 public:
  void sdev(std::string_view) override {}
  void sfnam(std::string_view) override {}
  void setopt(std::string_view, std::string_view) override {}
  void scol0(int, int, int, int) override {}
  void scolbg(int, int, int) override {}
  void init() override {}
  void end() override {}
  void ssub(int, int) override {}
  void adv(int) override {}
  void vpor(double, double, double, double) override {}
  void wind(double, double, double, double) override {}
  void axes(double, double, std::string_view, double, int, std::string_view, double, int) override {}
  void lab(std::string_view, std::string_view, std::string_view) override {}
  void mtex(std::string_view, double, double, double, std::string_view) override {}
  void line(std::span<const double>, std::span<const double>) override {}
  void poin(std::span<const double>, std::span<const double>, int) override {}
  void col0(int) override {}
  void width(double) override {}
  void lsty(int) override {}
  void font(int) override {}
};

// Draws through PLplot. The screen device "wingcc" becomes "xcairo", or
// "xwin" when xcairo is missing, and is used only when PLplot lists it and
// the X display opens; otherwise every call from sdev("wingcc") to end() is
// skipped, so a run without a display still reaches its menu and can save.
// A screen drawing runs in a child process, which end() waits for: PLplot
// ends the process on a device failure, and that must never be the program.
// A file page is drawn into a temporary file and written by end() into a new
// file beside its name, which takes the name only once it is whole, every
// write checked (PLplot does not say when one fails): a page that cannot be
// written there is known (file_error()), and a file the name had is kept
// as it was. The name given to sfnam is the file to write (the plot menu
// has followed its links); the copy is
// turned upright (TurnedUpright) on a page of its own size, where PLplot
// lays it across a sheet and leaves the sheet's size to the viewer. The y
// axis title stands clear of the widest tick label beside the axis. Colours, line
// styles and background values PLplot would refuse with a message on the
// error stream are never passed to it: the refused call would change
// nothing.
class PlplotPlotter : public Plotter {
 public:
  // `pause_on_screen`: keep a screen window open until the user dismisses
  // it (PLplot's end-of-page pause); off for unattended runs.
  explicit PlplotPlotter(bool pause_on_screen = true) : pause_on_screen_(pause_on_screen) {}

  // The window device PLplot offers here ("xcairo", "xwin"), or empty.
  static std::string ScreenDeviceName();
  // True when the X display named by DISPLAY opens.
  static bool DisplayOpens();

  void sdev(std::string_view device) override;
  void sfnam(std::string_view file_name) override;
  void setopt(std::string_view option, std::string_view value) override;
  void scol0(int index, int r, int g, int b) override;
  void scolbg(int r, int g, int b) override;
  void init() override;
  void end() override;
  void ssub(int nx, int ny) override;
  void adv(int page) override;
  void vpor(double xmin, double xmax, double ymin, double ymax) override;
  void wind(double xmin, double xmax, double ymin, double ymax) override;
  void axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub, std::string_view yopt,
            double ytick, int nysub) override;
  void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) override;
  void mtex(std::string_view side, double disp, double pos, double just, std::string_view text) override;
  void line(std::span<const double> x, std::span<const double> y) override;
  void poin(std::span<const double> x, std::span<const double> y, int code) override;
  void col0(int index) override;
  void width(double w) override;
  void lsty(int style) override;
  void font(int f) override;
  std::string file_error() const override { return file_error_; }
  bool window_waits() const override { return child_ > 0 && pause_on_screen_; }

  // Whether the last sdev("wingcc") found no usable screen.
  bool screen_skipped() const { return no_screen_; }
  // Wait status of the last screen drawing's process (0: drew and ended
  // normally); -1 before any.
  int last_screen_status() const { return last_screen_status_; }

  PlplotPlotter(const PlplotPlotter&) = delete;
  PlplotPlotter& operator=(const PlplotPlotter&) = delete;
  ~PlplotPlotter() override;

 private:
  // A connection to the X display held from the screen check until the
  // drawing ends: an X server resets when its last client leaves, and a
  // device opening during that reset would fail (PLplot then exits).
  struct DisplayHold {
    void* xlib = nullptr;
    void* display = nullptr;
  };
  static DisplayHold OpenDisplay();
  static void Label(int axis, double value, char* label, int length, void* data);
  int label_decimals_[2] = {-1, -1};
  static void CloseDisplay(DisplayHold& hold);
  // Character heights from the frame to the (sub)page's left edge.
  double RoomLeftOfFrame() const;

  DisplayHold hold_;
  bool pause_on_screen_;
  bool skipping_ = false;   // calls are dropped until end(): no screen, or a child draws it
  bool no_screen_ = false;  // the last screen request found no usable screen
  bool screen_ = false;     // this process draws on the window device (the child)
  bool initialised_ = false;
  int child_ = -1;          // process drawing the screen page, waited for by end()
  int last_screen_status_ = -1;
  int y_label_chars_ = 0;   // characters of the widest y tick label of the last axes
  double label_char_width_ = kLabelCharWidth;  // of the device drawing the page
  double viewport_left_ = 0.0;  // left edge of the last viewport, in sub-page units
  std::pair<int, int> geometry_{0, 0};  // the last geometry set, in points
  std::string page_name_;   // the file the page being drawn goes to, or empty
  std::unique_ptr<common::TemporaryFile> draft_;  // the temporary file PLplot draws it into
  std::string file_error_;
};

}  // namespace plot
