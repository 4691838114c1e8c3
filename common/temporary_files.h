// Files a run keeps for a moment only (a plot page while it is drawn, and
// while it is written beside its name before it takes that name): removed by
// their owner, and also when the program is interrupted, once the program
// has asked for that at its start (RemoveTemporaryFilesOnSignals).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// Makes the programs remove every temporary file of theirs when SIGINT,
// SIGTERM, SIGHUP or SIGQUIT ends them; the signal then ends the program as
// it would have. Called once, at the start of each program.
void RemoveTemporaryFilesOnSignals();

// One temporary file: made empty, with a name of its own, in its folder;
// removed when the object ends, unless Release was called.
class TemporaryFile {
 public:
  // A new empty file in `folder`, named `prefix` and six characters. When
  // none can be made, name() is empty and error() tells why (an errno).
  TemporaryFile(const std::filesystem::path& folder, std::string_view prefix);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& name() const { return name_; }
  int error() const { return error_; }
  // The file went on under another name (it was renamed into place): it is
  // no longer removed.
  void Release();

 private:
  std::string name_;
  int error_ = 0;
  int slot_ = -1;  // its place among the files the signal handler removes
};

}  // namespace common
