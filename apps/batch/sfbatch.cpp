#include "apps/batch/sfbatch.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "apps/shared/chronology_outputs.h"
#include "apps/shared/index_mode.h"
#include "apps/shared/option_dialogue.h"
#include "apps/shared/program_frame.h"
#include "apps/shared/read_data_set.h"
#include "apps/shared/run_loop.h"
#include "apps/shared/series_processing.h"
#include "common/fortran_format.h"
#include "common/limits.h"
#include "common/text.h"
#include "common/units.h"
#include "files/character_helpers.h"
#include "files/output_names.h"

namespace batch {

using common::Dialog;

namespace {

constexpr std::size_t kNameField = 50;  // the field LSTFIL and DATFIL are shown in

const std::string kStars = " " + std::string(50, '*');

// The cumulative chronology files, each on its own unit for the whole run,
// in the order of the decade chronologies: standard, signal-free, stabilised
// standard, stabilised signal-free.
constexpr int kCumulativeUnits[] = {common::kStdCrnsUnit, common::kSsfCrnsUnit, common::kStdStbCrnsUnit,
                                    common::kSsfStbCrnsUnit};
constexpr const char* kCumulativeNames[] = {"STD_Crns.txt", "SSF_Crns.txt", "STDSTB_Crns.txt", "SSFSTB_Crns.txt"};

bool IsYes(char c) { return c == 'Y' || c == 'y'; }

// A line between two rows of stars, each after a blank line, on the screen
// and (upper case but for Verbatim pieces) in the report.
template <typename... Pieces>
void StarredLine(Dialog& d, const Pieces&... line) {
  d.Screen("");
  d.Report("");
  d.Both(kStars);
  d.Screen("");
  d.Report("");
  d.Both(line...);
  d.Screen("");
  d.Report("");
  d.Both(kStars);
}

// The cumulative chronology file that `name` reaches, by any path or link,
// or nullptr.
const char* CumulativeFileOf(const std::string& name) {
  for (const char* cumulative : kCumulativeNames) {
    if (common::SameFile(name, cumulative)) return cumulative;
  }
  return nullptr;
}

// The data file a list line names (the whole line, trailing blanks off), or
// nullopt for a blank line.
std::optional<std::string> ListedDataFile(const std::string& line) {
  if (common::IsBlank(line)) return std::nullopt;  // a blank line names no data set
  return std::string(common::TrimRight(line));
}

// One data file the list names, with the number of its line.
struct Listed {
  std::size_t line;
  std::string name;
};

// How a refusal of the list ends: what to do before running it again.
std::string ThenRunAgain(std::string_view step) { return " " + std::string(step) + ", then run the list again."; }

// The lines that refuse list lines holding a control character, which no
// file name holds: each with the character shown.
std::vector<std::string> ControlCharacterRefusal(const std::vector<Listed>& listed) {
  std::vector<std::string> lines;
  for (const Listed& l : listed) {
    if (files::HasControlCharacter(l.name)) {
      lines.push_back(" Line " + std::to_string(l.line) + " of the list " + common::HoldsControlCharacter(l.name));
    }
  }
  if (!lines.empty()) {
    lines.push_back(ThenRunAgain(lines.size() == 1 ? "Retype the name on that line without it"
                                                   : "Retype the names on those lines without them"));
  }
  return lines;
}

// The lines that refuse the listed data files that cannot be opened, each
// with the reason.
std::vector<std::string> UnreadableRefusal(const std::vector<Listed>& listed) {
  std::vector<std::string> lines;
  for (const Listed& l : listed) {
    if (const std::string why = common::WhyUnreadable(l.name); !why.empty()) {
      lines.push_back(" Data file " + l.name + " cannot be opened: " + why + ".");
    }
  }
  if (!lines.empty()) {
    lines.push_back(ThenRunAgain(lines.size() == 1 ? "Put the file in place, or take its line out of the list"
                                                   : "Put each file in place, or take its line out of the list"));
  }
  return lines;
}

// Every output file of every data set of the list, by its resolved path
// and, when it exists, by its identity: what a listed name must not be.
class ListOutputs {
 public:
  struct Output {
    std::string name;
    const std::string* data_set;
  };
  ListOutputs(const std::map<std::string, const std::string*>& stems, common::ProgramVariant variant) {
    for (const auto& [stem, data_set] : stems) {
      common::OutputNames written = files::DataSetOutputs(*data_set, variant);
      for (std::string& output : written.names) {
        if (const std::optional<common::FileId> id = common::IdentityOf(output)) {
          by_id_.try_emplace(*id, Output{output, data_set});
        }
        if (const std::optional<std::filesystem::path> path = common::ResolvedPath(output)) {
          by_path_.try_emplace(*path, Output{std::move(output), data_set});
        }
      }
    }
  }
  // The output `name` reaches, by its path or by a link, or nullptr.
  const Output* Of(const std::string& name) const {
    if (const std::optional<std::filesystem::path> path = common::ResolvedPath(name)) {
      if (const auto found = by_path_.find(*path); found != by_path_.end()) return &found->second;
    }
    if (const std::optional<common::FileId> id = common::IdentityOf(name)) {
      if (const auto found = by_id_.find(*id); found != by_id_.end()) return &found->second;
    }
    return nullptr;
  }
  // "is [OUTPUT, ]an output file of the data set D, which the run writes anew."
  static std::string Named(const std::string& name, const Output& output) {
    return " is " + (name == output.name ? "" : output.name + ", ") + "an output file of the data set " +
           *output.data_set + ", which the run writes anew.";
  }

