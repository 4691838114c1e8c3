#include "files/pith.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/fortran_format.h"
#include "common/limits.h"
#include "common/text.h"
#include "common/units.h"

namespace files {

namespace {

using common::Dialog;
namespace fmt = common::fmt;

inline const std::string kCol11(10, ' ');  // what puts a line at column 11

void ClearOffsets(std::vector<int>& IPITH) { std::fill(IPITH.begin(), IPITH.end(), 0); }

// The file name loop; "/" alone stops the program (a longer name is a path).
// A name is taken whole; one the file system cannot take, one holding a
// control character, and one that reaches a file the run writes are
// refused with a line saying why, and asked again.
std::string AskFileName(Dialog& dialog, std::string_view DATFIL) {
  for (;;) {
    dialog.Screen("");
    dialog.Screen(" NOTE: the order of pith offsets must follow the order");
    dialog.Screen(" of the file raw ring width records: " + std::string(common::TrimRight(DATFIL)));
    dialog.Screen("");
    const common::TypedAnswer answer = dialog.AskName("Okay? So enter pith offset file name here");
    const std::string& name = answer.text;
    const std::string refusal = [&]() -> std::string {
      if (common::HasControlCharacter(name)) {
        return " There was an error reading your entry.\n The name " + common::HoldsControlCharacter(name);
      }
      if (std::string too_long = common::NameTooLong(name); !too_long.empty()) return too_long;
      if (!common::ReadableFileExists(name)) {
        return "\n" + kCol11 + "File > " + common::FieldOrWhole(name, 25) + " < not found";
      }
      const std::string in_use = dialog.units().WhyInUse(name, common::Units::Claim::kRead);
      return in_use.empty() ? std::string() : " Cannot read the pith offset file " + name + ": " + in_use;
    }();
    if (refusal.empty()) return name;
    dialog.Screen("");
    dialog.Screen(refusal);
    dialog.Screen("          Hit return to enter a new file name or / to quit program.");
    dialog.ReadTyped(1);
  }
}

// How many offsets were read for how many series of the data file, on the
// screen and in the report, with a warning when they differ: offsets are
// matched to series by position, so a file with a line too few or too many
// gives later series their neighbours' offsets.
void ReportOffsetCount(Dialog& dialog, int count, const SeriesAsRead& series) {
  const int NS = series.NS_read;
  dialog.Both("");
  dialog.Both(" " + std::to_string(count) + " pith offsets read for " + std::to_string(NS) + " series");
  if (series.NS < NS) {
    dialog.Both(" The " + std::to_string(series.NS) + " series kept have the offsets of their places in the data file.");
  }
  if (count < NS) {
    dialog.Both(" Warning: the " + std::to_string(NS - count) + " series from number " + std::to_string(count + 1) +
                " on have no offset in the file: each gets the offset 0.");
  } else if (count > NS) {
    dialog.Both(" Warning: the " + std::to_string(count - NS) + " offsets from number " + std::to_string(NS + 1) +
                " on belong to no series: they are not used.");
  }
}

// The offsets read, `count` of them in file order in IPITH(1..count), put
// in the places of the series in memory: series k takes the offset of its
// number in the data file, or 0. A series never moves to a higher place, so
// the offsets move in place from the first series on.
void MatchToSeries(std::vector<int>& IPITH, int count, const SeriesAsRead& series) {
  for (int k = 1; k <= series.NS; ++k) {
    const int n = series.number[static_cast<std::size_t>(k)];
    IPITH[static_cast<std::size_t>(k)] = n >= 1 && n <= count ? IPITH[static_cast<std::size_t>(n)] : 0;
  }
  std::fill(IPITH.begin() + series.NS + 1, IPITH.end(), 0);
}

// The rings cut from the start of series k in memory: how many years later
// it starts than in the data file.
int RingsCut(const SeriesAsRead& series, int k) {
  const int n = series.number[static_cast<std::size_t>(k)];
  if (n < 1 || static_cast<std::size_t>(n) >= series.first_year_read.size()) return 0;
  return std::max(0, series.IYTAB.IFY(k) - series.first_year_read[static_cast<std::size_t>(n)]);
}

// Each offset raised by the rings cut from its series' start, so that every
// ring keeps its age; the line that says for how many series, when any.
// Returns that count.
int RaiseForCuts(std::vector<int>& IPITH, const SeriesAsRead& series, Dialog& dialog) {
  int raised = 0;
  for (int k = 1; k <= series.NS; ++k) {
    const int cut = RingsCut(series, k);
    if (cut == 0) continue;
    IPITH[static_cast<std::size_t>(k)] += cut;
    ++raised;
  }
  if (raised > 0) {
    dialog.Both("");
    dialog.Both(" The pith offsets of " + std::to_string(raised) +
                " series are raised by the rings truncated from their start.");
  }
  return raised;
}

// The method loop: returns the descriptor and the header count.
struct ReadMethod {
  std::string format;
  int headers = 0;
};

ReadMethod AskMethod(Dialog& dialog) {
  for (;;) {
    dialog.Screen("");
    dialog.Screen("");
    dialog.Screen(" Select method to read the offset information:");
    dialog.Screen(" Single column offset i.e.  <i4>   [1]");
    dialog.Screen(" User-defined format i.e. (2x,i3)  [2]");
    dialog.Prompt("Enter option number");
    const int option = dialog.ReadFreeInt().value_or(0);
    int headers = -1;
    while (headers < 0) {
      dialog.Screen("");
      dialog.Prompt("Enter number of header lines to skip [none=0]");
      const std::optional<int> typed = dialog.ReadFreeInt();
      headers = typed.value_or(-1);
      if (typed && headers < 0) dialog.NotTaken(std::to_string(headers), "a count of 0 or more");
    }
    if (option == 1) return ReadMethod{"(i4)", headers};
    if (option == 2) {
      dialog.Screen("");
      dialog.Screen(" Enter format to read just the ");
      dialog.Screen(" offset values (within parentheses)");
      const common::TypedAnswer format = dialog.AskTyped("[e.g.,(2x,i3)]", 40);
      return ReadMethod{std::string(common::TrimRight(format.text)), headers};
    }
    dialog.Screen("");
    dialog.Screen(kCol11 + "Please enter 1 or 2 ");
    dialog.WaitReturn("          Hit RETURN and try again.");
  }
}

// The first offset of a series in memory that the regional curve cannot
// hold: one below 0, or one that puts its series' last ring past the last
// age of the curve (ring k of a series has the age offset + k, the rings
// cut from its start counted). Gives the
// lines that say so, naming the series by its number in the data file;
// nothing when every offset is usable.
std::optional<std::vector<std::string>> UnusableOffset(const std::vector<int>& IPITH, const SeriesAsRead& series) {
  for (int i = 1; i <= series.NS; ++i) {
    const int offset = IPITH[static_cast<std::size_t>(i)];
    const long long last_age = static_cast<long long>(offset) + RingsCut(series, i) + series.IYTAB.Span(i);
    if (offset >= 0 && last_age <= common::MAXYRS) continue;
    const std::string name = "series " + std::string(common::TrimRight(series.SERID[static_cast<std::size_t>(i)])) +
                             " (number " + std::to_string(series.number[static_cast<std::size_t>(i)]) + ")";
    if (offset < 0) return std::vector<std::string>{"Pith offset " + std::to_string(offset) + " of " + name + " is below 0."};
    return std::vector<std::string>{"Pith offset " + std::to_string(offset) + " of " + name +
                                        " puts its last ring at age " + std::to_string(last_age) + ",",
                                    "past the " + std::to_string(common::MAXYRS) + " ages of the regional curve."};
  }
  return std::nullopt;
}

// "columns 5-6", or "column 5" (0-based, end excluded)
std::string ColumnRange(std::size_t begin, std::size_t end) {
  if (end == begin + 1) return "column " + std::to_string(end);
  return "columns " + std::to_string(begin + 1) + "-" + std::to_string(end);
}

// Whether the records after the unit's position hold only blanks: blank
// lines at the end of the file are no offsets. The unit comes back to where
// it stood.
bool OnlyBlankLinesFollow(common::Unit& unit) {
  const common::Unit::Position start = unit.Tell();
  std::optional<std::string> record;
  while ((record = unit.NextRecord()) && common::IsBlank(*record)) {
  }
  unit.Seek(start);
  return !record;
}

bool HoldsADigit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

// A line of the offset file that cannot be read as one offset: which and
// why, and the line.
struct BadLine {
  std::string why;
  std::string record;
};

// What a record read as an offset holds besides its offset (`line` is the
// number in the file of the last record read): a digit outside the field
// read (the offset is cut, or never reached), blanks between the field's
// digits, or no offset at all. Nothing when it holds its offset alone.
std::optional<BadLine> OffsetFault(const fmt::ReadTrace& trace, std::size_t line) {
  std::optional<fmt::FieldFault> fault = fmt::FirstFault(trace, HoldsADigit);
  if (!fault || trace.fields.empty()) return std::nullopt;
  const std::string& record = trace.records[fault->record];
  const std::string read = ColumnRange(trace.fields.front().begin, trace.fields.front().end);
  const std::string name = "Line " + std::to_string(line - (trace.records.size() - 1 - fault->record));
  if (fault->kind == fmt::FieldFault::Kind::kBlank && HoldsADigit(record)) {  // the digits are all elsewhere
    fault->kind = fmt::FieldFault::Kind::kOutside;
    fault->begin = record.find_first_of("0123456789");
    fault->end = std::min(record.find(' ', fault->begin), record.size());
  }
  std::string why;
  switch (fault->kind) {
    case fmt::FieldFault::Kind::kBlank:
      why = name + " holds no offset in " + read + ", which the method reads:";
      break;
    case fmt::FieldFault::Kind::kSplit:
      why = name + " holds blanks between the digits of " + read + ", which the method reads:";
      break;
    case fmt::FieldFault::Kind::kOutside:
      why = name + " holds digits in " + ColumnRange(fault->begin, fault->end) + "; the method reads " + read + ":";
      break;
  }
  return BadLine{why, record};
}

// Reads the offsets from the file `name` with the method the user chooses,
// as often as a read error asks for another method. False when an offset
// cannot be used (IPITH cleared, PITHFL 0): the caller asks for a file again.
bool ReadOffsetFile(int MAXSER, int LUNP, std::vector<int>& IPITH, int& PITHFL, const std::string& name,
                    const SeriesAsRead& series, Dialog& dialog) {
  common::Units& units = dialog.units();
  const int max_offsets = std::min(MAXSER, static_cast<int>(IPITH.size()) - 1);
  for (;;) {
    const ReadMethod method = AskMethod(dialog);
    ClearOffsets(IPITH);
    if (!units.Open(LUNP, name, common::Units::Mode::kRead)) {
      dialog.Screen("");
      dialog.Screen(kCol11 + "File > " + common::FieldOrWhole(name, 25) + " < not found");
      PITHFL = 0;
      return true;
    }
    units.Protect(name);  // no output of the run may be written over it
    common::Unit& unit = *units.Get(LUNP);
    dialog.Screen("");
    dialog.Screen(" Reading offset file: " + name);
    for (int h = 1; h <= method.headers; ++h) {
      std::optional<std::string> line = unit.NextRecord();
      if (!line) break;
      dialog.Screen(fmt::Print("(i2)", h) + "Title Line: " + *line);
    }
    PITHFL = 1;
    const std::optional<fmt::Format> format = fmt::Format::Parse(method.format);
    int count = 0;
    for (;;) {
      int value = 0;
      const fmt::ReadTarget target[] = {&value};
      fmt::ReadTrace trace;
      fmt::ReadStatus status = format ? fmt::Read(*format, unit, target, trace) : fmt::ReadStatus::kError;
      const bool blank = std::all_of(trace.records.begin(), trace.records.end(), common::IsBlank);
      if (status == fmt::ReadStatus::kOk && blank && OnlyBlankLinesFollow(unit)) {
        status = fmt::ReadStatus::kEnd;  // blank lines at the end of the file are no offsets
      }
      std::optional<BadLine> fault;
      if (status == fmt::ReadStatus::kOk) fault = OffsetFault(trace, unit.Tell().next);
      if (status == fmt::ReadStatus::kEnd) {
        units.Close(LUNP);
        MatchToSeries(IPITH, count, series);
        const std::optional<std::vector<std::string>> refusal = UnusableOffset(IPITH, series);
        if (!refusal) {
          ReportOffsetCount(dialog, count, series);
          RaiseForCuts(IPITH, series, dialog);
          return true;
        }
        ClearOffsets(IPITH);
        PITHFL = 0;
        dialog.Screen("");
        for (const std::string& line : *refusal) dialog.Screen(kCol11 + line);
        return false;
      }
      if (status == fmt::ReadStatus::kOk && !fault) {
        ++count;
        if (count >= max_offsets) {
          dialog.Screen("");
          dialog.Screen(kCol11 + "The number of pith offset values read exceeds the");
          dialog.Screen(kCol11 + "the dimensions of the array in which they are stored");
          dialog.Screen("");
          dialog.Screen(kCol11 + "This is a fatal error, there is no recovery ");
          dialog.Stop(common::ExitStatus::kAbnormal, " Program Terminating ");
        }
        IPITH[static_cast<std::size_t>(count)] = value;
        continue;
      }
      dialog.Screen("");
      dialog.Screen(kCol11 + "There was an error reading the pith offset ");
      dialog.Screen(kCol11 + "values in file  : " + name);
      if (!fault && !trace.records.empty()) {
        fault = BadLine{"Line " + std::to_string(unit.Tell().next) + " does not read under " + method.format + ":",
                        trace.records.back()};
      }
      if (fault) {
        dialog.Screen(kCol11 + fault->why);
        dialog.Screen(kCol11 + std::string(common::TrimRight(fault->record)));
        dialog.Screen(kCol11 + "Read each offset whole: choose method 2 with a descriptor whose field holds it,");
        dialog.Screen(kCol11 + "such as (2x,i3) for columns 3-5, or mend the file.");
      }
      dialog.Screen(kCol11 + "Do you want to try again? or quit?");
      dialog.ScreenText(kCol11 + "enter [\\] to quit  : ");
      const common::TypedAnswer retry = dialog.ReadTyped(1, common::Slash::kAnswer);
      units.Close(LUNP);
      if (retry.first() == '\\') dialog.Stop(common::ExitStatus::kAbnormal, " Program Terminating ");
      dialog.QuitIfSlash(retry.text);
      break;  // back to the method loop; the file is read again from its start
    }
  }
}

}  // namespace

void pithof(int MAXSER, int LUNP, std::vector<int>& IPITH, int& PITHFL, std::string_view DATFIL,
            const SeriesAsRead& series, Dialog& dialog) {
  ClearOffsets(IPITH);
  dialog.Screen("");
  const common::TypedAnswer answer = dialog.AskTyped("Use a pith offset file? [T]rue or <[F]>alse", 1);
  if (answer.blank || answer.first() == 'F' || answer.first() == 'f') {
    ClearOffsets(IPITH);  // no file: ages count from the first ring as read
    PITHFL = RaiseForCuts(IPITH, series, dialog) > 0 ? 1 : 0;
    return;
  }
  for (;;) {
    const std::string name = AskFileName(dialog, DATFIL);
    if (ReadOffsetFile(MAXSER, LUNP, IPITH, PITHFL, name, series, dialog)) return;
    // As for a file that cannot be read: a new name, or "/".
    dialog.Screen("          Hit return to enter a new file name or / to quit program.");
    dialog.ReadTyped(1);
  }
}

}  // namespace files
