/*
 * Sets up and frames a run of either program. RunProgram builds the console, the units and the
 * dialogue, then, inside the guard, allocates the run storage, options, restart state, engine
 * state and plotter, and binds them into one ProgramRun that it hands to the body. StartUp clears
 * the regional-curve and pith flags, then shows the banner, which ShowBanner builds from lines
 * centred by BoxLine. OpenReport derives the report name from DATFIL, so DATFIL must be set before
 * it is called.
 */
#include "apps/shared/program_frame.h"

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "common/fortran_format.h"
#include "common/limits.h"
#include "common/temporary_files.h"
#include "common/text.h"
#include "common/units.h"
#include "engine/sigfre.h"
#include "files/output_names.h"
#include "plot/plotter.h"
#include "plot/setplib.h"

namespace drivers {

using common::Dialog;
using common::ProgramVariant;

namespace {

// One banner line: "***", the text centred in 29 columns, "***", from column 17.
std::string BoxLine(std::string_view text) {
  // Text of 29 characters or more gets no left pad. For "KESTRANE" (8 characters), 21 columns are
  // left over, so the left pad is (29 - 8) / 2 = 10 and the remaining 11 fall to the right of the
  // text inside the 29-column field.
  const std::size_t inner = 29;
  const std::size_t left = text.size() >= inner ? 0 : (inner - text.size()) / 2;
  const std::string body = std::string(left, ' ') + std::string(text);
  return std::string(16, ' ') + "***" + common::Fixed(body, inner) + "***";
}

}  // namespace

int RunProgram(ProgramVariant variant, ProgramBody body) {
  // An interrupted run leaves none of its temporary files (a page's draft)
  // behind; the console takes a closed pipe as a failed write.
  common::RemoveTemporaryFilesOnSignals();
  common::TerminalConsole console;
  common::Units units;
  common::Dialog dialog(console, units, variant);
  // Everything the run lends out is made inside the guard, so a failed allocation here is caught
  // like any other unexpected throw. The guard's result becomes the program's exit status.
  return common::RunGuarded(dialog, [&] {
    auto store = std::make_unique<common::RunStorage>();
    auto options = std::make_unique<common::RunOptions>();
    auto restart = std::make_unique<common::RestartState>();
    auto engine_state = std::make_unique<engine::EngineState>(dialog.variant());
    plot::PlplotPlotter plotter;
    // The run holds these objects by reference, and they live until `body` returns.
    ProgramRun run(dialog, *store, *options, *restart, *engine_state, plotter);
    body(run);
  });
}

std::string Version(ProgramVariant variant) { return common::VersionField(variant); }

void ShowBanner(Dialog& d) {
  const ProgramVariant variant = d.variant();
  const std::string max_series = "Max Series:" + common::fmt::Print("(i4)", common::MAXSER);
  const std::string max_years = "Max Years :" + common::fmt::Print("(i4)", common::MAXYRS);
  const std::initializer_list<std::string_view> credits = {"Signal-free standardization", "of tree-ring chronologies",
                                                           "by the Kestrane developers"};
  std::vector<std::string_view> box;
  // The batch banner spaces its lines with blank ones and describes the list-file use. The
  // interactive banner is compact but carries the same credits and limits.
  if (variant == ProgramVariant::kBatch) {
    box = {"", "Program  Kestrane", "", "Creation Date:", "02/12/2019", "", "List File Version to",
           "Speed the Processing", "of Multiple Data Sets", ""};
    box.insert(box.end(), credits);
    box.insert(box.end(), {"", max_series, max_years, ""});
  } else {
    box = {"KESTRANE", "Creation Date:", "02/08/2019"};
    box.insert(box.end(), credits);
    box.insert(box.end(), {max_series, max_years});
  }

  const std::string indent(16, ' ');
  d.Screen("");
  // The 35-asterisk rule matches each box line: 3 + 29 + 3 columns from BoxLine, after the same 16
  // blanks.
  d.Screen(indent + std::string(35, '*'));
  for (std::string_view line : box) d.Screen(BoxLine(line));
  d.Screen(indent + "****  Version " + Version(variant) + "  ****");
  d.Screen(indent + std::string(35, '*'));

  const std::string rule(67, '*');
  d.Screen("");
  d.Screen(" " + rule);
  d.Screen(" *** WARNING: THERE IS NO GAP FILLING CAPACITY IN THIS PROGRAM.  ***");
  d.Screen(" *** SO IF YOU HAVE GAPS INDICATED BY NEGATIVE VALUES (NO -9999) ***");
  d.Screen(" *** RUN THE DATA THROUGH MORVEL FIRST AND USE THE SAVE SERIES   ***");
  d.Screen(" *** OPTION 18 AND THE TUCSON RWL FORMAT SAVE OPTION TO PROVIDE  ***");
  d.Screen(" *** THE GAP-FILLED DATA FOR USING IN THIS PROGRAM. CLEVER, HUH? ***");
  d.Screen(" " + rule);
}

void OpenReport(ProgramRun& run) {
  // OUTNAM is derived from the data file's name and the variant, and it is the name opened on the
  // report unit next.
  run.store.OUTNAM = files::ReportFileName(run.store.DATFIL, run.variant());
  run.dialog.OpenOrStop(common::kReportUnit, run.store.OUTNAM);
  run.dialog.Report("");
  run.dialog.Report("THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE");
  if (run.variant() == ProgramVariant::kInteractive) {
    run.dialog.Report("");
    run.dialog.Report("DATA FILE TO PROCESS: " + common::FieldOrWhole(run.store.DATFIL, 50));
  }
  // A report that cannot take its first lines ends the run at once.
  run.dialog.CheckWrites();
  run.restart.KRETRY = 0;
}

void StartUp(ProgramRun& run) {
  plot::setplib(plot::kPlotDataDir);
  run.options.RCSFLG = 0;
  run.restart.RCSRDO = 0;
  run.options.PITHFL = 0;
  ShowBanner(run.dialog);
}

}  // namespace drivers