 private:
  std::map<std::filesystem::path, Output> by_path_;
  std::map<common::FileId, Output> by_id_;
};

// Why the list file `list` and the data files it names cannot all be
// processed in one run, in lines that end with what to do about it: a name
// (or the names of its outputs) the file system cannot take, one that is a
// cumulative file, two different files that would write their outputs under
// one stem, a data file or the list itself that is an output file of a data
// set of the list (by its path, or by a link when both exist). Empty when
// the list can be run.
std::vector<std::string> ListConflict(const std::string& list, const std::vector<std::string>& names,
                                      common::ProgramVariant variant) {
  constexpr std::string_view kTakeOut = "Take it out of the list, or list a copy of it under another name";
  std::map<std::string, const std::string*> stems;
  for (const std::string& name : names) {
    if (std::string too_long = common::NameTooLong(name); !too_long.empty()) {
      return {" Data file " + name + ":", too_long, ThenRunAgain("Give the file a shorter name or path in the list")};
    }
    if (std::string too_long = files::OutputNamesTooLong(name, variant); !too_long.empty()) {
      return {too_long, ThenRunAgain("Give the data file a shorter name")};
    }
    if (const char* cumulative = CumulativeFileOf(name)) {
      return {" Data file " + name + " is the cumulative file " + cumulative + ", which the run writes anew.",
              ThenRunAgain(kTakeOut)};
    }
    const auto [known, fresh] = stems.try_emplace(files::OutputStem(name), &name);
    if (!fresh && !common::SameFile(*known->second, name)) {
      return {" Data files " + *known->second + " and " + name + " would both write their outputs under the stem " +
                  known->first + ": each would replace the other's files.",
              " Rename one of the files, or run them from separate folders."};
    }
  }
  const ListOutputs outputs(stems, variant);
  for (const std::string& name : names) {
    if (const ListOutputs::Output* output = outputs.Of(name)) {
      return {" Data file " + name + ListOutputs::Named(name, *output), ThenRunAgain(kTakeOut)};
    }
  }
  if (const ListOutputs::Output* output = outputs.Of(list)) {
    return {" List file " + list + ListOutputs::Named(list, *output),
            ThenRunAgain("Copy the list file under another name and give that name")};
  }
  return {};
}

}  // namespace

void OpenCumulativeFiles(Dialog& dialog) {
  for (std::size_t k = 0; k < std::size(kCumulativeUnits); ++k) {
    dialog.OpenOrStop(kCumulativeUnits[k], kCumulativeNames[k]);
  }
}

void AskListFile(Dialog& d, ListState& list) {
  for (;;) {
    d.Screen("");
    d.Prompt("Signal Free list file name", common::kListMarkerColumn);
    list.LSTFIL = std::string(common::TrimRight(d.ReadLine()));
    const std::string& name = list.LSTFIL;
    const std::string shown = common::FieldOrWhole(name, kNameField);
    if (const std::string too_long = common::NameTooLong(name); !too_long.empty()) {
      d.Screen("");
      d.Screen(too_long);
      continue;
    }
    const bool readable = !files::HasControlCharacter(name) && common::ReadableFileExists(name);
    // The cumulative files are written anew once the list is read: a list
    // that is one of them would be lost.
    if (const char* cumulative = readable ? CumulativeFileOf(name) : nullptr) {
      d.Screen("");
      d.Screen(" Signal Free list file is the cumulative file " + std::string(cumulative) + ": " + shown);
      continue;
    }
    if (readable && d.units().Open(common::kListUnit, name, common::Units::Mode::kRead)) {
      d.units().Protect(name);
      d.Screen("");
      d.Screen(" Signal Free list file opened: " + shown);
      return;
    }
    d.Screen("");
    d.Screen(" Signal Free list file not found: " + shown);
  }
}

void CheckListedDataFiles(Dialog& d, const ListState& list) {
  common::Unit* unit = d.units().Get(common::kListUnit);
  std::vector<Listed> listed;
  for (std::size_t line = 1; const std::optional<std::string> record = unit->NextRecord(); ++line) {
    if (std::optional<std::string> DATFIL = ListedDataFile(*record)) listed.push_back({line, std::move(*DATFIL)});
  }
  unit->Rewind();
  std::vector<std::string> names;
  for (const Listed& l : listed) names.push_back(l.name);
  std::vector<std::string> refusal = ControlCharacterRefusal(listed);
  if (refusal.empty()) refusal = ListConflict(list.LSTFIL, names, d.variant());
  if (refusal.empty()) refusal = UnreadableRefusal(listed);
  if (!refusal.empty()) {
    d.Screen("");
    for (const std::string& line : refusal) d.Screen(line);
    d.AbnormalEnd();
  }
  common::OutputNames outputs;
  for (const std::string& name : names) {
    d.units().Protect(name);
    outputs.Append(files::DataSetOutputs(name, d.variant()));
  }
  d.units().ReserveOutputs(std::move(outputs));
}

bool NextDataFile(drivers::ProgramRun& run) {
  common::Unit* list = run.dialog.units().Get(common::kListUnit);
  for (;;) {
    const std::optional<std::string> line = list->NextRecord();
    if (!line) return false;
    const std::optional<std::string> DATFIL = ListedDataFile(*line);
    if (!DATFIL) continue;
    run.store.DATFIL = *DATFIL;
    // No output of the run may be written over a data file it reads.
    run.dialog.units().Protect(run.store.DATFIL);
    return true;
  }
}

void ShowDataSetBanner(drivers::ProgramRun& run, const ListState& list) {
  Dialog& d = run.dialog;
  StarredLine(d, " Data set number ", common::fmt::Print("(i3)", list.NSET), " being processed: ",
              common::Verbatim{common::FieldOrWhole(run.store.DATFIL, kNameField)});
  d.Screen("");
  d.WaitReturn(" Hit <RET> to continue and signal free your heart away");
}

void DataSetDialogue(drivers::ProgramRun& run, const ListState& list) {
  Dialog& d = run.dialog;
  common::RunOptions& o = run.options;
  if (run.first_data_set) drivers::AskIndexMode(d, run.variant(), o);
  drivers::EchoIndexMode(d, o, run.variant());
  drivers::ProcessSeries(run);

  if (run.first_data_set || !IsYes(list.SAMEYN)) {
    drivers::CurveFitDialogue(run);
    return;
  }
  // The kept option. A regional curve asks for the pith offsets of this
  // data set: those of another set would be matched to these series by
  // position.
  if (o.RCSFLG == 1) {
    drivers::AskPithOffsets(run);
  }
  drivers::ChronologyOptions(run);
}

bool AskRedo(Dialog& d) {
  d.Screen("");
  d.Screen(kStars);
  d.Screen("");
  // "/" is an ordinary answer here: no.
  const std::string REDOYN =
      d.AskTyped("Want to try a different curve fit option? y/<n>", 4, common::Slash::kAnswer).text;
  d.Screen("");
  d.Screen(kStars);
  return REDOYN == "Y   " || REDOYN == "y   ";
}

void RunDataSet(drivers::ProgramRun& run, const ListState& list) {
  Dialog& d = run.dialog;
  common::RunOptions& o = run.options;
  for (;;) {
    drivers::RunUntilDone(run, drivers::RcsRedoDialogue);
    drivers::WriteSpectra(run, run.store.ORGCHR);
    if (!AskRedo(d)) break;

    StarredLine(d, " Signal free curve fit option changed for data set: ", common::fmt::Print("(i3)", list.NSET));
    o.SPLEND = o.chosen_end;
    o.ISTAB = 1;
    // A redo is a data set's first run again: the engine's first-call steps
    // and standard chronology belong to the new option.
    run.restart.KRETRY = 0;
    drivers::CurveFitDialogue(run);
  }
  drivers::KeepLastRun(run);
  drivers::WriteColumnTable(run);
  drivers::WriteDecadeChronologies(run, kCumulativeUnits);
}

void AskNextSet(drivers::ProgramRun& run, ListState& list) {
  Dialog& d = run.dialog;
  d.Screen("");
  d.Screen(kStars);
  d.Screen("");
  d.Screen(" Detrend the next data set in the same way?");
  d.Screen(" => BE SURE TO PROCEED IN THE WAY YOU WANT!");
  // "/" is an ordinary answer here: neither yes nor no.
  const common::TypedAnswer answer =
      d.AskTyped("This is your default now. So, Yes or No? <Y>/N", 1, common::Slash::kAnswer);
  d.Screen("");
  d.Screen(kStars);
  list.SAMEYN = answer.blank ? 'y' : answer.first();
  if (IsYes(list.SAMEYN)) {
    d.Screen("");
    d.Screen(" Same signal free curve fit option used next: " + common::fmt::Print("(i5)", run.options.NOPT));
    d.Screen("");
    d.Screen(kStars);
  } else if (list.SAMEYN == 'N' || list.SAMEYN == 'n') {
    d.Screen("");
    d.Screen(" Different signal free curve fit option used next");
    d.Screen("");
    d.Screen(kStars);
  }
  run.options.ISTAB = 1;
  run.options.SPLEND = run.options.chosen_end;
}

void sfbatch(drivers::ProgramRun& run) {
  Dialog& dialog = run.dialog;
  ListState list;
  drivers::StartUp(run);
  AskListFile(dialog, list);
  CheckListedDataFiles(dialog, list);
  OpenCumulativeFiles(dialog);

  while (NextDataFile(run)) {
    drivers::OpenReport(run);
    ++list.NSET;
    run.first_data_set = list.NSET == 1;
    ShowDataSetBanner(run, list);

    // Pith offsets belong to one data set: they are asked for again.
    std::ranges::fill(run.store.IPITH, 0);
    run.options.PITHFL = 0;
    drivers::ReadAndCheckDataSet(run);
    DataSetDialogue(run, list);
    RunDataSet(run, list);
    // Every file of the data set is written: one that lacks a series or a
    // chronology ends the run here, named in the report too.
    dialog.EndIfIncomplete();

    dialog.CloseOrStop(common::kReportUnit);
    dialog.CloseOrStop(common::kCensoredUnit);
    AskNextSet(run, list);
  }
  dialog.NormalEnd();
}

}  // namespace batch
