#include "common/temporary_files.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace common {

namespace {

// The temporary files that exist now, for the signal handler: fixed
// storage it can read without allocating. A run keeps at most two at once
// (a page's draft and the page beside its name).
constexpr int kSlots = 4;
char g_names[kSlots][PATH_MAX] = {};
volatile std::sig_atomic_t g_in_use[kSlots] = {};

extern "C" void RemoveTemporaryFilesAndEnd(int signal_number) {
  for (int k = 0; k < kSlots; ++k) {
    if (g_in_use[k] != 0) ::unlink(g_names[k]);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

void RemoveTemporaryFilesOnSignals() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFilesAndEnd;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

TemporaryFile::TemporaryFile(const std::filesystem::path& folder, std::string_view prefix) {
  std::string name = (folder / (std::string(prefix) + "XXXXXX")).string();
  int slot = 0;
  while (slot < kSlots && g_in_use[slot] != 0) ++slot;
  if (slot == kSlots || name.size() >= PATH_MAX) {
    error_ = slot == kSlots ? EMFILE : ENAMETOOLONG;
    return;
  }
  errno = 0;
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error_ = errno != 0 ? errno : EIO;
    return;
  }
  ::close(fd);
  std::memcpy(g_names[slot], name.c_str(), name.size() + 1);
  g_in_use[slot] = 1;
  name_ = std::move(name);
  slot_ = slot;
}

TemporaryFile::~TemporaryFile() {
  if (slot_ < 0) return;
  std::remove(name_.c_str());
  g_in_use[slot_] = 0;
}

void TemporaryFile::Release() {
  if (slot_ >= 0) g_in_use[slot_] = 0;
  slot_ = -1;
}

}  // namespace common
