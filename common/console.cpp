/*
 * Implements the terminal and scripted consoles and the dialogue layer built on them.
 * TerminalConsole writes through stdio and keeps the first write or flush failure in failed_;
 * after that, Write and Flush throw ConsoleFailure with that reason and never touch standard
 * output again. Dialog builds prompts and result lines, and every read first checks the output
 * units and flushes, so a lost record is reported and the prompt is visible before the program
 * waits. The stop routines (Stop, End, EndOfInput, FailedFile) close the units and throw
 * ProgramStop, and RunGuarded turns that, or any other exception, into the exit status.
 */
#include "common/console.h"

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <new>

#include "common/freeform.h"
#include "common/text.h"

namespace common {

TerminalConsole::TerminalConsole() {
  // With SIGPIPE ignored, a write to a pipe whose reader has gone fails with EPIPE, and that
  // becomes a ConsoleFailure instead of killing the process.
  std::signal(SIGPIPE, SIG_IGN);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    // F_GETFD fails with EBADF only for a descriptor that is not open, so every open stream, and
    // any other outcome, is left alone.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // A closed stream gets the null device: a file opened later must not
    // take its number and receive the screen text (or give the answers).
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // open takes the lowest free number, which may already be fd itself; only when it is another
    // number is it copied onto fd and its own number released.
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
    // With failed_ set here, the very first Write or Flush throws, so the run stops at once
    // instead of writing into a closed stream.
    if (fd == STDOUT_FILENO) failed_ = "standard output is closed";
  }
}

// Storing the reason first makes every later Write and Flush throw the same reason without another
// attempt at standard output.
void TerminalConsole::Fail(std::string reason) {
  failed_ = std::move(reason);
  throw ConsoleFailure{failed_};
}

void TerminalConsole::Write(std::string_view text) {
  if (!failed_.empty()) throw ConsoleFailure{failed_};
  // A short count or the stream's error flag both count as failure; errno from the failed call
  // gives the reason text.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::ferror(stdout)) {
    Fail(std::strerror(errno));
  }
}

