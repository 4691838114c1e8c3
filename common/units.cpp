/*
 * Keeps the program's numbered I/O units. A reading unit loads its whole file as records when it
 * is opened and hands them out one at a time. A writing unit holds a buffered stdio stream that
 * keeps its first write error. Units also tracks files by device and inode: those the run reads,
 * those it has written, and the reserved output names and name families, so that WhyInUse can
 * refuse a name that would overwrite one of them. Notes of left-out content are kept per file and
 * dropped when that file is opened for writing anew.
 */
#include "common/units.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace common {

std::optional<std::string> Unit::NextRecord() {
  // Once the end is reported it stays reported, and Backspace does not undo it, until Rewind or
  // Seek.
  if (at_end_ || next_ >= records_.size()) {
    at_end_ = true;
    return std::nullopt;
  }
  return records_[next_++];
}

void Unit::Backspace() {
  if (at_end_) return;
  if (next_ > 0) --next_;
}

void Unit::Rewind() {
  next_ = 0;
  at_end_ = false;
}

void Unit::Seek(Position position) {
  // A saved position past the records is clamped to their count.
  next_ = std::min(position.next, records_.size());
  at_end_ = position.at_end;
}

namespace {

// errno after a failed call, never 0.
int LastErrno() { return errno != 0 ? errno : EIO; }

FileId IdentityOfStat(const struct stat& st) {
  return FileId{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// The file a note was made for is the file (id, name): the same identity,
// or the same name where either identity is unknown.
bool IsNoteOf(const Units::IncompleteFile& file, const std::optional<FileId>& id, const std::string& name) {
  // Identities decide when both are known; otherwise the names are compared.
  if (file.id && id) return *file.id == *id;
  return file.name == name;
}

}  // namespace

void Unit::WriteLine(std::string_view text) {
  // After the first failure nothing more is written, so write_error_ keeps the first errno for
  // Close or FirstFailedUnit.
  if (file_ == nullptr || write_error_ != 0) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fputc('\n', file_) == EOF) {
    write_error_ = LastErrno();
  }
}

void Unit::Flush() {
  if (file_ == nullptr || write_error_ != 0) return;
  errno = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) write_error_ = LastErrno();
}

Units::~Units() { CloseAll(); }

bool Units::Open(int unit, const std::string& name, Mode mode) {
  // A unit number already open is closed first, which flushes its output.
  Close(unit);
  auto u = std::make_unique<Unit>();
  u->name_ = name;
  if (mode == Mode::kRead) {
    if (!ReadableFileExists(name)) return false;
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    // The whole file at once, then split: a 150,000-line data file loads in
    // a fraction of what line-by-line reading takes.
    std::string bytes;
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<std::size_t>(in.gcount()));
    std::size_t start = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      std::size_t stop = end;
      // A carriage return before the newline is dropped, so CRLF files read like LF files; a final
      // newline adds no empty record.
      if (stop > start && bytes[stop - 1] == '\r') --stop;
      u->records_.emplace_back(bytes, start, stop - start);
      start = end + 1;
    }
    u->id_ = IdentityOf(name);
  } else {
    // A file protected as input is never opened for writing or appending.
    if (IsProtected(name)) {
      last_error_ = "it is a data file being read";
      return false;
    }
    errno = 0;
    u->file_ = std::fopen(name.c_str(), mode == Mode::kWrite ? "w" : "a");
    if (u->file_ == nullptr) {
      last_error_ = std::strerror(LastErrno());
      return false;
    }
    // Records go to the system in large pieces: the output files are
    // written a few hundred kilobytes at a time, and every flush before a
    // wait still sends all that was written.
    u->buffer_.resize(std::size_t{1} << 16);
    // The buffer belongs to the Unit, so Close flushes and closes file_ before the unit is erased.
    std::setvbuf(u->file_, u->buffer_.data(), _IOFBF, u->buffer_.size());
    struct stat st {};
    if (::fstat(::fileno(u->file_), &st) == 0) u->id_ = IdentityOfStat(st);
    // Each written file is remembered once by identity, under the first name it was opened with.
    if (u->id_ && std::ranges::none_of(written_, [&](const KnownFile& w) { return w.id == *u->id_; })) {
      written_.push_back({*u->id_, name});
    }
    if (mode == Mode::kWrite) ForgetLeftOut(*u);  // what the file held is gone
  }
  units_[unit] = std::move(u);
  return true;
}

