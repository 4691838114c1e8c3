// Screen tests: this test program's own tests run again inside a virtual X
// server (xvfb-run), and there what a person would see and do: the screen's
// pixels, and a click. Xlib and its XTEST extension are loaded at run time,
// so no test program links an X library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Whether xvfb-run is installed.
bool HaveXvfb();

// Runs this test program's tests matching `filter` under a new virtual X
// server of 1280x1024 pixels, with `flag`=`value` in their environment (the
// tests that should run only there look for it), for at most 100 seconds.
// Empty when they passed; otherwise the command, its status and its output.
std::string RunInsideXvfb(const std::string& filter, const std::string& flag, const std::string& value);

// The X display named by DISPLAY.
class XScreen {
 public:
  XScreen();
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  // Whether the display opened and can take synthetic input (XTEST).
  bool ok() const { return display_ != nullptr && fake_button_ != nullptr; }

  // The screen's pixels in the rectangle, row by row, as 0xRRGGBB; empty
  // when they cannot be read.
  std::vector<std::uint32_t> Capture(int x, int y, int width, int height);
  // The content of a window of `width` by `height` pixels at the screen's
  // top left corner (where a new window goes with no window manager),
  // inside its border: from the first pixel down the diagonal that differs
  // from the corner's. Empty when there is none.
  std::vector<std::uint32_t> TopLeftWindow(int width, int height);
  // Moves the pointer to (x, y) and presses and releases `button` there
  // (1 left, 3 right), as a person's mouse would.
  void Click(int x, int y, int button);

 private:
  void* xlib_ = nullptr;
  void* xtst_ = nullptr;
  void* display_ = nullptr;
  void* fake_button_ = nullptr;
};

}  // namespace test_support