// Reads byte by byte up to the line end. `any` tells an empty line (returned as "") apart from end
// of input with nothing read (nullopt), and a last line without a line end is still returned.
std::optional<std::string> TerminalConsole::ReadLine() {
  Flush();
  std::string line;
  int c;
  bool any = false;
  while ((c = std::fgetc(stdin)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!any) return std::nullopt;
  // Only one trailing carriage return is removed, so "abc\r\n" gives "abc".
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void TerminalConsole::Flush() {
  if (!failed_.empty()) throw ConsoleFailure{failed_};
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) Fail(std::strerror(errno));
}

void TerminalConsole::WriteError(std::string_view text) {
  // Standard output is flushed first, so what was already shown comes before the error text;
  // nothing here checks for errors, so this never throws.
  if (failed_.empty()) std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// Each answer is appended to the transcript with a line end, so it follows the prompt text that
// Write put there, as on a terminal.
std::optional<std::string> ScriptedConsole::ReadLine() {
  if (next_ >= answers_.size()) return std::nullopt;
  const std::string& answer = answers_[next_++];
  transcript_ += answer;
  transcript_ += '\n';
  return answer;
}

void Dialog::Screen(std::string_view line) {
  console_.Write(line);
  console_.Write("\n");
}

void Dialog::Report(std::string_view line) { units_.WriteLine(kReportUnit, line); }

void Dialog::ScreenText(std::string_view text) { console_.Write(text); }

void Dialog::Append(std::string& screen, std::string& report, std::string_view piece) {
  screen += piece;
  report += Upper(piece);
}

void Dialog::Append(std::string& screen, std::string& report, const Verbatim& piece) {
  screen += piece.text;
  report += piece.text;
}

void Dialog::Prompt(std::string_view text, std::size_t marker_column) {
  std::string line = PadTo(std::string(" ") + std::string(text), marker_column);
  line += "==> ";
  console_.Write(line);
  console_.Flush();
}

std::string Dialog::ReadLineOrStop() {
  // Whatever was written reaches its file before the program waits.
  CheckWrites();
  console_.Flush();
  std::optional<std::string> line = console_.ReadLine();
  // EndOfInput always throws, so the dereference below is reached only when a line was read.
  if (!line) EndOfInput();
  return *line;
}

std::string Dialog::ReadAnswer(std::size_t length) { return Fixed(ReadLineOrStop(), length); }

std::string Dialog::Ask(std::string_view text, std::size_t length, std::size_t marker_column) {
  Prompt(text, marker_column);
  return ReadAnswer(length);
}

TypedAnswer Dialog::ReadTyped(std::size_t length, Slash slash) {
  const std::string line = ReadLineOrStop();
  // npos means the line is empty or all blanks; that alone marks the answer blank.
  const std::size_t start = line.find_first_not_of(' ');
  TypedAnswer answer;
  answer.blank = start == std::string::npos;
  const std::string_view typed = answer.blank ? std::string_view() : std::string_view(line).substr(start);
  // The length is at least 1, so text[0] exists and first() and QuitIfSlash always see the first
  // typed character.
  answer.text = Fixed(typed, std::max<std::size_t>(length, 1));
  answer.whole = std::string(TrimBlanks(typed));
  if (slash == Slash::kStops) QuitIfSlash(answer.text);
  return answer;
}

TypedAnswer Dialog::AskTyped(std::string_view text, std::size_t length, Slash slash) {
  Prompt(text);
  return ReadTyped(length, slash);
}

TypedAnswer Dialog::ReadName() {
  const std::string line = ReadLineOrStop();
  const std::size_t start = line.find_first_not_of(' ');
  TypedAnswer answer;
  answer.blank = start == std::string::npos;
  // Only "/" alone stops: "/data/out" is returned as a path. A blank line leaves text empty.
  if (!answer.blank) answer.text = std::string(TrimRight(std::string_view(line).substr(start)));
  if (answer.text == "/") Stop(ExitStatus::kNormal);
  return answer;
}

TypedAnswer Dialog::AskName(std::string_view text) {
  Prompt(text);
  return ReadName();
}

void Dialog::WaitReturn(std::string_view text) {
  ScreenText(text);
  ReadLineOrStop();
}

std::string Dialog::ReadFreeAnswer() {
  for (;;) {
    // The "/" test comes before the empty test, and blank lines are read again instead of being
    // refused.
    const std::string answer(TrimBlanks(ReadLineOrStop()));
    QuitIfSlash(answer);
    if (!answer.empty()) return answer;
  }
}

void Dialog::NotTaken(std::string_view typed, std::string_view takes) {
  Screen(" " + std::string(typed) + " is not taken: the answer is " + std::string(takes) + ".");
}

std::optional<int> Dialog::ReadFreeInt() {
  const std::string answer = ReadFreeAnswer();
  const std::optional<int> value = WholeInt(answer);
  if (!value) NotTaken(answer, kOneWholeNumber);
  return value;
}

std::optional<float> Dialog::ReadFreeReal() {
  const std::string answer = ReadFreeAnswer();
  // For example, "1E39" is one number for WholeReal but exceeds float's maximum (about 3.4E+38),
  // so it is refused with the range text instead of kOneNumber.
  const std::optional<double> value = WholeReal(answer);
  // A number beyond single precision would become infinity: unreadable.
  if (!value || std::fabs(*value) > static_cast<double>(std::numeric_limits<float>::max())) {
    NotTaken(answer, value ? "a number of at most 3.4E+38 either way" : kOneNumber);
    return std::nullopt;
  }
  return static_cast<float>(*value);
}

std::optional<double> Dialog::ReadFreeDouble() {
  const std::string answer = ReadFreeAnswer();
  const std::optional<double> value = WholeReal(answer);
  if (!value) NotTaken(answer, kOneNumber);
  return value;
}

void Dialog::QuitIfSlash(std::string_view answer) {
  if (IsQuit(answer)) Stop(ExitStatus::kNormal);
}

void Dialog::OpenOrStop(int unit, const std::string& name, Units::Mode mode) {
  // Closing first, checked, reports a record the unit lost under its previous file before the unit
  // is reused.
  CloseOrStop(unit);
  if (!units_.Open(unit, name, mode)) FailedFile("Cannot open the output file ", name, units_.last_error());
}

void Dialog::CloseOrStop(int unit) {
  const Unit* open = units_.Get(unit);
  if (open == nullptr) return;
  // The name is copied before Close, so the message does not depend on the unit once it is closed.
  const std::string name = open->name();
  if (!units_.Close(unit)) FailedFile("Cannot write the output file ", name, units_.last_error());
}

void Dialog::CheckWrites() {
  const int unit = units_.FirstFailedUnit();
  // FirstFailedUnit returns 0 when every unit is sound. Name and reason are read before Close,
  // which may change last_error.
  if (unit == 0) return;
  const std::string name = units_.Get(unit)->name();
  const std::string reason = units_.last_error();
  units_.Close(unit);  // what it lost is reported below
  FailedFile("Cannot write the output file ", name, reason);
}

void Dialog::FailedFile(std::string_view what, const std::string& name, const std::string& reason) {
  Screen("");
  Screen(" " + std::string(what) + name + ": " + reason);
  AbnormalEnd();
}

std::string VersionField(ProgramVariant variant) { return Fixed(VersionText(variant), 15); }

namespace {

// Picks one of four texts by variant and by normal or abnormal end, then appends the version
// padded to 15 characters.
std::string TerminationLine(ProgramVariant variant, bool normal) {
  const bool batch = variant == ProgramVariant::kBatch;
  const char* line = normal ? (batch ? " Normal termination of program Kestrane_" : " Normal termination of Kestrane_Version ")
                            : (batch ? " Abnormal termination of program Kestrane_ "
                                     : " Abnormal termination of Kestrane_Version ");
  return line + VersionField(variant);
}

}  // namespace

void Dialog::End(bool normal) {
  Screen("");
  Screen(TerminationLine(variant_, normal));
  Screen("");
  StopAfterReturn(normal ? ExitStatus::kNormal : ExitStatus::kAbnormal);
}

void Dialog::CloseOutputsOrStop() {
  CheckWrites();
  for (int unit : units_.WritingUnits()) CloseOrStop(unit);
}

void Dialog::ShowIncomplete(const Units::IncompleteFile& file) {
  Both("");
  // With 13 notes, 10 are shown line by line, then " 3 more are left out of it.". Only the file
  // name keeps its case in the report.
  const std::size_t shown = std::min(file.left_out.size(), kShownLeftOut);
  for (std::size_t k = 0; k < shown; ++k) Both(" " + file.left_out[k]);
  if (file.left_out.size() > shown) {
    Both(" ", std::to_string(file.left_out.size() - shown), " more are left out of it.");
  }
  Both(" The file ", Verbatim{file.name}, " is incomplete.");
}

bool Dialog::ShowIfIncomplete(const std::string& name) {
  const Units::IncompleteFile* file = units_.Incomplete(name);
  if (file == nullptr) return false;
  ShowIncomplete(*file);
  return true;
}

void Dialog::EndIfIncomplete() {
  if (units_.IncompleteFiles().empty()) return;
  for (const Units::IncompleteFile& file : units_.IncompleteFiles()) ShowIncomplete(file);
  // The outputs are closed, checked, before AbnormalEnd, so the listing is followed by the same
  // close checks as a normal end.
  CloseOutputsOrStop();
  AbnormalEnd();
}

void Dialog::NormalEnd() {
  // Nothing is written after the termination line: every output file is
  // complete, and one that lacks a series or lost a record makes this an
  // abnormal end.
  EndIfIncomplete();
  CloseOutputsOrStop();
  End(true);
}

void Dialog::AbnormalEnd() { End(false); }

void Dialog::Stop(ExitStatus status, std::string_view last_line) {
  if (!last_line.empty()) Screen(last_line);
  // EndIfIncomplete or CloseOutputsOrStop may end abnormally; that path comes back here as
  // Stop(kAbnormal), which skips this branch, so it cannot loop.
  if (status == ExitStatus::kNormal) {
    // A run that has left a file incomplete cannot end normally, also when
    // "/" ends it early: the files are listed and the end is abnormal.
    EndIfIncomplete();
    // A normal end leaves no file that lost a record unreported.
    CloseOutputsOrStop();
  }
  console_.Flush();
  units_.CloseAll();
  throw ProgramStop{static_cast<int>(status)};
}

void Dialog::StopAfterReturn(ExitStatus status, std::string_view last_line) {
  if (!last_line.empty()) Screen(last_line);
  // The units are flushed before the wait, so the files on disk are complete while the program
  // waits for Return.
  units_.FlushAll();
  ScreenText(" Hit RETURN to Quit");
  console_.Flush();
  console_.ReadLine();  // end of input counts as Return
  Stop(status);
}

// ProgramStop has to be caught before the catch-all handler, or its status would be lost.
// ConsoleFailure is handled on its own because the screen cannot take the message.
int RunGuarded(Dialog& dialog, const std::function<void()>& body) {
  std::string what;
  try {
    body();
    return static_cast<int>(ExitStatus::kNormal);
  } catch (const ProgramStop& stop) {
    return stop.status;
  } catch (const ConsoleFailure& failure) {
    // Nothing more can reach the screen: what was written to the files
    // stays, and the reason goes to the error stream.
    dialog.units().CloseAll();
    dialog.console().WriteError("kestrane: the screen cannot be written (" + failure.reason + "); stopping.\n");
    return static_cast<int>(ExitStatus::kAbnormal);
  } catch (const std::bad_alloc&) {
    what = " The program ran out of memory.";
  } catch (const std::exception& e) {
    what = std::string(" The program met an unexpected error: ") + e.what();
  } catch (...) {
    what = " The program met an unexpected error.";
  }
  // Whatever was written is kept: every unit is flushed and closed first.
  dialog.units().CloseAll();
  // The screen may fail while the message is written; the ConsoleFailure is then swallowed, and
  // status 1 is returned anyway.
  try {
    dialog.Screen("");
    dialog.Screen(what);
    dialog.Screen("");
    dialog.Screen(TerminationLine(dialog.variant(), false));
    dialog.console().Flush();
  } catch (const ConsoleFailure&) {
    // (the status says it: nothing more can be shown)
  }
  return static_cast<int>(ExitStatus::kAbnormal);
}

void Dialog::EndOfInput() {
  // This Flush may itself throw ConsoleFailure, which RunGuarded catches. The notice goes to the
  // error stream, because standard input is gone but the screen may still be read.
  console_.Flush();
  console_.WriteError("kestrane: end of input at a question; stopping.\n");
  units_.CloseAll();
  throw ProgramStop{static_cast<int>(ExitStatus::kEndOfInput)};
}

}  // namespace common