bool Units::Close(int unit) {
  auto it = units_.find(unit);
  if (it == units_.end()) return true;
  Unit& u = *it->second;
  int error = 0;
  if (u.file_ != nullptr) {
    u.Flush();
    error = u.write_error_;
    errno = 0;
    // A flush error takes precedence over a close error, so the first failure is the one reported.
    if (std::fclose(u.file_) != 0 && error == 0) error = LastErrno();
  }
  units_.erase(it);
  if (error != 0) last_error_ = std::strerror(error);
  return error == 0;
}

// Close erases the unit, so each pass takes whichever entry is first now.
void Units::CloseAll() {
  while (!units_.empty()) Close(units_.begin()->first);
}

void Units::FlushAll() {
  for (auto& [number, unit] : units_) unit->Flush();
}

int Units::FirstFailedUnit() {
  for (auto& [number, unit] : units_) {
    // Flushing first catches a buffered write that fails only now; 0 means no unit has failed.
    unit->Flush();
    if (unit->write_error_ != 0) {
      last_error_ = std::strerror(unit->write_error_);
      return number;
    }
  }
  return 0;
}

std::optional<FileId> IdentityOf(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
}

void Units::Protect(const std::string& name) {
  const std::optional<FileId> id = IdentityOf(name);
  // A name that does not exist yet cannot be protected, and a file already protected is not added
  // twice.
  if (!id || IsProtected(name)) return;
  protected_.push_back({*id, name});
}

bool Units::IsProtected(const std::string& name) const {
  const std::optional<FileId> id = IdentityOf(name);
  return id && std::ranges::any_of(protected_, [&](const KnownFile& p) { return p.id == *id; });
}

std::string Units::WhyInUse(const std::string& name, Claim claim) const {
  // The file is named as the run knows it when `name` reaches it otherwise.
  auto reason = [&](const std::string& known_as, const char* what) {
    return known_as == name ? std::string("it is ") + what : "it is " + known_as + ", " + what;
  };
  constexpr const char* kReads = "a file this run reads";
  // For a write claim every known file blocks the name; for other claims, protected files and
  // units that only read the file are passed over.
  const bool page = claim == Claim::kWrite;
  if (const std::optional<FileId> id = IdentityOf(name)) {
    const auto read = std::ranges::find(protected_, *id, &KnownFile::id);
    if (page && read != protected_.end()) return reason(read->name, kReads);
    for (const auto& [number, unit] : units_) {
      if (unit->id_ != id || (!page && unit->reading())) continue;
      return reason(unit->name_, unit->reading() ? kReads : "a file this run is writing");
    }
    for (const KnownFile& w : written_) {
      if (w.id == *id) return reason(w.name, "a file this run wrote");
    }
  }
  for (const std::string& output : reserved_.names) {
    if (SameFile(name, output)) return reason(output, "an output file this run writes");
  }
  if (!reserved_.families.empty()) {
    // A family only covers names whose resolved folder is the resolved current directory.
    const std::optional<std::filesystem::path> path = ResolvedPath(name);
    if (path && path->parent_path() == ResolvedPath(".")) {
      const std::string file = path->filename().string();
      for (const OutputNames::Family& family : reserved_.families) {
        if (family.Takes(file)) return reason(file, ("a name " + family.what + " of this run may take").c_str());
      }
    }
  }
  return {};
}

bool OutputNames::Family::Takes(std::string_view file_name) const {
  if (file_name.size() <= prefix.size() + suffix.size() || !file_name.starts_with(prefix) ||
      !file_name.ends_with(suffix)) {
    return false;
  }
  // With prefix "a" and suffix ".txt", "a 12.txt" is taken, "ax.txt" is not, and "a.txt" is too
  // short to hold a number.
  const std::string_view number = file_name.substr(prefix.size(), file_name.size() - prefix.size() - suffix.size());
  return number.find_first_not_of(" -0123456789") == std::string_view::npos;
}

void OutputNames::Append(OutputNames more) {
  std::ranges::move(more.names, std::back_inserter(names));
  std::ranges::move(more.families, std::back_inserter(families));
}

void Units::NoteLeftOut(int unit, std::string why) {
  const Unit* u = Get(unit);
  // Reading units and unknown unit numbers get no note.
  if (u == nullptr || u->reading()) return;
  auto file = std::ranges::find_if(incomplete_, [&](const IncompleteFile& f) { return IsNoteOf(f, u->id_, u->name_); });
  if (file == incomplete_.end()) file = incomplete_.insert(incomplete_.end(), IncompleteFile{u->name_, u->id_, {}});
  file->left_out.push_back(std::move(why));
}

