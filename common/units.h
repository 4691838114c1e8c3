// Open files known by unit number, as every subsystem names them (UnitNumber).
#pragma once

#include <compare>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fortran_format.h"

namespace common {

// The numbers by which every subsystem knows the open files. Plain enumerators,
// so they pass wherever a routine takes a unit number (LUN).
enum UnitNumber : int {
  kListUnit = 8,        // the batch program's list file, open for the whole run
  kReportUnit = 9,      // the report file of the current data set
  kDataUnit = 10,       // the data file while it is read, later the spectra file
  kCensoredUnit = 11,   // the censored data file, later the two chronology files in turn
  kStdCrnsUnit = 16,    // the batch program's cumulative chronology files, open for
  kSsfCrnsUnit = 17,    // the whole run: "STD_Crns.txt", "SSF_Crns.txt",
  kStdStbCrnsUnit = 18, // "STDSTB_Crns.txt" and "SSFSTB_Crns.txt"
  kSsfStbCrnsUnit = 19,
  kSeriesUnit = 30,     // the engine's series, curve and index files
  kCurveUnit = 31,
  kIndexUnit = 32,
  kRbarUnit = 33,       // the engine's running RBAR tables
  kPithUnit = 70,       // the pith offset file, later the regional curves file
};

class Units;

// The names of the output files a run writes later, all in the working
// folder: whole names, and families of names that the run completes with
// numbers it is given later (the censored data sets: the stem and the
// rule's marker, the rule's numbers, ".txt").
struct OutputNames {
  struct Family {
    std::string prefix;
    std::string suffix;
    std::string what;  // what takes such a name, as a refusal names it
    // True when `file_name` is the prefix, a number (digits, blanks and
    // '-'), then the suffix.
    bool Takes(std::string_view file_name) const;
  };
  std::vector<std::string> names;
  std::vector<Family> families;

  void Append(OutputNames more);
};

// A file's identity (device and inode): two names reach the same file when
// their identities are equal.
struct FileId {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  auto operator<=>(const FileId&) const = default;
};
// The identity of the file `name` names, or nothing when it names none.
std::optional<FileId> IdentityOf(const std::string& name);

// One open unit. A unit opened for reading holds its records in memory, so
// stepping back and rewinding are exact; one opened for writing streams.
class Unit : public fmt::RecordSource {
 public:
  // The next record without its line end (a trailing carriage return is
  // dropped too); nullopt at end of file, which is then kept.
  std::optional<std::string> NextRecord() override;
  // Steps back one record; after end of file the unit stays at end of file.
  void Backspace();
  void Rewind();
  // Where a unit open for reading stands, to come back to with Seek after
  // reading ahead over any number of records, the end of the file included.
  struct Position {
    std::size_t next = 0;  // records read before it (the line number of the record last read)
    bool at_end = false;
  };
  Position Tell() const { return {next_, at_end_}; }
  void Seek(Position position);
  // Writes one record (a '\n' is added). The first failed write is kept
  // (write_error()); the records after it are not written.
  void WriteLine(std::string_view text);
  // Flushes a unit open for writing; a failure is kept as a write error.
  void Flush();

  bool reading() const { return file_ == nullptr; }
  const std::string& name() const { return name_; }
  // The errno of the first failed write or flush, 0 while all went well.
  int write_error() const { return write_error_; }

 private:
  friend class Units;
  std::string name_;
  std::vector<std::string> records_;
  std::size_t next_ = 0;
  bool at_end_ = false;
  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;  // file_'s buffer, kept until file_ is closed
  int write_error_ = 0;
  // The file itself (device and inode), whatever path reached it; unset
  // when it could not be told.
  std::optional<FileId> id_;
};

class Units {
 public:
  enum class Mode { kRead, kWrite, kAppend };

  Units() = default;
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;
  ~Units();

  // Opens `name` on `unit`, closing whatever the unit had open. kRead needs
  // an existing readable file; kWrite creates or empties; kAppend creates or
  // extends, and both refuse a protected file. Returns false when the file
  // cannot be opened; last_error() then says why.
  bool Open(int unit, const std::string& name, Mode mode);
  // Closes `unit`. False when a unit open for writing lost a record: a
  // write, the flush or the close failed (last_error() says why). A unit
  // not open closes cleanly.
  bool Close(int unit);
  void CloseAll();
  void FlushAll();
  // Flushes every unit open for writing; the number of the first that has
  // lost a record, or 0.
  int FirstFailedUnit();

