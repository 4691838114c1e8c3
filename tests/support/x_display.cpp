#include "support/x_display.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_support {

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

template <typename Fn>
Fn Symbol(void* library, const char* name) {
  return library == nullptr ? nullptr : reinterpret_cast<Fn>(dlsym(library, name));
}

using OpenDisplayFn = void* (*)(const char*);
using CloseDisplayFn = int (*)(void*);
using RootWindowFn = unsigned long (*)(void*);
using GetImageFn = void* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int);
using GetPixelFn = unsigned long (*)(void*, int, int);
using DestroyImageFn = int (*)(void*);
using SyncFn = int (*)(void*, int);
using FakeMotionFn = int (*)(void*, int, int, int, unsigned long);
using FakeButtonFn = int (*)(void*, unsigned, int, unsigned long);

constexpr int kZPixmap = 2;
constexpr unsigned long kAllPlanes = ~0UL;

}  // namespace

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::string RunInsideXvfb(const std::string& filter, const std::string& flag, const std::string& value) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path log = fs::temp_directory_path() / ("kestrane_xvfb_" + std::to_string(::getpid()) + ".log");
  // Ended within the tests' own time limit (120 s). The window device's own
  // libraries (fontconfig, cairo) keep memory to the end of the process;
  // leak checks of the inner run would only report those.
  const std::string command = "env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + flag + "=" +
                              Quoted(value) + " timeout 100 xvfb-run -a -s '-screen 0 1280x1024x24 -noreset' " +
                              Quoted(self.string()) + " --gtest_filter=" + Quoted(filter) + " >" +
                              Quoted(log.string()) + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove(log);
  if (status == 0) return {};
  return command + " gave " + std::to_string(status) + ":\n" + text.str();
}

XScreen::XScreen() {
  xlib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  xtst_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  auto open_display = Symbol<OpenDisplayFn>(xlib_, "XOpenDisplay");
  if (open_display != nullptr) display_ = open_display(nullptr);
  fake_button_ = reinterpret_cast<void*>(Symbol<FakeButtonFn>(xtst_, "XTestFakeButtonEvent"));
}

XScreen::~XScreen() {
  auto close_display = Symbol<CloseDisplayFn>(xlib_, "XCloseDisplay");
  if (display_ != nullptr && close_display != nullptr) close_display(display_);
  if (xtst_ != nullptr) dlclose(xtst_);
  if (xlib_ != nullptr) dlclose(xlib_);
}

std::vector<std::uint32_t> XScreen::Capture(int x, int y, int width, int height) {
  auto root = Symbol<RootWindowFn>(xlib_, "XDefaultRootWindow");
  auto get_image = Symbol<GetImageFn>(xlib_, "XGetImage");
  auto get_pixel = Symbol<GetPixelFn>(xlib_, "XGetPixel");
  auto destroy = Symbol<DestroyImageFn>(xlib_, "XDestroyImage");
  if (display_ == nullptr || root == nullptr || get_image == nullptr || get_pixel == nullptr || destroy == nullptr) {
    return {};
  }
  void* image = get_image(display_, root(display_), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          kAllPlanes, kZPixmap);
  if (image == nullptr) return {};
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // A 24-bit true-colour screen (the virtual server's) keeps 0xRRGGBB.
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) pixels.push_back(static_cast<std::uint32_t>(get_pixel(image, col, row)));
  }
  destroy(image);
  return pixels;
}

std::vector<std::uint32_t> XScreen::TopLeftWindow(int width, int height) {
  constexpr int kBorder = 8;  // the widest border looked for
  const int stride = width + kBorder;
  const std::vector<std::uint32_t> shot = Capture(0, 0, stride, height + kBorder);
  if (shot.empty()) return {};
  int inside = 0;
  while (inside < kBorder && shot[static_cast<std::size_t>(inside * stride + inside)] == shot[0]) ++inside;
  if (inside == kBorder) return {};
  std::vector<std::uint32_t> window;
  window.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = inside; y < inside + height; ++y) {
    const auto row = shot.begin() + (y * stride + inside);
    window.insert(window.end(), row, row + width);
  }
  return window;
}

void XScreen::Click(int x, int y, int button) {
  auto motion = Symbol<FakeMotionFn>(xtst_, "XTestFakeMotionEvent");
  auto press = reinterpret_cast<FakeButtonFn>(fake_button_);
  auto sync = Symbol<SyncFn>(xlib_, "XSync");
  if (!ok() || motion == nullptr || sync == nullptr) return;
  motion(display_, -1, x, y, 0);
  press(display_, static_cast<unsigned>(button), 1, 0);
  press(display_, static_cast<unsigned>(button), 0, 0);
  sync(display_, 0);
}

}  // namespace test_support