const Units::IncompleteFile* Units::Incomplete(const std::string& name) const {
  const std::optional<FileId> id = IdentityOf(name);
  auto file = std::ranges::find_if(incomplete_, [&](const IncompleteFile& f) { return IsNoteOf(f, id, name); });
  return file == incomplete_.end() ? nullptr : &*file;
}

void Units::ForgetLeftOut(const Unit& u) {
  std::erase_if(incomplete_, [&](const IncompleteFile& f) { return IsNoteOf(f, u.id_, u.name_); });
}

std::vector<int> Units::WritingUnits() const {
  std::vector<int> writing;
  for (const auto& [number, unit] : units_) {
    if (!unit->reading()) writing.push_back(number);
  }
  return writing;
}

bool Units::IsOpen(int unit) const { return units_.count(unit) != 0; }

Unit* Units::Get(int unit) {
  auto it = units_.find(unit);
  return it == units_.end() ? nullptr : it->second.get();
}

void Units::WriteLine(int unit, std::string_view text) {
  if (Unit* u = Get(unit)) u->WriteLine(text);
}

fmt::ReadStatus Units::Read(int unit, std::string_view format, std::span<const fmt::ReadTarget> targets) {
  Unit* u = Get(unit);
  // An unknown unit or a writing unit reads as end of file.
  if (u == nullptr || !u->reading()) return fmt::ReadStatus::kEnd;
  return fmt::Read(format, *u, targets);
}

std::string NameTooLong(const std::string& name) {
  std::size_t longest_part = 0;
  // Every part between slashes is measured, empty ones included: "/a/bb" gives parts of 0, 1 and 2
  // characters.
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    longest_part = std::max(longest_part, end - start);
    start = end + 1;
  }
  // PATH_MAX counts the terminating NUL, hence the strict test and the PATH_MAX - 1 in the
  // message.
  if (longest_part <= NAME_MAX && name.size() < PATH_MAX) return {};
  return " The name is longer than the file system allows (" + std::to_string(NAME_MAX) +
         " characters between two '/', " + std::to_string(PATH_MAX - 1) + " in all).";
}

bool IsStandardStream(const std::string& name) {
  const std::optional<FileId> id = IdentityOf(name);
  if (!id) return false;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && IdentityOfStat(st) == *id) return true;
  }
  return false;
}

std::string WhyUnreadable(const std::string& name) {
  struct stat st {};
  errno = 0;
  if (::stat(name.c_str(), &st) != 0) return std::strerror(LastErrno());
  // Directories, devices and pipes are refused before the access check.
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (::access(name.c_str(), R_OK) != 0) return std::strerror(LastErrno());
  return {};
}

bool ReadableFileExists(const std::string& name) { return WhyUnreadable(name).empty(); }

std::optional<std::filesystem::path> ResolvedPath(const std::string& name) {
  namespace fs = std::filesystem;
  constexpr int kMostLinks = 40;  // as the system follows them
  std::error_code error;
  const fs::path whole = fs::absolute(name, error);
  if (error || name.empty()) return std::nullopt;
  // The parts still to walk; a link's target takes the link's place.
  std::deque<fs::path> parts(whole.begin(), whole.end());
  fs::path done;
  int links = 0;
  while (!parts.empty()) {
    const fs::path part = std::move(parts.front());
    parts.pop_front();
    // A root part restarts the walk, which is also how an absolute link target replaces what was
    // resolved so far.
    if (part.has_root_directory()) {
      done = part;
    } else if (part == "..") {
      // A ".." applies to the path as resolved so far, after any link before it has been replaced
      // by its target.
      done = done.parent_path();
    } else if (!part.empty() && part != ".") {
      fs::path next = done / part;
      // A part that is not a link, or does not exist, is taken as it stands, so names of files
      // still to be made resolve too.
      if (!fs::is_symlink(next, error)) {
        done = std::move(next);
        continue;
      }
      const fs::path target = fs::read_symlink(next, error);
      if (error || ++links > kMostLinks) return std::nullopt;
      // The target's parts go in front of what is left to walk, so a relative target resolves
      // against the link's folder.
      parts.insert(parts.begin(), target.begin(), target.end());
    }
  }
  return done;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
    // When both files exist, device and inode decide; otherwise the resolved paths are compared.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  const std::optional<std::filesystem::path> pa = ResolvedPath(a);
  return pa && pa == ResolvedPath(b);
}

}  // namespace common