  // Keeps `name` (the file itself, whatever path reaches it) from ever being
  // opened for writing: the data files being read. A name that names no
  // file protects nothing.
  void Protect(const std::string& name);
  bool IsProtected(const std::string& name) const;

  // What a name typed for a file outside the units is for: a plot page the
  // run writes, or a pith offset file it reads.
  enum class Claim { kWrite, kRead };
  // Why `name` may not be used so: the file it reaches, by whatever path or
  // link (one whose target does not exist yet included), is one the run
  // writes (the file of a unit open for writing, one a unit has written
  // this run, such as an earlier data set's report in the batch program, or
  // an output file the run writes later, ReserveOutputs, by its name or a
  // name of its families) or, for a page, one it reads (a protected file or
  // a unit open for reading). The reason names that file when `name` is
  // another path to it ("it is site.rwl, a file this run reads"); empty
  // when none.
  std::string WhyInUse(const std::string& name, Claim claim = Claim::kWrite) const;

  // The output files the run writes later: each call replaces the names
  // given before.
  void ReserveOutputs(OutputNames outputs) { reserved_ = std::move(outputs); }

  // What the output files lack. A writer that leaves a series or a value
  // out of the file open for writing on `unit`, because the file's layout
  // cannot hold it, notes why (one line of text, naming what was left out).
  // The note belongs to the file, not the unit: it stays after the unit is
  // closed, and is forgotten only when the file is opened anew for writing
  // (under any name that reaches it), since its earlier content is then gone.
  void NoteLeftOut(int unit, std::string why);
  struct IncompleteFile {
    std::string name;  // as it was opened
    std::optional<FileId> id;
    std::vector<std::string> left_out;  // the notes, in the order made
  };
  // The files that are incomplete as they now stand, in the order of their
  // first note.
  const std::vector<IncompleteFile>& IncompleteFiles() const { return incomplete_; }
  // The record of the file `name` reaches, or nullptr when it lacks nothing.
  const IncompleteFile* Incomplete(const std::string& name) const;

  // Why the last Open or Close failed.
  const std::string& last_error() const { return last_error_; }

  bool IsOpen(int unit) const;
  // The units open for writing, in order of their numbers.
  std::vector<int> WritingUnits() const;
  // The open unit, or nullptr.
  Unit* Get(int unit);

  // Writes one record to `unit` when it is open for writing; otherwise nothing.
  void WriteLine(int unit, std::string_view text);

  // Formatted read of one or more records from an open unit; kEnd also when
  // the unit is not open.
  fmt::ReadStatus Read(int unit, std::string_view format, std::span<const fmt::ReadTarget> targets);

 private:
  // Forgets the notes of the file now open for writing on `u`.
  void ForgetLeftOut(const Unit& u);

  std::map<int, std::unique_ptr<Unit>> units_;
  struct KnownFile {
    FileId id;
    std::string name;  // as it was given
  };
  std::vector<KnownFile> protected_;
  std::vector<KnownFile> written_;  // every file opened for writing, once
  OutputNames reserved_;  // the output files the run writes later
  std::vector<IncompleteFile> incomplete_;
  std::string last_error_;
};

// The line that refuses a typed file name the file system cannot take (a
// part between two '/' longer than NAME_MAX, or the whole longer than
// PATH_MAX - 1); empty when it can.
std::string NameTooLong(const std::string& name);

// True when `name` reaches the program's own standard input, output or
// error stream, whatever they are (a terminal, a pipe, a file they were
// redirected to).
bool IsStandardStream(const std::string& name);

// Why `name` names no existing, readable regular file ("No such file or
// directory", "it is not a regular file", ...); empty when it names one.
std::string WhyUnreadable(const std::string& name);
// True when `name` names an existing, readable regular file.
bool ReadableFileExists(const std::string& name);

// `name` made absolute, every link on the way followed (also one whose
// target does not exist yet) and its dots removed: the path of the file a
// write under `name` would reach. Nothing for an empty name or one whose
// links cannot be followed (a loop).
std::optional<std::filesystem::path> ResolvedPath(const std::string& name);

// True when the two names reach one file: the same device and inode when
// both exist (whatever links or dots lead there); when either names no file
// yet, the same path once made absolute, with its links resolved and its
// dots removed.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace common
